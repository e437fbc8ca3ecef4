#include "QuorlDemo/DemoRun.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "QuorlCore/Counting/Compare.hpp"
#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/Words.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Platform/Locale.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"
#include "QuorlCore/Platform/UserFolders.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "QuorlCore/Services/DemoData.hpp"
#include "QuorlCore/Widget/WidgetSnapshot.hpp"
#include "QuorlWidgets/Provider.hpp"

namespace quorl::demo {
namespace {

namespace fs = std::filesystem;

/// How many seeds a filling run tries before it accepts an empty today.
constexpr int maximumSeedTries = 8;

/// Marks a folder as a demo home that a run may fill again.
constexpr std::string_view homeMarker = ".quorl-demo-home";

/// The languages a run can be in, as the usage text lists them: "en, uk, de, es or ru".
std::string languageChoices() {
    std::string text;
    for (std::size_t i = 0; i < Words::supportedLocales.size(); ++i) {
        if (i > 0) text += i + 1 == Words::supportedLocales.size() ? " or " : ", ";
        text += Words::supportedLocales[i];
    }
    return text;
}

/// The process environment with the home folder replaced by the demo home.
class HomeEnvironment final : public Environment {
public:
    explicit HomeEnvironment(fs::path home) : home_(std::move(home)) {}
    std::optional<std::string> variable(std::string_view name) const override {
        if (name == "HOME") return home_.string();
        return Environment::real().variable(name);
    }
    fs::path homeDirectory() const override { return home_; }

private:
    fs::path home_;
};

std::int64_t number(const std::string& option, const std::string& text, std::int64_t lowest,
                    std::int64_t highest) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest)
        throw std::invalid_argument("--" + option + " must be a whole number from " + std::to_string(lowest) +
                                    " to " + std::to_string(highest) + ", not \"" + text + "\"");
    return value;
}

// Refuses a demo home that is no folder, or that would be made below
// something that is no folder, before anything is written.
void requireHomeCanBeAFolder(const fs::path& home, const FileSystem& files) {
    for (fs::path at = home;; at = at.parent_path()) {
        if (files.exists(at)) {
            if (files.isDirectory(at)) return;
            throw BadFolder(at == home
                                ? home.string() + " is not a folder"
                                : home.string() + " cannot be made: " + at.string() + " is not a folder");
        }
        if (!at.has_relative_path()) return;
    }
}

// Sets up the demo home, refusing a folder that holds anything else.
void prepareHome(const fs::path& home, const FileSystem& files) {
    if (files.exists(home) && !files.exists(home / homeMarker) && !files.entries(home).empty())
        throw BadFolder(home.string() +
                        " is not empty and is no demo home: a demo home is new, empty, or made by an "
                        "earlier run");
    files.createDirectories(home);
    files.writeAtomically(home / homeMarker,
                          "A demo home of QuorlDemo: its contents are made anew on each run.\n");
}

// Throws when some item on the way from `home` down to `path` (itself
// included) is a symbolic link: a demo home may hold a link to the user's
// own folders, and a run never removes or writes anything through one.
void requireNoLinkBelow(const fs::path& home, const fs::path& path, const FileSystem& files) {
    const fs::path relative = path.lexically_normal().lexically_relative(home.lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        throw std::runtime_error(path.string() + " lies outside the demo home " + home.string());
    fs::path walked = home;
    for (const fs::path& component : relative) {
        walked /= component;
        if (files.isSymbolicLink(walked))
            throw std::runtime_error(walked.string() +
                                     " is a symbolic link: the demonstration run writes nothing through it");
    }
}

// The locale of a run in `language`: the user's current one when it is of
// that language ("uk_UA" for "uk"), else the language's own. No locale set
// (the POSIX one) is of no language.
Locale localeOf(const std::string& language) {
    const Locale current = Locale::current();
    const std::string& id = current.identifier;
    const bool ofLanguage = id != "en_US_POSIX" && id.substr(0, id.find_first_of("_-")) == language;
    return ofLanguage ? current : Locale{language};
}

// True when the showcase of `seed` writes a day file for `today`.
bool fillsToday(const Store& store, const std::string& language, const Day& today, std::int64_t hour,
                std::uint64_t seed) {
    const std::vector<Day> days = DemoData::showcaseDays(store, language, today, hour, seed);
    return !days.empty() && days.back() == today;
}

// The folder's board or layout choice, else the day's, else `fallback`.
std::string choose(const std::string& configured, const std::optional<std::string>& ofDay, bool known,
                   std::string_view fallback) {
    if (configured != "auto" && known) return configured;
    if (ofDay && !ofDay->empty()) return *ofDay;
    return std::string(fallback);
}

}  // namespace

