#pragma once

#include <string>

namespace plat {

// Where the audio layer's diagnostic lines go. The platform knows nothing of
// the game's log, so whoever owns the audio (the sound manager) points this at
// it; until then lines are dropped. The sink is called from whichever thread
// found the problem (init thread, window thread or the mixing thread) and must
// be safe to call from any of them.
using AudioLogSink = void (*)(const std::string& line);

void setAudioLogSink(AudioLogSink sink);
void audioLog(const std::string& line);

}  // namespace plat
