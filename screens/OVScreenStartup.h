#pragma once

#include "screens/OVScreen.h"

/*
================================================================================
OVScreenStartup

The first, empty screen. Its first frame with the manager idle marks the
interface as started (the application draws the widget tree from then on
instead of its loading display) and begins the switch to its next screen,
the main menu, remembering itself as the main menu's back screen. It takes
every key and does nothing with it.
================================================================================
*/
class OVScreenStartup : public OVScreen {
public:
    static constexpr int kCameraSlot = 8;

    void onScreenShown() override;
    void frameMove(float seconds) override;
    void onKey(uint32_t code, bool isCharacter) override;
};
