#include "QuorlCore/Practice/KeySound.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "QuorlCore/Practice/SeededRandom.hpp"
#include "Support/DataFolderFiles.hpp"
#include "Support/SparseFile.hpp"
#include "Support/TempFolder.hpp"

namespace quorl {
namespace {

using Kind = KeySound::Kind;
using Style = KeySound::Style;

float peakOf(const KeySound::Buffer& buffer) {
    float peak = 0;
    for (float sample : buffer) peak = std::max(peak, std::fabs(sample));
    return peak;
}

// Lengths, samples and peaks of variant 0 at level 1, computed from the
// formulas by an independent script (double arithmetic, 32-bit samples), not
// by this code.
TEST(KeySoundTest, SynthesisTable) {
    struct Sample {
        std::size_t index;
        double value;
    };
    struct Case {
        Style style;
        Kind kind;
        std::size_t length;
        std::vector<Sample> samples;
        double peak;
    };
    const Case cases[] = {
        {Style::soft,
         Kind::right,
         3307,
         {{1, 0.00908097904},
          {2, 0.00691124983},
          {100, -0.293393761},
          {1653, 0.00328295957},
          {3306, 0.0109745534}},
         0.929700017},
        {Style::soft,
         Kind::wrong,
         7056,
         {{1, 0.0405365378}, {2, 0.020786833}, {100, 0.472189456}, {3528, 0.174625397}, {7055, 0.0206604432}},
         0.943499982},
        {Style::typewriter,
         Kind::right,
         3087,
         {{1, -0.128864631},
          {2, 0.109583706},
          {100, 0.733209312},
          {1543, 0.080004245},
          {3086, 0.00375932758}},
         0.904799998},
        {Style::typewriter,
         Kind::wrong,
         6615,
         {{1, 0.0781567991},
          {2, -0.0751415119},
          {100, 0.976077378},
          {3307, -0.230853185},
          {6614, -0.00384449493}},
         0.993799984},
        {Style::vintage,
         Kind::right,
         3087,
         {{1, 0.505019307},
          {2, 0.73020184},
          {100, 0.591686189},
          {1543, -0.090270251},
          {3086, -0.00989517756}},
         0.923500001},
        {Style::vintage,
         Kind::wrong,
         6615,
         {{1, 0.256488502}, {2, 0.251329124}, {100, 0.810157418}, {3307, 0.11757195}, {6614, -0.0149756661}},
         1},
        {Style::retro,
         Kind::right,
         1543,
         {{1, 0.0122812465}, {2, 0.0245439354}, {100, 1}, {771, 0.605267107}, {1542, 0.337951839}},
         1},
        {Style::retro,
         Kind::wrong,
         6174,
         {{1, 0.0109123867},
          {2, 0.0218206514},
          {100, -0.944634438},
          {3087, 0.537194967},
          {6173, 0.299830347}},
         0.94660002},
        {Style::droid,
         Kind::right,
         2205,
         {{1, 0.00416992465},
          {2, 0.0117545985},
          {100, 0.632741332},
          {1102, 0.201917037},
          {2204, 4.25550797e-06}},
         0.975399971},
        {Style::droid,
         Kind::wrong,
         8820,
         {{1, 0.00190028304},
          {2, 0.00562156271},
          {100, 0.253519237},
          {4410, 0.13790381},
          {8819, 2.65019906e-07}},
         0.967000008},
        {Style::bubble,
         Kind::right,
         1984,
         {{1, 0.001098932},
          {2, 0.00328441453},
          {100, 0.0435847007},
          {992, -0.116828203},
          {1983, -1.19787628e-05}},
         1},
        {Style::bubble,
         Kind::wrong,
         5292,
         {{1, 0.00046834207},
          {2, 0.00140347972},
          {100, 0.102721594},
          {2646, -0.0109134624},
          {5291, 1.08638096e-06}},
         0.987399995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style.rawValue()) + (c.kind == Kind::right ? " right" : " wrong"));
        const auto buffer = KeySound::samples(c.kind, 0, 1.0F, c.style);
        ASSERT_EQ(buffer.size(), c.length);
        for (const Sample& sample : c.samples)
            EXPECT_NEAR(buffer[sample.index], sample.value, 1e-6) << sample.index;
        EXPECT_NEAR(peakOf(buffer), c.peak, 1e-6);
        for (float sample : buffer) ASSERT_TRUE(sample >= -1.0F && sample <= 1.0F);
    }
}

TEST(KeySoundTest, SeedsAndLevels) {
    const auto first = KeySound::samples(Kind::right, 0, 1.0F, Style::soft);
    EXPECT_EQ(KeySound::samples(Kind::right, 0, 1.0F, Style::soft), first);
    const auto other = KeySound::samples(Kind::right, 1, 1.0F, Style::soft);
    EXPECT_NE(other, first);
    EXPECT_NEAR(other[1], -0.0167018585, 1e-6);
    EXPECT_NEAR(peakOf(KeySound::samples(Kind::right, 0, 0.5F, Style::soft)), 0.464850008, 1e-6);
    EXPECT_EQ(peakOf(KeySound::samples(Kind::right, 0, 0.0F, Style::soft)), 0.0F);

    // Retro and bubble wrong draw nothing before the wave: the final jitter is
    // the first draw of their seed ((index + 1) × 97 + 40503).
    for (Style style : {Style::retro, Style::bubble}) {
        SCOPED_TRACE(style.rawValue());
        SeededRandom rng((style.index() + 1) * 97 + 40503);
        const double jitter = static_cast<double>(rng.next() % 2001) / 1000.0 - 1.0;
        EXPECT_EQ(peakOf(KeySound::samples(Kind::wrong, 0, 0.8F, style)),
                  std::min(0.8F * static_cast<float>(1.0 + 0.1 * jitter), 1.0F));
    }
}

TEST(KeySoundTest, Styles) {
    EXPECT_EQ(Style::fromStored(std::nullopt), Style::soft);
    EXPECT_EQ(Style::fromStored("loud"), Style::soft);
    EXPECT_EQ(Style::fromStored("bubble"), Style::bubble);
    EXPECT_EQ(Style::fromRawValue("Bubble"), std::nullopt);
    for (Style style : Style::allCases) EXPECT_EQ(Style::fromRawValue(style.rawValue()), style);
    EXPECT_EQ(Style(Style::droid).index(), 4u);
}

/// A WAV file: "RIFF", "WAVE" and the given chunks.
struct Wav {
    std::string bytes = std::string("RIFF\0\0\0\0WAVE", 12);

