#include "QuorlCore/Counting/DocumentWriter.hpp"

namespace quorl {

DocumentWriter::DocumentWriter(FileFormat format, std::string_view title, std::size_t expectedBytes)
    : format_(format) {
    out_.reserve(expectedBytes);
    out_ += format.titleLine(title);
    out_ += '\n';
}

std::string& DocumentWriter::section(std::string_view heading) {
    if (!first_) out_ += '\n';
    first_ = false;
    out_ += format_.heading(heading);
    out_ += '\n';
    return out_;
}

void DocumentWriter::section(std::string_view heading, const TextTable& table) {
    table.render(format_, section(heading));
}

void DocumentWriter::section(std::string_view heading, const TableWriter& table) {
    table.render(format_, section(heading));
}

}  // namespace quorl
