#include "QuorlCore/Platform/FileSettings.hpp"

#include <cstdint>
#include <utility>

#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/ResourceBundle.hpp"

namespace quorl {

namespace fs = std::filesystem;

FileSettings::Unreadable::Unreadable(const fs::path& path)
    : std::runtime_error("not a settings file: " + path.string()), path_(path) {}

FileSettings FileSettings::open(const fs::path& folder, std::string_view domain, const FileSystem& files) {
    if (!isSafePathComponent(domain)) throw std::invalid_argument("unsafe settings domain");
    FileSettings store(folder / (std::string(domain) + ".json"), files);
    if (!files.exists(store.url_)) return store;
    const std::optional<json::Value> document = json::tryParse(files.readBytes(store.url_, maximumFileBytes));
    if (!document || !document->is_object()) throw Unreadable(store.url_);
    for (const auto& [key, value] : document->items()) {
        switch (value.type()) {
            case json::Value::value_t::boolean:
                store.values_.emplace(key, value.get<bool>());
                break;
            case json::Value::value_t::number_integer:
                store.values_.emplace(key, value.get<std::int64_t>());
                break;
            case json::Value::value_t::number_unsigned:
                if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX)) {
                    store.values_.emplace(key, value.get<std::int64_t>());
                } else {
                    store.values_.emplace(key, value.get<double>());
                }
                break;
            case json::Value::value_t::number_float:
                store.values_.emplace(key, value.get<double>());
                break;
            case json::Value::value_t::string:
                store.values_.emplace(key, value.get<std::string>());
                break;
            default:
                store.others_.emplace(key, json::write(value));
                break;
        }
    }
    return store;
}

std::vector<std::string> FileSettings::keys() const {
    std::map<std::string, bool> all;
    for (const auto& [key, value] : values_) all.emplace(key, true);
    for (const auto& [key, value] : others_) all.emplace(key, true);
    std::vector<std::string> result;
    result.reserve(all.size());
    for (const auto& [key, present] : all) result.push_back(key);
    return result;
}

std::optional<SettingsValue> FileSettings::value(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool FileSettings::holds(std::string_view key) const {
    return values_.find(key) != values_.end() || others_.find(key) != others_.end();
}

void FileSettings::save(const std::map<std::string, SettingsValue, std::less<>>& values) const {
    json::Value document = json::Value::object();
    for (const auto& [key, text] : others_) {
        if (values.find(key) == values.end()) document[key] = json::parse(text);
    }
    for (const auto& [key, value] : values) {
        document[key] = std::visit([](const auto& each) { return json::Value(each); }, value);
    }
    json::WriteOptions options;
    options.pretty = true;
    options.finalNewline = true;
    options.doublesKeepAFraction = true;
    const std::string bytes = json::write(document, options);
    if (bytes.size() > maximumFileBytes)
        throw FileError("write", url_, std::make_error_code(std::errc::file_too_large));
    files_->createDirectories(url_.parent_path());
    files_->writeAtomically(url_, bytes);
}

void FileSettings::set(std::string_view key, SettingsValue value) {
    auto values = values_;
    values.insert_or_assign(std::string(key), std::move(value));
    save(values);
    values_ = std::move(values);
    if (auto other = others_.find(key); other != others_.end()) others_.erase(other);
}

void FileSettings::remove(std::string_view key) {
    auto values = values_;
    const bool inValues = values.erase(std::string(key)) > 0;
    auto other = others_.find(key);
    if (!inValues && other == others_.end()) return;
    auto others = others_;
    if (other != others_.end()) others.erase(std::string(key));
    std::swap(others_, others);
    try {
        save(values);
    } catch (...) {
        std::swap(others_, others);
        throw;
    }
    values_ = std::move(values);
}

}  // namespace quorl