    static std::string le(std::uint64_t value, int width) {
        std::string out;
        for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    }
    Wav& chunk(std::string_view id, std::string_view body, std::optional<std::uint32_t> size = {}) {
        bytes += id;
        bytes += le(size.value_or(static_cast<std::uint32_t>(body.size())), 4);
        bytes += body;
        if (body.size() % 2 == 1) bytes += '\0';
        return *this;
    }
    Wav& format(std::uint16_t tag = 1, std::uint16_t channels = 1, std::uint32_t rate = 44100,
                std::uint16_t bits = 16) {
        return chunk("fmt ",
                     le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(bits, 2));
    }
    Wav& samples(const std::vector<std::int16_t>& values, std::optional<std::uint32_t> size = {}) {
        std::string body;
        for (auto v : values) body += le(static_cast<std::uint16_t>(v), 2);
        return chunk("data", body, size);
    }
};

TEST(KeySoundTest, ReadsOnlyTheOneWavForm) {
    using Samples = std::optional<KeySound::Buffer>;
    const Samples two = KeySound::Buffer{0.5F, -1.0F};
    struct Case {
        const char* name;
        std::string bytes;
        Samples expected;
    };
    const Case cases[] = {
        {"plain", Wav().format().samples({16384, -32768}).bytes, two},
        {"other chunk first, odd size padded",
         Wav().chunk("LIST", "abc").format().samples({16384, -32768}).bytes, two},
        {"non-ASCII chunk id skipped",
         Wav().chunk("\xff\xfe\x01\x02", "xy").format().samples({16384, -32768}).bytes, two},
        {"later fmt overrides", Wav().format(1, 2).format().samples({16384, -32768}).bytes, two},
        {"later fmt can spoil", Wav().format().format(1, 1, 48000).samples({16384, -32768}).bytes,
         std::nullopt},
        {"48000 Hz", Wav().format(1, 1, 48000).samples({1, 2}).bytes, std::nullopt},
        {"stereo", Wav().format(1, 2).samples({1, 2}).bytes, std::nullopt},
        {"8 bits", Wav().format(1, 1, 44100, 8).samples({1, 2}).bytes, std::nullopt},
        {"float format", Wav().format(3).samples({1, 2}).bytes, std::nullopt},
        {"data before fmt", Wav().samples({1, 2}).format().samples({1, 2}).bytes, std::nullopt},
        {"no data", Wav().format().chunk("LIST", "abcdefgh").bytes, std::nullopt},
        {"44 bytes", Wav().format().samples({}).bytes, std::nullopt},
        {"one byte of data", Wav().format().chunk("data", "x").bytes, KeySound::Buffer{}},
        {"short fmt", Wav().chunk("fmt ", std::string(14, '\1')).samples({1, 2, 3, 4, 5}).bytes,
         std::nullopt},
        {"data longer than the file is cut", Wav().format().samples({16384, -32768}, 0xFFFFFFFF).bytes, two},
        {"chunk past the end", Wav().chunk("LIST", "ab", 0xFFFFFFFF).format().samples({1, 2}).bytes,
         std::nullopt},
        {"chunk one past the end", Wav().format().chunk("LIST", "abcd", 5).bytes, std::nullopt},
        {"not RIFF", "RIFX" + Wav().format().samples({1, 2}).bytes.substr(4), std::nullopt},
        {"not WAVE", Wav().format().samples({1, 2}).bytes.replace(8, 4, "AVI "), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeySound::pcm16(c.bytes), c.expected);
    }
    // A fmt chunk that claims 16 bytes but is cut by the end of the file.
    std::string cut = Wav().chunk("LIST", std::string(30, 'x')).bytes + "fmt " + Wav::le(16, 4) + "\1\0\1\0";
    EXPECT_EQ(KeySound::pcm16(cut), std::nullopt);
}

TEST(KeySoundTest, RecordedFilesAndTheSynthesisedDefault) {
    // The shipped bundle holds no sound files: strikes are the six variants.
    const auto synthesised = KeySound::strikes(Style::typewriter, 0.7F);
    ASSERT_EQ(synthesised.size(), 6u);
    for (std::int64_t v = 0; v < 6; ++v) {
        EXPECT_EQ(synthesised[static_cast<std::size_t>(v)],
                  KeySound::samples(Kind::right, v, 0.7F, Style::typewriter));
    }
    EXPECT_TRUE(KeySound::recorded(Style::soft, 1.0F).empty());

    test::TempFolder folder;
    test::writeFile(folder / "Sounds/retro-1.wav", Wav().format().samples({8192, -16384, 100}).bytes);
    test::writeFile(folder / "Sounds/retro-2.wav", Wav().format().samples({0, 0, 0}).bytes);  // silent
    test::writeFile(folder / "Sounds/retro-3.wav", Wav().format().samples({-4096, 2048}).bytes);
    test::writeFile(folder / "Sounds/retro-4.wav",
                    Wav().format(1, 1, 22050).samples({1, 2}).bytes);                            // unsuitable
    test::writeFile(folder / "Sounds/retro-10.wav", Wav().format().samples({1, 2}).bytes);       // past 9
    test::writeSparseFile(folder / "Sounds/retro-5.wav", Wav().format().samples({1, 2}).bytes);  // never read
    const ResourceBundle bundle(folder.path());
    const auto recorded = KeySound::strikes(Style::retro, 0.5F, bundle);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], (KeySound::Buffer{0.25F, -0.5F, 0.5F * (100.0F / 32768.0F) / 0.5F}));
    EXPECT_EQ(recorded[1], (KeySound::Buffer{-0.5F, 0.25F}));
    EXPECT_EQ(KeySound::strikes(Style::droid, 0.5F, bundle).size(), 6u);
}

