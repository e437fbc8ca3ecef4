#pragma once
// The demonstration run on the command line: plays the host application's
// part for the widgets. It fills a fresh data folder inside a demo home with
// demonstration data (or reads a given data folder without writing to it),
// builds today's widget snapshot from the folder through the store and the
// snapshot builder, and writes it where the widgets' provider looks when the
// home folder is the demo home. The user's own home is never touched.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"

namespace quorl::demo {

struct DemoOptions {
    /// The demo home: stands in for the user's home folder throughout.
    std::filesystem::path home;
    /// A data folder to read instead of filling one; never written to.
    std::optional<std::filesystem::path> data;
    std::uint64_t seed = 2026;
    /// The word-table language of the data and the snapshot; none resolves
    /// the user's preferred languages.
    std::optional<std::string> language;
    /// The current hour; none means 17 for a filled folder (so the pictures
    /// do not depend on the time of the run) and the clock's for `data`.
    std::optional<std::int64_t> hour;
    FileFormat format = FileFormat::org;
    /// The Info dictionary that names the application group; none means the
    /// one beside the executable, as the widgets read it.
    std::optional<std::filesystem::path> infoDictionary;
    /// "--help" or "-h" stood where an option may: the usage text is asked
    /// for, and the options after it are not read.
    bool help = false;
};

/// Reads the command line (without the program name). Throws
/// `std::invalid_argument` with a message for the user on bad arguments: an
/// unknown option, an option without its value, a language other than
/// those of `Words::supportedLocales`, a value out of range, `--seed` or
/// `--format` with `--data` (which only reads a folder, never fills one).
DemoOptions parseOptions(const std::vector<std::string>& arguments);

/// The usage text.
std::string help();

/// What a run did.
struct DemoResult {
    std::filesystem::path dataFolder;
    std::filesystem::path snapshot;
    std::int64_t keystrokesToday = 0;
};

/// A demo home, data folder or Info dictionary that cannot serve the run,
/// found before anything is written: a bad argument (exit status 2).
class BadFolder : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Does the run through `files`, printing each step to `out`. With a
/// `language` the run is in that language's locale (weekdays, numbers),
/// unless the user's current locale is of that language; without one in the
/// current locale. The seed is chosen before anything is written. Refuses
/// with `BadFolder` a demo home that is no folder (or lies below something
/// that is none), one that exists, is not empty and was not set up by an
/// earlier run, a data folder that is no folder and an Info dictionary that
/// is no file. Throws `std::runtime_error` rather than remove, rename or
/// write anything through a symbolic link inside the demo home, and the
/// store's, the catalog's and the writer's errors.
DemoResult run(const DemoOptions& options, const Clock& clock, std::ostream& out,
               const FileSystem& files = FileSystem::real());

/// The command line: 0 done, 1 a run that failed, 2 bad arguments.
int main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);

}  // namespace quorl::demo
