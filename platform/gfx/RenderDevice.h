#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/IndexBuffer.h"
#include "platform/gfx/StateBlock.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/VertexBuffer.h"

namespace gfx {

// Vertices a primitive count takes.
uint32_t verticesForPrimitives(Primitive primitive, uint32_t primitiveCount);

/*
================================================================================
RenderDevice

The game's drawing device: the calls the engine makes of a Direct3D 8 device,
with our names. The device shadows every state, so a getter returns what was
set and a state block is a snapshot; a backend turns the shadow into drawing
only when something is drawn. Two backends exist:
GlRenderDevice (OpenGL on the window thread) and RecordingDevice (keeps the
calls and the vertices of every draw, for tests).

Threads: every call may come from any thread and is serialised by one
re-entrant lock (the init thread sets states and builds resources while the
window thread draws). Draws, clears, present, reset and reading the back
buffer need the backend's own thread (the GL context's) and fail elsewhere.

Failures return false (or null) and write a log line; nothing throws.

A frame:
  if (device.testCooperativeLevel() == DeviceStatus::NotReset) device.reset(params);
  device.clear(clear::kTarget | clear::kDepth, 0xFF377A25, 1.0f, 0);
  device.beginScene();
  device.setStreamSource(0, cardQuad.get(), 32);
  device.setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
  device.drawPrimitive(Primitive::TriangleStrip, 0, 2);
  device.endScene();
  device.present();
================================================================================
*/
class RenderDevice {
public:
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // --- States ---------------------------------------------------------------
    void setRenderState(RenderState state, uint32_t value);
    template <class E>
    requires std::is_enum_v<E>
    void setRenderState(RenderState state, E value) {
        setRenderState(state, static_cast<uint32_t>(value));
    }
    void setRenderStateFloat(RenderState state, float value);
    uint32_t renderState(RenderState state) const;

    // Stages 0 and 1; false for another stage.
    bool setTextureStageState(uint32_t stage, StageState state, uint32_t value);
    template <class E>
    requires std::is_enum_v<E>
    bool setTextureStageState(uint32_t stage, StageState state, E value) {
        return setTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    uint32_t textureStageState(uint32_t stage, StageState state) const;
    // Null: the stage samples opaque white.
    bool setTexture(uint32_t stage, Texture* texture);
    Texture* texture(uint32_t stage) const;

    void setTransform(TransformKind kind, const Matrix& matrix);
    Matrix transform(TransformKind kind) const;
    void setMaterial(const Material& material);
    Material material() const;
    bool setLight(uint32_t index, const Light& light);
    bool light(uint32_t index, Light& out) const;
    bool lightEnable(uint32_t index, bool enable);
    bool isLightEnabled(uint32_t index) const;

    // The layout of the vertices drawn next (vf flags).
    bool setVertexFormat(uint32_t format);
    uint32_t vertexFormat() const;
    // Only stream 0 exists.
    bool setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride);
    bool setIndices(IndexBuffer* indices, uint32_t baseVertexIndex);
    bool setViewport(const Viewport& viewport);
    Viewport viewport() const;
    // Four floats per register; kept for vertex programs (none run here).
    bool setVertexShaderConstant(uint32_t firstRegister, const float* data, uint32_t registerCount);

    // A copy of the whole shadow (tests and tools).
    DeviceState state() const;

    // --- State blocks -----------------------------------------------------------
    std::unique_ptr<StateBlock> createStateBlock();
    bool beginStateBlock();
    std::unique_ptr<StateBlock> endStateBlock();
    void captureStateBlock(StateBlock& block);
    void applyStateBlock(const StateBlock& block);

    // --- Drawing -----------------------------------------------------------------
    bool beginScene();
    bool endScene();
    // Clears the viewport's rectangle of the chosen buffers (clear flags).
    bool clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    // From the stream source.
    bool drawPrimitive(Primitive primitive, uint32_t startVertex, uint32_t primitiveCount);
    // From the stream source through the index buffer; indices are relative to
    // the base vertex index, minIndex..minIndex + vertexCount - 1.
    bool drawIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount);
    // From the caller's memory; clears the stream source, as Direct3D 8 does.
    bool drawPrimitiveUp(Primitive primitive, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride);
    bool present();

    // --- Device life ----------------------------------------------------------------
    DeviceStatus testCooperativeLevel() const;
    // The window system took the display away (true) or gave it back (false):
    // while lost, draws do nothing and present fails; once back the device
    // reports NotReset until reset().
    void setDisplayLost(bool lost);
    // New back-buffer size; every state returns to its default. Refused (false)
    // while default-pool resources exist.
    bool reset(const PresentParams& params);

    // --- Resources (any thread) ------------------------------------------------------
    std::unique_ptr<VertexBuffer> createVertexBuffer(uint32_t length, uint32_t usage,
                                                     uint32_t format, Pool pool);
    std::unique_ptr<IndexBuffer> createIndexBuffer(uint32_t length, uint32_t usage, Pool pool);
    // A8R8G8B8, X8R8G8B8 or A4R4G4B4 with `levels` mip levels; 0 (or more
    // than the size allows) gives the full chain down to 1 x 1.
    std::unique_ptr<Texture> createTexture(uint32_t width, uint32_t height, uint32_t levels,
                                           uint32_t usage, PixelFormat format, Pool pool);

    // --- Information ------------------------------------------------------------------
    const DeviceCaps& caps() const { return deviceCaps; }
    uint32_t availableTextureMemory() const;
    SurfaceDesc backBufferDesc() const;
    PresentParams presentParams() const;
    // The back buffer as it is now (what present would show).
    bool readBackBuffer(Image& out);

protected:
    RenderDevice(const PresentParams& params, const DeviceCaps& caps);

    // What a backend draws: the state and the vertices (from a buffer or the
    // caller's memory) of one draw call.
    struct DrawCall {
        DrawCall(Primitive p, uint32_t count)
            : primitive(p), primitiveCount(count), vertexCount(verticesForPrimitives(p, count)) {}

        Primitive primitive = Primitive::TriangleList;
        uint32_t primitiveCount = 0;
        uint32_t vertexCount = 0;  // vertices read (indexed: elements)
        uint32_t startVertex = 0;  // first vertex in the buffer (non-indexed)
        const void* userVertices = nullptr;
        uint32_t userStride = 0;
        bool indexed = false;
        uint32_t minIndex = 0, indexedVertexCount = 0, startIndex = 0;
    };

    virtual bool backendClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual bool backendDraw(const DrawCall& call) = 0;
    virtual bool backendPresent() = 0;
    virtual bool backendReset(const PresentParams& params) = 0;
    virtual bool backendReadBackBuffer(Image& out) = 0;
    // A resource is going away: drop every cached reference to it.
    virtual void backendForget(const GpuResource* resource) { (void)resource; }
    // True on the thread that may draw.
    virtual bool onDrawingThread() const = 0;

    mutable std::recursive_mutex deviceLock;
    DeviceState current;
    PresentParams params;
    DeviceCaps deviceCaps;
    std::shared_ptr<ResourceTracker> tracker;
    std::shared_ptr<StateBlockRegistry> blocks;
    uint64_t textureBytes = 0;

private:
    DeviceState& target();  // the recorded block while recording, else `current`
    bool submitDraw(const char* caller, const DrawCall& call, bool fromCallerMemory);
    bool validateDraw(const DrawCall& call);
    void forgetResource(const GpuResource* resource);

    bool recording = false;
    DeviceState recordedValues;
    DeviceMask recordedMask;
    bool inScene = false;
    bool displayLost = false;
    bool needsReset = false;
};

}  // namespace gfx
