#include "QuorlCore/Keyboard/Load.hpp"

#include <cmath>
#include <numbers>

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {

Board::Point Board::Key::center() const {
    double cx = x + w * 0.5;
    double cy = y + h * 0.5;
    if (isRotated()) {
        const double angle = r * std::numbers::pi / 180;
        const double dx = cx - *rx;
        const double dy = cy - *ry;
        cx = *rx + dx * std::cos(angle) - dy * std::sin(angle);
        cy = *ry + dx * std::sin(angle) + dy * std::cos(angle);
    }
    return Point{cx, cy};
}

int Load::FingerID::position() const {
    const int place = static_cast<int>(finger);
    return hand == Board::Hand::left ? place : 9 - place;
}

namespace {

template <class K>
void addTo(std::map<K, std::int64_t>& counts, const K& key, std::int64_t n) {
    std::int64_t& entry = counts[key];
    entry = addSaturating(entry, n);
}

}  // namespace

Load::Load(const Board& board, const Tally::KeyCounts& counts) {
    std::map<FingerID, Board::Point> homes;
    for (const Board::Key& key : board.keys) {
        if (key.home) homes.emplace(FingerID{key.hand, key.finger}, key.center());
    }
    const std::set<std::uint16_t> codes = board.keyCodes();
    for (const auto& [code, n] : counts) {
        if (n <= 0) continue;
        const Board::Key* key = codes.contains(code) ? board.key(code) : nullptr;
        if (key == nullptr) {
            unplaced = addSaturating(unplaced, n);
            continue;
        }
        const FingerID id{key->hand, key->finger};
        addTo(byHand, key->hand, n);
        addTo(byFinger, id, n);
        addTo(byRow, key->row, n);
        if (auto home = homes.find(id); home != homes.end()) {
            const Board::Point at = key->center();
            const double dx = at.x - home->second.x;
            const double dy = at.y - home->second.y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            travel += 2 * distance * static_cast<double>(n);
        }
    }
}

std::int64_t Load::total() const {
    std::int64_t sum = 0;
    for (const auto& [hand, n] : byHand) sum = addSaturating(sum, n);
    return sum;
}

double Load::travelMetres() const {
    return travel * metresPerUnit;
}

std::int64_t Load::percent(std::int64_t count) const {
    const std::int64_t all = total();
    if (all == 0) return 0;
    return roundToInteger(static_cast<double>(count) / static_cast<double>(all) * 100);
}

}  // namespace quorl
