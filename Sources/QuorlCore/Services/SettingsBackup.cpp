#include "QuorlCore/Services/SettingsBackup.hpp"

#include <cmath>
#include <utility>
#include <variant>

#include "QuorlCore/Folder/Store.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Services/SettingsReset.hpp"

namespace quorl {

namespace {

bool isCarriedByPrefix(std::string_view key) {
    for (std::string_view prefix : SettingsBackup::prefixes) {
        if (key.starts_with(prefix)) return true;
    }
    return false;
}

json::Value settingJSON(const SettingsBackup::Setting& setting) {
    return std::visit([](const auto& value) { return json::Value(value); }, setting);
}

/// The setting a bare JSON value holds, tried as a Boolean, an integer, a
/// double and a text in this order; none for null, arrays and objects.
std::optional<SettingsBackup::Setting> settingOf(const json::Value& value) {
    switch (value.type()) {
        case json::Value::value_t::boolean:
            return value.get<bool>();
        case json::Value::value_t::number_integer:
            return value.get<std::int64_t>();
        case json::Value::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(number);
            return value.get<double>();
        }
        case json::Value::value_t::number_float:
            return value.get<double>();
        case json::Value::value_t::string:
            return value.get<std::string>();
        default:
            return std::nullopt;
    }
}

/// True when `setting` is of the kind of the default of `key`: a text under
/// a text default, a Boolean or a number (which the store converts) under a
/// Boolean or integer default; any value for a key without a default.
bool fitsItsDefault(std::string_view key, const SettingsBackup::Setting& setting) {
    const std::optional<SettingsReset::Value> usual = SettingsReset::defaultOf(key);
    if (!usual || std::holds_alternative<SettingsReset::Unset>(*usual)) return true;
    return std::holds_alternative<std::string>(*usual) == std::holds_alternative<std::string>(setting);
}

const json::Value& member(const json::Value& object, std::string_view key) {
    const json::Value* found = json::member(object, key);
    if (found == nullptr) throw SettingsBackup::Problem::notABackup();
    return *found;
}

std::string stringMember(const json::Value& object, std::string_view key) {
    const json::Value& value = member(object, key);
    if (!value.is_string()) throw SettingsBackup::Problem::notABackup();
    return value.get<std::string>();
}

/// Decodes every member but the settings; every failure to decode is `notABackup`.
SettingsBackup decoded(const json::Value& document) {
    if (!document.is_object()) throw SettingsBackup::Problem::notABackup();
    SettingsBackup backup;
    backup.kind = stringMember(document, "kind");
    const json::Value& version = member(document, "version");
    // A whole number past 64 bits is a format far newer than this one: it
    // stands as the largest version, which reads as newer.
    const bool pastInt64 = (version.is_number_unsigned() && version.get<std::uint64_t>() > INT64_MAX) ||
                           (version.is_number_float() && version.get<double>() >= 0x1p63 &&
                            version.get<double>() == std::floor(version.get<double>()));
    if (pastInt64) {
        backup.version = INT64_MAX;
    } else if (version.is_number_integer()) {
        backup.version = version.get<std::int64_t>();
    } else {
        throw SettingsBackup::Problem::notABackup();
    }
    backup.made = stringMember(document, "made");
    backup.board = stringMember(document, "board");
    backup.layout = stringMember(document, "layout");

    const json::Value& labels = member(document, "labels");
    if (!labels.is_object()) throw SettingsBackup::Problem::notABackup();
    for (const auto& [board, keys] : labels.items()) {
        if (!keys.is_object()) throw SettingsBackup::Problem::notABackup();
        auto& boardLabels = backup.labels[board];
        for (const auto& [key, label] : keys.items()) {
            if (!label.is_string()) throw SettingsBackup::Problem::notABackup();
            boardLabels.emplace(key, label.get<std::string>());
        }
    }

    const json::Value& namedKeys = member(document, "named_keys");
    if (!namedKeys.is_boolean()) throw SettingsBackup::Problem::notABackup();
    backup.namedKeys = namedKeys.get<bool>();

    const json::Value& learned = member(document, "learned");
    if (!learned.is_object()) throw SettingsBackup::Problem::notABackup();
    for (const auto& [id, keys] : learned.items()) {
        if (!keys.is_object()) throw SettingsBackup::Problem::notABackup();
        auto& learnedKeys = backup.learned[id];
        for (const auto& [character, key] : keys.items()) {
            learnedKeys.emplace(character, LearnedKey::fromJSON(key));
        }
    }

    const json::Value& layouts = member(document, "layouts");
    if (!layouts.is_array()) throw SettingsBackup::Problem::notABackup();
    for (const json::Value& layout : layouts) backup.layouts.push_back(Layout::fromJSON(layout));
    return backup;
}

/// The settings member: an object of values of the four forms, else `notABackup`.
std::map<std::string, SettingsBackup::Setting> decodedSettings(const json::Value& document) {
    const json::Value& settings = member(document, "settings");
    if (!settings.is_object()) throw SettingsBackup::Problem::notABackup();
    std::map<std::string, SettingsBackup::Setting> result;
    for (const auto& [key, value] : settings.items()) {
        auto setting = settingOf(value);
        if (!setting) throw SettingsBackup::Problem::notABackup();
        result.emplace(key, std::move(*setting));
    }
    return result;
}

}  // namespace

