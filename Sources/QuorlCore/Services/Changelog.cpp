#include "QuorlCore/Services/Changelog.hpp"

#include <algorithm>
#include <system_error>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

using Kind = json::DecodingError::Kind;

void sortNewestFirst(std::vector<Changelog::Release>& releases) {
    std::stable_sort(releases.begin(), releases.end(), [](const auto& a, const auto& b) {
        return Changelog::compare(a.version, b.version) == std::strong_ordering::greater;
    });
}

// A piece of a version as a decimal number of any size: its sign and its
// digits without leading zeros (none for 0). A piece that is no number, an
// optional "+" or "-" followed by ASCII digits only, is 0.
struct Piece {
    bool negative = false;
    std::string_view digits;

    explicit Piece(std::string_view text) {
        const bool hasSign = !text.empty() && (text[0] == '+' || text[0] == '-');
        std::string_view rest = text.substr(hasSign ? 1 : 0);
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) return;
        rest.remove_prefix(std::min(rest.find_first_not_of('0'), rest.size()));
        negative = text[0] == '-' && !rest.empty();
        digits = rest;
    }
    bool isNumber() const { return !digits.empty(); }

    std::strong_ordering operator<=>(const Piece& other) const {
        if (negative != other.negative)
            return negative ? std::strong_ordering::less : std::strong_ordering::greater;
        const std::strong_ordering magnitude = digits.size() != other.digits.size()
                                                   ? digits.size() <=> other.digits.size()
                                                   : digits.compare(other.digits) <=> 0;
        return negative ? 0 <=> magnitude : magnitude;
    }
};

}  // namespace

std::optional<std::vector<std::int64_t>> Changelog::versionNumbers(std::string_view version) {
    std::vector<std::int64_t> numbers;
    for (std::string_view piece : text::splitNonEmpty(version, '.')) {
        const std::optional<std::int64_t> number = parseInteger(piece);
        if (!number && Piece(piece).isNumber()) return std::nullopt;
        numbers.push_back(number.value_or(0));
    }
    return numbers;
}

std::strong_ordering Changelog::compare(std::string_view a, std::string_view b) {
    const auto left = text::splitNonEmpty(a, '.');
    const auto right = text::splitNonEmpty(b, '.');
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const Piece x(i < left.size() ? left[i] : std::string_view());
        const Piece y(i < right.size() ? right[i] : std::string_view());
        if (const auto order = x <=> y; order != 0) return order;
    }
    return std::strong_ordering::equal;
}

std::vector<std::string> Changelog::Release::lines(std::string_view language) const {
    if (auto found = notes.find(std::string(language)); found != notes.end()) return found->second;
    // The first two characters, lower-cased; a shorter code is taken whole.
    const std::string shortCode =
        text::lowercased(language.substr(0, std::min<std::size_t>(2, language.size())));
    if (auto found = notes.find(shortCode); found != notes.end()) return found->second;
    if (auto found = notes.find("en"); found != notes.end()) return found->second;
    if (notes.empty()) return {};
    return notes.begin()->second;
}

json::Value Changelog::Release::toJSON() const {
    json::Value object{{"version", version}, {"notes", json::Value::object()}};
    if (date) object["date"] = *date;
    for (const auto& [language, lines] : notes) object["notes"][language] = lines;
    return object;
}

Changelog::Release Changelog::Release::fromJSON(const json::Value& value, std::string_view path) {
    Release release;
    release.version = json::requiredString(value, "version", path);
    release.date = json::optionalString(value, "date", path);
    const std::string notesPath = json::joinedPath(path, "notes");
    const json::Value& notes = json::asObject(json::requiredMember(value, "notes", path), notesPath);
    for (const auto& [language, lines] : notes.items()) {
        const std::string linesPath = json::joinedPath(notesPath, language);
        json::asArray(lines, linesPath);
        std::vector<std::string> texts;
        texts.reserve(lines.size());
        for (const json::Value& line : lines) texts.push_back(json::asString(line, linesPath));
        release.notes.emplace(language, std::move(texts));
    }
    return release;
}

