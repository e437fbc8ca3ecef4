#include "QuorlCore/Practice/KeySound.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "QuorlCore/Practice/SeededRandom.hpp"

namespace quorl {

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr std::uint64_t rightMultiplier = 2654435761ULL;  // 0x9E3779B1
constexpr std::uint64_t wrongMultiplier = 40503ULL;       // 0x9E37

/// The draws of one sound: jitters in −1…1 by 0.001 and noise by 0.0001.
struct Draws {
    SeededRandom rng;
    double jitter() { return static_cast<double>(rng.next() % 2001) / 1000.0 - 1.0; }
    double noise() { return static_cast<double>(rng.next() % 20001) / 10000.0 - 1.0; }
};

double seconds(std::size_t i) {
    return static_cast<double>(i) / KeySound::sampleRate;
}
double attack(double t, double a) {
    return std::min(t / a, 1.0);
}

using Wave = KeySound::Buffer;

Wave click(Draws& draws, double pitch, double brightness) {
    Wave wave(3307);
    double previous = 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        const double n = draws.noise();
        const double burst =
            std::exp(-t / (0.004 * brightness)) * attack(t, 0.0015) * 0.55 * (n - 0.85 * previous);
        previous = n;
        const double u = t - 0.007;
        double body = 0.0;
        if (u >= 0) {
            const double m = draws.noise();
            body =
                0.8 * std::exp(-u / 0.018) * std::min(u / 0.002, 1.0) *
                (std::sin(twoPi * 210.0 * pitch * u) + 0.35 * std::sin(twoPi * 420.0 * pitch * u) + 0.15 * m);
        }
        wave[i] = static_cast<float>(burst + body);
    }
    return wave;
}

Wave lowTone(Draws& draws, double f0) {
    Wave wave(7056);
    double phi = 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        const double env = std::exp(-t / 0.045) * attack(t, 0.003);
        phi += twoPi * f0 * (1.0 - 0.18 * std::min(t / 0.12, 1.0)) / KeySound::sampleRate;
        const double tone = env * (std::sin(phi) + 0.25 * std::sin(2.0 * phi) + 0.08 * std::sin(3.0 * phi));
        const double n = draws.noise();
        wave[i] = static_cast<float>(tone + 0.2 * n * std::exp(-t / 0.006));
    }
    return wave;
}

Wave typeBar(Draws& draws, double pitch) {
    Wave wave(3087);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        const double n = draws.noise();
        wave[i] = static_cast<float>(
            0.7 * std::exp(-t / 0.02) * attack(t, 0.002) * std::sin(twoPi * 150.0 * pitch * t) +
            0.6 * std::exp(-t / 0.012) * std::sin(twoPi * 2700.0 * pitch * t) +
            0.3 * std::exp(-t / 0.008) * std::sin(twoPi * 4100.0 * pitch * t) + std::exp(-t / 0.0025) * n);
    }
    return wave;
}

Wave doubleThunk(Draws& draws, double pitch) {
    Wave wave(6615);
    const double omega = twoPi * 95.0 * pitch;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        const double a = draws.noise();
        const double first =
            std::exp(-t / 0.03) * attack(t, 0.002) * std::sin(omega * t) + 0.25 * std::exp(-t / 0.003) * a;
        const double u = t - 0.055;
        double second = 0.0;
        if (u >= 0) {
            const double b = draws.noise();
            second = 0.8 * (std::exp(-u / 0.03) * std::min(u / 0.002, 1.0) * std::sin(omega * u) +
                            0.25 * std::exp(-u / 0.003) * b);
        }
        wave[i] = static_cast<float>(first + second);
    }
    return wave;
}

/// A square wave gliding linearly from `start` toward `end` Hz over `duration`
/// seconds, decaying with `decay`.
Wave square(std::size_t count, double start, double end, double duration, double decay) {
    Wave wave(count);
    double q = 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        q += (start + (end - start) * t / duration) / KeySound::sampleRate;
        const double level = attack(t, 0.002);
        const double fraction = q - std::floor(q);
        wave[i] = static_cast<float>(std::exp(-t / decay) * (fraction < 0.5 ? level : -level));
    }
    return wave;
}

