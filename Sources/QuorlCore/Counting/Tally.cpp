#include "QuorlCore/Counting/Tally.hpp"

#include "QuorlCore/Platform/Numbers.hpp"

namespace quorl {
namespace {

bool inRange(std::int64_t hour) {
    return hour >= 0 && hour < Tally::hours;
}

std::size_t slot(std::int64_t hour) {
    return static_cast<std::size_t>(hour);
}

template <class Map>
void addInto(Map& into, const Map& from) {
    for (const auto& [key, count] : from) {
        auto& cell = into[key];
        cell = addSaturating(cell, count);
    }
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

void Tally::add(std::uint16_t keyCode, std::int64_t hour, std::int64_t count) {
    if (count < 1 || !inRange(hour)) return;
    auto& keys = keys_[slot(hour)];
    // Readers add keys in ascending order: appending needs no search.
    if (keys.empty() || keys.rbegin()->first < keyCode) {
        keys.emplace_hint(keys.end(), keyCode, count);
        return;
    }
    auto& cell = keys[keyCode];
    cell = addSaturating(cell, count);
}

void Tally::add(Chord chord, std::int64_t hour, std::int64_t count) {
    if (count < 1 || !inRange(hour) || !chord.modifiers.isChord()) return;
    auto& cell = chords_[slot(hour)][chord];
    cell = addSaturating(cell, count);
}

void Tally::addUnkeyed(std::int64_t count, std::int64_t hour) {
    if (count < 1 || !inRange(hour)) return;
    unkeyed_[slot(hour)] = addSaturating(unkeyed_[slot(hour)], count);
}

void Tally::add(const MouseHour& mouse, std::int64_t hour) {
    if (mouse.isEmpty() || !inRange(hour)) return;
    mouse_[slot(hour)] = mouse_[slot(hour)] + mouse;
}

void Tally::merge(const Tally& other) {
    for (std::size_t h = 0; h < hours; ++h) {
        addInto(keys_[h], other.keys_[h]);
        addInto(chords_[h], other.chords_[h]);
        unkeyed_[h] = addSaturating(unkeyed_[h], other.unkeyed_[h]);
        mouse_[h] = mouse_[h] + other.mouse_[h];
    }
}

void Tally::forgetKeys() {
    for (std::size_t h = 0; h < hours; ++h) {
        for (const auto& [key, count] : keys_[h]) unkeyed_[h] = addSaturating(unkeyed_[h], count);
        keys_[h].clear();
    }
}

void Tally::forgetChords() {
    for (auto& hour : chords_) hour.clear();
}

bool Tally::isEmpty() const {
    for (std::size_t h = 0; h < hours; ++h) {
        if (!keys_[h].empty() || !chords_[h].empty() || unkeyed_[h] != 0 || !mouse_[h].isEmpty())
            return false;
    }
    return true;
}

std::array<std::int64_t, Tally::hours> Tally::byHour() const {
    std::array<std::int64_t, hours> out{};
    for (std::size_t h = 0; h < hours; ++h) {
        std::int64_t sum = unkeyed_[h];
        for (const auto& [key, count] : keys_[h]) sum = addSaturating(sum, count);
        out[h] = sum;
    }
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
    KeyCounts out;
    for (const auto& hour : keys_) addInto(out, hour);
    return out;
}

Tally::ChordCounts Tally::byChord() const {
    ChordCounts out;
    for (const auto& hour : chords_) addInto(out, hour);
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
