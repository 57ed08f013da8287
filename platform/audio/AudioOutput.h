#pragma once

namespace plat {

class AudioMixer;

/*
================================================================================
AudioOutput

Where a mixer's sound goes. open() starts pulling blocks from the mixer (on
the output's own thread) and returns false when that cannot be done; close()
stops pulling and returns only once no pull is running, so the mixer can be
destroyed right after.
================================================================================
*/
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool open(AudioMixer& mixer) = 0;
    virtual void close() = 0;
};

// The output of a machine without a sound device: nothing pulls, nothing is
// heard. Whoever wants the mix calls AudioMixer::mix() itself.
class NullAudioOutput final : public AudioOutput {
public:
    bool open(AudioMixer&) override { return false; }
    void close() override {}
};

}  // namespace plat
