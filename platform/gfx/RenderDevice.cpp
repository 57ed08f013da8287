/*
 * Implements the device front end shared by every backend: it keeps the current state, checks each
 * call's arguments and thread, and passes accepted clears, draws, presents, resets and back-buffer
 * reads to the backend hooks. Setters write through target(), which during state-block recording
 * is a separate copy with a mask of touched fields, while getters read the live state. A lost
 * display makes clears and draws succeed without drawing and makes present fail until
 * setDisplayLost(false) and a successful reset. Resources report their destruction through the
 * shared tracker to forgetResource. Most methods hold the recursive device lock, which a thread
 * already holding it may take again.
 */
#include "platform/gfx/RenderDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/PlatformLog.h"

namespace gfx {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

int idx(RenderState s) {
    return static_cast<int>(s);
}
int idx(StageState s) {
    return static_cast<int>(s);
}

// The whole back buffer with a depth range of 0 to 1; the constructor and reset use it as the
// default viewport.
Viewport fullViewport(const PresentParams& p) {
    return {0, 0, p.backBufferWidth, p.backBufferHeight, 0.0f, 1.0f};
}

}  // namespace

// Lists need count times the points per primitive, while strips and fans share vertices. So 4
// triangles take 12 list vertices but 6 strip vertices, and 3 line-strip segments take 4. Zero
// primitives, or a primitive not listed, give 0.
uint32_t verticesForPrimitives(Primitive primitive, uint32_t count) {
    if (count == 0) {
        return 0;
    }
    switch (primitive) {
        case Primitive::PointList:
            return count;
        case Primitive::LineList:
            return count * 2;
        case Primitive::LineStrip:
            return count + 1;
        case Primitive::TriangleList:
            return count * 3;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan:
            return count + 2;
    }
    return 0;
}

RenderDevice::RenderDevice(const PresentParams& p, const DeviceCaps& caps)
    : params(p),
      deviceCaps(caps),
      tracker(std::make_shared<ResourceTracker>()),
      blocks(std::make_shared<StateBlockRegistry>()) {
    current = DeviceState::defaults(params.autoDepthStencil, fullViewport(params));
    // The hook captures this, and the tracker is shared with every resource created here, so it
    // can outlive the device.
    tracker->setForgetHook([this](const GpuResource* r) { forgetResource(r); });
}

RenderDevice::~RenderDevice() {
    // Clearing the hook first means a resource destroyed after the device reaches no dangling
    // pointer.
    tracker->setForgetHook(nullptr);
}

DeviceState& RenderDevice::target() {
    // While recording, setters change recordedValues and leave current alone, and getters read
    // current. A value set during recording therefore takes effect only when the block is applied.
    return recording ? recordedValues : current;
}

void RenderDevice::setRenderState(RenderState state, uint32_t value) {
    // An out-of-range state is ignored without a log, unlike lights and layouts.
    if (state >= RenderState::Count) {
        return;
    }
    Lock hold(deviceLock);
    target().renderStates[idx(state)] = value;
    if (recording) {
        // The mask marks which fields the block from endStateBlock will set; unmarked fields of
        // recordedValues are never applied.
        recordedMask.renderStates[idx(state)] = true;
    }
}

void RenderDevice::setRenderStateFloat(RenderState state, float value) {
    uint32_t bits;
    // The float's bit pattern is stored unchanged, so 1.0f is stored as 0x3F800000, and
    // renderState returns those bits.
    std::memcpy(&bits, &value, sizeof bits);
    setRenderState(state, bits);
}

uint32_t RenderDevice::renderState(RenderState state) const {
    if (state >= RenderState::Count) {
        return 0;
    }
    Lock hold(deviceLock);
    return current.renderStates[idx(state)];
}

bool RenderDevice::setTextureStageState(uint32_t stage, StageState state, uint32_t value) {
    if (stage >= kMaxTextureStages || state >= StageState::Count) {
        return false;
    }
    Lock hold(deviceLock);
    target().stageStates[stage][idx(state)] = value;
    if (recording) {
        recordedMask.stageStates[stage][idx(state)] = true;
    }
    return true;
}

uint32_t RenderDevice::textureStageState(uint32_t stage, StageState state) const {
    if (stage >= kMaxTextureStages || state >= StageState::Count) {
        return 0;
    }
    Lock hold(deviceLock);
    return current.stageStates[stage][idx(state)];
}

