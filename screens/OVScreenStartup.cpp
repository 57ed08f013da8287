/*
 * Points the camera at its slot and takes keyboard focus when shown; on a frame with the manager
 * idle, it starts the interface and begins the switch onward.
 */
#include "screens/OVScreenStartup.h"

#include "engine/scene/GameCamera.h"
#include "screens/OVScreenManager.h"
#include "screens/ScreenApplication.h"
#include "ui/UIApplication.h"

void OVScreenStartup::onScreenShown() {
    OVScreen::onScreenShown();
    if (camera) {
        camera->currentSlot = kCameraSlot;
    }
    if (app) {
        app->input.setKeyboardFocus(this, false);
    }
}

void OVScreenStartup::frameMove(float seconds) {
    OVScreen::frameMove(seconds);
    // Nothing happens while a switch is under way, which keeps beginSwitch from being called again
    // every frame.
    if (!manager || manager->getSwitchState() != eSwitchIdle) {
        return;
    }
    if (manager->screenApp) {
        manager->screenApp->setInterfaceStarted();
    }
    manager->beginSwitch(true);
}

void OVScreenStartup::onKey(uint32_t code, bool isCharacter) {
    // No Tab focus moves here: the screen holds nothing to focus.
    (void)code;
    (void)isCharacter;
}
