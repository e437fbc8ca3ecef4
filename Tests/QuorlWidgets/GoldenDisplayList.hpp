#pragma once
// Golden display lists: the JSON form with arrays of numbers on one line,
// compared line by line so a failure shows the first lines that differ.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuorlWidgets/Kit/DisplayList.hpp"
#include "Support/DataFolderFiles.hpp"

namespace quorl::test {

/// The display list as golden text: pretty JSON with each array of numbers on one line.
inline std::string goldenText(const kit::DisplayList& list) {
    const std::string text = json::write(list.toJSON(), {.pretty = true, .finalNewline = true});
    auto numeric = [](char ch) {
        return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == 'e' || ch == '+';
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            const std::size_t close = text.find(']', i);
            const std::string inner =
                close == std::string::npos ? std::string() : text.substr(i + 1, close - i - 1);
            bool numbers = !inner.empty();
            bool any = false;
            for (char ch : inner) {
                if (numeric(ch))
                    any = true;
                else if (ch != ',' && ch != ' ' && ch != '\n')
                    numbers = false;
            }
            if (numbers && any) {
                std::string joined = "[";
                bool gap = false;
                for (char ch : inner) {
                    if (ch == ' ' || ch == '\n') continue;
                    if (gap) joined += ' ';
                    joined += ch;
                    gap = ch == ',';
                }
                out += joined + "]";
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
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
