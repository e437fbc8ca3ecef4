// Splits arbitrary bytes into table sections, then writes every section's rows
// back as a table and reads it again: no crash, safe cells keep their rows, and
// the fast path over clean lines reads exactly like the full rules.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "QuorlCore/Counting/TextTable.hpp"
#include "QuorlCore/Platform/Text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto sections = quorl::TextTable::sections(text);
    // With CR LF for every LF no line is clean any more, so every line takes
    // the reader's full rules: they must read exactly like the fast path.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    if (quorl::TextTable::sections(crlf) != sections) std::abort();
    for (const auto& section : sections) {
        if (section.name.empty()) std::abort();
        std::size_t columns = 0;
        for (const auto& row : section.rows) columns = std::max(columns, row.size());
        if (columns == 0) continue;
        quorl::TextTable table;
        table.header.assign(columns, "h");
        table.alignment.assign(columns, quorl::ColumnAlignment::left);
        for (const auto& row : section.rows) {
            std::vector<std::string> cells;
            for (const auto& cell : row) {
                // A cell the reader gave back holds no line break; tab rows may hold "|".
                auto safe = std::string(quorl::text::trimmed(quorl::tableCell(cell)));
                cells.push_back(safe.empty() ? "x" : safe);
            }
            cells.resize(columns, "x");
            bool rule = std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
                return c.find_first_not_of("-:+") == std::string::npos;
            });
            if (!rule) table.rows.push_back(std::move(cells));
        }
        for (quorl::FileFormat format : quorl::FileFormat::allCases) {
            auto reread = quorl::TextTable::sections("* t\n" + table.render(format));
            if (reread.size() != 1 || reread[0].rows.size() != table.rows.size() + 1) std::abort();
            for (std::size_t i = 0; i < table.rows.size(); ++i) {
                if (reread[0].rows[i + 1] != table.rows[i]) std::abort();
            }
        }
    }
    return 0;
}
