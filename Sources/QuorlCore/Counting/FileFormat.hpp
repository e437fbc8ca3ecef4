#pragma once
// The two syntaxes of every text file (Org and Markdown): their words, file
// extensions, title and heading lines, and the order copies of a file are read.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "QuorlCore/Platform/JsonFwd.hpp"

namespace quorl {

struct FileFormat {
    enum Value : std::uint8_t { org, markdown };
    Value value = org;

    constexpr FileFormat() = default;
    constexpr FileFormat(Value v) : value(v) {}  // NOLINT: a case converts to its format
    constexpr bool operator==(const FileFormat&) const = default;

    static constexpr std::array<Value, 2> allCases{org, markdown};

    /// "org" or "markdown": the word written into settings and JSON.
    std::string_view rawValue() const;
    /// Exactly "org" or "markdown"; none for any other text.
    static std::optional<FileFormat> fromRawValue(std::string_view raw);
    /// "Org" or "Markdown".
    std::string_view title() const;
    /// "org" or "md".
    std::string_view fileExtension() const;
    /// The other format.
    FileFormat other() const { return value == org ? markdown : org; }

    /// The document's first line, newline included: "#+title: x\n" or "# x\n".
    std::string titleLine(std::string_view text) const;
    /// A section's heading line, newline included: "* x\n" or "## x\n".
    std::string heading(std::string_view text) const;

    /// "stem.extension": the name of a file of this format.
    std::string fileName(std::string_view stem) const { return fileName(stem, fileExtension()); }
    /// "stem.extension" for any extension.
    static std::string fileName(std::string_view stem, std::string_view extension);

    /// The extensions to try for one file: this format's, the other's, "tsv".
    std::array<std::string_view, 3> readOrder() const;
    /// The extensions that count as data files: "org", "md" and the legacy "tsv".
    static const std::set<std::string, std::less<>>& knownExtensions();

    /// The raw value as a JSON string.
    json::Value toJSON() const;
    /// Throws `json::DecodingError` for anything but "org" or "markdown".
    static FileFormat fromJSON(const json::Value& value, std::string_view path = {});
};

}  // namespace quorl
