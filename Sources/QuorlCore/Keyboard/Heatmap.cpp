#include "QuorlCore/Keyboard/Heatmap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Platform/Text.hpp"

namespace quorl {

namespace {

int clampStep(double value) {
    if (!(value >= 1)) return 1;
    if (value > Heatmap::steps) return Heatmap::steps;
    return static_cast<int>(value);
}

/// The text with its first character upper-cased and the rest unchanged.
std::string capitalized(std::string_view text) {
    if (text.empty()) return {};
    auto characters = text::characters(text);
    const std::string& first = characters.front();
    return text::uppercased(first) + std::string(text.substr(first.size()));
}

std::string displayName(const Heatmap::Cell& cell) {
    return capitalized(cell.legend.empty() ? cell.key.id : cell.legend.front());
}

}  // namespace

std::vector<std::string> Heatmap::Cell::faceLegend() const {
    if (legend.size() == 2 && legend[1] == text::uppercased(legend[0])) return {legend[1]};
    if (legend.size() == 2) return {legend[1], legend[0]};
    return legend;
}

int Heatmap::StepFunction::operator()(std::int64_t count) const {
    if (sorted_.empty() || count < 1) return 0;
    const double n = static_cast<double>(sorted_.size());
    const double lo = static_cast<double>(sorted_.front());
    const double hi = static_cast<double>(sorted_.back());
    const double c = static_cast<double>(count);
    const auto rank = std::upper_bound(sorted_.begin(), sorted_.end(), count) - sorted_.begin();
    const double q = static_cast<double>(rank) / n;
    double t = 0;
    if (hi == lo) {
        t = q * 0.75 + 0.25;
    } else {
        const double spread = std::log(c / lo) / std::log(hi / lo);
        t = q * 0.75 + spread * 0.25;
    }
    return clampStep(std::ceil(t * 5));
}

Heatmap::StepFunction Heatmap::ranked(const std::vector<std::int64_t>& counts) {
    StepFunction function;
    function.sorted_.reserve(counts.size());
    for (std::int64_t count : counts) {
        if (count >= 1) function.sorted_.push_back(count);
    }
    std::sort(function.sorted_.begin(), function.sorted_.end());
    return function;
}

int Heatmap::step(std::int64_t count, std::int64_t busiest) {
    if (count < 1 || busiest < 1) return 0;
    const double value =
        std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(busiest)) * 5;
    return clampStep(std::ceil(value));
}

Heatmap::Heatmap(const Board& board, const Legends& legends,
                 const std::map<std::uint16_t, std::int64_t>& counts,
                 const std::set<std::uint16_t>& leftOut) {
    // One lookup per key: its count (absent when the counts have no entry).
    std::vector<const std::int64_t*> keyCounts(board.keys.size(), nullptr);
    std::vector<bool> onBoard(std::size_t{1} << 16, false);
    std::vector<std::int64_t> boardCounts;
    boardCounts.reserve(board.keys.size());
    for (std::size_t i = 0; i < board.keys.size(); ++i) {
        const Board::Key& key = board.keys[i];
        if (!key.keyCode) continue;
        onBoard[*key.keyCode] = true;
        if (auto found = counts.find(*key.keyCode); found != counts.end()) {
            keyCounts[i] = &found->second;
            if (!leftOut.contains(*key.keyCode)) boardCounts.push_back(found->second);
        }
    }
    if (!boardCounts.empty()) busiest = *std::max_element(boardCounts.begin(), boardCounts.end());
    for (const auto& [code, count] : counts) {
        if (!onBoard[code]) offBoard = addSaturating(offBoard, count);
    }

    const StepFunction stepOf = ranked(boardCounts);
    cells.reserve(board.keys.size());
    for (std::size_t i = 0; i < board.keys.size(); ++i) {
        const Board::Key& key = board.keys[i];
        Cell cell;
        cell.key = key;
        if (key.keyCode) {
            const std::uint16_t code = *key.keyCode;
            if (keyCounts[i] != nullptr) cell.count = *keyCounts[i];
            if (auto found = legends.find(code); found != legends.end()) cell.legend = found->second;
            if (leftOut.contains(code)) {
                cell.off = true;
            } else {
                cell.step = stepOf(cell.count);
            }
        }
        cells.push_back(std::move(cell));
    }
}

std::int64_t Heatmap::total() const {
    std::int64_t sum = 0;
    for (const Cell& cell : cells) {
        if (!cell.off) sum = addSaturating(sum, cell.count);
    }
    return sum;
}

