/*
 * Keeps a software cursor fed by a buffered relative-movement mouse device that the Host supplies.
 * createMouse makes, sizes and acquires the device once, and acquiring copies the system cursor
 * position into cursorX and cursorY. readBufferedData then drains up to kBufferSize records each
 * frame, accelerates each movement through accelerateDelta with a fraction carried per axis, and
 * clamps the cursor to the host's area. releaseMouse unacquires and drops the device, and the
 * destructor does the same.
 */
#include "engine/InputHandler.h"

#include <array>

#include "core/OVLog.h"

std::unique_ptr<InputHandler> gInputHandler;

namespace {
// 0.08 as a single-precision constant: slightly below 0.08, so results that
// would be whole numbers fall just short of them.
constexpr float kAcceleration = 0.08f;
}  // namespace

InputHandler::~InputHandler() {
    releaseMouse();
}

// created is set only after the buffer size is accepted. After a failure the device object stays
// in mouse but created stays false, so the next call asks the host for a new device.
bool InputHandler::createMouse() {
    if (created) {
        return true;
    }
    if (host == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"InputHandler::createMouse no window to read the mouse for");
        return false;
    }
    mouse = host->createMouseDevice();
    if (!mouse) {
        gLog.logMessage(eLogLevelInfo, u"InputHandler::createMouse createMouse failed %x",
                        0x80004005u);
        return false;
    }
    if (!mouse->setBufferSize(kBufferSize)) {
        gLog.logMessage(eLogLevelInfo, u"InputHandler::createMouse DIPROP_BUFFERSIZE failed %x",
                        0x80004005u);
        return false;
    }
    acquireMouse();
    created = true;
    return true;
}

void InputHandler::releaseMouse() {
    unacquireMouse();
    mouse.reset();
    created = false;
}

void InputHandler::acquireMouse() {
    // When acquiring fails the cursor keeps its previous position.
    if (!mouse || mouse->acquire() != plat::MouseStatus::Ok) {
        return;
    }
    if (host) {
        int x = 0, y = 0;
        host->systemCursorPosition(x, y);
        cursorX = static_cast<int16_t>(x);
        cursorY = static_cast<int16_t>(y);
    }
}

void InputHandler::unacquireMouse() {
    if (mouse) {
        mouse->unacquire();
    }
}

// With delta 10 and no carried fraction, v is 10 * (1 + 0.08 * 10) just under 18, so delta becomes
// 17 and about 0.99999 is carried. A following delta of 1 gives 1.08 + 0.99999, about 2.08, so
// delta becomes 2 and about 0.08 is carried. Negative movements truncate toward zero and carry a
// negative fraction. axis & 1 limits the index to 0 or 1.
void InputHandler::accelerateDelta(int16_t& delta, int axis) {
    float& rest = remainders[axis & 1];
    const double d = delta;
    const double a = d < 0 ? -d : d;
    const double v = d * (1.0 + static_cast<double>(kAcceleration) * a) + static_cast<double>(rest);
    const auto truncated = static_cast<int32_t>(v);
    delta = static_cast<int16_t>(truncated);
    rest = static_cast<float>(v - truncated);
}

void InputHandler::readBufferedData() {
    if (!mouse) {
        return;
    }
    std::array<plat::MouseRecord, kBufferSize> records;
    uint32_t count = 0;
    // On a failed read no records are used this frame. The mouse is acquired again, and the
    // acquire is retried up to kMaxLostRetries more times while input stays lost.
    if (mouse->read(records, count) != plat::MouseStatus::Ok) {
        plat::MouseStatus status = mouse->acquire();
        uint32_t attempts = 0;
        while (status == plat::MouseStatus::InputLost && attempts < kMaxLostRetries) {
            status = mouse->acquire();
            ++attempts;
        }
        if (status == plat::MouseStatus::InputLost) {
            gLog.logMessage(eLogLevelInfo, u"InputHandler::readBufferedData spin count reached");
        }
        return;
    }
    int right = 0, bottom = 0;
    if (host) {
        host->cursorArea(right, bottom);
    }
    const auto clamp = [](int16_t& value, int limit) {
        if (value < 0) {
            value = 0;
        } else if (value > limit) {
            value = static_cast<int16_t>(limit);
        }
    };
    for (uint32_t i = 0; i < count; ++i) {
        const plat::MouseRecord& r = records[i];
        // Only the low 16 bits of the record's delta are used, read as a signed movement.
        int16_t movement = static_cast<int16_t>(r.delta & 0xFFFF);
        if (r.axis == plat::MouseAxis::X) {
            lastRawX = movement;
            accelerateDelta(movement, 0);
            cursorX = static_cast<int16_t>(cursorX + movement);
            lastX = movement;
            // Clamping after every record keeps the position inside the area before the next
            // movement is added, with an upper limit two pixels inside the right edge.
            clamp(cursorX, right - 2);
        } else {
            lastRawY = movement;
            accelerateDelta(movement, 1);
            cursorY = static_cast<int16_t>(cursorY + movement);
            lastY = movement;
            clamp(cursorY, bottom - 2);
        }
    }
}
