/*
 * Reads and writes music segments. decode() parses the RIFF container, reads the segh header
 * through a ByteCursor and converts the pcm chunk to 16-bit samples. It then takes an optional
 * apth configuration and lets SegmentData::validate() judge the whole. encode() writes the same
 * fields in the same order, so the two must change together.
 */
#include "platform/audio/SegmentFile.h"

#include "platform/audio/RiffFile.h"

namespace plat {

bool SegmentFile::decode(std::span<const uint8_t> bytes, SegmentData& out, std::string& error) {
    RiffFile riff;
    if (!riff.parse(bytes, error)) {
        return false;
    }
    if (riff.form != "TTSG") {
        error = "not a music segment";
        return false;
    }
    const RiffChunk* head = riff.find("segh");
    const RiffChunk* pcm = riff.find("pcm ");
    if (!head || !pcm) {
        error = "segment without segh or pcm chunk";
        return false;
    }
    ByteCursor in(head->data);
    const uint32_t version = in.u32();
    const uint32_t rate = in.u32();
    const uint16_t channels = in.u16();
    const uint16_t beats = in.u16();
    const float tempo = in.f32();
    const uint8_t boundary = in.u8();
    const uint8_t velocity = in.u8();
    in.u16();  // reserved
    const int32_t repeats = in.i32();
    // One check covers every read above: on a short header the cursor returns 0 and sets failed,
    // so no partial field is used.
    if (in.failed) {
        error = "segment header too short";
        return false;
    }
    if (version != kVersion) {
        error = "unknown segment version";
        return false;
    }
    if (boundary > static_cast<uint8_t>(AudioBoundary::Measure)) {
        error = "unknown start boundary";
        return false;
    }
    SegmentData sound;
    // Rates above kMaxSampleRate become 0 instead of being narrowed, so the int conversion only
    // ever sees values up to that limit.
    sound.sampleRate =
        rate > static_cast<uint32_t>(SegmentData::kMaxSampleRate) ? 0 : static_cast<int>(rate);
    sound.channels = channels;
    sound.beatsPerMeasure = beats;
    sound.tempo = tempo;
    sound.defaultBoundary = static_cast<AudioBoundary>(boundary);
    sound.noteVelocity = velocity;
    sound.repeats = repeats;
    if (pcm->data.size() % 2 != 0) {
        error = "segment sample data has an odd length";
        return false;
    }
    sound.samples.resize(pcm->data.size() / 2);
    const uint8_t* p = pcm->data.data();
    for (int16_t& s : sound.samples) {
        // Little-endian: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF give 0xFFFF, which the cast
        // turns into -1.
        s = static_cast<int16_t>(p[0] | p[1] << 8);
        p += 2;
    }
    if (const RiffChunk* path = riff.find("apth")) {
        AudioPathConfig config;
        // A bad path chunk refuses the whole segment, keeping decodeChunk's own error text.
        if (!AudioPathConfig::decodeChunk(path->data, config, error)) {
            return false;
        }
        sound.pathConfig = config;
    }
    error = sound.validate();
    if (!error.empty()) {
        return false;
    }
    // out is written only here, so a refused file leaves the caller's segment as it was.
    out = std::move(sound);
    return true;
}

std::vector<uint8_t> SegmentFile::encode(const SegmentData& sound) {
    ByteSink head;
    head.u32(kVersion);
    head.u32(static_cast<uint32_t>(sound.sampleRate));
    head.u16(static_cast<uint16_t>(sound.channels));
    head.u16(static_cast<uint16_t>(sound.beatsPerMeasure));
    head.f32(sound.tempo);
    head.u8(static_cast<uint8_t>(sound.defaultBoundary));
    head.u8(static_cast<uint8_t>(sound.noteVelocity));
    // The reserved field, which decode() reads and skips.
    head.u16(0);
    head.i32(sound.repeats);
    ByteSink pcm;
    pcm.bytes.reserve(sound.samples.size() * 2);
    for (int16_t s : sound.samples) {
        pcm.u16(static_cast<uint16_t>(s));
    }
    RiffWriter riff("TTSG");
    riff.addChunk("segh", head.bytes);
    riff.addChunk("pcm ", pcm.bytes);
    if (sound.pathConfig) {
        riff.addChunk("apth", sound.pathConfig->encodeChunk());
    }
    return riff.finish();
}

}  // namespace plat