bool RenderDevice::setTexture(uint32_t stage, Texture* texture) {
    if (stage >= kMaxTextureStages) {
        return false;
    }
    Lock hold(deviceLock);
    target().textures[stage] = texture;
    if (recording) {
        recordedMask.textures[stage] = true;
    }
    return true;
}

Texture* RenderDevice::texture(uint32_t stage) const {
    if (stage >= kMaxTextureStages) {
        return nullptr;
    }
    Lock hold(deviceLock);
    return current.textures[stage];
}

void RenderDevice::setTransform(TransformKind kind, const Matrix& matrix) {
    const int i = static_cast<int>(kind);
    // Only the first three transform kinds are stored. Any other kind is ignored on set and reads
    // back as a default Matrix.
    if (i < 0 || i > 2) {
        return;
    }
    Lock hold(deviceLock);
    target().transforms[i] = matrix;
    if (recording) {
        recordedMask.transforms[i] = true;
    }
}

Matrix RenderDevice::transform(TransformKind kind) const {
    const int i = static_cast<int>(kind);
    if (i < 0 || i > 2) {
        return Matrix{};
    }
    Lock hold(deviceLock);
    return current.transforms[i];
}

void RenderDevice::setMaterial(const Material& material) {
    Lock hold(deviceLock);
    target().material = material;
    if (recording) {
        recordedMask.material = true;
    }
}

Material RenderDevice::material() const {
    Lock hold(deviceLock);
    return current.material;
}

bool RenderDevice::setLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights) {
        plat::logLine("RenderDevice::setLight--> index [%u] beyond %d lights", index, kMaxLights);
        return false;
    }
    Lock hold(deviceLock);
    target().lights[index] = light;
    if (recording) {
        recordedMask.lights[index] = true;
    }
    return true;
}

bool RenderDevice::light(uint32_t index, Light& out) const {
    if (index >= kMaxLights) {
        return false;
    }
    Lock hold(deviceLock);
    out = current.lights[index];
    return true;
}

bool RenderDevice::lightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) {
        plat::logLine("RenderDevice::lightEnable--> index [%u] beyond %d lights", index,
                      kMaxLights);
        return false;
    }
    Lock hold(deviceLock);
    target().lightEnabled[index] = enable;
    if (recording) {
        recordedMask.lightEnabled[index] = true;
    }
    return true;
}

bool RenderDevice::isLightEnabled(uint32_t index) const {
    if (index >= kMaxLights) {
        return false;
    }
    Lock hold(deviceLock);
    return current.lightEnabled[index];
}

bool RenderDevice::setVertexFormat(uint32_t format) {
    if (!isValidVertexFormat(format)) {
        plat::logLine("RenderDevice::setVertexFormat--> unknown layout [0x%x]", format);
        return false;
    }
    Lock hold(deviceLock);
    target().vertexFormat = format;
    if (recording) {
        recordedMask.vertexFormat = true;
    }
    return true;
}

uint32_t RenderDevice::vertexFormat() const {
    Lock hold(deviceLock);
    return current.vertexFormat;
}

bool RenderDevice::setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
    if (stream != 0) {
        plat::logLine("RenderDevice::setStreamSource--> stream [%u] does not exist", stream);
        return false;
    }
    Lock hold(deviceLock);
    target().streamSource = buffer;
    // The stride is stored with the buffer, and validateDraw requires it to be at least the
    // layout's vertex size.
    target().streamStride = stride;
    if (recording) {
        recordedMask.streamSource = true;
    }
    return true;
}

bool RenderDevice::setIndices(IndexBuffer* indices, uint32_t baseVertexIndex) {
    Lock hold(deviceLock);
    target().indices = indices;
    // baseVertexIndex is added to the highest index when indexed draws are bounds-checked.
    target().baseVertexIndex = baseVertexIndex;
    if (recording) {
        recordedMask.indices = true;
    }
    return true;
}

