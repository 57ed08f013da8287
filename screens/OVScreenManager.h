#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "engine/UIOverlayQuad.h"
#include "ui/OVWidget.h"

class CLIGameInstance;
class CLIServerSession;
class CMNGameCreatedMessage;
class CMNGameJoinedMessage;
class CMNGameRemovedMessage;
class CMNGameStartedMessage;
class CMNGameStateMessage;
class CMNLobbyStateMessage;
class CMNPlayerEnteredLobbyMessage;
class CMNPlayerLeftLobbyMessage;
class CMNPlayerStateMessage;
class LessonChecklistPanel;
class OVScreen;
class OVScreenGame;
class OVScreenInternetMenu;
class OVScreenMainMenu;
class ParticleManager;
class ScreenApplication;
class ScreenTutorial;

enum ScreenSwitchState : int { eSwitchIdle = 0, eSwitchLeaving = 1, eSwitchEntering = 2 };
enum class EnteringFade : uint8_t { None, FromBlack, FromWhite };
enum class LeavingFade : uint8_t { None, ToBlack };

/*
================================================================================
OVScreenManager

The root of the widget tree. It builds the four screens (startup, main menu,
Internet lobby, game), keeps exactly one of them current and switches between
them, and it is the one entry point through which the application and the
network dispatcher tell the interface about connection progress, lobby and
game messages and client-game events.

Switching: switchToScreen (or goBack) starts a switch, which blocks all input
(hit tests stop at the manager, keys reach only the manager) until it ends in
frameMove. A switch to or from the game screen fades to black over 0.1 s,
changes the screen and fades from black over 0.1 s; leaving the startup screen
changes the screen on the next frame and fades in from white over 0.5 s; any
other switch changes the screen on the next frame.

Entry points act only when the screen they concern is current, as
getCurrentScreen() reports it: during the leaving phase of a switch that is
already the screen being entered. A message passed by unique_ptr reference is
kept by the screen that moves it out; whatever is left there belongs to the
caller.

  manager.setApp(app); manager.setCamera(&camera); ...fonts...
  manager.screenApp = app; manager.clientGame = &game; ...
  manager.oneTimeSceneInitAll();      // builds the screens; startup is current
  ...each frame: manager.frameMoveAll(delta); manager.renderAll();
================================================================================
*/
class OVScreenManager : public OVWidget {
public:
    static constexpr float kBlackFadeSeconds = 0.1f;
    static constexpr float kWhiteFadeSeconds = 0.5f;

    OVScreenManager();
    ~OVScreenManager() override;

    // --- Widget operations ------------------------------------------------------------
    void onAppActivate() override;
    void onAppDeactivate() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void renderOverlay() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeSceneInit() override;

    // --- Screens and switching ------------------------------------------------------------
    // Adopts the four screens (any may be null), makes the startup screen current
    // with the main menu as its next screen and shows it. oneTimeSceneInit builds
    // the real screens and passes them here.
    void setScreens(std::unique_ptr<OVScreen> startup, std::unique_ptr<OVScreen> mainMenu,
                    std::unique_ptr<OVScreen> lobby, std::unique_ptr<OVScreen> game);
    void switchToScreen(OVScreen* screen, bool rememberBack);
    void switchToMainMenu(bool rememberBack);
    void switchToInternetMenu(bool rememberBack);
    void switchToGameScreen(bool rememberBack);
    void beginSwitch(bool rememberBack);
    void goBack();
    void completeSwitch();
    // During the leaving phase of a switch, the screen being entered.
    OVScreen* getCurrentScreen() const;
    void pauseCurrentScreen();
    void resumeCurrentScreen();

    OVScreen* getStartupScreen() const { return startupScreen; }
    OVScreen* getMainMenuScreen() const { return mainMenuScreen; }
    OVScreen* getLobbyScreen() const { return lobbyScreen; }
    OVScreen* getGameScreen() const { return gameScreen; }
    // 0 startup, 1 main menu, 2 Internet lobby, 3 game; -1 for none of them.
    int32_t screenNumber(const OVScreen* screen) const;
    // The typed screens, null until built.
    OVScreenMainMenu* getMainMenu() const;
    OVScreenInternetMenu* getLobby() const;
    OVScreenGame* getGame() const;
    int getSwitchState() const { return switchState; }
    EnteringFade getEnteringFade() const { return enteringFade; }
    LeavingFade getLeavingFade() const { return leavingFade; }
    const UIOverlayQuad& getFader() const { return fader; }
    UIOverlayQuad& getFader() { return fader; }

