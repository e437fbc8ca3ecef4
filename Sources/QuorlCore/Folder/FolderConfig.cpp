#include "QuorlCore/Folder/FolderConfig.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "QuorlCore/Folder/FileCopies.hpp"
#include "QuorlCore/Folder/FolderFileSystem.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {
namespace {

/// The settings folder's name inside a data folder, and the file's.
constexpr std::string_view settingsFolder = ".quorl";
constexpr std::string_view settingsFile = "config.json";

std::optional<std::string> stringMember(const json::Value& object, std::string_view key) {
    const json::Value* value = json::member(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

/// An object of objects of string values, or none when any part is malformed.
std::optional<std::map<std::string, std::map<std::string, std::string>>> labelsMember(
    const json::Value& object) {
    const json::Value* value = json::member(object, "labels");
    if (value == nullptr || !value->is_object()) return std::nullopt;
    std::map<std::string, std::map<std::string, std::string>> labels;
    for (const auto& [board, keys] : value->items()) {
        if (!keys.is_object()) return std::nullopt;
        std::map<std::string, std::string> map;
        for (const auto& [key, label] : keys.items()) {
            if (!label.is_string()) return std::nullopt;
            map.emplace(key, label.get<std::string>());
        }
        labels.emplace(board, std::move(map));
    }
    return labels;
}

/// An object of objects of learned keys, or none when any part is malformed.
std::optional<std::map<std::string, LearnedKeys>> learnedMember(const json::Value& object) {
    const json::Value* value = json::member(object, "learned");
    if (value == nullptr || !value->is_object()) return std::nullopt;
    std::map<std::string, LearnedKeys> learned;
    for (const auto& [id, characters] : value->items()) {
        if (!characters.is_object()) return std::nullopt;
        LearnedKeys keys;
        for (const auto& [character, key] : characters.items()) {
            try {
                keys.emplace(character, LearnedKey::fromJSON(key, "learned." + id + "." + character));
            } catch (const json::DecodingError&) {
                return std::nullopt;
            }
        }
        learned.emplace(id, std::move(keys));
    }
    return learned;
}

/// True for the id of `board` itself or one of its layouts.
bool belongsTo(std::string_view id, std::string_view board) {
    if (id.size() < board.size() || id.substr(0, board.size()) != board) return false;
    return id.size() == board.size() || id[board.size()] == '@';
}

}  // namespace

FolderConfig::NotDownloaded::NotDownloaded(std::filesystem::path path)
    : std::runtime_error("cannot write the settings: the file is not downloaded yet [" + path.string() + "]"),
      path_(std::move(path)) {}

std::filesystem::path FolderConfig::url(const std::filesystem::path& folder) {
    return folder / settingsFolder / settingsFile;
}

namespace {

/// The settings file's copy, and the settings it holds when it can be read
/// and parsed; a copy that parses as no settings object counts as unreadable.
std::optional<FolderConfig> readSettings(FileCopies::Reading& reading) {
    if (!reading.text) return std::nullopt;
    std::optional<json::Value> value = json::tryParse(*reading.text);
    if (!value || !value->is_object()) {
        reading.refuseText(std::make_error_code(std::errc::bad_message));
        return std::nullopt;
    }
    return FolderConfig::fromJSON(*value);
}

}  // namespace

FolderConfig FolderConfig::read(const std::filesystem::path& folder, const FileSystem& files,
                                const CloudDrive& cloud) {
    FileCopies::Reading reading = FileCopies(files, cloud, url(folder)).read();
    // Defaults shown for a file that is there but did not read would replace
    // the folder's settings when written back.
    if (!reading.unreadable.empty()) throw reading.unreadable.front();
    if (reading.notReadNow) throw *reading.notReadNow;
    return readSettings(reading).value_or(FolderConfig());
}

void FolderConfig::write(const std::filesystem::path& folder, const FileSystem& files,
                         const CloudDrive& cloud) const {
    const std::string bytes = encoded();
    // A file that `read` would take for an unreadable copy is never written.
    if (bytes.size() > FileCopies::dataFileLimit)
        throw FileError("write", url(folder), std::make_error_code(std::errc::file_too_large));
    // The settings folder or file may be a link to anywhere: never written through.
    const FolderFileSystem dataFolder(files, folder);
    const FileCopies copies(dataFolder, cloud, url(folder));
    FileCopies::Reading reading = copies.read();
    // The settings read from a placeholder were the defaults, not the folder's.
    if (reading.notDownloaded) throw NotDownloaded(reading.notDownloaded->path());
    // A file that does not parse is set aside, not written over.
    readSettings(reading);
    dataFolder.replace(copies, reading, bytes, FileCopies::CleanUp::reportFailure);
}

json::Value FolderConfig::toJSON() const {
    json::Value object = json::Value::object();
    object["board"] = board;
    object["format"] = format.toJSON();
    object["layout"] = layout;
    if (!labels.empty()) {
        json::Value map = json::Value::object();
        for (const auto& [boardID, keys] : labels) {
            json::Value inner = json::Value::object();
            for (const auto& [key, label] : keys) inner[key] = label;
            map[boardID] = std::move(inner);
        }
        object["labels"] = std::move(map);
    }
    if (!learned.empty()) {
        json::Value map = json::Value::object();
        for (const auto& [id, keys] : learned) {
            json::Value inner = json::Value::object();
            for (const auto& [character, key] : keys) inner[character] = key.toJSON();
            map[id] = std::move(inner);
        }
        object["learned"] = std::move(map);
    }
    if (namedKeys) object["named_keys"] = true;
    return object;
}

std::string FolderConfig::encoded() const {
    json::WriteOptions options;
    options.pretty = true;
    options.finalNewline = true;
    return json::write(toJSON(), options);
}

FolderConfig FolderConfig::fromJSON(const json::Value& value) {
    json::asObject(value);
    FolderConfig config;
    if (auto word = stringMember(value, "format"))
        config.format = FileFormat::fromRawValue(*word).value_or(FileFormat::org);
    if (auto text = stringMember(value, "board")) config.board = std::move(*text);
    if (auto text = stringMember(value, "layout")) config.layout = std::move(*text);
    if (auto map = labelsMember(value)) config.labels = std::move(*map);
    if (const json::Value* named = json::member(value, "named_keys");
        named != nullptr && named->is_boolean()) {
        config.namedKeys = named->get<bool>();
    }
    if (auto map = learnedMember(value)) config.learned = std::move(*map);
    return config;
}

std::string FolderConfig::learnedID(std::string_view boardID, std::string_view layoutID) {
    std::string id(boardID);
    id += '@';
    id += layoutID;
    return id;
}

LearnedKeys FolderConfig::learnedKeys(std::string_view boardID, std::string_view layoutID) const {
    auto found = learned.find(learnedID(boardID, layoutID));
    return found == learned.end() ? LearnedKeys() : found->second;
}

std::size_t FolderConfig::learnedCount(std::string_view boardID) const {
    std::size_t count = 0;
    for (const auto& [id, keys] : learned) {
        if (belongsTo(id, boardID)) count += keys.size();
    }
    return count;
}

bool FolderConfig::setLearned(std::string_view text, std::string_view key, bool shift,
                              std::string_view boardID, std::string_view layoutID) {
    std::string character = Learned::firstCharacter(text);
    if (character.empty() || key.empty() || Learned::isLetter(character)) return false;
    LearnedKey wanted{std::string(key), shift};
    LearnedKeys& keys = learned[learnedID(boardID, layoutID)];
    auto found = keys.find(character);
    if (found != keys.end() && found->second == wanted) return false;
    keys[character] = std::move(wanted);
    return true;
}

void FolderConfig::forgetLearned(std::string_view boardID) {
    std::erase_if(learned, [&](const auto& entry) { return belongsTo(entry.first, boardID); });
}

void FolderConfig::setLabel(std::string_view label, std::string_view key, std::string_view boardID) {
    std::vector<std::string> characters = text::characters(text::trimmedWithLineBreaks(label));
    std::map<std::string, std::string> map;
    if (auto found = labels.find(std::string(boardID)); found != labels.end()) map = found->second;
    if (characters.empty()) {
        map.erase(std::string(key));
    } else {
        std::string kept;
        for (std::size_t i = 0; i < characters.size() && i < 6; ++i) kept += characters[i];
        map[std::string(key)] = std::move(kept);
    }
    if (map.empty()) {
        labels.erase(std::string(boardID));
    } else {
        labels[std::string(boardID)] = std::move(map);
    }
}

bool FolderConfig::migrateLearned(std::string_view layoutID) {
    bool changed = false;
    for (auto it = learned.begin(); it != learned.end();) {
        std::size_t dropped =
            std::erase_if(it->second, [](const auto& entry) { return Learned::isLetter(entry.first); });
        if (dropped > 0) changed = true;
        if (dropped > 0 && it->second.empty()) {
            it = learned.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::string> boardOnly;
    for (const auto& entry : learned) {
        if (entry.first.find('@') == std::string::npos) boardOnly.push_back(entry.first);
    }
    for (const std::string& old : boardOnly) {
        LearnedKeys moved = std::move(learned[old]);
        learned.erase(old);
        LearnedKeys& target = learned[learnedID(old, layoutID)];
        // Entries already under the new id win over the moved ones.
        for (auto& [character, key] : moved) target.emplace(character, std::move(key));
        changed = true;
    }
    return changed;
}

}  // namespace quorl
