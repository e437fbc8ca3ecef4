#include "QuorlCore/Platform/PropertyList.hpp"

#include <charconv>
#include <memory>
#include <system_error>
#include <utility>

#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Xml.hpp"

namespace quorl {
namespace {

std::optional<double> realNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::string> base64Decoded(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = digit(c);
        if (value < 0 || padding > 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    if (padding > 2 || bits >= 6) return std::nullopt;
    return bytes;
}

// "YYYY-MM-DDTHH:MM:SSZ" in UTC.
std::optional<Instant> isoDate(std::string_view text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t length) -> std::optional<std::int64_t> {
        std::int64_t value = 0;
        for (char c : text.substr(at, length)) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    DateParts parts;
    parts.year = *year;
    parts.month = *month;
    parts.day = *day;
    parts.hour = *hour;
    parts.minute = *minute;
    parts.second = *second;
    return Calendar::utc().instant(parts);
}

// Builds the value tree from the element events; any surprise marks the
// document as failed and the rest of it is ignored.
class Builder final : public xml::Handler {
public:
    bool failed = false;
    std::optional<PropertyList::Value> root;

    void start(std::string_view element, const xml::Attributes&) override {
        if (failed) return;
        // Keys and plain values hold text only.
        if (inLeaf_) return fail();
        text_.clear();
        if (depth_ == 0) {
            if (element != "plist") failed = true;
            ++depth_;
            return;
        }
        ++depth_;
        if (element == "dict" || element == "array") {
            if (!expectValue()) return;
            if (open_.size() >= maximumDepth) return fail();
            open_.push_back(Open{element == "dict" ? PropertyList::Value{PropertyList::Dictionary{}}
                                                   : PropertyList::Value{PropertyList::Array{}},
                                 {}});
        } else if (element == "key") {
            if (open_.empty() ||
                !std::holds_alternative<PropertyList::Dictionary>(open_.back().value.storage) ||
                open_.back().key) {
                failed = true;
            }
            inLeaf_ = true;
        } else if (element == "string" || element == "integer" || element == "real" || element == "true" ||
                   element == "false" || element == "date" || element == "data") {
            expectValue();
            inLeaf_ = true;
        } else {
            failed = true;
        }
    }

    void end(std::string_view element) override {
        if (failed) return;
        inLeaf_ = false;
        --depth_;
        if (depth_ == 0) return;
        if (element == "dict" || element == "array") {
            PropertyList::Value value = std::move(open_.back().value);
            if (open_.back().key) return fail();
            open_.pop_back();
            place(std::move(value));
        } else if (element == "key") {
            open_.back().key = std::move(text_);
        } else if (element == "string") {
            place(PropertyList::Value{std::move(text_)});
        } else if (element == "integer") {
            auto number = parseInteger<std::int64_t>(trimmed());
            if (!number) return fail();
            place(PropertyList::Value{*number});
        } else if (element == "real") {
            auto number = realNumber(trimmed());
            if (!number) return fail();
            place(PropertyList::Value{*number});
        } else if (element == "true" || element == "false") {
            place(PropertyList::Value{element == "true"});
        } else if (element == "date") {
            auto date = isoDate(trimmed());
            if (!date) return fail();
            place(PropertyList::Value{*date});
        } else if (element == "data") {
            auto bytes = base64Decoded(text_);
            if (!bytes) return fail();
            place(PropertyList::Value{PropertyList::Data{std::move(*bytes)}});
        }
        text_.clear();
    }

    void text(std::string_view run) override {
        if (!failed) text_.append(run);
    }

private:
    struct Open {
        PropertyList::Value value;
        std::optional<std::string> key;
    };

    void fail() { failed = true; }

    std::string_view trimmed() const {
        std::string_view view = text_;
        while (!view.empty() &&
               (view.front() == ' ' || view.front() == '\n' || view.front() == '\t' || view.front() == '\r'))
            view.remove_prefix(1);
        while (!view.empty() &&
               (view.back() == ' ' || view.back() == '\n' || view.back() == '\t' || view.back() == '\r'))
            view.remove_suffix(1);
        return view;
    }

    // A value may stand at the top (once), in an array, or after a key.
    bool expectValue() {
        if (open_.empty()) {
            if (root || depth_ != 2) failed = true;
        } else if (std::holds_alternative<PropertyList::Dictionary>(open_.back().value.storage) &&
                   !open_.back().key) {
            failed = true;
        }
        return !failed;
    }

    void place(PropertyList::Value value) {
        if (open_.empty()) {
            root = std::move(value);
            return;
        }
        Open& parent = open_.back();
        if (auto* array = std::get_if<PropertyList::Array>(&parent.value.storage)) {
            array->push_back(std::move(value));
        } else {
            auto& dictionary = std::get<PropertyList::Dictionary>(parent.value.storage);
            dictionary.insert_or_assign(std::move(*parent.key), std::move(value));
            parent.key.reset();
        }
    }

    // As deep as a JSON document may nest; deeper documents are refused.
    static constexpr std::size_t maximumDepth = 512;
    int depth_ = 0;
    bool inLeaf_ = false;
    std::vector<Open> open_;
    std::string text_;
};

}  // namespace

PropertyList::Dictionary PropertyList::parse(std::string_view document) {
    Builder builder;
    if (!xml::parse(document, builder) || builder.failed || !builder.root) return {};
    auto* dictionary = std::get_if<Dictionary>(&builder.root->storage);
    if (dictionary == nullptr) return {};
    return std::move(*dictionary);
}

PropertyList::Dictionary PropertyList::read(const std::filesystem::path& path, const FileSystem& files) {
    std::string bytes;
    try {
        bytes = files.readBytes(path, maximumFileBytes);
    } catch (const FileError&) {
        return {};
    }
    return parse(bytes);
}

std::optional<std::filesystem::path> PropertyList::mainInfoDictionaryPath() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path() / "Info.plist";
}

}  // namespace quorl
