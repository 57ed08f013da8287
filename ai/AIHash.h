#pragma once

#include <cstddef>
#include <cstdint>

/*
================================================================================
Planner hashes

Every hash of the planner is Bob Jenkins' lookup2 with the initial value 24,
paired with a times-33 hash over the same bytes. Both read each byte as a
signed 8-bit value (so bytes 128 to 255 add their value minus 256): the
interned objects of one game are hashed this way on every platform, which
keeps bucket placement and test vectors reproducible.

  uint32_t primary = hashBytes(bytes, n);
  uint32_t secondary = hashBytesTimes33(bytes, n);
================================================================================
*/

// lookup2's three-word mix step.
void mixHash(uint32_t& a, uint32_t& b, uint32_t& c);

// lookup2 over signed bytes, initial value 24.
uint32_t hashBytes(const uint8_t* bytes, size_t length);

// h = h * 33 + byte over signed bytes, then h + (h >> 5).
uint32_t hashBytesTimes33(const uint8_t* bytes, size_t length);