std::string help() {
    return "Usage: QuorlDemo --home FOLDER [OPTIONS]\n"
           "\n"
           "Plays the host application for the widgets: fills a fresh data folder in the demo\n"
           "home FOLDER with demonstration data (60 days, practice days, a sample chat), builds\n"
           "today's widget snapshot from it and writes it where the widgets read it when HOME\n"
           "is FOLDER. Render them with: HOME=FOLDER QuorlWidgets render-all GALLERY\n"
           "\n"
           "Options:\n"
           "  --home FOLDER       the demo home (new, empty, or made by an earlier run)\n"
           "  --data FOLDER       read this data folder instead (it is never written to)\n"
           "  --seed N            the generator's seed (2026); not with --data\n"
           "  --language CODE     " +
           languageChoices() +
           " (the user's preferred language); the\n"
           "                      run's weekdays and numbers follow it unless the locale\n"
           "                      ($LC_ALL, $LANG) is already of that language\n"
           "  --hour H            the current hour, 0 to 23 (17 for the demonstration data,\n"
           "                      the clock's for a folder given with --data)\n"
           "  --format NAME       org or markdown, for the files written (org); not with --data\n"
           "  --info FILE         the widgets' Info.plist (the one beside this program)\n"
           "\n"
           "Exit status: 0 done, 1 the run failed, 2 bad arguments.\n";
}

DemoOptions parseOptions(const std::vector<std::string>& arguments) {
    DemoOptions options;
    bool hasHome = false;
    // The options that shape a filled folder, which a given one has not.
    std::vector<std::string> filling;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        if (argument.rfind("--", 0) != 0)
            throw std::invalid_argument("unexpected argument \"" + argument + "\"");
        const std::string name = argument.substr(2);
        // The option's value: an unknown option is named as such before a
        // missing value is.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw std::invalid_argument("option --" + name + " needs a value");
            return arguments[++i];
        };
        if (name == "home") {
            options.home = value();
            if (options.home.empty()) throw std::invalid_argument("--home needs a folder");
            hasHome = true;
        } else if (name == "data") {
            options.data = value();
            if (options.data->empty()) throw std::invalid_argument("--data needs a folder");
        } else if (name == "seed") {
            options.seed = static_cast<std::uint64_t>(number(name, value(), 0, INT64_MAX));
            filling.push_back(argument);
        } else if (name == "language") {
            const std::string& language = value();
            if (std::find(Words::supportedLocales.begin(), Words::supportedLocales.end(), language) ==
                Words::supportedLocales.end())
                throw std::invalid_argument("--language must be " + languageChoices() + ", not \"" +
                                            language + "\"");
            options.language = language;
        } else if (name == "hour") {
            options.hour = number(name, value(), 0, 23);
        } else if (name == "format") {
            const std::string& text = value();
            const auto format = FileFormat::fromRawValue(text);
            if (!format)
                throw std::invalid_argument("--format must be org or markdown, not \"" + text + "\"");
            options.format = *format;
            filling.push_back(argument);
        } else if (name == "info") {
            options.infoDictionary = value();
        } else {
            throw std::invalid_argument("unknown option --" + name);
        }
    }
    if (!hasHome) throw std::invalid_argument("--home FOLDER is required");
    if (options.data && !filling.empty())
        throw std::invalid_argument(
            filling.front() + " does not apply with --data: a data folder given is only read, never filled");
    return options;
}

