#pragma once

#include <cstdint>

namespace plat {

/*
================================================================================
Random

The one process-wide pseudo-random generator. It reproduces the classic C
run-time sequence exactly (state = state * 214013 + 2531011, value = bits 16..30
of the state), so a seed reproduces a deal: seed 1 gives 41, 18467, 6334, ...
Values run from 0 to kRandomMax. It is safe to draw from several threads; the
sequence is then shared between them.

Never call the C library's rand(): its sequence differs between platforms.
================================================================================
*/
inline constexpr int kRandomMax = 32767;

void randomSeed(uint32_t seed);
int randomNext();

}  // namespace plat
