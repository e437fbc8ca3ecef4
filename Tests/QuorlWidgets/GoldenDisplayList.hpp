#pragma once
// Golden display lists: the JSON form with arrays of numbers on one line,
// compared line by line so a failure shows the first lines that differ.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/DisplayList.hpp"
#include "Support/DataFolderFiles.hpp"

namespace quorl::test {

/// The display list as golden text.
inline std::string goldenText(const kit::DisplayList& list) {
    std::string text = json::write(list.toJSON(), {.pretty = true, .finalNewline = true});
    static const std::regex numbers(R"(\[\s*(-?[0-9.e+-]+(?:,\s*-?[0-9.e+-]+)*)\s*\])");
    std::string out;
    std::sregex_iterator it(text.begin(), text.end(), numbers), end;
    std::size_t last = 0;
    for (; it != end; ++it) {
        out += text.substr(last, static_cast<std::size_t>(it->position()) - last);
        std::string inner = (*it)[1].str();
        inner = std::regex_replace(inner, std::regex(R"(,\s+)"), ", ");
        out += "[" + inner + "]";
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    return out + text.substr(last);
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

/// Compares `list` with the golden file `path` (relative to Tests/); with
/// QUORL_UPDATE_GOLDEN set, writes it instead.
inline void expectGoldenDisplayList(const kit::DisplayList& list, const std::string& path) {
    SCOPED_TRACE(path);
    const std::string actual = goldenText(list);
    const auto file = std::filesystem::path(QUORL_TEST_DATA) / path;
    if (std::getenv("QUORL_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file))
        << "no golden file; run with QUORL_UPDATE_GOLDEN=1 to write it";
    const auto want = lines(readFile(file)), got = lines(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "<end>", g = i < got.size() ? got[i] : "<end>";
        if (w != g) {
            std::string context;
            for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j) context += "    " + got[j] + "\n";
            ADD_FAILURE() << "first difference at line " << i + 1 << ":\n"
                          << context << "  - " << w << "\n  + " << g;
            return;
        }
    }
}

}  // namespace quorl::test
