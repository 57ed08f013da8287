/*
 * Checks the audio file codecs. makeWave builds a RIFF WAVE image from a WaveSpec and raw sample
 * bytes using ByteSink and RiffWriter. The tests check that WaveFile::decode turns each supported
 * encoding into 16-bit samples and that it refuses unsupported formats and damaged containers with
 * a non-empty error text. They also cover WaveFile::encode round trips, SegmentFile's musical
 * fields and range checks, and the AudioPathConfig encode and decode pair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/audio/AudioPathConfig.h"
#include "platform/audio/RiffFile.h"
#include "platform/audio/SegmentFile.h"
#include "platform/audio/WaveFile.h"
#include "tests/platform/AudioTestSounds.h"

namespace {

// The defaults describe 16-bit PCM mono at 22050 Hz. Brace initialisation such as {1, 1, 8000, 8}
// fills format, channels, rate and bits in that order.
struct WaveSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Any value other than -1 is written as given, which lets a test build a header whose block
    // size disagrees with the channels and bits.
    int blockAlign = -1;  // -1: derived
    bool extensible = false;
};

std::vector<uint8_t> makeWave(const WaveSpec& s, const std::vector<uint8_t>& data) {
    plat::ByteSink fmt;
    fmt.u16(s.extensible ? 0xfffe : s.format);
    fmt.u16(s.channels);
    fmt.u32(s.rate);
    // The byte rate is rate × channels × bits / 8; for example, 22050 × 1 × 16 / 8 = 44100.
    fmt.u32(s.rate * s.channels * s.bits / 8);
    fmt.u16(static_cast<uint16_t>(s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8));
    fmt.u16(s.bits);
    // The extensible form stores 0xfffe as the format tag and adds a 22-byte extension: valid
    // bits, a channel mask, and a 16-byte sub-format whose first two bytes carry the real format
    // code, followed by 14 zero bytes.
    if (s.extensible) {
        fmt.u16(22);
        fmt.u16(s.bits);
        fmt.u32(3);
        fmt.u16(s.format);
        for (int i = 0; i < 14; ++i) {
            fmt.u8(0);
        }
    }
    // The fmt chunk is added before the data chunk, and finish returns the whole file image.
    plat::RiffWriter riff("WAVE");
    riff.addChunk("fmt ", fmt.bytes);
    riff.addChunk("data", data);
    return riff.finish();
}

// Packs 32-bit floats for the float-format cases.
std::vector<uint8_t> floatBytes(std::initializer_list<float> values) {
    plat::ByteSink out;
    for (float v : values) {
        out.f32(v);
    }
    return out.bytes;
}

}  // namespace

TEST(WaveFile, DecodesEveryEncodingTo16Bits) {
    struct Case {
        const char* name;
        WaveSpec spec;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
    } cases[] = {
        {"8-bit", {1, 1, 8000, 8}, {0x80, 0xff, 0x00}, {0, 0x7f00, -32768}},
        {"16-bit", {1, 1, 22050, 16}, {0x34, 0x12, 0x00, 0x80}, {0x1234, -32768}},
        {"24-bit keeps the top", {1, 1, 44100, 24}, {0xff, 0x34, 0x12}, {0x1234}},
        {"32-bit keeps the top", {1, 1, 44100, 32}, {0, 0xff, 0x34, 0x12}, {0x1234}},
        {"float, clamped", {3, 1, 48000, 32}, floatBytes({0.5f, -2.0f}), {16384, -32767}},
        {"stereo", {1, 2, 22050, 16}, {1, 0, 2, 0}, {1, 2}},
        {"extensible float", {3, 1, 48000, 32, -1, true}, floatBytes({-0.5f}), {-16384}},
        {"partial frame dropped", {1, 2, 22050, 16}, {1, 0, 2, 0, 3, 0}, {1, 2}},
    };
    for (const Case& c : cases) {
        plat::SegmentData out;
        std::string error;
        ASSERT_TRUE(plat::WaveFile::decode(makeWave(c.spec, c.data), out, error))
            << c.name << ": " << error;
        EXPECT_EQ(out.samples, c.expected) << c.name;
        EXPECT_EQ(out.channels, c.spec.channels) << c.name;
        EXPECT_EQ(out.sampleRate, static_cast<int>(c.spec.rate)) << c.name;
    }
}

TEST(WaveFile, RefusesWhatItCannotPlay) {
    const std::vector<uint8_t> two = {1, 0, 2, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"compressed", makeWave({2, 1, 22050, 4}, two)},
        {"three channels", makeWave({1, 3, 22050, 16}, {1, 0, 2, 0, 3, 0})},
        {"no channels", makeWave({1, 0, 22050, 16}, two)},
        {"12-bit", makeWave({1, 1, 22050, 12}, two)},
        {"block size lies", makeWave({1, 1, 22050, 16, 4}, two)},
        {"rate zero", makeWave({1, 1, 0, 16}, two)},
        {"rate absurd", makeWave({1, 1, 4000000000u, 16}, two)},
        {"no sound", makeWave({1, 1, 22050, 16}, {})},
        {"float of 16 bits", makeWave({3, 1, 22050, 16}, two)},
    };
    for (const Case& c : cases) {
        plat::SegmentData out;
        std::string error;
        EXPECT_FALSE(plat::WaveFile::decode(c.bytes, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(WaveFile, RefusesBrokenContainers) {
    const std::vector<uint8_t> good = makeWave({}, {1, 0, 2, 0});
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }},
        {"not WAVE", [](auto& b) { b[8] = 'X'; }},
        {"RIFF size past the end", [](auto& b) { b[4] = 0xff; }},
        {"chunk size past the end", [](auto& b) { b[16] = 0xff; }},
        {"cut in a chunk", [](auto& b) { b.resize(b.size() - 3); }},
        {"no fmt chunk", [](auto& b) { b[12] = 'x'; }},
        {"fmt chunk too short", [](auto& b) { b[16] = 8; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        plat::SegmentData out;
        std::string error;
        EXPECT_FALSE(plat::WaveFile::decode(bytes, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(WaveFile, EncodesWhatItDecodes) {
    plat::SegmentData sound = constantSound(0.25f, 5, 11025, 2);
    // Changing one sample to a value that is not part of the constant sound makes the sample
    // comparison meaningful.
    sound.samples[3] = -7;
    plat::SegmentData back;
    std::string error;
    ASSERT_TRUE(plat::WaveFile::decode(plat::WaveFile::encode(sound), back, error)) << error;
    EXPECT_EQ(back.samples, sound.samples);
    EXPECT_EQ(back.sampleRate, 11025);
    EXPECT_EQ(back.channels, 2);
}

TEST(SegmentFile, KeepsItsMusicalFields) {
    plat::SegmentData sound = constantSound(0.5f, 7, 22050, 2);
    sound.tempo = 116.0f;
    sound.beatsPerMeasure = 3;
    sound.defaultBoundary = plat::AudioBoundary::Measure;
    sound.noteVelocity = 90;
    // A repeat count of -1 is accepted and kept; the range test below refuses anything lower.
    sound.repeats = -1;
    sound.pathConfig = plat::AudioPathConfig{64, -300};
    plat::SegmentData back;
    std::string error;
    ASSERT_TRUE(plat::SegmentFile::decode(plat::SegmentFile::encode(sound), back, error)) << error;
    EXPECT_EQ(back.samples, sound.samples);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.tempo, 116.0f);
    EXPECT_EQ(back.beatsPerMeasure, 3);
    EXPECT_EQ(back.defaultBoundary, plat::AudioBoundary::Measure);
    EXPECT_EQ(back.noteVelocity, 90);
    EXPECT_EQ(back.repeats, -1);
    EXPECT_EQ(back.pathConfig, sound.pathConfig);
}

TEST(SegmentFile, RefusesFieldsOutOfRange) {
    // Offsets into the "segh" chunk's data, which starts at byte 20.
    constexpr size_t kHead = 20;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"version", [](auto& b) { b[kHead] = 2; }},
        {"rate", [](auto& b) { std::memset(&b[kHead + 4], 0, 4); }},
        {"channels", [](auto& b) { b[kHead + 8] = 3; }},
        {"beats per measure", [](auto& b) { b[kHead + 10] = 0; }},
        {"tempo zero", [](auto& b) { std::memset(&b[kHead + 12], 0, 4); }},
        {"tempo not a number", [](auto& b) { std::memset(&b[kHead + 12], 0xff, 4); }},
        {"boundary", [](auto& b) { b[kHead + 16] = 3; }},
        {"velocity zero", [](auto& b) { b[kHead + 17] = 0; }},
        {"velocity above 127", [](auto& b) { b[kHead + 17] = 128; }},
        {"repeats below -1",
         [](auto& b) {
             // Little-endian fe ff ff ff is -2, one below the lowest accepted repeat count. An
             // all-0xff tempo is not a number as a float.
             std::memset(&b[kHead + 20], 0xff, 4);
             b[kHead + 20] = 0xfe;
         }},
        {"header cut short", [](auto& b) { b[16] = 12; }},
        {"not a segment", [](auto& b) { b[8] = 'X'; }},
        {"no sound data",
         [](auto& b) {
             // The file is cut to just the header, and the RIFF size is rewritten to 44 − 8 = 36
             // so that the container stays consistent and only the missing sound data can cause
             // the failure.
             b.resize(kHead + 24);
             b[4] = static_cast<uint8_t>(kHead + 24 - 8);
         }},
    };
    // The undamaged file has repeats 0, so every case starts from bytes that decode successfully.
    plat::SegmentData sound = constantSound(0.5f, 4);
    sound.repeats = 0;
    const std::vector<uint8_t> good = plat::SegmentFile::encode(sound);
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        plat::SegmentData out;
        std::string error;
        EXPECT_FALSE(plat::SegmentFile::decode(bytes, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(AudioPathConfig, KeepsItsFieldsAndRefusesOthers) {
    const plat::AudioPathConfig config{32, -1200};
    plat::AudioPathConfig back;
    std::string error;
    ASSERT_TRUE(plat::AudioPathConfig::decode(config.encode(), back, error)) << error;
    EXPECT_EQ(back, config);

    // The bad configs have 0 channels, 2000 channels, a volume of 1, and a volume of -9601; each
    // must be refused.
    const plat::AudioPathConfig bad[] = {{0, 0}, {2000, 0}, {128, 1}, {128, -9601}};
    for (const auto& b : bad) {
        EXPECT_FALSE(plat::AudioPathConfig::decode(b.encode(), back, error))
            << b.performanceChannels << " " << b.volume;
    }
    std::vector<uint8_t> wrongForm = config.encode();
    // Overwriting byte 8 must make the decoder refuse the data.
    wrongForm[8] = 'W';
    EXPECT_FALSE(plat::AudioPathConfig::decode(wrongForm, back, error));
}