bool RenderDevice::setViewport(const Viewport& vp) {
    Lock hold(deviceLock);
    // The sums are taken in 64 bits so that a large x plus width cannot wrap. On a 1024 x 768
    // buffer, x 1000 with width 100 ends at 1100 and is refused, while x 0 with width 1024 is
    // accepted.
    if (vp.width == 0 || vp.height == 0 || uint64_t{vp.x} + vp.width > params.backBufferWidth ||
        uint64_t{vp.y} + vp.height > params.backBufferHeight) {
        plat::logLine("RenderDevice::setViewport--> [%u, %u, %u x %u] outside the back buffer",
                      vp.x, vp.y, vp.width, vp.height);
        return false;
    }
    target().viewport = vp;
    if (recording) {
        recordedMask.viewport = true;
    }
    return true;
}

Viewport RenderDevice::viewport() const {
    Lock hold(deviceLock);
    return current.viewport;
}

bool RenderDevice::setVertexShaderConstant(uint32_t first, const float* data, uint32_t count) {
    // Each register is four floats, so data must hold 4 * count floats. first + count may reach
    // kMaxShaderConstants but not pass it, and a count of 0 succeeds without changing anything.
    if (data == nullptr || uint64_t{first} + count > kMaxShaderConstants) {
        plat::logLine("RenderDevice::setVertexShaderConstant--> registers [%u, +%u] out of range",
                      first, count);
        return false;
    }
    Lock hold(deviceLock);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(target().shaderConstants[first + i], data + 4 * i, 4 * sizeof(float));
        if (recording) {
            recordedMask.shaderConstants[first + i] = true;
        }
    }
    return true;
}

DeviceState RenderDevice::state() const {
    Lock hold(deviceLock);
    return current;
}

std::unique_ptr<StateBlock> RenderDevice::createStateBlock() {
    Lock hold(deviceLock);
    // Captures every field of the live state under a full mask, whether or not a block is being
    // recorded.
    return std::make_unique<StateBlock>(current, DeviceMask::all(), blocks);
}

bool RenderDevice::beginStateBlock() {
    Lock hold(deviceLock);
    if (recording) {
        plat::logLine("RenderDevice::beginStateBlock--> already recording");
        return false;
    }
    recording = true;
    // Seeding from current leaves the unset fields with the live values, and the empty mask alone
    // decides what the block will apply.
    recordedValues = current;
    recordedMask = DeviceMask{};
    return true;
}

std::unique_ptr<StateBlock> RenderDevice::endStateBlock() {
    Lock hold(deviceLock);
    if (!recording) {
        plat::logLine("RenderDevice::endStateBlock--> not recording");
        return nullptr;
    }
    recording = false;
    // The block applies only the fields that were set or applied while recording.
    return std::make_unique<StateBlock>(recordedValues, recordedMask, blocks);
}

void RenderDevice::captureStateBlock(StateBlock& block) {
    Lock hold(deviceLock);
    // Only the fields in the block's mask are refreshed, and they always come from current, even
    // during recording.
    copyMasked(current, block.values, block.mask);
}

void RenderDevice::applyStateBlock(const StateBlock& block) {
    Lock hold(deviceLock);
    copyMasked(block.values, target(), block.mask);
    if (recording) {
        // Applying while recording records what the block sets.
        const DeviceMask& m = block.mask;
        DeviceMask& r = recordedMask;
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
            r.renderStates[i] |= m.renderStates[i];
        }
        for (int s = 0; s < kMaxTextureStages; ++s) {
            for (int i = 0; i < static_cast<int>(StageState::Count); ++i) {
                r.stageStates[s][i] |= m.stageStates[s][i];
            }
            r.textures[s] |= m.textures[s];
        }
        for (int i = 0; i < 3; ++i) {
            r.transforms[i] |= m.transforms[i];
        }
        r.material |= m.material;
        for (int i = 0; i < kMaxLights; ++i) {
            r.lights[i] |= m.lights[i];
            r.lightEnabled[i] |= m.lightEnabled[i];
        }
        r.vertexFormat |= m.vertexFormat;
        r.streamSource |= m.streamSource;
        r.indices |= m.indices;
        r.viewport |= m.viewport;
        for (int i = 0; i < kMaxShaderConstants; ++i) {
            r.shaderConstants[i] |= m.shaderConstants[i];
        }
    }
}

bool RenderDevice::beginScene() {
    Lock hold(deviceLock);
    if (inScene) {
        plat::logLine("RenderDevice::beginScene--> already in a scene");
        return false;
    }
    // This is only a flag that pairs begin with end, and reset clears it.
    inScene = true;
    return true;
}

