#pragma once
// Key-click sounds for lessons: mono buffers at 44,100 samples per second,
// read from optional recorded WAV files or synthesised deterministically (each
// style, kind and variant has its own seed).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "QuorlCore/Platform/ResourceBundle.hpp"

namespace quorl {

struct KeySound {
    /// One channel of 32-bit samples.
    using Buffer = std::vector<float>;

    /// A correct key or a missed one.
    enum class Kind { right, wrong };

    /// The family of sounds; its position in `allCases` is the index used in seeds.
    struct Style {
        enum Value : std::uint8_t { soft, typewriter, vintage, retro, droid, bubble };
        Value value = soft;

        constexpr Style() = default;
        constexpr Style(Value v) : value(v) {}  // NOLINT: a case converts to its style
        constexpr bool operator==(const Style&) const = default;

        static constexpr std::array<Value, 6> allCases{soft, typewriter, vintage, retro, droid, bubble};
        /// The settings key of the style.
        static constexpr std::string_view key = "practice.soundStyle";
        static constexpr Value usual = soft;

        /// "soft", "typewriter", "vintage", "retro", "droid" or "bubble".
        std::string_view rawValue() const;
        /// Exactly one of the six words; none for any other text.
        static std::optional<Style> fromRawValue(std::string_view raw);
        /// The style of a stored setting: `soft` when absent or naming no style.
        static Style fromStored(const std::optional<std::string_view>& stored);
        /// 0 for soft up to 5 for bubble.
        std::uint64_t index() const { return value; }
    };

    static constexpr double sampleRate = 44100.0;
    /// The settings key of the volume.
    static constexpr std::string_view volumeKey = "practice.soundVolume";
    static constexpr std::int64_t usualVolume = 70;
    /// The number of synthesised right-key variants.
    static constexpr std::int64_t variants = 6;

    /// One synthesised sound of `style` and `kind`, its loudest sample scaled
    /// to `level` × (1 + 0.1 × a jitter in −1…1) and every sample held within
    /// −1…1. The same arguments always give the same buffer; a negative
    /// `variant` wraps into the seed like any other.
    static Buffer samples(Kind kind, std::int64_t variant, float level, Style style);

    /// The right-key sounds of `style`: its recorded files when there are any,
    /// else the synthesised variants 0 to 5.
    static std::vector<Buffer> strikes(Style style, float level,
                                       const ResourceBundle& bundle = ResourceBundle::located());

    /// The largest recorded sound file that is read: a click lasts a fraction
    /// of a second (0.2 s take 17 KB), and this holds three minutes. A larger
    /// file counts as unreadable.
    static constexpr std::size_t maximumFileBytes = std::size_t{16} << 20;

    /// The style's recorded files Sounds/<style>-<n>.wav, n = 1 to 9, in that
    /// order, each scaled so that its loudest sample is `level`. Missing,
    /// unreadable, unsuitable and silent files are skipped, and so are files
    /// larger than `maximumFileBytes`. Never throws.
    static std::vector<Buffer> recorded(Style style, float level,
                                        const ResourceBundle& bundle = ResourceBundle::located());

    /// The samples of a WAV file of one 16-bit PCM channel at 44,100 Hz, each
    /// divided by 32768; none for anything else (fewer than 45 bytes, no
    /// RIFF/WAVE header, no acceptable "fmt " chunk before "data", a chunk
    /// header past the end). A "data" chunk longer than the file is read up to
    /// the end. Reads only inside `data`, whatever the sizes say.
    static std::optional<Buffer> pcm16(std::string_view data);

    /// Sign changes per second: neighbouring pairs of which exactly one sample
    /// is negative, over the buffer's duration. NaN for an empty buffer.
    static double crossingsPerSecond(const Buffer& buffer);
};

}  // namespace quorl
