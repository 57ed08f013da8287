/*
 * Runs the screen switching state machine and forwards window, device and pause events to the
 * current screen. A switch starts in beginSwitch, which picks the fades, starts a fade to black if
 * one is needed and takes input away from the screens. frameMove then waits for that fade, swaps
 * screens through completeSwitch, starts the fade in if one is needed, and calls endSwitch when
 * the fade has finished. The fader is drawn only while a switch is under way.
 */
#include "screens/OVScreenManager.h"

#include "core/OVLog.h"
#include "engine/CD3DFont.h"
#include "screens/LessonChecklistPanel.h"
#include "screens/OVScreen.h"
#include "screens/ScreenApplication.h"
#include "ui/UIApplication.h"

namespace {
constexpr uint32_t kStatisticsColour = 0xFFFFFF00u;
constexpr float kStatisticsX = 5.0f;
constexpr float kStatisticsY = 5.0f;
}  // namespace

OVScreenManager::OVScreenManager() = default;
OVScreenManager::~OVScreenManager() = default;

// --- Widget operations ----------------------------------------------------------------

void OVScreenManager::onAppActivate() {
    if (currentScreen) {
        currentScreen->onAppActivate();
    }
}

void OVScreenManager::onAppDeactivate() {
    if (currentScreen) {
        currentScreen->onAppDeactivate();
    }
}

void OVScreenManager::onRectChanged() {
    // Screens fill the window.
    for (const auto& child : children) {
        // Every child screen gets the manager's full rect, not only the current one, so hidden
        // screens are already sized when they are shown.
        child->applyRect(rect);
    }
}

// The fade checks below read the fader mode from the previous frame, because fader.frameMove only
// advances it at the end of this method.
void OVScreenManager::frameMove(float seconds) {
    (void)seconds;
    switch (switchState) {
        case eSwitchLeaving: {
            if (leavingFade == LeavingFade::ToBlack && fader.mode == eOverlayFadeToBlack) {
                break;  // still fading out
            }
            const uint32_t serial = switchSerial;
            completeSwitch();
            // The serial changes when onScreenShown called beginSwitch. That new switch has
            // already set its own state and fades, so they must not be overwritten here.
            if (switchSerial != serial) {
                // The screen just shown started a switch of its own; it runs from here.
                break;
            }
            // For example, main menu to game uses ToBlack, so this branch fades from black.
            // Startup to main menu uses FromWhite. Main menu to lobby matches neither and ends the
            // switch on the same frame the screens change.
            if (leavingFade == LeavingFade::ToBlack) {
                switchState = eSwitchEntering;
                fader.fadeFromBlack(kBlackFadeSeconds);
            } else if (enteringFade == EnteringFade::FromWhite) {
                switchState = eSwitchEntering;
                fader.fadeFromWhite(kWhiteFadeSeconds);
            } else {
                endSwitch();
            }
            break;
        }
        case eSwitchEntering:
            if (fader.mode == eOverlayFadeFromBlack || fader.mode == eOverlayFadeFromWhite) {
                break;  // still fading in
            }
            endSwitch();
            break;
        default:
            break;
    }
    fader.frameMove();
}

void OVScreenManager::renderOverlay() {
    // The statistics line below is drawn in every state, but only when font 0 exists.
    if (switchState != eSwitchIdle) {
        fader.render();
    }
    if (screenApp && screenApp->isStatisticsShown() && fonts[0]) {
        fonts[0]->drawText(kStatisticsX, kStatisticsY, kStatisticsColour,
                           screenApp->getStatisticsLine(), 0);
    }
}

void OVScreenManager::initDeviceObjects() {
    // The device is copied again on each init and restore because the widget's device may have
    // been replaced since the last call.
    fader.device = device;
    fader.initDeviceObjects();
}

void OVScreenManager::restoreDeviceObjects() {
    fader.device = device;
    fader.restoreDeviceObjects();
}

void OVScreenManager::invalidateDeviceObjects() {
    fader.invalidateDeviceObjects();
}

void OVScreenManager::deleteDeviceObjects() {
    fader.deleteDeviceObjects();
}

// --- Screens and switching -------------------------------------------------------------

void OVScreenManager::setScreens(std::unique_ptr<OVScreen> startup,
                                 std::unique_ptr<OVScreen> mainMenu,
                                 std::unique_ptr<OVScreen> lobby, std::unique_ptr<OVScreen> game) {
    auto adopt = [this](std::unique_ptr<OVScreen> screen, bool enabledAtStart) -> OVScreen* {
        if (!screen) {
            return nullptr;
        }
        OVScreen* raw = screen.get();
        // The screen is given its manager and rect and is hidden before it is shown. Only the
        // startup screen starts enabled.
        raw->manager = this;
        addChild(std::move(screen));
        raw->applyRect(rect);
        raw->hide();
        if (enabledAtStart) {
            raw->enable();
        } else {
            raw->disable();
        }
        return raw;
    };
    startupScreen = adopt(std::move(startup), true);
    mainMenuScreen = adopt(std::move(mainMenu), false);
    lobbyScreen = adopt(std::move(lobby), false);
    gameScreen = adopt(std::move(game), false);

    // currentScreen is set even when startup is null. All later switches then do nothing, because
    // switchToScreen and beginSwitch both return when there is no current screen.
    currentScreen = startupScreen;
    if (!startupScreen) {
        return;
    }
    startupScreen->nextScreen = mainMenuScreen;
    // The first screen is shown directly, with no switch and no fade.
    startupScreen->onScreenShown();
    if (app) {
        app->input.setKeyboardFocus(startupScreen, false);
    }
}