bool RenderDevice::endScene() {
    Lock hold(deviceLock);
    if (!inScene) {
        plat::logLine("RenderDevice::endScene--> no scene begun");
        return false;
    }
    inScene = false;
    return true;
}

bool RenderDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    Lock hold(deviceLock);
    // The thread check comes first, so a call off the drawing thread fails even on a lost device.
    if (!onDrawingThread()) {
        plat::logLine("RenderDevice::clear--> called off the drawing thread");
        return false;
    }
    if (displayLost || needsReset) {
        return true;  // a lost device swallows drawing
    }
    // This is reached only on a live device, so a lost device accepts depth flags even without a
    // depth-stencil buffer.
    if ((flags & (clear::kDepth | clear::kStencil)) && !params.autoDepthStencil) {
        plat::logLine("RenderDevice::clear--> no depth-stencil buffer to clear");
        return false;
    }
    return backendClear(flags, color, z, stencil);
}

bool RenderDevice::validateDraw(const DrawCall& call) {
    const uint32_t format = current.vertexFormat;
    const uint32_t size = vertexSize(format);
    if (size == 0) {
        plat::logLine("RenderDevice::draw--> no vertex format set");
        return false;
    }
    // An empty draw fails without a log.
    if (call.vertexCount == 0) {
        return false;
    }
    if (call.userVertices != nullptr) {
        if (call.userStride < size) {
            plat::logLine("RenderDevice::drawPrimitiveUp--> stride [%u] below the vertex size [%u]",
                          call.userStride, size);
            return false;
        }
        return true;
    }
    VertexBuffer* vb = current.streamSource;
    const uint32_t stride = current.streamStride;
    if (vb == nullptr || stride < size) {
        plat::logLine(
            "RenderDevice::draw--> no stream source, or stride [%u] below vertex size [%u]", stride,
            size);
        return false;
    }
    // vertexRoom counts whole vertices: the last needs only size bytes and the others need stride
    // bytes. A 104-byte buffer with stride 36 and size 32 holds 3 vertices (at 0, 36 and 72), and
    // a buffer under 32 bytes holds none.
    const uint64_t vertexRoom = (vb->length() >= size) ? (vb->length() - size) / stride + 1 : 0;
    if (!call.indexed) {
        // The sum is taken in 64 bits so that startVertex plus the count cannot wrap.
        if (uint64_t{call.startVertex} + call.vertexCount > vertexRoom) {
            plat::logLine(
                "RenderDevice::drawPrimitive--> vertices [%u, +%u] beyond the buffer's %u",
                call.startVertex, call.vertexCount, static_cast<unsigned>(vertexRoom));
            return false;
        }
        return true;
    }
    IndexBuffer* ib = current.indices;
    if (ib == nullptr) {
        plat::logLine("RenderDevice::drawIndexedPrimitive--> no index buffer");
        return false;
    }
    // For indexed draws, vertexCount is the number of indices read from startIndex.
    if (uint64_t{call.startIndex} + call.vertexCount > ib->indexCount()) {
        plat::logLine(
            "RenderDevice::drawIndexedPrimitive--> indices [%u, +%u] beyond the buffer's %u",
            call.startIndex, call.vertexCount, ib->indexCount());
        return false;
    }
    // Every index must name a vertex inside the buffer; the indices are read
    // here once so that no draw can reach past the vertex memory.
    std::lock_guard<std::mutex> ibHold(ib->guard());
    const auto* indices = reinterpret_cast<const uint16_t*>(ib->data()) + call.startIndex;
    uint32_t highest = 0;
    for (uint32_t i = 0; i < call.vertexCount; ++i) {
        highest = std::max<uint32_t>(highest, indices[i]);
    }
    // The largest index plus the base must name a vertex that fits. With room for 100 vertices and
    // base 90, index 9 reaches vertex 99 and passes, while index 10 reaches 100 and is refused.
    if (uint64_t{current.baseVertexIndex} + highest >= vertexRoom) {
        plat::logLine(
            "RenderDevice::drawIndexedPrimitive--> index [%u] + base [%u] beyond %u vertices",
            highest, current.baseVertexIndex, static_cast<unsigned>(vertexRoom));
        return false;
    }
    return true;
}

bool RenderDevice::drawPrimitive(Primitive primitive, uint32_t startVertex, uint32_t count) {
    DrawCall call(primitive, count);
    call.startVertex = startVertex;
    return submitDraw("drawPrimitive", call, false);
}

