#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

namespace gfx {

class Texture;
class VertexBuffer;
class IndexBuffer;

/*
================================================================================
DeviceState

Everything a draw depends on, shadowed by the device: the render and stage
states, the bound textures and buffers, transforms, material, lights, the
vertex layout, the viewport and the shader constants. DeviceMask names a
subset of it (what a recorded state block holds). Resource pointers do not
own; the device clears them when the resource is destroyed.
================================================================================
*/
struct DeviceState {
    uint32_t renderStates[static_cast<int>(RenderState::Count)] = {};
    uint32_t stageStates[kMaxTextureStages][static_cast<int>(StageState::Count)] = {};
    Texture* textures[kMaxTextureStages] = {};
    Matrix transforms[3];
    Material material;
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    uint32_t vertexFormat = 0;
    VertexBuffer* streamSource = nullptr;
    uint32_t streamStride = 0;
    IndexBuffer* indices = nullptr;
    uint32_t baseVertexIndex = 0;
    Viewport viewport;
    float shaderConstants[kMaxShaderConstants][4] = {};

    uint32_t get(RenderState s) const { return renderStates[static_cast<int>(s)]; }
    float getFloat(RenderState s) const;
    uint32_t get(uint32_t stage, StageState s) const {
        return stageStates[stage][static_cast<int>(s)];
    }

    // The state of a freshly created or reset device.
    static DeviceState defaults(bool depthBuffer, const Viewport& viewport);
};

struct DeviceMask {
    bool renderStates[static_cast<int>(RenderState::Count)] = {};
    bool stageStates[kMaxTextureStages][static_cast<int>(StageState::Count)] = {};
    bool textures[kMaxTextureStages] = {};
    bool transforms[3] = {};
    bool material = false;
    bool lights[kMaxLights] = {};
    bool lightEnabled[kMaxLights] = {};
    bool vertexFormat = false;
    bool streamSource = false;
    bool indices = false;
    bool viewport = false;
    bool shaderConstants[kMaxShaderConstants] = {};

    static DeviceMask all();
};

// Copies the masked parts of `from` into `to`.
void copyMasked(const DeviceState& from, DeviceState& to, const DeviceMask& mask);

}  // namespace gfx
