#pragma once

#include <memory>

#include "engine/SoundTypes.h"

/*
================================================================================
VelocityScaleTool

Plays the notes of one sound softer or harder than they were written: each
note's velocity becomes the integer part of the sound's current velocity
factor times the velocity (factor 0.75: velocity 100 becomes 75). The factor
is read at the moment a note sounds, so a change reaches a segment that is
already playing. The sound manager attaches the tool to a segment as its
velocity hook; the mixer calls it on its own thread.
================================================================================
*/
class VelocityScaleTool {
public:
    VelocityScaleTool(std::shared_ptr<const VelocityFactors> factors, int soundIndex);

    // The velocity a note of `velocity` is played at, within 0..127.
    int processNote(int velocity) const;
    int getSoundIndex() const { return soundIndex; }

private:
    const std::shared_ptr<const VelocityFactors> factors;
    const int soundIndex;
};
