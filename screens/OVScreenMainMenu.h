#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/TString.h"
#include "dialogs/LoginRequests.h"
#include "engine/UIQuadManager.h"
#include "screens/OVScreen.h"

class CLIGameInstance;
class CLIServerSession;
class ChooseGameDlg;
class MenuLoginPanel;
class MessageBoxDlg;
class OptionsDlg;
class OVLabel;
class OVMenu;
class PlayNowDlg;
class ScreenApplication;

// The panel open on the right of the main menu. 4..9 mean a game choice panel.
enum MenuPanel : int {
    ePanelNone = 0,
    ePanelPlayTrellane = 1,
    ePanelPlaySolitaire = 2,
    ePanelChooseGameMenu = 3,
    ePanelGameKlondike = 4,
    ePanelGameGolf = 5,
    ePanelGame13InMiddle = 6,
    ePanelGameFreecell = 7,
    ePanelGameSpeedFrog = 8,
    ePanelGameLast = 9,
    ePanelLogin = 10,
    ePanelOptions = 11,
};

// Where the Internet conversation of the main menu stands.
enum MenuRequest : int {
    eMenuRequestNone = 0,
    eMenuRequestLogin = 1,
    eMenuRequestLobbyList = 2,
    eMenuRequestEnterLobby = 3,
    eMenuRequestInLobby = 4,
    eMenuRequestCreateAccount = 5,
    eMenuRequestPasswordReminder = 6,
};

// The result byte of an account creation answer.
enum AccountResult : int32_t {
    eAccountResultUnknownError = 0,
    eAccountResultUsernameTaken = 1,
    eAccountResultInvalidUsername = 2,
    eAccountResultInvalidPassword = 3,
    eAccountResultEmailTaken = 4,
    eAccountResultCreated = 5,
};

// The result byte of a password reminder answer.
enum ReminderResult : int32_t {
    eReminderResultSent = 1,
    eReminderResultUnknownEmail = 2,
    eReminderResultUnableToSend = 3,
};

/*
================================================================================
OVScreenMainMenu

The screen after the startup screen and after every game or lobby visit: a
still background with two drifting clouds, the vertical menu, the version
label and, on the right, one slide-in panel at a time (play now, game choice,
options, or the Internet login dialog).

It starts local games on the client game and carries the whole Internet
conversation: it hands login, account creation, password reminder and lobby
entry to the application, shows every connection step in its busy box, and
turns every answer and failure into a message box. `pendingRequest` follows
one Internet session from the login to leaving the lobby:

  login (1) -> onConnected (2, lobby list awaited) -> onLobbyListReceived
  -> master server closes (silent) -> enterLobby (3) -> onConnected (4, lobby
  screen) -> lobby left or lost: onNetworkError (2, login dialog's first page)

The screen manager calls the network handlers only while this screen is
current (the lobby-list handler always). onResolvingHostName may be called
from any thread: its text waits for the window thread's next frame, unless a
connect step is shown before then, which supersedes it.
================================================================================
*/
class OVScreenMainMenu : public OVScreen, public LoginRequests {
public:
    static constexpr float kCloud1Speed = 0.09f;  // pixels per second
    static constexpr float kCloud2Speed = 0.22f;

    OVScreenMainMenu();
    ~OVScreenMainMenu() override;

    // Before oneTimeSceneInit. The login dialog's slot may stay empty.
    void setLoginPanel(std::unique_ptr<MenuLoginPanel> panel);

    // --- Widget and screen slots ------------------------------------------------------
    void onKey(uint32_t code, bool isCharacter) override;
    void onAppActivate() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeSceneInit() override;
    void onScreenShown() override;

    // --- Called by the login dialog -----------------------------------------------------
    void login(const TString& userName, const TString& password) override;
    void requestPasswordReminder(const TString& email) override;
    void createAccount(const TString& userName, const TString& password,
                       const TString& email) override;
    void enterLobby(int32_t lobbyId) override;

