#pragma once

namespace gfx {
class RenderDevice;
}

/*
================================================================================
CharacterPreview

The animated 3D character the options panel shows beside its character
choice. The panel only places it, picks the model and the animation state,
and forwards the device cycle, the frame time and the drawing; the creator
hands in the real character object (or none, and the panel shows no
preview).
================================================================================
*/
class CharacterPreview {
public:
    virtual ~CharacterPreview() = default;

    virtual void initDeviceObjects(gfx::RenderDevice* device) = 0;
    virtual void restoreDeviceObjects(gfx::RenderDevice* device) = 0;
    virtual void invalidateDeviceObjects() = 0;
    virtual void deleteDeviceObjects() = 0;
    // Model type 1 lizard, 2 guitar girl, 3 surfer, 4 skater cat; scale 0.4,
    // at rest, at (x, y, z) in the scene, off the table's height.
    virtual void place(int modelType, float x, float y, float z) = 0;
    virtual void setState(int state) = 0;
    virtual void update(float seconds) = 0;
    virtual void render(gfx::RenderDevice& device) = 0;
    // Gives the model back to the pool while the panel is hidden.
    virtual void releaseModel() = 0;
};