Changelog::Loose Changelog::Loose::fromJSON(const json::Value& value) {
    json::asObject(value);
    Loose loose;
    loose.name = lenientString(value, "name");
    const json::Value& releases = json::asArray(json::requiredMember(value, "releases"), "releases");
    for (const json::Value& element : releases) {
        loose.releases.push_back(
            Lenient<Release>::read(element, [](const json::Value& json) { return Release::fromJSON(json); }));
    }
    return loose;
}

Changelog::Changelog(std::optional<std::string> documentName, std::vector<Release> unsorted)
    : name(std::move(documentName)), releases(std::move(unsorted)) {
    sortNewestFirst(releases);
}

Changelog Changelog::decode(std::string_view bytes, std::string_view app) {
    const json::Value document = json::parse(bytes);
    if (!document.is_object())
        throw json::DecodingError(Kind::dataCorrupted, {}, "changelog is not an object");
    const json::Value* entry = nullptr;
    if (document.contains("releases")) {
        entry = &document;
    } else {
        const std::string word = text::lowercased(app);
        for (const auto& [key, value] : document.items()) {
            if (text::lowercased(key) == word) {
                entry = &value;
                break;
            }
        }
        if (entry == nullptr) {
            throw json::DecodingError(Kind::keyNotFound, "releases",
                                      "no " + std::string(app) + " in the changelog");
        }
    }
    Loose loose = Loose::fromJSON(*entry);
    std::vector<Release> kept;
    for (auto& release : loose.releases) {
        if (release.value) kept.push_back(std::move(*release.value));
    }
    return Changelog(std::move(loose.name), std::move(kept));
}

Changelog Changelog::bundled(const ResourceBundle& bundle) {
    auto path = bundle.url("changelog", "json", "Notes");
    if (!path) {
        throw FileError("open", bundle.resourceFolder() / "Notes" / "changelog.json",
                        std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return decode(bundle.files().readBytes(*path, maximumNotesBytes));
}

Changelog Changelog::merged(const Changelog& other) const {
    std::map<std::string, Release> byVersion;
    for (const Release& release : releases) byVersion.emplace(release.version, release);
    for (const Release& release : other.releases) byVersion.insert_or_assign(release.version, release);
    std::vector<Release> all;
    all.reserve(byVersion.size());
    for (auto& [version, release] : byVersion) all.push_back(std::move(release));
    return Changelog(other.name ? other.name : name, std::move(all));
}

const Changelog::Release* Changelog::release(std::string_view version) const {
    for (const Release& release : releases) {
        if (release.version == version) return &release;
    }
    return nullptr;
}

std::vector<Changelog::Release> Changelog::since(const std::optional<std::string>& from,
                                                 std::string_view through) const {
    std::vector<Release> result;
    for (const Release& release : releases) {
        if (compare(release.version, through) == std::strong_ordering::greater) continue;
        const bool after = from ? compare(release.version, *from) == std::strong_ordering::greater
                                : release.version == through;
        if (after) result.push_back(release);
    }
    return result;
}

json::Value Changelog::toJSON() const {
    json::Value object = json::Value::object();
    if (name) object["name"] = *name;
    json::Value list = json::Value::array();
    for (const Release& release : releases) list.push_back(release.toJSON());
    object["releases"] = std::move(list);
    return object;
}

Changelog Changelog::fromJSON(const json::Value& value) {
    json::asObject(value);
    Changelog changelog;
    changelog.name = json::optionalString(value, "name");
    const json::Value& list = json::asArray(json::requiredMember(value, "releases"), "releases");
    std::size_t index = 0;
    for (const json::Value& element : list) {
        changelog.releases.push_back(
            Release::fromJSON(element, json::joinedPath("releases", std::to_string(index++))));
    }
    return changelog;
}

}  // namespace quorl