DemoResult run(const DemoOptions& options, const Clock& clock, std::ostream& out, const FileSystem& files) {
    const fs::path home = fs::absolute(options.home);
    const HomeEnvironment environment(home);
    const Calendar calendar = Calendar::current();
    const Instant now = clock.now();
    const Day today = Day::from(now, calendar);
    // A filled folder's day runs to a fixed hour, so that the pictures do not
    // depend on the time of the run; a given folder is read as of now.
    const std::int64_t hour = options.hour   ? *options.hour
                              : options.data ? calendar.components(now).hour
                                             : 17;
    const std::string language = options.language ? Words::resolve(*options.language, {})
                                                  : Words::resolve("system", Locale::preferredLanguages());
    // A language asked for is the whole run's: its weekdays and numbers too,
    // unless the user's own locale is already of that language.
    const Locale locale = options.language ? localeOf(language) : Locale::current();

    if (options.data && !files.isDirectory(fs::absolute(*options.data)))
        throw BadFolder(fs::absolute(*options.data).string() + " is not a folder");
    // An Info dictionary that is not there would send the snapshot to the
    // fallback place, where widgets that read the group's container never look.
    if (options.infoDictionary) {
        const fs::path info = fs::absolute(*options.infoDictionary);
        if (!files.exists(info) || files.isDirectory(info)) throw BadFolder(info.string() + " is not a file");
    }
    requireHomeCanBeAFolder(home, files);
    prepareHome(home, files);
    DemoResult result;
    Store::Services services;
    services.files = &files;
    services.environment = &environment;
    std::optional<Store> store;
    if (options.data) {
        result.dataFolder = fs::absolute(*options.data);
        const FolderConfig config = FolderConfig::read(result.dataFolder, files);
        store.emplace(result.dataFolder, config.format, std::nullopt, services);
        out << "Reading the data folder " << result.dataFolder.string() << " (read-only)\n" << std::flush;
    } else {
        // Finding the data folder may rename one of an earlier name in place.
        const UserFolders folders = UserFolders::of(environment);
        requireNoLinkBelow(home, folders.iCloudDrive(), files);
        requireNoLinkBelow(home, folders.documents(), files);
        result.dataFolder = Store::defaultRoot(services);
        requireNoLinkBelow(home, result.dataFolder, files);
        if (files.exists(result.dataFolder)) files.removeTree(result.dataFolder);
        store.emplace(result.dataFolder, options.format, std::nullopt, services);
        out << "Filling a fresh data folder with demonstration data (" << language << ", today "
            << today.description() << " until " << hour << ":59)\n  " << result.dataFolder.string() << '\n'
            << std::flush;
        // A seed whose days skip today would leave the widgets nothing to
        // show: the next seeds are tried, before anything is written, so the
        // choice stays the same on every run of the same day.
        std::uint64_t seed = options.seed;
        for (int tries = 1; tries < maximumSeedTries && !fillsToday(*store, language, today, hour, seed);
             ++tries, ++seed)
            out << "  seed " << seed << " leaves today empty, trying " << seed + 1 << '\n' << std::flush;
        const std::int64_t total = DemoData::showcase(*store, language, today, hour, seed);
        out << "  seed " << seed << ": " << store->days().size() << " day files with "
            << locale.integer(total) << " keystrokes, " << practiceDays(*store).size()
            << " practice days, folder settings and a sample chat\n"
            << std::flush;
    }

    // Today's snapshot, as the host application builds it.
    out << "Building today's widget snapshot\n" << std::flush;
    const DayFile day = store->read(today);
    const Summary week = store->summary(7, today);
    std::vector<Tally> earlier;
    for (std::int64_t back = 1; back <= 7; ++back)
        earlier.push_back(store->read(today.adding(-back, calendar)).tally);
    const auto comparison = Compare::today(day.tally, hour, earlier);

    const FolderConfig config = FolderConfig::read(store->root(), files);
    const Catalog bundled = Catalog::bundled();
    // Own layouts first: they stand in for built-in layouts of the same id.
    const Catalog catalog = Catalog(bundled.boards(), store->ownLayouts()).adding(bundled.layouts());
    const std::string boardID =
        choose(config.board, day.board, catalog.board(config.board) != nullptr, "mac-laptop-ansi");
    const std::string layoutID =
        choose(config.layout, day.layout, catalog.layout(config.layout) != nullptr, "qwerty");
    std::optional<Board> board;
    std::optional<Heatmap> heatmap;
    if (const Board* found = catalog.board(boardID)) {
        board = *found;
        heatmap = Heatmap(*found, catalog.legends(layoutID), day.tally.byKey());
    }
    const WidgetSnapshot snapshot =
        WidgetSnapshot::build(today, day.tally, comparison, week, heatmap, board, locale, language, calendar);
    result.keystrokesToday = snapshot.today;
    out << "  " << locale.integer(snapshot.today) << " keystrokes today"
        << (comparison ? " (" + std::string(*comparison >= 0 ? "+" : "") + std::to_string(*comparison) +
                             "% against the days before)"
                       : std::string())
        << ", the week's " << week.byDay.size() << " days, the heatmap on " << boardID << " with " << layoutID
        << '\n'
        << std::flush;

    // Where the widgets read it in the demo home: the application group's
    // container, which the system makes for the apps of the group.
    widgets::ProviderServices provider;
    provider.files = &files;
    provider.infoDictionary = options.infoDictionary;
    const auto groupID = widgets::Provider::groupID(provider);
    if (groupID && isSafePathComponent(*groupID)) {
        const fs::path container = home / "Library" / "Group Containers" / *groupID;
        requireNoLinkBelow(home, container, files);
        files.createDirectories(container);
    }
    const auto location = WidgetSnapshot::url(groupID, environment, files);
    if (!location) throw std::invalid_argument("no place for the widget snapshot in " + home.string());
    requireNoLinkBelow(home, *location, files);
    WidgetSnapshot::write(snapshot.data(), *location, files);
    result.snapshot = *location;
    out << "  " << location->string() << '\n' << std::flush;
    return result;
}

int main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
    DemoOptions options;
    try {
        options = parseOptions(arguments);
        if (options.help) {
            out << help();
            return 0;
        }
    } catch (const std::invalid_argument& error) {
        errors << "QuorlDemo: " << error.what() << "\nRun 'QuorlDemo --help' for usage.\n";
        return 2;
    }
    try {
        run(options, Clock::system(), out);
        return 0;
    } catch (const BadFolder& error) {
        // A home, data folder or Info dictionary that cannot serve, found before anything is written.
        errors << "QuorlDemo: " << error.what() << "\nRun 'QuorlDemo --help' for usage.\n";
        return 2;
    } catch (const std::exception& error) {
        errors << "QuorlDemo: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace quorl::demo
