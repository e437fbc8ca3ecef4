#pragma once
// The two dials: the hour dial, a 24-hour clock face with noon at the top
// whose rays show the presses per hour, and the finger dial, which fans the
// ten fingers out from the centre. Angles are degrees clockwise from the top;
// lengths are the caller's drawing units. Also the text form of a finger set.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Keyboard/Board.hpp"
#include "QuorlCore/Keyboard/Load.hpp"

namespace quorl::Dial {

inline constexpr double degreesPerHour = 15;
/// The hour drawn at the top of the hour dial (noon).
inline constexpr double topHour = 12;
/// The gap between the mouse ring and the rays.
inline constexpr double mouseGap = 6;
/// The margin left around the free centre, both sides together.
inline constexpr double centreMargin = 12;

/// The 24 hours in dial order, starting at the top: 12, 13, ..., 23, 0, ..., 11.
inline constexpr std::array<int, 24> order = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                              0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11};

/// A point in drawing units, y growing downward.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

/// One ray of the hour dial: its angle and its length as a fraction 0...1 of the longest.
struct Ray {
    double angle = 0;
    double reach = 0;
    bool operator==(const Ray&) const = default;
};

/// One ray of the finger dial.
struct FingerRay {
    Board::Hand hand = Board::Hand::left;
    Board::Finger finger = Board::Finger::pinky;
    /// The finger's fixed angle.
    double angle = 0;
    /// The ray's length as a fraction 0...1 of the busiest included finger's.
    double reach = 0;
    /// The finger's presses in the load, also when it is excluded.
    std::int64_t count = 0;
    /// False when the finger is excluded.
    bool included = true;
    /// The finger's share of the included presses in whole percent.
    std::int64_t percent = 0;
    bool operator==(const FingerRay&) const = default;

    Load::FingerID id() const { return Load::FingerID{hand, finger}; }
};

/// Whether the hour dial draws its mouse ring inside the rays.
enum class MouseRing { hidden, shown };

/// The angle of `hour` (fractions allowed, any value): noon at 0, 6 pm at 90.
double angle(double hour);

/// The point at radius `r` from (`cx`, `cy`) in the direction of `hour`.
Point point(double hour, double cx, double cy, double r);

/// The distance between two hours on the clock face, 0...12.
double hoursApart(double a, double b);

/// The inner radius of the rays, the outer radius and the mouse ring's depth.
double inner(double side);
double outer(double side);
double mouseDepth(double side);

/// The width left free in the centre; never negative.
double centreWidth(double side, MouseRing mouse);

/// The ray length of `count` against `busiest`: the square root of their
/// ratio, at most 1; 0 when either is below 1.
double reach(std::int64_t count, std::int64_t busiest);

/// `count` rays over per-hour counts (the first entry is hour 0), each
/// summing 24 / `count` consecutive hours (whole hours; the hours left over
/// belong to no ray). A count of 0 or below gives no rays.
std::vector<Ray> rays(const std::vector<std::int64_t>& perHour, std::int64_t count);

/// The average presses per hour over the earlier days that had any
/// keystrokes, hour 0 first; none when no day had any.
std::optional<std::array<double, Tally::hours>> usualHours(const std::vector<Tally>& earlier);

/// The ten finger rays, left pinky first and right pinky last. Excluded
/// fingers keep their count but have reach 0 and percent 0, and the others'
/// reach and percent are taken over the included fingers only.
std::vector<FingerRay> fingers(const Load& load, const std::set<Load::FingerID>& excluding);

/// The excluded-fingers text: "hand.finger" pieces in finger order joined
/// with ","; the empty set gives the empty text.
std::string fingerText(const std::set<Load::FingerID>& ids);

/// Reads an excluded-fingers text. Empty pieces and parts are dropped, words
/// must match exactly and nothing is trimmed; malformed pieces are skipped.
/// Never fails.
std::set<Load::FingerID> fingerIDs(std::string_view text);

}  // namespace quorl::Dial
