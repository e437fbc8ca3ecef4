#pragma once
// The widget snapshot: everything the four widgets draw for one day,
// precomputed by the host application and passed to the widget extension as
// the file "widget.json". Its records, their JSON form, where the file lives,
// the writer and the builder that makes a snapshot from the day's counts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Day.hpp"
#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Folder/Summary.hpp"
#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/HeatColors.hpp"
#include "QuorlCore/Keyboard/Heatmap.hpp"
#include "QuorlCore/Platform/Calendar.hpp"
#include "QuorlCore/Platform/FileSystem.hpp"
#include "QuorlCore/Platform/Json.hpp"
#include "QuorlCore/Platform/Locale.hpp"

namespace quorl {

struct WidgetSnapshot {
    /// One bar of the week chart.
    struct DayBar {
        std::string label;            ///< the abbreviated weekday
        std::int64_t keystrokes = 0;  ///< the day's keystrokes
        bool today = false;           ///< true for the bar of the snapshot's own day
        bool operator==(const DayBar&) const = default;
        /// The object "keystrokes", "label", "today".
        json::Value toJSON() const;
        /// Reads a bar; all three members are required. Throws `json::DecodingError`.
        static DayBar fromJSON(const json::Value& value, std::string_view path = {});
    };

    /// One key of the widget heatmap, in key units as on its board.
    struct HeatKey {
        double x = 0;
        double y = 0;
        double w = 0;
        double h = 0;
        double r = 0;  ///< rotation in degrees
        std::optional<double> rx;
        std::optional<double> ry;
        std::optional<Board::Rect> second;
        std::int64_t step = 0;  ///< the heat step, 0...5
        bool operator==(const HeatKey&) const = default;
        /// The key object; "rx", "ry" and "second" only when present.
        json::Value toJSON() const;
        /// Reads a key; absent or null optionals read as absent. Throws `json::DecodingError`.
        static HeatKey fromJSON(const json::Value& value, std::string_view path = {});
    };

    /// The file that holds the snapshot.
    static constexpr std::string_view fileName = "widget.json";
    /// The folder under Application Support used when no group container is at hand.
    static constexpr std::string_view fallbackFolder = "Dorvane";

    /// The largest file the widget reads: 512 KiB. A day's snapshot with a
    /// week of bars and a full board is a few KB.
    static constexpr std::size_t maximumFileBytes = std::size_t{512} * 1024;

    /// Raised by `write` for empty data: what an encoding failure leaves.
    class EmptyData : public std::invalid_argument {
    public:
        EmptyData();
    };

    std::string day;  ///< the day's text form, "2026-09-20"
    std::int64_t today = 0;
    std::vector<std::int64_t> byHour;
    std::optional<std::int64_t> comparison;
    std::vector<DayBar> week;
    std::optional<std::string> boardName;
    std::optional<Board::Rect> bounds;
    std::vector<HeatKey> heat;
    std::string language;
    std::optional<MapColor> mapColor;

    bool operator==(const WidgetSnapshot&) const = default;

    /// The day's snapshot: the day's text, the tally's keystrokes per hour and
    /// their sum, `comparison` unchanged, one bar per row of `week.byDay`
    /// (labelled with the weekday abbreviated in `locale`, in `calendar`'s
    /// own time zone; `today` for the row of `day`), the board's maker and
    /// name and its bounds, one heat key per heatmap cell in cell order, and
    /// `language`. `mapColor` stays absent. Reads nothing; never fails.
    static WidgetSnapshot build(const Day& day, const Tally& today, std::optional<std::int64_t> comparison,
                                const Summary& week, const std::optional<Heatmap>& heatmap,
                                const std::optional<Board>& board, const Locale& locale,
                                std::string_view language, const Calendar& calendar);

    /// The snapshot object; absent optionals are left out.
    json::Value toJSON() const;
    /// Reads a snapshot object: every required member present with a value of
    /// its type (integers whole and within 64 bits, booleans only true or
    /// false, rectangles with all four numbers, `mapColor` one of the eight
    /// words); optional members may be missing or null; other members are
    /// ignored. Throws `json::DecodingError`.
    static WidgetSnapshot fromJSON(const json::Value& value);

    /// The file's bytes: compact, keys sorted at every level, no final line
    /// feed, "/" not escaped. Empty when the snapshot cannot be encoded (a
    /// non-finite number, a text that is not UTF-8); never throws.
    std::string data() const;
    /// The snapshot in `bytes`, or none when they are not a snapshot file.
    static std::optional<WidgetSnapshot> decode(std::string_view bytes);

    /// Where the file lives: "widget.json" in the container of the
    /// application group `groupID` when there is one, else
    /// "Dorvane/widget.json" in the user's Application Support folder. None
    /// when neither can be found (no home folder). Creates nothing; never throws.
    static std::optional<std::filesystem::path> url(const std::optional<std::string>& groupID,
                                                    const Environment& environment = Environment::real(),
                                                    const FileSystem& files = FileSystem::real());

    /// Writes `data` as the whole file at `location`, atomically, after
    /// creating its folder, replacing what was there. Throws `EmptyData` for
    /// empty data and `FileError` with `std::errc::file_too_large` for data
    /// past `maximumFileBytes`, which the widget would not read, both
    /// leaving the last file in place and creating nothing; and `FileError`
    /// when the folder or the file cannot be written.
    static void write(std::string_view data, const std::filesystem::path& location,
                      const FileSystem& files = FileSystem::real());
};

}  // namespace quorl