bool RenderDevice::drawIndexedPrimitive(Primitive primitive, uint32_t minIndex,
                                        uint32_t vertexCount, uint32_t startIndex, uint32_t count) {
    DrawCall call(primitive, count);
    call.indexed = true;
    call.minIndex = minIndex;
    call.indexedVertexCount = vertexCount;
    call.startIndex = startIndex;
    return submitDraw("drawIndexedPrimitive", call, false);
}

bool RenderDevice::drawPrimitiveUp(Primitive primitive, uint32_t count, const void* vertices,
                                   uint32_t stride) {
    DrawCall call(primitive, count);
    call.userVertices = vertices;
    call.userStride = stride;
    // true marks a draw from caller memory, which submitDraw treats as unbinding the stream
    // source.
    return submitDraw("drawPrimitiveUp", call, true);
}

// A draw from the caller's memory unbinds the stream source, as Direct3D 8
// does, even when nothing is drawn. While the display is lost every draw
// succeeds and draws nothing.
bool RenderDevice::submitDraw(const char* caller, const DrawCall& call, bool fromCallerMemory) {
    Lock hold(deviceLock);
    if (!onDrawingThread()) {
        plat::logLine("RenderDevice::%s--> called off the drawing thread", caller);
        return false;
    }
    if (fromCallerMemory) {
        // Unbinding comes before the lost and null checks, so it happens on every such call, and
        // it changes current even while a state block is recording.
        current.streamSource = nullptr;
        current.streamStride = 0;
    }
    if (displayLost || needsReset) {
        return true;
    }
    // A null caller pointer fails only on a live device, because the lost check above returns
    // first.
    if (fromCallerMemory && call.userVertices == nullptr) {
        return false;
    }
    if (!validateDraw(call)) {
        return false;
    }
    // Validation and the backend call run under one lock hold, so the state that was checked is
    // the state that is drawn.
    return backendDraw(call);
}

bool RenderDevice::present() {
    Lock hold(deviceLock);
    if (!onDrawingThread()) {
        plat::logLine("RenderDevice::present--> called off the drawing thread");
        return false;
    }
    // Unlike clear and the draws, present reports failure while the display is lost or a reset is
    // pending.
    if (displayLost || needsReset) {
        return false;
    }
    return backendPresent();
}

DeviceStatus RenderDevice::testCooperativeLevel() const {
    Lock hold(deviceLock);
    // Lost takes precedence; after setDisplayLost(false) the status stays NotReset until reset
    // succeeds.
    if (displayLost) {
        return DeviceStatus::Lost;
    }
    return needsReset ? DeviceStatus::NotReset : DeviceStatus::Ok;
}

void RenderDevice::setDisplayLost(bool lost) {
    Lock hold(deviceLock);
    if (lost) {
        displayLost = true;
        needsReset = true;
    } else {
        // Regaining the display leaves needsReset set, and only a successful reset clears it.
        displayLost = false;
    }
}

bool RenderDevice::reset(const PresentParams& newParams) {
    Lock hold(deviceLock);
    if (!onDrawingThread()) {
        plat::logLine("RenderDevice::reset--> called off the drawing thread");
        return false;
    }
    if (displayLost) {
        plat::logLine("RenderDevice::reset--> the display is still lost");
        return false;
    }
    // Every default-pool resource must be destroyed before a reset; the tracker keeps the count.
    const int live = tracker->liveDefaultPool.load();
    if (live > 0) {
        plat::logLine("RenderDevice::reset--> %d default-pool resources still exist", live);
        return false;
    }
    // Each side must be from 1 to kMaxImageSide.
    if (newParams.backBufferWidth == 0 || newParams.backBufferHeight == 0 ||
        newParams.backBufferWidth > kMaxImageSide || newParams.backBufferHeight > kMaxImageSide) {
        plat::logLine("RenderDevice::reset--> back buffer %u x %u refused",
                      newParams.backBufferWidth, newParams.backBufferHeight);
        return false;
    }
    // The backend runs before any state changes, so a refused reset leaves params and state as
    // they were.
    if (!backendReset(newParams)) {
        return false;
    }
    params = newParams;
    // State returns to the defaults for the new buffer size, recording and any scene end, and
    // needsReset clears. State blocks made earlier are left as they are.
    current = DeviceState::defaults(params.autoDepthStencil, fullViewport(params));
    recording = false;
    inScene = false;
    needsReset = false;
    return true;
}

