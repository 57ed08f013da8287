/*
 * Gives every screen its default show and hide handling. It runs the screen's background quad
 * through each frame, draw and device-object step, and stops all sound when the window goes to the
 * background. Subclasses call these base versions before adding their own work.
 */
#include "screens/OVScreen.h"

#include "engine/SoundManager.h"

OVScreen::OVScreen() {
    focusable = true;
    tabStop = false;
}

void OVScreen::onScreenShown() {
    show();
    enable();
}

void OVScreen::onScreenHidden() {
    hide();
    disable();
}

void OVScreen::frameMove(float seconds) {
    (void)seconds;
    backgroundQuad.frameMove();
}

void OVScreen::render() {
    backgroundQuad.render();
}

void OVScreen::initDeviceObjects() {
    // The quad gets the screen's current device before each init or restore, so after a device
    // change it works on the new device.
    backgroundQuad.device = device;
    backgroundQuad.initDeviceObjects();
}

void OVScreen::restoreDeviceObjects() {
    backgroundQuad.device = device;
    backgroundQuad.restoreDeviceObjects();
}

void OVScreen::invalidateDeviceObjects() {
    backgroundQuad.invalidateDeviceObjects();
}

void OVScreen::deleteDeviceObjects() {
    backgroundQuad.deleteDeviceObjects();
}

void OVScreen::onAppDeactivate() {
    // Music and effects stop while the window is in the background.
    if (gSoundManager) {
        gSoundManager->stopAll();
    }
}
