/*
 * Builds the default device state, the all-selecting mask, and the masked copy between two states.
 * Float render states are kept as raw bit patterns in the same uint32_t array as the others:
 * floatBits writes them and getFloat reads them back. defaults() starts from a fresh DeviceState's
 * zeroed arrays and null pointers and sets only the states listed. copyMasked then moves just the
 * parts a DeviceMask selects.
 */
#include "platform/gfx/DeviceState.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace gfx {

namespace {

// memcpy copies the bits without a numeric conversion, so 1.0f is stored as its bit pattern, not
// as 1.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Turns an enum into the uint32_t value stored in the state arrays.
template <class E>
uint32_t v(E e) {
    return static_cast<uint32_t>(e);
}

}  // namespace

// Reverses floatBits, so PointSize as set by defaults() reads back as 1.0f.
float DeviceState::getFloat(RenderState s) const {
    float f;
    const uint32_t u = get(s);
    std::memcpy(&f, &u, sizeof f);
    return f;
}

DeviceState DeviceState::defaults(bool depthBuffer, const Viewport& viewport) {
    DeviceState d;
    // Render states not set below stay 0 from the zero-initialised array. Depth testing is on only
    // when the device has a depth buffer, and the point-size states go in as float bit patterns.
    auto set = [&d](RenderState s, uint32_t value) { d.renderStates[static_cast<int>(s)] = value; };
    set(RenderState::DepthTest, depthBuffer ? 1 : 0);
    set(RenderState::DepthWrite, 1);
    set(RenderState::DepthFunc, v(Compare::LessEqual));
    set(RenderState::AlphaBlend, 0);
    set(RenderState::SrcBlend, v(Blend::One));
    set(RenderState::DestBlend, v(Blend::Zero));
    set(RenderState::AlphaTest, 0);
    set(RenderState::AlphaRef, 0);
    set(RenderState::AlphaFunc, v(Compare::Always));
    set(RenderState::CullMode, v(Cull::CounterClockwise));
    set(RenderState::ShadeMode, v(Shade::Gouraud));
    set(RenderState::FillMode, v(Fill::Solid));
    set(RenderState::Lighting, 1);
    set(RenderState::Ambient, 0);
    set(RenderState::SpecularEnable, 0);
    set(RenderState::NormalizeNormals, 0);
    set(RenderState::ColorVertex, 1);
    set(RenderState::FogEnable, 0);
    set(RenderState::StencilEnable, 0);
    set(RenderState::StencilFunc, v(Compare::Always));
    set(RenderState::StencilRef, 0);
    set(RenderState::StencilMask, 0xFFFFFFFFu);
    set(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    set(RenderState::StencilFail, v(StencilOp::Keep));
    set(RenderState::StencilDepthFail, v(StencilOp::Keep));
    set(RenderState::StencilPass, v(StencilOp::Keep));
    set(RenderState::PointSpriteEnable, 0);
    set(RenderState::PointScaleEnable, 0);
    set(RenderState::PointSize, floatBits(1.0f));
    set(RenderState::PointSizeMin, floatBits(0.0f));
    set(RenderState::PointSizeMax, floatBits(64.0f));
    set(RenderState::PointScaleA, floatBits(1.0f));
    set(RenderState::PointScaleB, floatBits(0.0f));
    set(RenderState::PointScaleC, floatBits(0.0f));
    set(RenderState::Clipping, 1);
    set(RenderState::EdgeAntialias, 0);
    set(RenderState::ClipPlaneEnable, 0);
    set(RenderState::VertexBlend, 0);
    set(RenderState::IndexedVertexBlend, 0);
    // Stage 0 modulates the texture with the incoming colour and takes alpha from the texture
    // alone; every later stage starts with both operations disabled.
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        auto st = [&d, stage](StageState s, uint32_t value) {
            d.stageStates[stage][static_cast<int>(s)] = value;
        };
        st(StageState::ColorOp, v(stage == 0 ? TexOp::Modulate : TexOp::Disable));
        st(StageState::ColorArg1, v(TexArg::Texture));
        st(StageState::ColorArg2, v(TexArg::Current));
        st(StageState::AlphaOp, v(stage == 0 ? TexOp::SelectArg1 : TexOp::Disable));
        st(StageState::AlphaArg1, v(TexArg::Texture));
        st(StageState::AlphaArg2, v(TexArg::Current));
        st(StageState::MinFilter, v(TexFilter::Point));
        st(StageState::MagFilter, v(TexFilter::Point));
        st(StageState::MipFilter, v(TexFilter::None));
        st(StageState::AddressU, v(TexAddress::Wrap));
        st(StageState::AddressV, v(TexAddress::Wrap));
        // By default each stage reads its own coordinate set, so stage 1 uses set 1.
        st(StageState::TexCoordIndex, static_cast<uint32_t>(stage));
        st(StageState::TextureTransformFlags, 0);
    }
    // Textures, stream source and index buffer stay null and every light stays disabled; only the
    // viewport comes from the caller.
    d.viewport = viewport;
    return d;
}