    // --- Entry points: connection and lobby -------------------------------------------
    void onLobbyListReceived();
    void onGameCreated(std::unique_ptr<CMNGameCreatedMessage>& message);
    void onBroadcastGameJoined(std::unique_ptr<CMNGameJoinedMessage>& message);
    void onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message);
    // Runs on the lobby worker thread.
    void onResolvingHostName(const TString& hostName);
    void onConnecting(const TString& address);
    bool isConnectCancelled();
    void onConnected();
    void onConnectFailed(int32_t code);
    void onNetworkError(int32_t code);
    void onGameStateReceived(const CMNGameStateMessage& message);
    void onGameStarted(const CMNGameStartedMessage& message);
    void onPlayerEnteredLobby(std::unique_ptr<CMNPlayerEnteredLobbyMessage>& message);
    void onPlayerLeftLobby(std::unique_ptr<CMNPlayerLeftLobbyMessage>& message);
    void onGameRemoved(std::unique_ptr<CMNGameRemovedMessage>& message);
    void onPlayerStateChanged(std::unique_ptr<CMNPlayerStateMessage>& message);
    void onCreateAccountResult(int32_t code);
    void onPasswordReminderResult(int32_t code);
    // A chat line was stored at `position` of the session's list of `kind`.
    void onChatMessage(size_t position, int32_t kind);
    void flagNextNetError() { nextNetErrorIsTimeout = true; }
    void onStartGameFailed();
    void onJoinGameFailed();
    void setDisconnectReason(int32_t reason) { disconnectReason = reason; }
    int32_t getDisconnectReason() const { return disconnectReason; }
    // The name of the lobby being entered, for the lobby screen's title.
    void setLobbyName(const TString& name);
    const TString& getLobbyName() const { return lobbyName; }
    ScreenApplication* getApplication() const { return screenApp; }
    bool isNextNetErrorTimeout() const { return nextNetErrorIsTimeout; }
    bool isConnectingToLobby();
    void updateOptionsPreviewCamera();
    void onStatisticsToggled();

    // --- Entry points: the game screen's controls (whichever screen is current) ---------
    void showHighScoreEntry();
    void hideHighScoreEntry();
    void setUndoEnabled(bool on);
    void setHintEnabled(bool on);
    void setGameMenuOpen(bool open);
    void setChatEnabled(bool on);
    void setTutorialEnabled(bool on);
    void hideThinkingBox();
    void showHintResult(bool moveFound);
    void setHintButtonVisible(bool shown);
    void setUndoButtonVisible(bool shown);
    void showHoldButtonCountdown(double seconds);
    void hideHoldButtonCountdown();
    void setLessonDialogLeft(bool left);
    void disableGameMenuButton();
    void enableGameMenuButton();
    void setRestartPending(bool pending);
    void setUnusedActionEnabled(bool on) { (void)on; }

    // Before oneTimeSceneInit: the tutorial driver (not owned), its lesson
    // checklist and its lesson box, handed to the game screen when it is built.
    void setTutorial(ScreenTutorial* driver, std::unique_ptr<LessonChecklistPanel> checklistPanel,
                     std::unique_ptr<OVWidget> lessonDialogWidget);

    // Set by the application before oneTimeSceneInit; handed to the screens.
    CLIGameInstance* clientGame = nullptr;       // not owned
    ParticleManager* particleManager = nullptr;  // not owned
    CLIServerSession* session = nullptr;         // not owned
    ScreenApplication* screenApp = nullptr;      // not owned

private:
    void endSwitch();

    UIOverlayQuad fader;
    int switchState = eSwitchIdle;
    bool rememberBack = true;
    bool nextNetErrorIsTimeout = false;
    OVScreen* currentScreen = nullptr;  // one of the screens below
    OVScreen* startupScreen = nullptr;  // owned as children
    OVScreen* mainMenuScreen = nullptr;
    OVScreen* lobbyScreen = nullptr;
    OVScreen* gameScreen = nullptr;
    EnteringFade enteringFade = EnteringFade::None;
    LeavingFade leavingFade = LeavingFade::None;
    int32_t disconnectReason = 0;
    TString lobbyName;
    // Counts the switches begun, so that frameMove notices one begun by the
    // screen it has just shown.
    uint32_t switchSerial = 0;
    // Until oneTimeSceneInit gives them to the game screen.
    ScreenTutorial* tutorial = nullptr;  // not owned
    std::unique_ptr<LessonChecklistPanel> tutorialChecklist;
    std::unique_ptr<OVWidget> tutorialLessonDialog;
};
