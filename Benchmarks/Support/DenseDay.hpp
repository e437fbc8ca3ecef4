#pragma once
// A dense day of counting for benchmarks: 24 hours x 100 keys, 300 chords and
// mouse rows in every hour (about 100 KB as a day file).

#include <cstdint>

#include "QuorlCore/Counting/DayFile.hpp"

namespace quorl::bench {

inline DayFile denseDay(std::uint64_t seed = 1) {
    DayFile file;
    std::uint64_t state = seed;
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::int64_t>((state >> 33) % 5000) + 1;
    };
    for (std::int64_t hour = 0; hour < 24; ++hour) {
        for (std::uint16_t code = 0; code < 100; ++code) file.tally.add(code, hour, next());
        file.tally.add(Tally::MouseHour{next(), next() % 50, next() % 10, next(), next() * 10}, hour);
    }
    const Modifiers sets[] = {Modifiers::command, Modifiers::command | Modifiers::shift, Modifiers::control,
                              Modifiers::option | Modifiers::command};
    for (int i = 0; i < 300; ++i) {
        auto hour = static_cast<std::int64_t>(i % 24);
        file.tally.add(Tally::Chord{sets[i % 4], static_cast<std::uint16_t>(i % 75)}, hour, next() % 100 + 1);
    }
    file.peakPerMinute = 412;
    file.pausedMinutes = 75;
    file.board = "macbook-ansi";
    file.layout = "qwerty";
    return file;
}

}  // namespace quorl::bench
