#include "QuorlCore/Counting/Tally.hpp"

#include <algorithm>
#include <bit>

namespace quorl {
namespace {

bool inRange(std::int64_t hour) {
    return hour >= 0 && hour < Tally::hours;
}

std::size_t slot(std::int64_t hour) {
    return static_cast<std::size_t>(hour);
}

// Adds the sorted entries of `from` into the sorted `into` in one linear walk:
// equal keys are summed, new keys are inserted in order.
template <class Entry>
void mergeSorted(std::vector<Entry>& into, const std::vector<Entry>& from) {
    if (from.empty()) return;
    if (into.empty()) {
        into = from;
        return;
    }
    if (into.back().order() < from.front().order()) {
        into.insert(into.end(), from.begin(), from.end());
        return;
    }
    std::vector<Entry> out;
    out.reserve(into.size() + from.size());
    auto a = into.begin();
    auto b = from.begin();
    while (a != into.end() && b != from.end()) {
        if (a->order() < b->order()) {
            out.push_back(*a++);
        } else if (b->order() < a->order()) {
            out.push_back(*b++);
        } else {
            Entry sum = *a++;
            sum.count = addSaturating(sum.count, (b++)->count);
            out.push_back(sum);
        }
    }
    out.insert(out.end(), a, into.end());
    out.insert(out.end(), b, from.end());
    into = std::move(out);
}

// Adds `entry` into the sorted `entries`; an entry after the last appends.
template <class Entry>
void insertSorted(std::vector<Entry>& entries, const Entry& entry) {
    if (entries.empty() || entries.back().order() < entry.order()) {
        entries.push_back(entry);
        return;
    }
    auto at = std::lower_bound(entries.begin(), entries.end(), entry.order(),
                               [](const Entry& e, std::uint32_t order) { return e.order() < order; });
    if (at != entries.end() && at->order() == entry.order()) {
        at->count = addSaturating(at->count, entry.count);
    } else {
        entries.insert(at, entry);
    }
}

// The entries of `entries` (ordered by hour first) that belong to `hour`.
template <class Entry>
std::span<const Entry> hourRange(const std::vector<Entry>& entries, std::int64_t hour) {
    if (!inRange(hour) || entries.empty()) return {};
    auto h = static_cast<std::uint8_t>(hour);
    auto first =
        std::partition_point(entries.begin(), entries.end(), [h](const Entry& e) { return e.hour < h; });
    auto last = std::partition_point(first, entries.end(), [h](const Entry& e) { return e.hour <= h; });
    return {first, last};
}

}  // namespace

std::int64_t Tally::MouseHour::allClicks() const {
    return addSaturating(addSaturating(clicks, right), middle);
}

Tally::MouseHour Tally::MouseHour::operator+(const MouseHour& other) const {
    return MouseHour{addSaturating(clicks, other.clicks), addSaturating(right, other.right),
                     addSaturating(middle, other.middle), addSaturating(scrolls, other.scrolls),
                     addSaturating(moved, other.moved)};
}

Tally::HourKeys::Iterator Tally::HourKeys::begin() const {
    Iterator it;
    it.dense_ = dense_;
    it.bits_ = bits_;
    it.wide_ = wide_.data();
    return it;
}

Tally::HourKeys::Iterator Tally::HourKeys::end() const {
    Iterator it;
    it.dense_ = dense_;
    it.wide_ = wide_.data() + wide_.size();
    return it;
}

std::size_t Tally::HourKeys::size() const {
    return static_cast<std::size_t>(std::popcount(bits_[0]) + std::popcount(bits_[1])) + wide_.size();
}

std::int64_t Tally::HourKeys::operator[](std::uint16_t keyCode) const {
    if (keyCode < denseKeyCodes) return dense_ == nullptr ? 0 : dense_[keyCode];
    for (const WideKey& key : wide_) {
        if (key.keyCode == keyCode) return key.count;
    }
    return 0;
}

Tally::HourKeys Tally::keys(std::int64_t hour) const {
    HourKeys view;
    if (!inRange(hour)) return view;
    view.dense_ = dense_[slot(hour)].data();
    view.bits_ = present_[slot(hour)];
    view.wide_ = hourRange(wide_, hour);
    return view;
}

std::span<const Tally::ChordEntry> Tally::chords(std::int64_t hour) const {
    return hourRange(chords_, hour);
}

std::size_t Tally::keyEntries() const {
    std::size_t count = wide_.size();
    for (const auto& bits : present_)
        count += static_cast<std::size_t>(std::popcount(bits[0]) + std::popcount(bits[1]));
    return count;
}

bool Tally::hasKeys() const {
    if (!wide_.empty()) return true;
    return std::any_of(present_.begin(), present_.end(),
                       [](const auto& bits) { return (bits[0] | bits[1]) != 0; });
}

void Tally::addWide(std::uint8_t hour, std::uint16_t keyCode, std::int64_t count) {
    insertSorted(wide_, WideKey{hour, keyCode, count});
}

void Tally::add(Chord chord, std::int64_t hour, std::int64_t count) {
    if (!accepts(hour, count) || !chord.modifiers.isChord()) return;
    insertSorted(chords_, ChordEntry{static_cast<std::uint8_t>(hour), chord, count});
}

void Tally::addUnkeyed(std::int64_t count, std::int64_t hour) {
    if (!accepts(hour, count)) return;
    unkeyed_[slot(hour)] = addSaturating(unkeyed_[slot(hour)], count);
}

void Tally::add(const MouseHour& mouse, std::int64_t hour) {
    if (mouse.isEmpty() || !inRange(hour)) return;
    mouse_[slot(hour)] = mouse_[slot(hour)] + mouse;
}

void Tally::merge(const Tally& other) {
    for (std::size_t h = 0; h < hours; ++h) {
        const auto& bits = other.present_[h];
        for (std::size_t word = 0; word < 2; ++word) {
            for (std::uint64_t rest = bits[word]; rest != 0; rest &= rest - 1) {
                const std::size_t code = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                dense_[h][code] = addSaturating(dense_[h][code], other.dense_[h][code]);
            }
            present_[h][word] |= bits[word];
        }
        unkeyed_[h] = addSaturating(unkeyed_[h], other.unkeyed_[h]);
        mouse_[h] = mouse_[h] + other.mouse_[h];
    }
    mergeSorted(wide_, other.wide_);
    mergeSorted(chords_, other.chords_);
}

void Tally::forgetKeys() {
    const auto hourTotals = byHour();
    for (std::size_t h = 0; h < hours; ++h) {
        unkeyed_[h] = hourTotals[h];
        dense_[h].fill(0);
        present_[h] = {};
    }
    wide_.clear();
}

void Tally::forgetChords() {
    chords_.clear();
}

bool Tally::isEmpty() const {
    if (hasKeys() || !chords_.empty()) return false;
    for (std::size_t h = 0; h < hours; ++h) {
        if (unkeyed_[h] != 0 || !mouse_[h].isEmpty()) return false;
    }
    return true;
}

std::array<std::int64_t, Tally::hours> Tally::byHour() const {
    std::array<std::int64_t, hours> out{};
    for (std::size_t h = 0; h < hours; ++h) {
        std::int64_t sum = unkeyed_[h];
        for (std::size_t word = 0; word < 2; ++word) {
            for (std::uint64_t rest = present_[h][word]; rest != 0; rest &= rest - 1) {
                const std::size_t code = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                sum = addSaturating(sum, dense_[h][code]);
            }
        }
        out[h] = sum;
    }
    for (const WideKey& key : wide_) out[key.hour] = addSaturating(out[key.hour], key.count);
    return out;
}

std::int64_t Tally::total() const {
    std::int64_t sum = 0;
    for (auto value : byHour()) sum = addSaturating(sum, value);
    return sum;
}

std::int64_t Tally::activeHours() const {
    std::int64_t active = 0;
    for (auto value : byHour()) active += value >= 1 ? 1 : 0;
    return active;
}

Tally::KeyCounts Tally::byKey() const {
    std::array<std::int64_t, denseKeyCodes> dense{};
    std::array<std::uint64_t, 2> seen{};
    for (std::size_t h = 0; h < hours; ++h) {
        for (std::size_t word = 0; word < 2; ++word) {
            for (std::uint64_t rest = present_[h][word]; rest != 0; rest &= rest - 1) {
                const std::size_t code = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
                dense[code] = addSaturating(dense[code], dense_[h][code]);
            }
            seen[word] |= present_[h][word];
        }
    }
    KeyCounts out;
    for (std::size_t word = 0; word < 2; ++word) {
        for (std::uint64_t rest = seen[word]; rest != 0; rest &= rest - 1) {
            const std::size_t code = word * 64 + static_cast<std::size_t>(std::countr_zero(rest));
            out.emplace_hint(out.end(), static_cast<std::uint16_t>(code), dense[code]);
        }
    }
    for (const WideKey& key : wide_) {
        auto& cell = out[key.keyCode];
        cell = addSaturating(cell, key.count);
    }
    return out;
}

Tally::ChordCounts Tally::byChord() const {
    ChordCounts out;
    for (const ChordEntry& entry : chords_) {
        auto& cell = out[entry.chord];
        cell = addSaturating(cell, entry.count);
    }
    return out;
}

Tally::MouseHour Tally::mouseTotal() const {
    MouseHour out;
    for (const auto& hour : mouse_) out = out + hour;
    return out;
}

std::array<std::int64_t, Tally::hours> Tally::clicksByHour() const {
    std::array<std::int64_t, hours> out{};
    for (std::size_t h = 0; h < hours; ++h) out[h] = mouse_[h].allClicks();
    return out;
}

double Tally::movedMetres() const {
    std::int64_t moved = 0;
    for (const auto& hour : mouse_) moved = addSaturating(moved, hour.moved);
    return static_cast<double>(moved) * metresPerPoint;
}

}  // namespace quorl
