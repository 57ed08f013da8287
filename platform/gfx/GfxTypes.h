#pragma once

#include <cstdint>

#include "platform/gfx/GfxMath.h"

namespace gfx {

/*
================================================================================
The vocabulary of the render device: states, formats and records. Values are
our own; code names them, never their numbers. Colours are 32-bit ARGB
(0xAARRGGBB), as the game writes them.
================================================================================
*/

// Render states. Each holds a 32-bit value: an enum below, a bool (0/1), a
// colour, or a float's bit pattern (point sizes and scales: use
// RenderDevice::setRenderStateFloat).
enum class RenderState : uint8_t {
    DepthTest,           // bool, default on when the device has a depth buffer
    DepthWrite,          // bool, default on
    DepthFunc,           // Compare, default LessEqual
    AlphaBlend,          // bool, default off
    SrcBlend,            // Blend, default One
    DestBlend,           // Blend, default Zero
    AlphaTest,           // bool, default off
    AlphaRef,            // 0..255, default 0
    AlphaFunc,           // Compare, default Always
    CullMode,            // Cull, default CounterClockwise
    ShadeMode,           // Shade, default Gouraud
    FillMode,            // Fill, default Solid
    Lighting,            // bool, default on
    Ambient,             // colour, default 0
    SpecularEnable,      // bool, default off
    NormalizeNormals,    // bool, default off
    ColorVertex,         // bool, default on: a lit vertex's diffuse colour replaces the material's
    FogEnable,           // bool, default off (fog itself is not drawn)
    StencilEnable,       // bool, default off
    StencilFunc,         // Compare, default Always
    StencilRef,          // default 0
    StencilMask,         // default 0xFFFFFFFF
    StencilWriteMask,    // default 0xFFFFFFFF
    StencilFail,         // StencilOp, default Keep
    StencilDepthFail,    // StencilOp, default Keep
    StencilPass,         // StencilOp, default Keep
    PointSpriteEnable,   // bool, default off
    PointScaleEnable,    // bool, default off
    PointSize,           // float, default 1
    PointSizeMin,        // float, default 0
    PointSizeMax,        // float, default 64
    PointScaleA,         // float, default 1
    PointScaleB,         // float, default 0
    PointScaleC,         // float, default 0
    Clipping,            // bool, default on (kept; drawing always clips)
    EdgeAntialias,       // bool, default off (kept; no effect)
    ClipPlaneEnable,     // mask, default 0 (kept; no user clip planes)
    VertexBlend,         // default 0 (kept; skinning runs on the processor)
    IndexedVertexBlend,  // bool, default off (kept)
    Count
};

enum class Blend : uint32_t {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor
};

enum class Compare : uint32_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};

// Which faces are culled, by their winding as seen on screen.
enum class Cull : uint32_t { None, Clockwise, CounterClockwise };
enum class Shade : uint32_t { Flat, Gouraud };
enum class Fill : uint32_t { Point, Wireframe, Solid };
// Incr and Decr wrap around; the Sat forms clamp.
enum class StencilOp : uint32_t { Keep, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };

// Per-stage texture states.
enum class StageState : uint8_t {
    ColorOp,                // TexOp; stage 0 default Modulate, others Disable
    ColorArg1,              // TexArg, default Texture
    ColorArg2,              // TexArg, default Current
    AlphaOp,                // TexOp; stage 0 default SelectArg1, others Disable
    AlphaArg1,              // TexArg, default Texture
    AlphaArg2,              // TexArg, default Current
    MinFilter,              // TexFilter, default Point
    MagFilter,              // TexFilter, default Point
    MipFilter,              // TexFilter, default None
    AddressU,               // TexAddress, default Wrap
    AddressV,               // TexAddress, default Wrap
    TexCoordIndex,          // default: the stage's number (only set 0 exists)
    TextureTransformFlags,  // default 0 (kept; no texture transforms)
    Count
};