// Whatever the level, every sample is a number within -1...1; a level that
// is no finite number is 0 and gives silence.
TEST(KeySoundTest, EveryLevelGivesSamplesWithinOne) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float most = std::numeric_limits<float>::max();
    test::TempFolder folder;
    test::writeFile(folder / "Sounds/soft-1.wav", Wav().format().samples({8192, 0, -16384}).bytes);
    const ResourceBundle bundle(folder.path());
    for (float level : {nan, infinity, -infinity, most, -most, 1e30F, -3.0F}) {
        SCOPED_TRACE(level);
        std::vector<KeySound::Buffer> buffers = KeySound::recorded(Style::soft, level, bundle);
        for (Style style : Style::allCases) {
            for (Kind kind : {Kind::right, Kind::wrong})
                buffers.push_back(KeySound::samples(kind, 0, level, style));
        }
        for (const auto& buffer : buffers) {
            ASSERT_FALSE(buffer.empty());
            for (float sample : buffer) ASSERT_TRUE(sample >= -1.0F && sample <= 1.0F) << sample;
            if (!std::isfinite(level)) {
                EXPECT_EQ(peakOf(buffer), 0.0F);
            }
        }
    }
}

TEST(KeySoundTest, CrossingsPerSecond) {
    KeySound::Buffer alternating(44100);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 == 0 ? 0.5F : -0.5F;
    EXPECT_DOUBLE_EQ(KeySound::crossingsPerSecond(alternating), 44099.0);
    EXPECT_DOUBLE_EQ(KeySound::crossingsPerSecond({0.0F, 0.0F, -0.0F}), 0.0);  // -0 is not negative
    EXPECT_TRUE(std::isnan(KeySound::crossingsPerSecond({})));
}

}  // namespace
}  // namespace quorl
