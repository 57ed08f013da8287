/*
 * Decodes RIFF WAVE files into 16-bit SegmentData and writes them back as 16-bit PCM. decode()
 * finds the fmt and data chunks through RiffFile and reads the format with a ByteCursor, taking
 * the sub-format's code from the extensible layout. It checks encoding, channel count and block
 * size, converts each sample with readSample, then lets SegmentData::validate() judge the result.
 */
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/RiffFile.h"

namespace plat {

namespace {
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;

// Keeps the top 16 bits of each integer sample: 24-bit bytes 0x11 0x22 0x33 give 0x3322, and
// 32-bit keeps bytes 2 and 3. Eight-bit data is unsigned around 128, so 0x80 gives 0 and 0xFF
// gives 127 << 8 = 32512. Floats are clamped to -1..1 and scaled by 32767; NaN and infinities give
// 0.
int16_t readSample(const uint8_t* p, uint16_t format, uint16_t bits) {
    if (format == kFormatFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        if (!std::isfinite(f)) {
            return 0;
        }
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
        case 8:
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(p[0] | p[1] << 8);
        case 24:
            return static_cast<int16_t>(p[1] | p[2] << 8);
        default:
            return static_cast<int16_t>(p[2] | p[3] << 8);
    }
}
}  // namespace

bool WaveFile::decode(std::span<const uint8_t> bytes, SegmentData& out, std::string& error) {
    RiffFile riff;
    if (!riff.parse(bytes, error)) {
        return false;
    }
    if (riff.form != "WAVE") {
        error = "not a WAVE file";
        return false;
    }
    const RiffChunk* fmt = riff.find("fmt ");
    const RiffChunk* data = riff.find("data");
    if (!fmt || !data) {
        error = "WAVE file without fmt or data chunk";
        return false;
    }
    ByteCursor in(fmt->data);
    uint16_t format = in.u16();
    const uint16_t channels = in.u16();
    const uint32_t rate = in.u32();
    in.u32();  // bytes per second: derived, not trusted
    const uint16_t blockAlign = in.u16();
    const uint16_t bits = in.u16();
    if (in.failed) {
        error = "fmt chunk too short";
        return false;
    }
    // The first two bytes of the sub-format are taken as the format code checked below, as in the
    // plain layout.
    if (format == kFormatExtensible) {
        const uint16_t extraSize = in.u16();
        in.u16();  // valid bits per sample
        in.u32();  // speaker mask
        const uint16_t subFormat = in.u16();
        if (in.failed || extraSize < 22) {
            error = "extensible fmt chunk too short";
            return false;
        }
        format = subFormat;
    }
    const bool integerPcm =
        format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatPcm = format == kFormatFloat && bits == 32;
    if (!integerPcm && !floatPcm) {
        error = "unsupported WAVE encoding";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "only mono and stereo WAVE files are played";
        return false;
    }
    // Each frame must be exactly channels × bytes per sample; this also keeps blockAlign at least
    // 1 for the division below. Stereo 24-bit needs 6.
    if (blockAlign != channels * (bits / 8)) {
        error = "WAVE block size does not match its format";
        return false;
    }
    // Integer division drops a trailing partial frame: 601 data bytes at a block size of 6 give
    // 100 frames and leave one byte unread.
    const size_t frames = data->data.size() / blockAlign;
    SegmentData sound;
    sound.sampleRate =
        rate > static_cast<uint32_t>(SegmentData::kMaxSampleRate) ? 0 : static_cast<int>(rate);
    sound.channels = channels;
    sound.samples.resize(frames * channels);
    const size_t bytesPerSample = bits / 8;
    const uint8_t* p = data->data.data();
    // The loop reads frames × channels samples of bits / 8 bytes each, which stays within the data
    // chunk.
    for (size_t i = 0; i < sound.samples.size(); ++i, p += bytesPerSample) {
        sound.samples[i] = readSample(p, format, bits);
    }
    error = sound.validate();
    if (!error.empty()) {
        return false;
    }
    out = std::move(sound);
    return true;
}

std::vector<uint8_t> WaveFile::encode(const SegmentData& sound) {
    ByteSink fmt;
    fmt.u16(kFormatPcm);
    fmt.u16(static_cast<uint16_t>(sound.channels));
    fmt.u32(static_cast<uint32_t>(sound.sampleRate));
    // Bytes per second and block size follow from 16-bit samples: 44100 Hz stereo gives 176400 and
    // 4.
    fmt.u32(static_cast<uint32_t>(sound.sampleRate * sound.channels * 2));
    fmt.u16(static_cast<uint16_t>(sound.channels * 2));
    fmt.u16(16);
    ByteSink pcm;
    pcm.bytes.reserve(sound.samples.size() * 2);
    for (int16_t s : sound.samples) {
        pcm.u16(static_cast<uint16_t>(s));
    }
    RiffWriter riff("WAVE");
    riff.addChunk("fmt ", fmt.bytes);
    riff.addChunk("data", pcm.bytes);
    return riff.finish();
}

}  // namespace plat
