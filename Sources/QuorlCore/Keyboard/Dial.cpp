#include "QuorlCore/Keyboard/Dial.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl::Dial {

namespace {

constexpr double innerShare = 0.29;
constexpr double outerShare = 0.4;
constexpr double mouseShare = 0.05;

/// The left hand's finger angles, pinky to thumb; the right hand mirrors them.
constexpr std::array<double, 5> leftAngles = {316, 294, 272, 250, 212};

/// The ten fingers from left to right.
constexpr std::array<Load::FingerID, 10> fingerOrder = {
    Load::FingerID{Board::Hand::left, Board::Finger::pinky},
    Load::FingerID{Board::Hand::left, Board::Finger::ring},
    Load::FingerID{Board::Hand::left, Board::Finger::middle},
    Load::FingerID{Board::Hand::left, Board::Finger::index},
    Load::FingerID{Board::Hand::left, Board::Finger::thumb},
    Load::FingerID{Board::Hand::right, Board::Finger::thumb},
    Load::FingerID{Board::Hand::right, Board::Finger::index},
    Load::FingerID{Board::Hand::right, Board::Finger::middle},
    Load::FingerID{Board::Hand::right, Board::Finger::ring},
    Load::FingerID{Board::Hand::right, Board::Finger::pinky},
};

double fingerAngle(Load::FingerID id) {
    const double left = leftAngles[static_cast<std::size_t>(id.finger)];
    return id.hand == Board::Hand::left ? left : 360 - left;
}

}  // namespace

double angle(double hour) {
    double m = std::fmod(hour - topHour, 24);
    if (m < 0) m += 24;
    return m * degreesPerHour;
}

Point point(double hour, double cx, double cy, double r) {
    const double a = angle(hour) * std::numbers::pi / 180;
    return Point{cx + r * std::sin(a), cy - r * std::cos(a)};
}

double hoursApart(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 24);
    return 24 - d < d ? 24 - d : d;
}

double inner(double side) {
    return innerShare * side;
}
double outer(double side) {
    return outerShare * side;
}
double mouseDepth(double side) {
    return mouseShare * side;
}

double centreWidth(double side, MouseRing mouse) {
    double c = innerShare * side;
    if (mouse == MouseRing::shown) c = c - (mouseShare * side + mouseGap);
    const double width = 2 * c - centreMargin;
    return width < 0 ? 0 : width;
}

double reach(std::int64_t count, std::int64_t busiest) {
    if (count < 1 || busiest < 1) return 0;
    const double value = std::sqrt(static_cast<double>(count) / static_cast<double>(busiest));
    return value > 1 ? 1 : value;
}

std::vector<Ray> rays(const std::vector<std::int64_t>& perHour, std::int64_t count) {
    if (count <= 0) return {};
    const std::int64_t span = 24 / count;
    std::vector<std::int64_t> sums;
    sums.reserve(static_cast<std::size_t>(count));
    for (std::int64_t b = 0; b < count; ++b) {
        std::int64_t sum = 0;
        for (std::int64_t hour = b * span; hour < b * span + span; ++hour) {
            if (hour < static_cast<std::int64_t>(perHour.size())) {
                sum = addSaturating(sum, perHour[static_cast<std::size_t>(hour)]);
            }
        }
        sums.push_back(sum);
    }
    const std::int64_t busiest = *std::max_element(sums.begin(), sums.end());
    std::vector<Ray> result;
    result.reserve(sums.size());
    for (std::int64_t b = 0; b < count; ++b) {
        const double middle = static_cast<double>(b * span) + static_cast<double>(span) * 0.5;
        result.push_back(Ray{angle(middle), reach(sums[static_cast<std::size_t>(b)], busiest)});
    }
    return result;
}

std::optional<std::array<double, Tally::hours>> usualHours(const std::vector<Tally>& earlier) {
    std::array<std::int64_t, Tally::hours> sums{};
    std::int64_t kept = 0;
    for (const Tally& tally : earlier) {
        if (tally.total() <= 0) continue;
        ++kept;
        const auto hours = tally.byHour();
        for (std::size_t h = 0; h < sums.size(); ++h) sums[h] = addSaturating(sums[h], hours[h]);
    }
    if (kept == 0) return std::nullopt;
    std::array<double, Tally::hours> result{};
    for (std::size_t h = 0; h < result.size(); ++h) {
        result[h] = static_cast<double>(sums[h]) / static_cast<double>(kept);
    }
    return result;
}

std::vector<FingerRay> fingers(const Load& load, const std::set<Load::FingerID>& excluding) {
    std::int64_t busiest = 0;
    std::int64_t total = 0;
    for (const auto& [id, n] : load.byFinger) {
        if (excluding.contains(id)) continue;
        busiest = std::max(busiest, n);
        total = addSaturating(total, n);
    }
    std::vector<FingerRay> result;
    result.reserve(fingerOrder.size());
    for (const Load::FingerID& id : fingerOrder) {
        FingerRay ray;
        ray.hand = id.hand;
        ray.finger = id.finger;
        ray.angle = fingerAngle(id);
        if (auto found = load.byFinger.find(id); found != load.byFinger.end()) ray.count = found->second;
        if (excluding.contains(id)) {
            ray.included = false;
        } else {
            if (busiest >= 1) ray.reach = static_cast<double>(ray.count) / static_cast<double>(busiest);
            if (total >= 1) {
                ray.percent =
                    roundToInteger(static_cast<double>(ray.count) / static_cast<double>(total) * 100);
            }
        }
        result.push_back(ray);
    }
    return result;
}

std::string fingerText(const std::set<Load::FingerID>& ids) {
    std::string result;
    for (const Load::FingerID& id : ids) {
        if (!result.empty()) result += ',';
        result += rawValue(id.hand);
        result += '.';
        result += rawValue(id.finger);
    }
    return result;
}

std::set<Load::FingerID> fingerIDs(std::string_view text) {
    std::set<Load::FingerID> result;
    for (std::string_view piece : text::splitNonEmpty(text, ',')) {
        const auto parts = text::splitNonEmpty(piece, '.');
        if (parts.size() != 2) continue;
        const auto hand = fromRawValue<Board::Hand>(parts[0]);
        const auto finger = fromRawValue<Board::Finger>(parts[1]);
        if (hand && finger) result.insert(Load::FingerID{*hand, *finger});
    }
    return result;
}

}  // namespace quorl::Dial
