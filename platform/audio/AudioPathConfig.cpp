/*
 * Reads and writes an audio path configuration in two forms: a whole RIFF file of form TTAP, or
 * the bare apth chunk of two 32-bit fields, channel count then volume. decode() checks the form
 * and finds the chunk, then hands its bytes to decodeChunk(). That fills out only when both fields
 * pass their range checks.
 */
#include "platform/audio/AudioPathConfig.h"

#include "platform/audio/RiffFile.h"

namespace plat {

bool AudioPathConfig::decodeChunk(std::span<const uint8_t> data, AudioPathConfig& out,
                                  std::string& error) {
    ByteCursor in(data);
    const uint32_t channels = in.u32();
    const int32_t volume = in.i32();
    // One check after both reads is enough, because a short read sets failed and out stays
    // untouched.
    if (in.failed) {
        error = "audio path chunk too short";
        return false;
    }
    if (channels < 1 || channels > kMaxPerformanceChannels) {
        error = "audio path channel count out of range";
        return false;
    }
    if (volume < kSilentVolume || volume > 0) {
        error = "audio path volume out of range";
        return false;
    }
    out.performanceChannels = static_cast<int>(channels);
    out.volume = volume;
    return true;
}

std::vector<uint8_t> AudioPathConfig::encodeChunk() const {
    ByteSink out;
    out.u32(static_cast<uint32_t>(performanceChannels));
    out.i32(volume);
    return out.bytes;
}

bool AudioPathConfig::decode(std::span<const uint8_t> bytes, AudioPathConfig& out,
                             std::string& error) {
    RiffFile riff;
    if (!riff.parse(bytes, error)) {
        return false;
    }
    if (riff.form != "TTAP") {
        error = "not an audio path configuration";
        return false;
    }
    // Other chunks may be present; the first apth chunk is used.
    const RiffChunk* chunk = riff.find("apth");
    if (!chunk) {
        error = "audio path configuration has no apth chunk";
        return false;
    }
    return decodeChunk(chunk->data, out, error);
}

std::vector<uint8_t> AudioPathConfig::encode() const {
    RiffWriter riff("TTAP");
    riff.addChunk("apth", encodeChunk());
    return riff.finish();
}

}  // namespace plat