std::unique_ptr<VertexBuffer> RenderDevice::createVertexBuffer(uint32_t length, uint32_t usage,
                                                               uint32_t format, Pool pool) {
    // 64u << 20 is 64 MiB; a zero length or anything larger is refused.
    if (length == 0 || length > (64u << 20)) {
        plat::logLine("RenderDevice::createVertexBuffer--> length [%u] refused", length);
        return nullptr;
    }
    // A format of 0 creates the buffer with no layout, which is allowed.
    if (format != 0 && !isValidVertexFormat(format)) {
        plat::logLine("RenderDevice::createVertexBuffer--> unknown layout [0x%x]", format);
        return nullptr;
    }
    return std::make_unique<VertexBuffer>(tracker, length, usage, format, pool);
}

std::unique_ptr<IndexBuffer> RenderDevice::createIndexBuffer(uint32_t length, uint32_t usage,
                                                             Pool pool) {
    if (length == 0 || length > (64u << 20)) {
        plat::logLine("RenderDevice::createIndexBuffer--> length [%u] refused", length);
        return nullptr;
    }
    return std::make_unique<IndexBuffer>(tracker, length, usage, pool);
}

std::unique_ptr<Texture> RenderDevice::createTexture(uint32_t width, uint32_t height,
                                                     uint32_t levels, uint32_t usage,
                                                     PixelFormat format, Pool pool) {
    if (width == 0 || height == 0 || width > deviceCaps.maxTextureWidth ||
        height > deviceCaps.maxTextureHeight) {
        plat::logLine("RenderDevice::createTexture--> size %u x %u refused", width, height);
        return nullptr;
    }
    // Only these three pixel formats are accepted, whatever the usage or pool.
    if (format != PixelFormat::A8R8G8B8 && format != PixelFormat::X8R8G8B8 &&
        format != PixelFormat::A4R4G4B4) {
        plat::logLine("RenderDevice::createTexture--> format [%u] not supported",
                      static_cast<unsigned>(format));
        return nullptr;
    }
    {
        Lock hold(deviceLock);
        // The running byte total feeds availableTextureMemory; the lock is taken only around this
        // update.
        textureBytes += Texture::chainBytes(width, height, levels, format);
    }
    return std::make_unique<Texture>(tracker, width, height, levels, format, usage, pool);
}

uint32_t RenderDevice::availableTextureMemory() const {
    // A notional budget where Direct3D 8 reports video memory: 256 MiB less
    // what textures have taken (never given back, as a rough figure).
    Lock hold(deviceLock);
    const uint64_t budget = 256ull << 20;
    // Once textures have taken 256 MiB or more, the result is 0 instead of a wrapped value.
    return textureBytes >= budget ? 0u : static_cast<uint32_t>(budget - textureBytes);
}

SurfaceDesc RenderDevice::backBufferDesc() const {
    Lock hold(deviceLock);
    return {params.backBufferFormat, params.backBufferWidth, params.backBufferHeight};
}

PresentParams RenderDevice::presentParams() const {
    Lock hold(deviceLock);
    return params;
}

bool RenderDevice::readBackBuffer(Image& out) {
    Lock hold(deviceLock);
    if (!onDrawingThread()) {
        plat::logLine("RenderDevice::readBackBuffer--> called off the drawing thread");
        return false;
    }
    // Only the thread is checked, so a lost device still reads back.
    return backendReadBackBuffer(out);
}

void RenderDevice::forgetResource(const GpuResource* resource) {
    Lock hold(deviceLock);
    // Both the live state and the state being recorded are cleared, so neither a later draw nor a
    // block from endStateBlock keeps a pointer to the destroyed resource.
    for (DeviceState* s : {&current, &recordedValues}) {
        for (auto& t : s->textures) {
            if (t == resource) {
                t = nullptr;
            }
        }
        if (s->streamSource == resource) {
            s->streamSource = nullptr;
        }
        if (s->indices == resource) {
            s->indices = nullptr;
        }
    }
    // Blocks already made are cleared through the shared registry, and then the backend is told.
    blocks->forget(resource);
    backendForget(resource);
}

}  // namespace gfx
