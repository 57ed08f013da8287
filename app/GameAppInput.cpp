/*
 * Routes the window's cursor, mouse, key and activation messages into the interface input object
 * and works out the picking ray under the cursor. The cursor position comes from the input handler
 * when the software cursor is in use and from the system otherwise. Each move and button handler
 * reads that position when its event arrives. Keys reach the interface first, and only
 * non-character function keys then change application state. The pick ray combines the current
 * camera's view, the projection and the cursor with the client size in windowed mode or the
 * back-buffer size otherwise.
 */
#include "app/GameApp.h"

#include "app/PickRay.h"

#include "engine/InputHandler.h"
#include "platform/Clock.h"
#include "platform/window/WindowMessages.h"
#include "screens/OVScreenManager.h"

// --- Cursor --------------------------------------------------------------------------------

UIPoint GameApp::getCursorPosition() {
    UIPoint p;
    // The software cursor's position lives in the global input handler; if that handler is absent,
    // the system cursor is read even in software mode.
    if (usesSoftwareCursor() && gInputHandler) {
        p.x = gInputHandler->cursorX;
        p.y = gInputHandler->cursorY;
    } else {
        systemCursorPosition(p.x, p.y);
    }
    return p;
}

void GameApp::setArrowCursor() {
    chooseArrowCursor();
}

void GameApp::setTextCursor() {
    chooseTextCursor();
}

void GameApp::copyToClipboard(const TString& text) {
    CD3DApplication::copyToClipboard(text);
}

void GameApp::pasteFromClipboard(TString& text) {
    CD3DApplication::pasteFromClipboard(text);
}

// --- Mouse ---------------------------------------------------------------------------------

void GameApp::onMouseMove() {
    const UIPoint cursor = getCursorPosition();
    if (usesSoftwareCursor()) {
        // The cursor pictures are moved before the loading check returns, so the drawn cursor
        // keeps following the mouse while loading.
        placeCursorQuads(cursor);
    }
    // While loading, the interface receives no move events.
    if (isLoading()) {
        return;
    }
    input.onMouseMove(cursor);
}

void GameApp::onLeftMouseDown() {
    leftButtonDown = true;
    // Only the left press is stamped with the millisecond timer.
    const uint32_t now = plat::millisecondTimer();
    input.onLeftMouseDown(getCursorPosition(), now);
}

void GameApp::onLeftMouseUp() {
    leftButtonDown = false;
    input.onLeftMouseUp(getCursorPosition());
}

void GameApp::onRightMouseDown() {
    input.onRightMouseDown(getCursorPosition());
}

void GameApp::onRightMouseUp() {
    input.onRightMouseUp(getCursorPosition());
}

void GameApp::onMiddleMouseDown() {
    input.onMiddleMouseDown(getCursorPosition());
}

void GameApp::onMiddleMouseUp() {
    input.onMiddleMouseUp(getCursorPosition());
}

void GameApp::onMouseWheel(uint64_t wParam) {
    // Only the low 32 bits of wParam are kept and read as signed, so 0xFFFFFF88 becomes -120.
    auto parameter = static_cast<int32_t>(wParam & 0xFFFFFFFFu);
    input.onMouseWheel(parameter);
}

// --- Keys and activation ---------------------------------------------------------------------

void GameApp::onKey(uint32_t code, bool isCharacter) {
    // Function keys too need a focus widget: nothing has it while the
    // interface is not up.
    if (!input.focus) {
        return;
    }
    input.onKey(code, isCharacter);
    // Characters go only to the interface; the function-key switch below runs for key codes alone.
    if (isCharacter) {
        return;
    }
    switch (code) {
        case kKeyF1:
            showStatistics = !showStatistics;
            // The statistics flag flips even when there is no root widget to tell.
            if (rootWidget) {
                rootWidget->onStatisticsToggled();
            }
            break;
        case kKeyF3:
            if (rootWidget) {
                rootWidget->getFader().fadeFromWhite(kF3FadeSeconds);
            }
            break;
        case kKeyF8:
            UserSelectNewDevice();
            break;
        case kKeyF11:
            screenshotRequested = true;
            break;
        default:
            break;
    }
}

void GameApp::onAppActivate() {
    input.onAppActivate();
}

void GameApp::onAppDeactivate() {
    leftButtonDown = false;
    input.onAppDeactivate();
}

// --- Picking ---------------------------------------------------------------------------------

void GameApp::getPickRay(gfx::Vec3& origin, gfx::Vec3& direction, gfx::Vec3& cursorPoint) {
    const UIPoint cursor = getCursorPosition();
    int width = 0, height = 0;
    // Windowed mode with a window uses the client area size; full screen, or no window handle,
    // uses the back-buffer size.
    if (isWindowed() && hWnd) {
        const plat::WindowRect client = hWnd->client();
        width = client.width();
        height = client.height();
    } else {
        width = static_cast<int>(getBackBufferDesc().width);
        height = static_cast<int>(getBackBufferDesc().height);
    }
    gfx::Matrix view;
    // With no current camera slot, the view stays default-constructed.
    if (const CameraSlot* slot = camera.current()) {
        view = slot->view;
    }
    const PickRay ray = computePickRay(view, projection, cursor, width, height);
    origin = ray.origin;
    direction = ray.direction;
    cursorPoint = ray.cursorPoint;
}
