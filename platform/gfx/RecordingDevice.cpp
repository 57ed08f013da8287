/*
 * Backs the recording test device: the constructor hands the base RenderDevice fixed present
 * parameters and capabilities, and the backend hooks store each clear and draw instead of
 * rendering. The base calls these hooks only after its own checks. Each draw copies the bytes it
 * read, so a test may inspect them after the buffers change or are freed. position and diffuse
 * decode single vertices from those copies using the recorded layout.
 */
#include "platform/gfx/RecordingDevice.h"

#include <cstring>

namespace gfx {

namespace {

PresentParams paramsFor(uint32_t width, uint32_t height, bool depthStencil) {
    PresentParams p;
    p.backBufferWidth = width;
    p.backBufferHeight = height;
    p.autoDepthStencil = depthStencil;
    // A depth-stencil format is given only with the automatic depth-stencil buffer, which clear()
    // requires before it accepts depth or stencil flags.
    p.depthStencilFormat = depthStencil ? PixelFormat::D24S8 : PixelFormat::Unknown;
    return p;
}

DeviceCaps recordingCaps() {
    DeviceCaps caps;
    // These limits bound createTexture, so a side above 4096 is refused.
    caps.maxTextureWidth = 4096;
    caps.maxTextureHeight = 4096;
    return caps;
}

}  // namespace

RecordingDevice::RecordingDevice(uint32_t width, uint32_t height, bool depthStencil)
    : RenderDevice(paramsFor(width, height, depthStencil), recordingCaps()) {}

// resetCount and lastClearColor are kept, so the back buffer still reads as the last clear.
void RecordingDevice::forgetCalls() {
    drawList.clear();
    clearList.clear();
    presentCount = 0;
}

Vec3 RecordingDevice::position(const Draw& draw, uint32_t i) {
    Vec3 p;
    // A vertex past the end of the copy yields a default-constructed Vec3 instead of a read beyond
    // the bytes.
    if (size_t{i + 1} * draw.stride <= draw.vertices.size()) {
        std::memcpy(&p, draw.vertices.data() + size_t{i} * draw.stride, sizeof p);
    }
    return p;
}

uint32_t RecordingDevice::diffuse(const Draw& draw, uint32_t i) {
    if (!(draw.vertexFormat & vf::kDiffuse)) {
        // A layout without diffuse reports all bits set.
        return 0xFFFFFFFFu;
    }
    // The colour follows the position (12 bytes, or 16 with the rhw float) and then a 12-byte
    // normal when there is one, so xyz + normal + diffuse puts it at byte 24.
    uint32_t offset = (draw.vertexFormat & vf::kXyzRhw) ? 16 : 12;
    if (draw.vertexFormat & vf::kNormal) {
        offset += 12;
    }
    uint32_t c = 0;
    if (size_t{i} * draw.stride + offset + 4 <= draw.vertices.size()) {
        std::memcpy(&c, draw.vertices.data() + size_t{i} * draw.stride + offset, sizeof c);
    }
    return c;
}

bool RecordingDevice::backendClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    clearList.push_back({flags, color, z, stencil});
    if (flags & clear::kTarget) {
        // Only a clear of the target changes what readBackBuffer returns; a depth- or stencil-only
        // clear is recorded but leaves the colour alone.
        lastClearColor = color;
    }
    return true;
}

bool RecordingDevice::backendDraw(const DrawCall& call) {
    Draw d;
    d.primitive = call.primitive;
    d.primitiveCount = call.primitiveCount;
    d.vertexFormat = current.vertexFormat;
    d.indexed = call.indexed;
    // The whole state is copied, so later state changes do not alter what the test sees for this
    // draw.
    d.state = current;
    if (call.userVertices) {
        d.stride = call.userStride;
        const auto* bytes = static_cast<const uint8_t*>(call.userVertices);
        d.vertices.assign(bytes, bytes + size_t{call.vertexCount} * call.userStride);
    } else {
        VertexBuffer* vb = current.streamSource;
        d.stride = current.streamStride;
        // The buffer's own mutex is held while its bytes are copied.
        std::lock_guard<std::mutex> hold(vb->guard());
        size_t first = call.startVertex;
        size_t count = call.vertexCount;
        if (call.indexed) {
            // An indexed draw copies indexedVertexCount vertices starting at minIndex past the
            // base vertex, plus the vertexCount indices from startIndex exactly as given.
            first = size_t{current.baseVertexIndex} + call.minIndex;
            count = call.indexedVertexCount;
            IndexBuffer* ib = current.indices;
            std::lock_guard<std::mutex> ibHold(ib->guard());
            const auto* idx = reinterpret_cast<const uint16_t*>(ib->data()) + call.startIndex;
            d.indices.assign(idx, idx + call.vertexCount);
        }
        const size_t begin = first * d.stride;
        // The end is clamped to the buffer's length, so the copy can hold fewer vertices than were
        // asked for, or none at all.
        const size_t end = std::min<size_t>(begin + count * d.stride, vb->length());
        if (begin < end) {
            d.vertices.assign(vb->data() + begin, vb->data() + end);
        }
    }
    drawList.push_back(std::move(d));
    return true;
}

bool RecordingDevice::backendPresent() {
    presentCount++;
    return true;
}

bool RecordingDevice::backendReset(const PresentParams&) {
    resetCount++;
    return true;
}

bool RecordingDevice::backendReadBackBuffer(Image& out) {
    out.width = params.backBufferWidth;
    out.height = params.backBufferHeight;
    out.hasAlpha = false;
    // Every pixel gets the last target clear colour with its top byte forced to 0xFF, whatever was
    // drawn.
    out.pixels.assign(size_t{out.width} * out.height, lastClearColor | 0xFF000000u);
    return true;
}

}  // namespace gfx