    // --- Called by the screen manager, in the order a connection produces them -----------
    // The lobby worker thread calls this one.
    void onResolvingHostName(const TString& hostName);
    void onConnecting(const TString& addressText);
    bool isConnectCancelled() const { return connectCancelled.load(); }
    void onConnected();
    void onConnectFailed(int32_t code);
    void onNetworkError(int32_t code);
    void onLobbyListReceived();
    void onCreateAccountResult(int32_t code);
    void onPasswordReminderResult(int32_t code);
    void updateOptionsPreviewCamera();
    bool isRequestAnswered() const { return requestAnswered; }
    // A network error that ended the lobby or a game; reported when the menu shows.
    void setPendingNetError(int32_t code);

    // --- Read by tests and the screen manager -------------------------------------------
    int getOpenPanel() const { return openPanel; }
    int getPendingRequest() const { return pendingRequest; }
    int getChooseGameItemIndex() const { return chooseGameItemIndex; }
    OVMenu* getMenu() const { return menu; }
    PlayNowDlg* getPlayNowDlg() const { return playNowDlg; }
    OptionsDlg* getOptionsDlg() const { return optionsDlg; }
    ChooseGameDlg* getChooseGameDlg() const { return chooseGameDlg; }
    MenuLoginPanel* getLoginPanel() const { return netLoginDlg; }
    OVLabel* getVersionLabel() const { return versionLabel; }
    MessageBoxDlg* getBusyBox() const { return busyBox; }
    float cloudX(int cloud) const { return cloud == 1 ? cloud1X : cloud2X; }
    float cloudY(int cloud) const { return cloud == 1 ? cloud1Y : cloud2Y; }
    const UIQuadManager& cloudQuad(int cloud) const { return cloud == 1 ? cloudQuad1 : cloudQuad2; }

    // The client game and session, set by the screen manager before oneTimeSceneInit.
    CLIGameInstance* clientGame = nullptr;  // not owned
    CLIServerSession* session = nullptr;    // not owned

private:
    // Menu items.
    void onPlayTrellaneItem();
    void onPlaySolitaireItem();
    void onChooseGameItem();
    void onPlayTraditionalItem();
    void onPlayGolfItem();
    void onPlay13InMiddleItem();
    void onPlayFreecellItem();
    void onPlaySpeedFrogItem();
    void onInternetGameItem();
    void onOptionsItem();
    void onExitItem();
    // Panels and boxes.
    void startTrellaneGame();
    void startSolitaireGame();
    void onBusyBoxCancel();
    void onResultBoxOk();

    void openPlayNowPanel(int panel, int mode);
    void openGamePanel(int panel, int gameType);
    void startQuickGame(int players);
    void startRequest(int request);
    void showBusyMessage(const TString& message);
    void showBusyBox();
    void showBox(const char16_t* titleKey, const TString& message, OVWidget* boxParent,
                 bool okShowsFirstPage);
    void showLostConnectionBox(int32_t code);
    void closeSessionSocket();
    void hidePanel(OVWidget* panel);
    void applyResolvingText();
    ScreenApplication* application() const;

    TString resolvingHostText(const TString& hostName) const;
    TString connectingToText(const TString& addressText) const;
    TString sendingReminderText(const TString& addressText) const;

    OVMenu* menu = nullptr;  // children, owned by the widget tree
    UIQuadManager cloudQuad1;
    UIQuadManager cloudQuad2;
    float cloud1X = 5.0f;
    float cloud1Y = 45.0f;
    float cloud2X = 500.0f;
    float cloud2Y = 125.0f;
    PlayNowDlg* playNowDlg = nullptr;
    OptionsDlg* optionsDlg = nullptr;
    ChooseGameDlg* chooseGameDlg = nullptr;
    MenuLoginPanel* netLoginDlg = nullptr;
    OVLabel* versionLabel = nullptr;
    int openPanel = ePanelNone;
    int chooseGameItemIndex = 0;
    int pendingRequest = eMenuRequestNone;
    MessageBoxDlg* busyBox = nullptr;
    bool requestAnswered = false;
    std::atomic<bool> connectCancelled{false};
    bool pendingNetError = false;
    int32_t pendingNetErrorCode = 0;

    // Until oneTimeSceneInit adopts it.
    std::unique_ptr<MenuLoginPanel> loginPanelToAdopt;

    // The host-name look-up text from the lobby worker thread, waiting for the
    // window thread's next frame.
    std::mutex resolvingLock;
    TString resolvingText;
    std::atomic<bool> resolvingTextWaiting{false};
};