enum class TexOp : uint32_t {
    Disable,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add
};
// Current is the previous stage's result (the diffuse colour at stage 0).
enum class TexArg : uint32_t { Diffuse, Current, Texture };
// None and Point sample the nearest texel; Linear and Anisotropic filter.
enum class TexFilter : uint32_t { None, Point, Linear, Anisotropic };
enum class TexAddress : uint32_t { Wrap, Clamp, Mirror };

enum class Primitive : uint32_t {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan
};

enum class TransformKind : uint32_t { World, View, Projection };

// Vertex layouts, as flags; a vertex holds the present parts in this order.
namespace vf {
inline constexpr uint32_t kXyz = 0x1;      // 3 floats, transformed by world, view, projection
inline constexpr uint32_t kXyzRhw = 0x2;   // 4 floats: window pixels, depth, 1/w; not lit
inline constexpr uint32_t kNormal = 0x4;   // 3 floats
inline constexpr uint32_t kDiffuse = 0x8;  // ARGB colour
inline constexpr uint32_t kTex1 = 0x10;    // one (u, v) pair
}  // namespace vf

// Bytes per vertex of a layout; 0 for a layout without position or with both.
uint32_t vertexSize(uint32_t format);
bool isValidVertexFormat(uint32_t format);

enum class PixelFormat : uint32_t {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    D16,
    D15S1,
    D24X8,
    D24S8,
    D24X4S4,
    D32
};
uint32_t bytesPerPixel(PixelFormat format);

// Where a resource lives. Default-pool resources do not survive a device
// reset: they must be released before RenderDevice::reset succeeds.
enum class Pool : uint32_t { Default, Managed, SystemMemory };

namespace usage {
inline constexpr uint32_t kWriteOnly = 0x1;
inline constexpr uint32_t kDynamic = 0x2;
inline constexpr uint32_t kPoints = 0x4;
}  // namespace usage

namespace lock {
inline constexpr uint32_t kReadOnly = 0x1;
// The caller overwrites everything it needs: old contents may be dropped.
inline constexpr uint32_t kDiscard = 0x2;
// The caller promises not to touch vertices a queued draw still reads.
inline constexpr uint32_t kNoOverwrite = 0x4;
}  // namespace lock

namespace clear {
inline constexpr uint32_t kTarget = 0x1;
inline constexpr uint32_t kDepth = 0x2;
inline constexpr uint32_t kStencil = 0x4;
}  // namespace clear

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
};

enum class LightType : uint32_t { Point, Spot, Directional };

// Positions and directions are in world space. A point light reaches `range`
// units, attenuated by 1 / (attenuation0 + attenuation1·d + attenuation2·d²).
struct Light {
    LightType type = LightType::Point;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vec3 position;
    Vec3 direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
};

// In back-buffer pixels, top left origin; depth range minZ..maxZ.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct PresentParams {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    PixelFormat backBufferFormat = PixelFormat::X8R8G8B8;
    bool windowed = true;
    bool autoDepthStencil = false;
    PixelFormat depthStencilFormat = PixelFormat::Unknown;
};

struct SurfaceDesc {
    PixelFormat format = PixelFormat::Unknown;
    uint32_t width = 0, height = 0;
};

struct DeviceCaps {
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    bool textureAlpha = true;
    uint32_t vertexShaderVersionMajor = 1;
    uint32_t vertexShaderVersionMinor = 1;
    bool canRenderWindowed = true;
    uint32_t maxActiveLights = 8;
    float maxPointSize = 64;
    uint32_t maxStreams = 1;
};

enum class DeviceStatus : uint32_t {
    Ok,
    Lost,     // the display is gone; draw nothing and try again later
    NotReset  // the display is back; reset() before drawing
};

inline constexpr int kMaxTextureStages = 2;
inline constexpr int kMaxLights = 8;
inline constexpr int kMaxShaderConstants = 96;

}  // namespace gfx
