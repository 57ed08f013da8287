#pragma once

#include <cstdint>
#include <memory>

#include "platform/window/MouseDevice.h"

/*
================================================================================
InputHandler

The software cursor of full-screen display. The system mouse is read as
buffered relative movements (at most 32 per frame, through a
plat::MouseDevice) and turned into an accelerated cursor position in picture
(back buffer) pixels: each movement d becomes d * (1 + 0.08 * |d|) plus the
fraction its axis carried over, truncated toward zero, so slow movements stay
precise and fast ones cover the screen. The cursor stays within 0 .. right - 2
and 0 .. bottom - 2 of the area the application sets (its picture). Acquiring
the mouse puts the cursor where the system cursor is over the picture.

Buttons and the wheel are not read here; they arrive as window messages.
The mouse exists only in full screen: toggling creates and releases it.

  gInputHandler = std::make_unique<InputHandler>();   // program entry
  gInputHandler->setHost(&application);                // window and cursor area
  gInputHandler->createMouse();                        // full screen
  gInputHandler->readBufferedData();                   // once per frame
  x = gInputHandler->cursorX;

Window thread only.
================================================================================
*/
class InputHandler {
public:
    // What the handler needs of the application.
    class Host {
    public:
        virtual ~Host() = default;
        // A new mouse device fed by the main window; null when none can be made.
        virtual std::unique_ptr<plat::MouseDevice> createMouseDevice() = 0;
        // The system cursor as a position in the picture.
        virtual void systemCursorPosition(int& x, int& y) = 0;
        // Right and bottom edges of the area the cursor moves in.
        virtual void cursorArea(int& right, int& bottom) = 0;
    };

    static constexpr uint32_t kBufferSize = 32;
    static constexpr uint32_t kMaxLostRetries = 1000;

    InputHandler() = default;
    ~InputHandler();
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    void setHost(Host* newHost) { host = newHost; }

    bool createMouse();
    void releaseMouse();
    void acquireMouse();
    void unacquireMouse();
    void readBufferedData();
    void accelerateDelta(int16_t& delta, int axis);

    bool isCreated() const { return created; }
    float remainder(int axis) const { return remainders[axis & 1]; }
    void setRemainder(int axis, float value) { remainders[axis & 1] = value; }

    // The software cursor and the last movements (raw and accelerated); the
    // main menu clears the last movements.
    int16_t cursorX = 0;
    int16_t cursorY = 0;
    int16_t lastRawX = 0, lastRawY = 0;
    int16_t lastX = 0, lastY = 0;

private:
    Host* host = nullptr;
    std::unique_ptr<plat::MouseDevice> mouse;
    bool created = false;
    float remainders[2] = {0.0f, 0.0f};
};

// Built and torn down by the program entry (after the foundation's objects).
extern std::unique_ptr<InputHandler> gInputHandler;