/// A sine chirp from `start` to `end` Hz over `duration` seconds, with a 14 Hz
/// vibrato of 4% when `vibrato` is set.
Wave chirp(std::size_t count, double start, double end, double duration, bool vibrato) {
    Wave wave(count);
    double phi = 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = seconds(i);
        const double f = start * std::pow(end / start, t / duration);
        const double v = vibrato ? 1.0 + 0.04 * std::sin(twoPi * 14.0 * t) : 1.0;
        phi += twoPi * f * v / KeySound::sampleRate;
        wave[i] = static_cast<float>(std::pow(1.0 - t / duration, 1.6) * attack(t, 0.003) * std::sin(phi));
    }
    return wave;
}

Wave wave(KeySound::Kind kind, KeySound::Style style, Draws& draws) {
    using Style = KeySound::Style;
    const bool right = kind == KeySound::Kind::right;
    switch (style.value) {
        case Style::soft:
            if (right) {
                const double j1 = draws.jitter();
                const double j2 = draws.jitter();
                return click(draws, 1.0 + 0.08 * j1, 1.0 + 0.15 * j2);
            }
            return lowTone(draws, 118.0 * (1.0 + 0.05 * draws.jitter()));
        case Style::typewriter:
        case Style::vintage: {
            const double j = draws.jitter();
            const bool vintage = style == Style::vintage;
            if (right) return typeBar(draws, (1.0 + 0.06 * j) * (vintage ? 0.72 : 1.0));
            return doubleThunk(draws, (1.0 + 0.05 * j) * (vintage ? 0.8 : 1.0));
        }
        case Style::retro:
            if (right) {
                const double j1 = draws.jitter();
                const double j2 = draws.jitter();
                return square(1543, 880.0 * (1.0 + 0.06 * j1), 880.0 * (1.0 + 0.06 * j2), 0.035, 0.03);
            }
            return square(6174, 220.0, 110.0, 0.14, 0.12);
        case Style::droid:
            if (right) {
                const double j1 = draws.jitter();
                const double j2 = draws.jitter();
                return chirp(2205, 1500.0 * (1.0 + 0.3 * j1), 2600.0 * (1.0 + 0.3 * j2), 0.05, false);
            }
            return chirp(8820, 900.0, 280.0 * (1.0 + 0.05 * draws.jitter()), 0.2, true);
        case Style::bubble:
            if (right) {
                const double j1 = draws.jitter();
                const double j2 = draws.jitter();
                return chirp(1984, 420.0 * (1.0 + 0.1 * j1), 950.0 * (1.0 + 0.1 * j2), 0.045, false);
            }
            return chirp(5292, 210.0, 120.0, 0.12, false);
    }
    return {};
}

float peakOf(const KeySound::Buffer& buffer) {
    float peak = 0.0F;
    for (float sample : buffer) peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::uint16_t read16(std::string_view data, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                      (static_cast<unsigned>(static_cast<unsigned char>(data[at + 1])) << 8));
}

std::uint32_t read32(std::string_view data, std::size_t at) {
    return static_cast<std::uint32_t>(read16(data, at)) |
           (static_cast<std::uint32_t>(read16(data, at + 2)) << 16);
}

}  // namespace

std::string_view KeySound::Style::rawValue() const {
    switch (value) {
        case soft:
            return "soft";
        case typewriter:
            return "typewriter";
        case vintage:
            return "vintage";
        case retro:
            return "retro";
        case droid:
            return "droid";
        case bubble:
            return "bubble";
    }
    return "soft";
}

std::optional<KeySound::Style> KeySound::Style::fromRawValue(std::string_view raw) {
    for (Value style : allCases) {
        if (Style(style).rawValue() == raw) return Style(style);
    }
    return std::nullopt;
}

KeySound::Style KeySound::Style::fromStored(const std::optional<std::string_view>& stored) {
    if (!stored) return usual;
    return fromRawValue(*stored).value_or(usual);
}