SettingsBackup::Problem::Problem(Kind kind, const std::string& message, std::int64_t version,
                                 std::string layoutID)
    : std::runtime_error(message), kind_(kind), version_(version), layoutID_(std::move(layoutID)) {}

SettingsBackup::Problem SettingsBackup::Problem::newer(std::int64_t version) {
    return Problem(Kind::newer,
                   "the backup was made by a newer version (format " + std::to_string(version) + ")", version,
                   {});
}

SettingsBackup::Problem SettingsBackup::Problem::badLayout(std::string id) {
    return Problem(Kind::badLayout, "the backup holds a layout with an unsafe id", 0, std::move(id));
}

SettingsBackup::Problem SettingsBackup::Problem::notABackup() {
    return Problem(Kind::notABackup, "the file is not a settings backup", 0, {});
}

const std::set<std::string>& SettingsBackup::keys() {
    static const std::set<std::string> fixed = [] {
        std::set<std::string> result{
            "practice.language",   "practice.board",   "practice.layouts",     "panel.dayView",
            "practice.capitals",   "panel.chartByDay", "practice.punctuation", "leftOut.keys",
            "practice.digits",     "leftOut.chords",   "practice.textSize",    "fingers.excluded",
            "practice.boardWidth", "leftOut.rows",     "practice.showBoard",
        };
        for (SettingsReset::Page page : SettingsReset::Page::allCases) {
            for (const SettingsReset::Entry& entry : SettingsReset::table(page)) result.insert(entry.key);
        }
        return result;
    }();
    return fixed;
}

std::set<std::string> SettingsBackup::keys(const SettingsStore& store,
                                           const std::vector<std::string>& extra) {
    std::set<std::string> result = keys();
    for (const std::string& key : store.keys()) {
        if (isCarriedByPrefix(key)) result.insert(key);
    }
    for (const std::string& key : extra) {
        if (isCarriedByPrefix(key)) result.insert(key);
    }
    return result;
}

SettingsBackup SettingsBackup::make(const FolderConfig& config, std::vector<Layout> layouts,
                                    const SettingsStore& store, const Day& made) {
    SettingsBackup backup;
    backup.made = made.description();
    backup.board = config.board;
    backup.layout = config.layout;
    backup.labels = config.labels;
    backup.namedKeys = config.namedKeys;
    backup.learned = config.learned;
    backup.layouts = std::move(layouts);
    for (const std::string& key : keys(store)) {
        if (auto value = store.value(key)) backup.settings.emplace(key, std::move(*value));
    }
    return backup;
}

std::string SettingsBackup::data() const {
    // What reading would refuse is never written.
    for (const Layout& each : layouts) {
        if (!Store::isSafeLayoutID(each.id)) throw Problem::badLayout(each.id);
    }
    json::Value learnedJSON = json::Value::object();
    for (const auto& [id, keys] : learned) {
        json::Value keysJSON = json::Value::object();
        for (const auto& [character, key] : keys) keysJSON[character] = key.toJSON();
        learnedJSON[id] = std::move(keysJSON);
    }
    json::Value layoutsJSON = json::Value::array();
    for (const Layout& each : layouts) layoutsJSON.push_back(each.toJSON());
    json::Value settingsJSON = json::Value::object();
    for (const auto& [key, setting] : settings) settingsJSON[key] = settingJSON(setting);
    json::Value labelsJSON = json::Value::object();
    for (const auto& [boardID, keys] : labels) labelsJSON[boardID] = keys;

    const json::Value document{
        {"kind", kind},
        {"version", version},
        {"made", made},
        {"board", board},
        {"layout", layout},
        {"labels", std::move(labelsJSON)},
        {"named_keys", namedKeys},
        {"learned", std::move(learnedJSON)},
        {"layouts", std::move(layoutsJSON)},
        {"settings", std::move(settingsJSON)},
    };
    json::WriteOptions options;
    options.pretty = true;
    options.finalNewline = true;
    options.doublesKeepAFraction = true;
    return json::write(document, options);
}

SettingsBackup SettingsBackup::read(std::string_view bytes) {
    const std::optional<json::Value> document = json::tryParse(bytes);
    if (!document) throw Problem::notABackup();
    SettingsBackup backup;
    try {
        backup = decoded(*document);
    } catch (const json::DecodingError&) {
        throw Problem::notABackup();
    }
    if (backup.kind != kindName) throw Problem::notABackup();
    // A later format may hold its settings otherwise.
    if (backup.version > currentVersion) throw Problem::newer(backup.version);
    backup.settings = decodedSettings(*document);
    for (const Layout& each : backup.layouts) {
        if (!Store::isSafeLayoutID(each.id)) throw Problem::badLayout(each.id);
    }
    return backup;
}

FolderConfig SettingsBackup::applied(const FolderConfig& config) const {
    FolderConfig result = config;
    result.board = board;
    result.layout = layout;
    result.labels = labels;
    result.namedKeys = namedKeys;
    result.learned = learned;
    return result;
}

void SettingsBackup::restore(SettingsStore& store) const {
    std::vector<std::string> extra;
    extra.reserve(settings.size());
    for (const auto& [key, setting] : settings) extra.push_back(key);
    for (const std::string& key : keys(store, extra)) {
        if (auto found = settings.find(key); found != settings.end() && fitsItsDefault(key, found->second)) {
            store.set(key, found->second);
        } else {
            store.remove(key);
        }
    }
}

}  // namespace quorl
