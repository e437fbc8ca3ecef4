#include "QuorlCore/Widget/WidgetSnapshot.hpp"

#include <limits>
#include <system_error>
#include <utility>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/UserFolders.hpp"

namespace quorl {
namespace {

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// The elements of the required array `key`, each read by `read(element, path)`.
template <class Read>
auto requiredArray(const json::Value& object, std::string_view key, std::string_view path, Read&& read) {
    const std::string at = json::joinedPath(path, key);
    const json::Value& found = json::asArray(json::requiredMember(object, key, path), at);
    std::vector<decltype(read(found, std::string()))> result;
    result.reserve(found.size());
    std::size_t index = 0;
    for (const json::Value& element : found) {
        result.push_back(read(element, json::joinedPath(at, std::to_string(index++))));
    }
    return result;
}

std::optional<Board::Rect> optionalRect(const json::Value& object, std::string_view key,
                                        std::string_view path) {
    const json::Value* found = json::member(object, key);
    if (found == nullptr) return std::nullopt;
    return Board::Rect::fromJSON(*found, json::joinedPath(path, key));
}

}  // namespace

json::Value WidgetSnapshot::DayBar::toJSON() const {
    json::Value object = json::Value::object();
    object["keystrokes"] = keystrokes;
    object["label"] = label;
    object["today"] = today;
    return object;
}

WidgetSnapshot::DayBar WidgetSnapshot::DayBar::fromJSON(const json::Value& value, std::string_view path) {
    json::asObject(value, path);
    DayBar bar;
    bar.keystrokes = json::requiredInt(value, "keystrokes", path);
    bar.label = json::requiredString(value, "label", path);
    bar.today = json::requiredBool(value, "today", path);
    return bar;
}

json::Value WidgetSnapshot::HeatKey::toJSON() const {
    // Members are assigned one by one: an initializer list would copy each value twice.
    json::Value object = json::Value::object();
    object["h"] = h;
    object["r"] = r;
    object["step"] = step;
    object["w"] = w;
    object["x"] = x;
    object["y"] = y;
    if (rx) object["rx"] = *rx;
    if (ry) object["ry"] = *ry;
    if (second) object["second"] = second->toJSON();
    return object;
}

WidgetSnapshot::HeatKey WidgetSnapshot::HeatKey::fromJSON(const json::Value& value, std::string_view path) {
    json::asObject(value, path);
    HeatKey key;
    key.h = json::requiredDouble(value, "h", path);
    key.r = json::requiredDouble(value, "r", path);
    key.rx = json::optionalDouble(value, "rx", path);
    key.ry = json::optionalDouble(value, "ry", path);
    key.second = optionalRect(value, "second", path);
    key.step = json::requiredInt(value, "step", path);
    key.w = json::requiredDouble(value, "w", path);
    key.x = json::requiredDouble(value, "x", path);
    key.y = json::requiredDouble(value, "y", path);
    return key;
}

WidgetSnapshot::EmptyData::EmptyData()
    : std::invalid_argument("The widget snapshot is empty; the last snapshot file is kept.") {}

json::Value WidgetSnapshot::toJSON() const {
    json::Value object = json::Value::object();
    if (boardName) object["boardName"] = *boardName;
    if (bounds) object["bounds"] = bounds->toJSON();
    object["byHour"] = byHour;
    if (comparison) object["comparison"] = *comparison;
    object["day"] = day;
    json::Value keys = json::Value::array();
    for (const HeatKey& key : heat) keys.push_back(key.toJSON());
    object["heat"] = std::move(keys);
    object["language"] = language;
    if (mapColor) object["mapColor"] = mapColor->toJSON();
    object["today"] = today;
    json::Value bars = json::Value::array();
    for (const DayBar& bar : week) bars.push_back(bar.toJSON());
    object["week"] = std::move(bars);
    return object;
}

WidgetSnapshot WidgetSnapshot::fromJSON(const json::Value& value) {
    json::asObject(value);
    WidgetSnapshot snapshot;
    snapshot.boardName = json::optionalString(value, "boardName");
    snapshot.bounds = optionalRect(value, "bounds", {});
    snapshot.byHour =
        requiredArray(value, "byHour", {}, [](const json::Value& element, const std::string& at) {
            return json::asInt(element, int64Min, int64Max, at);
        });
    snapshot.comparison = json::optionalInt(value, "comparison");
    snapshot.day = json::requiredString(value, "day");
    snapshot.heat = requiredArray(value, "heat", {}, [](const json::Value& element, const std::string& at) {
        return HeatKey::fromJSON(element, at);
    });
    snapshot.language = json::requiredString(value, "language");
    if (const json::Value* color = json::member(value, "mapColor")) {
        snapshot.mapColor = MapColor::fromJSON(*color, "mapColor");
    }
    snapshot.today = json::requiredInt(value, "today");
    snapshot.week = requiredArray(value, "week", {}, [](const json::Value& element, const std::string& at) {
        return DayBar::fromJSON(element, at);
    });
    return snapshot;
}

std::string WidgetSnapshot::data() const {
    try {
        return json::write(toJSON());
    } catch (const json::WriteError&) {
        return {};
    }
}

std::optional<WidgetSnapshot> WidgetSnapshot::decode(std::string_view bytes) {
    try {
        return fromJSON(json::parse(bytes));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> WidgetSnapshot::url(const std::optional<std::string>& groupID,
                                                         const Environment& environment,
                                                         const FileSystem& files) {
    try {
        const UserFolders folders = UserFolders::of(environment);
        if (groupID) {
            if (auto container = folders.groupContainer(*groupID, files)) return *container / fileName;
        }
        return folders.applicationSupport() / fallbackFolder / fileName;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void WidgetSnapshot::write(std::string_view data, const std::filesystem::path& location,
                           const FileSystem& files) {
    if (data.empty()) throw EmptyData();
    // A file the widget would refuse to read is never written: the last one stays.
    if (data.size() > maximumFileBytes)
        throw FileError("write", location, std::make_error_code(std::errc::file_too_large));
    files.createDirectories(location.parent_path());
    files.writeAtomically(location, data);
}

}  // namespace quorl

namespace quorl {

WidgetSnapshot WidgetSnapshot::build(const Day& day, const Tally& today,
                                     std::optional<std::int64_t> comparison, const Summary& week,
                                     const std::optional<Heatmap>& heatmap, const std::optional<Board>& board,
                                     const Locale& locale, std::string_view language,
                                     const Calendar& calendar) {
    WidgetSnapshot snapshot;
    snapshot.day = day.description();
    const auto hours = today.byHour();
    snapshot.byHour.assign(hours.begin(), hours.end());
    for (std::int64_t count : hours) snapshot.today = addSaturating(snapshot.today, count);
    snapshot.comparison = comparison;
    snapshot.week.reserve(week.byDay.size());
    for (const Summary::DayRow& row : week.byDay) {
        DayBar bar;
        // The label is the weekday of the day's start, told in the calendar's
        // own zone, so that it names the row's day whatever zone the process is in.
        if (auto start = calendar.startOfDay(row.day.year, row.day.month, row.day.day)) {
            bar.label = locale.abbreviatedWeekday(*start, calendar.timeZoneName());
        }
        bar.keystrokes = row.keystrokes;
        bar.today = row.day == day;
        snapshot.week.push_back(std::move(bar));
    }
    if (board) {
        snapshot.boardName = board->maker + " " + board->name;
        snapshot.bounds = board->bounds();
    }
    if (heatmap) {
        snapshot.heat.reserve(heatmap->cells.size());
        for (const Heatmap::Cell& cell : heatmap->cells) {
            const Board::Key& key = cell.key;
            snapshot.heat.push_back(
                HeatKey{key.x, key.y, key.w, key.h, key.r, key.rx, key.ry, key.second, cell.step});
        }
    }
    snapshot.language = std::string(language);
    return snapshot;
}

}  // namespace quorl