namespace {

// The level a buffer is scaled to: a level that is no finite number is 0.
float usableLevel(float level) {
    return std::isfinite(level) ? level : 0.0F;
}

// A scaled sample held within -1...1; a silent sample stays silent whatever
// the gain (an infinite gain would make it NaN).
float scaled(float sample, float gain) {
    return sample == 0.0F ? 0.0F : std::clamp(gain * sample, -1.0F, 1.0F);
}

}  // namespace

KeySound::Buffer KeySound::samples(Kind kind, std::int64_t variant, float level, Style style) {
    level = usableLevel(level);
    const std::uint64_t multiplier = kind == Kind::right ? rightMultiplier : wrongMultiplier;
    const std::uint64_t seed =
        (style.index() + 1) * 97 + (static_cast<std::uint64_t>(variant) + 1) * multiplier;
    Draws draws{SeededRandom(seed)};
    Buffer buffer = wave(kind, style, draws);
    if (buffer.empty()) return buffer;
    const float peak = peakOf(buffer);
    float gain = 0.0F;
    if (peak > 0.0F) gain = level * static_cast<float>(1.0 + 0.1 * draws.jitter()) / peak;
    for (float& sample : buffer) sample = scaled(sample, gain);
    return buffer;
}

std::vector<KeySound::Buffer> KeySound::recorded(Style style, float level, const ResourceBundle& bundle) {
    level = usableLevel(level);
    std::vector<Buffer> buffers;
    for (int n = 1; n <= 9; ++n) {
        const auto bytes = bundle.read(std::string(style.rawValue()) + "-" + std::to_string(n), "wav",
                                       "Sounds", maximumFileBytes);
        if (!bytes) continue;
        auto buffer = pcm16(*bytes);
        if (!buffer || buffer->empty()) continue;
        const float peak = peakOf(*buffer);
        if (!(peak > 0.0F)) continue;
        for (float& sample : *buffer) sample = std::clamp(level * sample / peak, -1.0F, 1.0F);
        buffers.push_back(std::move(*buffer));
    }
    return buffers;
}

std::vector<KeySound::Buffer> KeySound::strikes(Style style, float level, const ResourceBundle& bundle) {
    auto buffers = recorded(style, level, bundle);
    if (!buffers.empty()) return buffers;
    for (std::int64_t variant = 0; variant < variants; ++variant) {
        buffers.push_back(samples(Kind::right, variant, level, style));
    }
    return buffers;
}

std::optional<KeySound::Buffer> KeySound::pcm16(std::string_view data) {
    if (data.size() < 45 || data.substr(0, 4) != "RIFF" || data.substr(8, 4) != "WAVE") return std::nullopt;
    // Offsets are 64-bit: a chunk size near 2^32 cannot wrap past the end.
    const std::uint64_t size = data.size();
    std::uint64_t at = 12;
    bool acceptable = false;
    for (;;) {
        if (at + 8 > size) return std::nullopt;
        const std::string_view id = data.substr(static_cast<std::size_t>(at), 4);
        const std::uint64_t length = read32(data, static_cast<std::size_t>(at + 4));
        const std::uint64_t body = at + 8;
        if (id == "data") {
            if (!acceptable) return std::nullopt;
            const std::uint64_t end = std::min(body + length, size);
            Buffer samples;
            samples.reserve(static_cast<std::size_t>((end - body) / 2));
            for (std::uint64_t i = body; i + 2 <= end; i += 2) {
                const auto value = static_cast<std::int16_t>(read16(data, static_cast<std::size_t>(i)));
                samples.push_back(static_cast<float>(value) / 32768.0F);
            }
            return samples;
        }
        if (id == "fmt ") {
            if (length < 16 || body + 16 > size) return std::nullopt;
            const auto b = static_cast<std::size_t>(body);
            acceptable = read16(data, b) == 1 && read16(data, b + 2) == 1 && read32(data, b + 4) == 44100 &&
                         read16(data, b + 14) == 16;
        }
        at = body + length + (length % 2);
    }
}

double KeySound::crossingsPerSecond(const Buffer& buffer) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < buffer.size(); ++i) {
        if ((buffer[i - 1] < 0.0F) != (buffer[i] < 0.0F)) ++crossings;
    }
    return static_cast<double>(crossings) / (static_cast<double>(buffer.size()) / sampleRate);
}

}  // namespace quorl
