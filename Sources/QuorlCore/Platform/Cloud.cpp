#include "QuorlCore/Platform/Cloud.hpp"

namespace quorl {

namespace {
constexpr std::string_view placeholderSuffix = ".icloud";
}

const CloudDrive& CloudDrive::real() {
    static const CloudDrive instance;
    return instance;
}

void CloudDrive::startDownloading(const std::filesystem::path&) const {
    // No cloud drive on this platform: files are either on disk or not at all.
}

namespace cloud {

std::string placeholderName(std::string_view name) {
    std::string result = ".";
    result += name;
    result += placeholderSuffix;
    return result;
}

std::filesystem::path placeholderPath(const std::filesystem::path& path) {
    return path.parent_path() / placeholderName(path.filename().string());
}

std::optional<std::string> placeholderTarget(std::string_view entry) {
    if (entry.size() <= 1 + placeholderSuffix.size()) return std::nullopt;
    if (!entry.starts_with('.') || !entry.ends_with(placeholderSuffix)) return std::nullopt;
    return std::string(entry.substr(1, entry.size() - 1 - placeholderSuffix.size()));
}

}  // namespace cloud

}  // namespace quorl
