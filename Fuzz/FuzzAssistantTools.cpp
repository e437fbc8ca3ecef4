// Runs the assistant's tools with arbitrary names, paths and arguments
// against a fixture data folder that holds links leading out of it, a FIFO,
// hidden files and odd names. No input may crash or hang a tool, and no
// answer may carry a file from outside the four data folders: every path the
// rule accepts lies inside the folder, and no text holds the marker that the
// files out of reach hold (unless the input itself does). Answers stay short
// beside what they echo of the input, whatever the files hold: a sparse file
// of a tebibyte, a character of many combining marks, long lines.
//
// Input: lines; the first selects the call (0: resolve, 1: run), the second
// is the tool name or the path, the rest are "key=value" arguments.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "QuorlCore/Assistant/AssistantTools.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view marker = "OUTSIDE-MARKER";

void put(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct Fixture {
    fs::path root;
    fs::path realRoot;
    quorl::AssistantTools tools;

    static fs::path make() {
        const fs::path top = fs::temp_directory_path() / ("quorl-fuzz-tools-" + std::to_string(::getpid()));
        fs::remove_all(top);
        const fs::path root = top / "data";
        const fs::path outside = top / "outside";
        put(outside / "days/2026-09-17.org", std::string(marker));
        put(outside / "2026-09-18.org", std::string(marker));
        put(root / "days/2026-09-16.org", "#+title: 2026-09-16\n\n* Keys\n| 9 | 0 | 3 |\n");
        put(root / "days/2026-09-15.md", "# 2026-09-15\r\n\r\n## Keys\r\n| 9 | 0 | 3 |\r\n");
        put(root / "Studio/.quorl-mac", "{}");
        put(root / "Studio/days/2026-09-17.org", "* Chords\n| 9 | shift+cmd | 1 | 4 |\n");
        put(root / "Studio/reports/2026-09-17-week.org", "report");
        put(root / "months/2026-09.org", "| 2026-09-16 | 3 |");
        put(root / "Studio/months/2026-07.org", "| 2026-07-16 | 3 |");
        put(root / "reports/2026-09-14-week.md", "Straße");
        put(root / "assistant/chat.org", std::string(marker));
        put(root / ".quorl/config.json", std::string(marker));
        put(root / "days/.2026-09-19.org.icloud", std::string(marker));
        put(root / "2026-09-17.org", std::string(marker));
        fs::create_directory_symlink(outside / "days", root / "practice");
        fs::create_directories(root / "Mini");
        fs::create_directory_symlink(outside, root / "Mini/days");
        fs::create_symlink(outside / "2026-09-18.org", root / "days/2026-09-18.org");
        fs::create_symlink(root / "nowhere", root / "days/2026-09-20.org");
        // Large files, too, where the summary does not look.
        const int sparse =
            ::open((root / "reports/2026-09-13-week.org").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (sparse >= 0) {
            if (::ftruncate(sparse, off_t{1} << 40) != 0) std::abort();
            ::close(sparse);
        }
        std::string marks = "| 9 | e";
        for (int i = 0; i < 50'000; ++i) marks += "\u0301";
        put(root / "reports/2026-08-marks.md", marks + "\n" + std::string(100'000, '9') + "\n");
        // FIFOs where the summary, which reads day files through the store,
        // does not look.
        ::mkfifo((root / "reports/2026-09-21-week.org").c_str(), 0600);
        ::mkfifo((root / "Studio/months/2026-08.org").c_str(), 0600);
        return root;
    }

    Fixture()
        : root(make()),
          realRoot(fs::canonical(root)),
          tools(root, {"Studio", "Mini", "..", ".quorl", "a/b"},
                quorl::Store(root, quorl::FileFormat::org, std::nullopt), quorl::Day{2026, 9, 20},
                {{0, {"a"}}}) {}

    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(root.parent_path(), ignored);
    }
};

const Fixture& fixture() {
    static const Fixture made;
    return made;
}

bool inside(const fs::path& path) {
    const std::string prefix = fixture().realRoot.string() + "/";
    return path.string().compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = quorl::text::split(bytes, '\n');
    const auto& tools = fixture().tools;
    const std::string subject = lines.size() > 1 ? std::string(lines[1]) : std::string();
    if (lines.empty() || lines[0] != "1") {
        if (auto resolved = tools.resolve(subject)) {
            // Inside the folder as written and where its links really lead; a
            // name of the input's own may hold any word.
            if (!inside(*resolved)) std::abort();
            std::error_code error;
            const fs::path real = fs::weakly_canonical(*resolved, error);
            if (!error && !inside(real)) std::abort();
        }
        return 0;
    }
    quorl::AssistantTools::Arguments arguments;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const auto equals = lines[i].find('=');
        if (equals == std::string_view::npos) continue;
        arguments[std::string(lines[i].substr(0, equals))] = std::string(lines[i].substr(equals + 1));
    }
    const auto output = tools.run(subject, arguments);
    if (output.text.size() > 64 * 1024 + 2 * size) std::abort();
    // An answer may echo what it was asked; otherwise it never holds the marker.
    if (bytes.find(marker) == std::string_view::npos && output.text.find(marker) != std::string::npos)
        std::abort();
    for (const auto& path : output.read) {
        auto resolved = tools.resolve(path);
        if (!resolved || !inside(*resolved)) std::abort();
    }
    return 0;
}
