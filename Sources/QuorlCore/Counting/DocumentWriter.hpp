#pragma once
// The layout of every document the system writes: the title line, an empty
// line, then sections, each a heading line, an empty line and its body, with
// one empty line between sections and none after the last.

#include <string>
#include <string_view>

#include "QuorlCore/Counting/FileFormat.hpp"
#include "QuorlCore/Counting/TextTable.hpp"

namespace quorl {

class DocumentWriter {
public:
    /// Starts a document in `format` titled `title`; `expectedBytes` sizes the buffer.
    DocumentWriter(FileFormat format, std::string_view title, std::size_t expectedBytes = 0);

    /// Opens a section and returns the buffer its body is appended to.
    std::string& section(std::string_view heading);
    /// A section holding one table.
    void section(std::string_view heading, const TextTable& table);
    void section(std::string_view heading, const TableWriter& table);

    /// The whole document.
    std::string finish() && { return std::move(out_); }

private:
    FileFormat format_;
    std::string out_;
    bool first_ = true;
};

}  // namespace quorl