// Selects every part of the state, so copyMasked with this mask copies the whole DeviceState.
DeviceMask DeviceMask::all() {
    DeviceMask m;
    std::fill(std::begin(m.renderStates), std::end(m.renderStates), true);
    for (auto& stage : m.stageStates) {
        std::fill(std::begin(stage), std::end(stage), true);
    }
    std::fill(std::begin(m.textures), std::end(m.textures), true);
    std::fill(std::begin(m.transforms), std::end(m.transforms), true);
    m.material = true;
    std::fill(std::begin(m.lights), std::end(m.lights), true);
    std::fill(std::begin(m.lightEnabled), std::end(m.lightEnabled), true);
    m.vertexFormat = m.streamSource = m.indices = m.viewport = true;
    std::fill(std::begin(m.shaderConstants), std::end(m.shaderConstants), true);
    return m;
}

// Unselected parts of `to` keep their values, and nothing is read from `to`.
void copyMasked(const DeviceState& from, DeviceState& to, const DeviceMask& mask) {
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
        if (mask.renderStates[i]) {
            to.renderStates[i] = from.renderStates[i];
        }
    }
    for (int stage = 0; stage < kMaxTextureStages; ++stage) {
        for (int i = 0; i < static_cast<int>(StageState::Count); ++i) {
            if (mask.stageStates[stage][i]) {
                to.stageStates[stage][i] = from.stageStates[stage][i];
            }
        }
        if (mask.textures[stage]) {
            to.textures[stage] = from.textures[stage];
        }
    }
    // Three transforms, matching the size of DeviceState::transforms.
    for (int i = 0; i < 3; ++i) {
        if (mask.transforms[i]) {
            to.transforms[i] = from.transforms[i];
        }
    }
    if (mask.material) {
        to.material = from.material;
    }
    for (int i = 0; i < kMaxLights; ++i) {
        if (mask.lights[i]) {
            to.lights[i] = from.lights[i];
        }
        if (mask.lightEnabled[i]) {
            to.lightEnabled[i] = from.lightEnabled[i];
        }
    }
    if (mask.vertexFormat) {
        to.vertexFormat = from.vertexFormat;
    }
    // The stride travels with the stream source, and the base vertex index with the index buffer,
    // so one flag keeps each pair consistent.
    if (mask.streamSource) {
        to.streamSource = from.streamSource;
        to.streamStride = from.streamStride;
    }
    if (mask.indices) {
        to.indices = from.indices;
        to.baseVertexIndex = from.baseVertexIndex;
    }
    if (mask.viewport) {
        to.viewport = from.viewport;
    }
    // Each constant is a row of four floats, copied as a whole.
    for (int i = 0; i < kMaxShaderConstants; ++i) {
        if (mask.shaderConstants[i]) {
            std::memcpy(to.shaderConstants[i], from.shaderConstants[i],
                        sizeof to.shaderConstants[i]);
        }
    }
}

}  // namespace gfx
