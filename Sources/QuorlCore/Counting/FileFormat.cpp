#include "QuorlCore/Counting/FileFormat.hpp"

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/RawValue.hpp"

namespace quorl {

std::string_view FileFormat::rawValue() const {
    return value == org ? "org" : "markdown";
}

std::optional<FileFormat> FileFormat::fromRawValue(std::string_view raw) {
    return caseWithRawValue<FileFormat>(allCases, raw);
}

std::string_view FileFormat::title() const {
    return value == org ? "Org" : "Markdown";
}

std::string_view FileFormat::fileExtension() const {
    return value == org ? "org" : "md";
}

std::string FileFormat::titleLine(std::string_view text) const {
    std::string line(value == org ? "#+title: " : "# ");
    line += text;
    line += '\n';
    return line;
}

std::string FileFormat::heading(std::string_view text) const {
    std::string line(value == org ? "* " : "## ");
    line += text;
    line += '\n';
    return line;
}

std::string FileFormat::fileName(std::string_view stem, std::string_view extension) {
    std::string name;
    name.reserve(stem.size() + 1 + extension.size());
    name += stem;
    name += '.';
    name += extension;
    return name;
}

std::array<std::string_view, 3> FileFormat::readOrder() const {
    return {fileExtension(), other().fileExtension(), "tsv"};
}

const std::set<std::string, std::less<>>& FileFormat::knownExtensions() {
    static const std::set<std::string, std::less<>> extensions{"org", "md", "tsv"};
    return extensions;
}

json::Value FileFormat::toJSON() const {
    return std::string(rawValue());
}

FileFormat FileFormat::fromJSON(const json::Value& value, std::string_view path) {
    auto raw = json::asString(value, path);
    if (auto format = fromRawValue(raw)) return *format;
    throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, std::string(path),
                              "unknown file format \"" + raw + "\"");
}

}  // namespace quorl