std::vector<Heatmap::TopKey> Heatmap::top(std::int64_t limit) const {
    if (limit <= 0) return {};
    const std::int64_t sum = total();
    struct Candidate {
        const Cell* cell;
        std::string id;  // composed form, for ordering
    };
    std::vector<Candidate> candidates;
    for (const Cell& cell : cells) {
        if (!cell.off && cell.count >= 1 && cell.key.keyCode) {
            candidates.push_back({&cell, text::normalizedNFC(cell.key.id)});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cell->count != b.cell->count) return a.cell->count > b.cell->count;
        return text::compareCodePoints(a.id, b.id) < 0;
    });
    std::vector<TopKey> result;
    std::set<std::uint16_t> taken;
    for (const Candidate& candidate : candidates) {
        if (static_cast<std::int64_t>(result.size()) >= limit) break;
        const Cell& cell = *candidate.cell;
        if (!taken.insert(*cell.key.keyCode).second) continue;
        TopKey key;
        key.name = displayName(cell);
        key.count = cell.count;
        if (sum != 0) {
            key.percent = roundToInteger(static_cast<double>(cell.count) / static_cast<double>(sum) * 100);
        }
        key.code = cell.key.keyCode;
        result.push_back(std::move(key));
    }
    return result;
}

std::optional<std::string> Heatmap::name(std::uint16_t code) const {
    for (const Cell& cell : cells) {
        if (cell.key.keyCode == code) return displayName(cell);
    }
    return std::nullopt;
}

Board::Rect Board::bounds() const {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool finite = true;
    for (const Key& key : keys) {
        const bool rotated = key.isRotated();
        const double angle = key.r * std::numbers::pi / 180;
        const double cosA = rotated ? std::cos(angle) : 1;
        const double sinA = rotated ? std::sin(angle) : 0;
        auto add = [&](double px, double py) {
            if (rotated) {
                const double dx = px - *key.rx;
                const double dy = py - *key.ry;
                px = *key.rx + dx * cosA - dy * sinA;
                py = *key.ry + dx * sinA + dy * cosA;
            }
            if (!std::isfinite(px) || !std::isfinite(py)) finite = false;
            minX = std::min(minX, px);
            minY = std::min(minY, py);
            maxX = std::max(maxX, px);
            maxY = std::max(maxY, py);
        };
        auto addRect = [&](double x, double y, double w, double h) {
            add(x, y);
            add(x + w, y);
            add(x, y + h);
            add(x + w, y + h);
        };
        addRect(key.x, key.y, key.w, key.h);
        if (key.second) addRect(key.second->x, key.second->y, key.second->w, key.second->h);
    }
    // No keys, or an extent that is not finite (a NaN, an infinity, or a
    // width or height beyond the doubles), gives the empty rectangle.
    const Rect bounds{minX, minY, maxX - minX, maxY - minY};
    if (!finite || !std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.w) ||
        !std::isfinite(bounds.h)) {
        return Rect{};
    }
    return bounds;
}

namespace InputSourceLayout {

std::optional<std::string> layoutID(std::string_view identifier) {
    const std::string id = text::lowercased(identifier);
    auto has = [&](std::string_view word) { return id.find(word) != std::string::npos; };
    auto endsWithAny = [&](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](std::string_view word) { return id.ends_with(word); });
    };
    if (has("colemak")) {
        if (has("dh") && (has("matrix") || has("ortho"))) return "colemak-dh-matrix";
        if (has("dh")) return "colemak-dh";
        return "colemak";
    }
    if (has("dvorak")) {
        if (has("left") || has("right")) return std::nullopt;
        return "dvorak";
    }
    if (endsWithAny({".us", ".abc"})) return "qwerty";
    if (has("workman")) return "workman";
    if (endsWithAny({".russian-pc", ".russian", ".russianwin"})) return "russian";
    if (endsWithAny({".ukrainian-pc", ".ukrainian"})) return "ukrainian";
    if (endsWithAny({".spanish-iso", ".spanish"})) return "spanish";
    if (endsWithAny({".german", ".german-din", ".abc-qwertz"})) return "qwertz";
    if (endsWithAny({".french", ".french-numerical", ".abc-azerty"})) return "azerty";
    return std::nullopt;
}

}  // namespace InputSourceLayout

}  // namespace quorl