void OVScreenManager::switchToScreen(OVScreen* screen, bool remember) {
    if (!currentScreen) {
        return;
    }
    currentScreen->nextScreen = screen;
    beginSwitch(remember);
}

void OVScreenManager::switchToMainMenu(bool remember) {
    switchToScreen(mainMenuScreen, remember);
}

void OVScreenManager::switchToInternetMenu(bool remember) {
    switchToScreen(lobbyScreen, remember);
}

void OVScreenManager::switchToGameScreen(bool remember) {
    switchToScreen(gameScreen, remember);
}

void OVScreenManager::beginSwitch(bool remember) {
    // rememberBack is stored even when the call returns early, so a null target still changes the
    // next switch's back behaviour.
    rememberBack = remember;
    if (!currentScreen || !currentScreen->nextScreen) {
        return;
    }
    OVScreen* next = currentScreen->nextScreen;
    // Clearing the target's own nextScreen keeps a stale target from an earlier visit out of later
    // switches. A switch to the same screen is allowed: it hides and shows that screen again and
    // sets no back link.
    if (next != currentScreen) {
        next->nextScreen = nullptr;
    }
    if (next == gameScreen || currentScreen == gameScreen) {
        leavingFade = LeavingFade::ToBlack;
        enteringFade = EnteringFade::FromBlack;
    } else {
        leavingFade = LeavingFade::None;
        enteringFade =
            currentScreen == startupScreen ? EnteringFade::FromWhite : EnteringFade::None;
    }
    switchState = eSwitchLeaving;
    ++switchSerial;
    if (leavingFade == LeavingFade::ToBlack) {
        fader.fadeToBlack(kBlackFadeSeconds);
    }
    // Until the switch ends, hit tests stop here and keys reach only the manager.
    grabsChildInput = true;
    if (app) {
        app->input.setKeyboardFocus(this, false);
    }
}

void OVScreenManager::goBack() {
    if (!currentScreen) {
        return;
    }
    // onBack runs even when there is no back screen, in which case no switch happens.
    currentScreen->onBack();
    if (!currentScreen->backScreen) {
        return;
    }
    // The screen returned to keeps its own back link.
    currentScreen->nextScreen = currentScreen->backScreen;
    beginSwitch(false);
}

void OVScreenManager::completeSwitch() {
    OVScreen* old = currentScreen;
    if (!old || !old->nextScreen) {
        return;
    }
    OVScreen* next = old->nextScreen;
    old->onScreenHidden();
    currentScreen = next;
    // With remember false, as goBack passes, the screen returned to keeps its existing backScreen.
    if (rememberBack && next != old) {
        next->backScreen = old;
    }
    // Focus moves before onScreenShown, so any focus change the new screen makes there takes
    // effect.
    if (app) {
        app->input.setKeyboardFocus(next, false);
    }
    gLog.logMessage(eLogLevelInfo, u"OVScreenManager::completeSwitch--> screen [%d]",
                    screenNumber(next));
    next->onScreenShown();
}

int32_t OVScreenManager::screenNumber(const OVScreen* screen) const {
    const OVScreen* screens[] = {startupScreen, mainMenuScreen, lobbyScreen, gameScreen};
    for (int32_t i = 0; i < 4; ++i) {
        // The null check means a null screen returns -1, even when one of the four slots is also
        // null.
        if (screen && screens[i] == screen) {
            return i;
        }
    }
    return -1;
}

void OVScreenManager::endSwitch() {
    switchState = eSwitchIdle;
    // Keyboard focus is not changed here. It stays where completeSwitch or the shown screen left
    // it.
    grabsChildInput = false;
}

OVScreen* OVScreenManager::getCurrentScreen() const {
    // During leaving, callers already see the target, so entry points reach the screen being
    // entered before it is shown.
    if (switchState == eSwitchLeaving && currentScreen && currentScreen->nextScreen) {
        return currentScreen->nextScreen;
    }
    return currentScreen;
}

void OVScreenManager::pauseCurrentScreen() {
    if (currentScreen) {
        currentScreen->onPause();
    }
}

void OVScreenManager::resumeCurrentScreen() {
    if (currentScreen) {
        currentScreen->onResume();
    }
}
