#pragma once

#include <cstdint>

// Where things lie on the table, in world units: y points up and the table
// lies in the x-z plane. The seats of players 1, 2 and 3 sit in a row along
// x (seat 0, the local player, at x = 0); each seat's player box lies on the
// table surface in front of it.
namespace table {

inline constexpr int32_t kSeatCount = 4;
inline constexpr float kSeatX[kSeatCount] = {0.0f, -487.0f, -347.0f, -207.0f};
inline constexpr float kSurfaceHeight = 4.1f;
inline constexpr float kPlayerBoxHalfWidth = 62.5f;
inline constexpr float kPlayerBoxNearZ = 155.0f;
inline constexpr float kPlayerBoxFarZ = 365.0f;
inline constexpr float kPlayerBoxCentreZ = 260.0f;
// How high a player zone reaches above the surface.
inline constexpr float kPlayerZoneHeight = 5.0f;

inline bool isSeat(int32_t seat) {
    return seat >= 0 && seat < kSeatCount;
}

}  // namespace table
