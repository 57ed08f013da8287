#pragma once

#include "engine/UIOverlayQuad.h"
#include "ui/OVWidget.h"

class OVScreenManager;

/*
================================================================================
OVScreen

One full-window screen of the interface (startup, main menu, Internet lobby,
game). Exactly one is current; the screen manager owns them all as its
children and switches between them. A screen keeps two links the manager
uses: the screen goBack returns to, and the target of the switch being
started. Its background quad serves the screen as a full-window picture or
fade; the screen owns it and runs it through the device cycle.

The screen operations, called by the manager:
  onScreenShown    the screen became current: shown, then enabled
  onScreenHidden   the screen stopped being current: hidden, then disabled
  onPause/onResume the window started / ended being moved or sized
  onBack           goBack is about to leave the screen
================================================================================
*/
class OVScreen : public OVWidget {
public:
    OVScreen();

    virtual void onScreenShown();
    virtual void onScreenHidden();
    virtual void onPause() {}
    virtual void onResume() {}
    virtual void onBack() {}

    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void onAppDeactivate() override;

    OVScreen* backScreen = nullptr;  // not owned
    OVScreen* nextScreen = nullptr;  // not owned
    UIOverlayQuad backgroundQuad;
    OVScreenManager* manager = nullptr;  // not owned; set when the manager builds the screen
};
