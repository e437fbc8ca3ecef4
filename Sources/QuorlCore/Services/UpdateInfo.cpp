#include "QuorlCore/Services/UpdateInfo.hpp"

#include <algorithm>
#include <limits>

#include "QuorlCore/Platform/Digest.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"
#include "QuorlCore/Services/Changelog.hpp"
#include "QuorlCore/Services/Lenient.hpp"

namespace quorl {
namespace {

using Kind = json::DecodingError::Kind;

std::optional<URL> parsed(const std::optional<std::string>& text) {
    return text ? URL::address(*text) : std::nullopt;
}

// One word for a POSIX shell: the text in single quotes, each quote in it
// written as quote, backslash, quote, quote.
std::string shellWord(std::string_view path) {
    std::string word = "'";
    for (char c : path) {
        if (c == '\'') {
            word += "'\\''";
        } else {
            word += c;
        }
    }
    word += '\'';
    return word;
}

}  // namespace

UpdateInfo::NotListed::NotListed() : std::runtime_error("The update feed does not list this application.") {}

UpdateInfo UpdateInfo::fromSite(std::string_view bytes) {
    const json::Value document = json::parse(bytes);
    if (!document.is_object())
        throw json::DecodingError(Kind::dataCorrupted, {}, "version.json is not an object");
    const json::Value* entry = nullptr;
    for (std::string_view key : entryKeys) {
        if (auto found = document.find(key); found != document.end()) {
            entry = &*found;
            break;
        }
    }
    if (entry == nullptr) {
        if (!document.contains("version")) throw NotListed();
        entry = &document;
    }
    if (!entry->is_object() && !entry->is_array()) {
        throw json::DecodingError(Kind::dataCorrupted, {}, "quorl is not an object");
    }
    return fromJSON(*entry);
}

UpdateInfo UpdateInfo::fromJSON(const json::Value& entry) {
    UpdateInfo info;
    info.version = json::requiredString(entry, "version");
    const json::Value& build = json::requiredMember(entry, "build");
    info.build = build.is_string()
                     ? build.get<std::string>()
                     : std::to_string(json::asInt(build, std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max(), "build"));
    info.published = lenientString(entry, "published");
    info.notes = lenientString(entry, "notes");
    info.download = lenientString(entry, "download");
    info.sha256 = lenientString(entry, "sha256");
    info.minimumMacOS = lenientString(entry, "minimum_macos");
    info.appStore = lenientString(entry, "appstore");
    if (const json::Value* links = json::member(entry, "links"); links != nullptr && links->is_object()) {
        std::map<std::string, std::string> named;
        for (const auto& [name, address] : links->items()) {
            if (address.is_string()) named.emplace(name, address.get<std::string>());
        }
        info.links = std::move(named);
    }
    if (const json::Value* notices = json::member(entry, "notices");
        notices != nullptr && notices->is_array()) {
        info.notices = lenientElements<SiteNotice>(
            *notices, [](const json::Value& notice) { return SiteNotice::fromJSON(notice); }, "notices");
    }
    return info;
}

std::int64_t UpdateInfo::buildNumber() const {
    return parseInteger(build).value_or(0);
}
std::optional<URL> UpdateInfo::notesURL() const {
    return parsed(notes);
}
std::optional<URL> UpdateInfo::downloadURL() const {
    return parsed(download);
}
std::optional<URL> UpdateInfo::appStoreURL() const {
    return parsed(appStore);
}

Channel Channel::fromInfoValue(const std::optional<std::string>& value) {
    if (value && text::lowercased(*value) == "appstore") return appStore;
    return direct;
}

std::string_view Channel::rawValue() const {
    return value == appStore ? "appstore" : "direct";
}

std::optional<Channel> Channel::fromRawValue(std::string_view raw) {
    if (raw == "direct") return Channel(direct);
    if (raw == "appstore") return Channel(appStore);
    return std::nullopt;
}

namespace UpdatePlan {

InvalidProcessID::InvalidProcessID(std::int32_t pid)
    : std::invalid_argument("No application runs as process " + std::to_string(pid) + ".") {}

bool offer(const UpdateInfo& info, std::int64_t currentBuild, OSVersion os) {
    return currentBuild < info.buildNumber() && runs(info.minimumMacOS, os);
}

bool runs(const std::optional<std::string>& minimum, OSVersion os) {
    if (!minimum) return true;
    // Only the first three pieces count: what follows is ignored, whatever it holds.
    const auto pieces = text::splitNonEmpty(*minimum, '.');
    std::vector<std::string> counted;
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) counted.emplace_back(pieces[i]);
    const auto numbers = Changelog::versionNumbers(text::joined(counted, "."));
    // A minimum past what a version can hold is no system this one can match.
    if (!numbers) return false;
    auto at = [&](std::size_t i) { return i < numbers->size() ? (*numbers)[i] : 0; };
    return os >= OSVersion{at(0), at(1), at(2)};
}

bool canReplace(std::string_view bundlePath, bool folderWritable) {
    if (bundlePath.starts_with("/Volumes/")) return false;
    if (bundlePath.find("/AppTranslocation/") != std::string_view::npos) return false;
    return folderWritable;
}

std::string sha256(std::string_view bytes) {
    return digest::hex(digest::sha256(bytes));
}

std::optional<std::string> teamID(std::string_view codesignOutput) {
    constexpr std::string_view prefix = "TeamIdentifier=";
    for (std::string_view line : text::splitNonEmpty(codesignOutput, '\n')) {
        if (!line.starts_with(prefix)) continue;
        const std::string_view rest = line.substr(prefix.size());
        if (rest.empty() || rest == "not set") return std::nullopt;
        return std::string(rest);
    }
    return std::nullopt;
}

std::string swapScript(std::int32_t pid, const std::filesystem::path& target,
                       const std::filesystem::path& staged) {
    // kill -0 with 0 or a negative id asks about a process group, which may
    // never be empty: such a wait would not end.
    if (pid < 1) throw InvalidProcessID(pid);
    std::filesystem::path bundle = target;
    if (!bundle.has_filename()) bundle = bundle.parent_path();
    const std::filesystem::path old = bundle.parent_path() / ("." + bundle.filename().string() + ".old");
    const std::string targetWord = shellWord(target.string());
    const std::string stagedWord = shellWord(staged.string());
    const std::string oldWord = shellWord(old.string());
    std::string script;
    script += "while kill -0 " + std::to_string(pid) + " 2>/dev/null; do sleep 0.2; done\n";
    script += "rm -rf " + oldWord + "\n";
    script += "if mv " + targetWord + " " + oldWord + "; then\n";
    script += "  if mv " + stagedWord + " " + targetWord + "; then rm -rf " + oldWord + "; else mv " +
              oldWord + " " + targetWord + "; fi\n";
    script += "fi\n";
    script += "open " + targetWord;
    return script;
}

}  // namespace UpdatePlan

}  // namespace quorl
