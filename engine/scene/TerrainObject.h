#pragma once

#include <cstdint>

#include "engine/scene/SceneObject.h"

enum TableMode : int32_t {
    eTableNormal = 0,
    eTableSpeedFrog = 1,
};

/*
================================================================================
TerrainObject

The table model and, over it, the player box of the seat under the pointer.
The client game places it at (0, -1, 0), then initTerrain() raises it half a
unit and scales it by 4.5; it picks the table with setMode() (Speed Frog or
not) and sets `hoverSeat` from the seat under the pointer each frame.

render() draws the table in plain white under a grey ambient light
(0xFFAAAAAA) with alpha blending and an alpha test (reference 8, pass when
greater or equal), sets the ambient back to 0, then the hovered seat's box
(blue for seat 1, yellow for 2, green otherwise) as the resource manager's
125 × 210 quad at (seat x, 4.1, 260). The alpha test is left on.

The Speed Frog table has one file name, kSpeedFrogMeshName: whoever preloads
it (the client game) uses the same constant, since names compare with letter
case and another spelling would load a second copy.

  terrain.setPosition(0, -1, 0);
  terrain.initTerrain();
  terrain.setMode(gameType == 4 ? eTableSpeedFrog : eTableNormal);
  terrain.restoreDeviceObjects();
  ...each frame: terrain.hoverSeat = seatUnderPointer; terrain.render(device);
================================================================================
*/
class TerrainObject : public SceneObject {
public:
    static constexpr const char16_t* kNormalMeshName = u"terrain.x";
    static constexpr const char16_t* kSpeedFrogMeshName = u"TerrainSF.x";
    static constexpr float kScale = 4.5f;
    static constexpr uint32_t kAmbient = 0xFFAAAAAAu;
    static constexpr uint32_t kAlphaReference = 8;

    void render(gfx::RenderDevice* renderDevice) override;
    // The table mesh by `tableMeshName`, its box, and the three player box
    // textures.
    int restoreDeviceObjects() override;
    // Normal table, scale 4.5, white own material, half a unit higher, no
    // hovered seat.
    virtual void initTerrain();
    // Reloads the mesh only when the table's file name changes.
    void setMode(int32_t mode);

    int32_t tableMode = eTableNormal;
    TString tableMeshName;
    int32_t hoverSeat = -1;                      // 1..3; -1 for none
    int32_t playerBoxTexture[3] = {-1, -1, -1};  // blue, yellow, green
};
