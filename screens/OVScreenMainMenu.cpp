/*
 * Runs the main menu screen: a menu whose items open slide-in panels, a version label, a busy box
 * for network requests, and two cloud quads drifting over the background. Menu items pick panels
 * through openPanel, and the two quick play callbacks set up a client game and switch to the game
 * screen. Login, password reminder, account creation and lobby entry show the busy box and record
 * pendingRequest. The application's progress, answer and failure callbacks then read
 * pendingRequest, requestAnswered and connectCancelled to choose the next text, box or state. Host
 * look-up text from the lobby worker thread passes through resolvingLock and is applied in
 * frameMove, and a stored network error is replayed when the screen is next shown.
 */
#include "screens/OVScreenMainMenu.h"

#include "client/CLIGameInstance.h"
#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/ChooseGameDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/MenuLoginPanel.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/OptionsDlg.h"
#include "dialogs/PlayNowDlg.h"
#include "engine/InputHandler.h"
#include "engine/SoundManager.h"
#include "engine/scene/GameCamera.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNSessionMessages.h"
#include "screens/OVScreenManager.h"
#include "screens/ScreenApplication.h"
#include "ui/OVLabel.h"
#include "ui/OVMenu.h"
#include "ui/UIApplication.h"

namespace {

// Camera slot set by onScreenShown, which writes it into camera->currentSlot and then updates the
// camera.
constexpr int kMenuViewSlot = 8;
// Written to the network log when v is typed, so that a point in the log can be marked by hand.
constexpr char16_t kLogMarker[] = u"\n\n\n ****************** MARK ****************** \n\n\n";

// Moves child into parent's widget tree and returns the raw pointer the screen keeps in its
// fields. The pointer is taken before the move because the unique_ptr is empty afterwards.
template <class Widget>
Widget* adopt(OVWidget& parent, std::unique_ptr<Widget> child) {
    Widget* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

// A message joined from two texts with two blanks between them.
TString joined(const char16_t* firstKey, const char16_t* secondKey) {
    TString text = dialogText(firstKey);
    text += u"  ";
    text += dialogText(secondKey);
    return text;
}

// Plays the menu sound with the arguments shown. It does nothing while the global sound manager is
// null, and both onAppActivate and onScreenShown call it.
void playMenuMusic() {
    if (gSoundManager) {
        gSoundManager->playSound(eSoundMenu, -1, eMusicTransitionCut);
    }
}

}  // namespace

OVScreenMainMenu::OVScreenMainMenu() = default;

OVScreenMainMenu::~OVScreenMainMenu() = default;

// Only holds the panel. oneTimeSceneInit moves it into the widget tree, so it must be set before
// that call. Without a panel, netLoginDlg stays null and the internet item shows the not-available
// box instead.
void OVScreenMainMenu::setLoginPanel(std::unique_ptr<MenuLoginPanel> panel) {
    loginPanelToAdopt = std::move(panel);
}

// Null when no manager is attached, and every caller in this file guards against that.
ScreenApplication* OVScreenMainMenu::application() const {
    return manager ? manager->screenApp : nullptr;
}

// --- Building and layout ----------------------------------------------------------------

void OVScreenMainMenu::oneTimeSceneInit() {
    // Runs once. The clouds get an alpha of 100, the menu is filled, the panels are built,
    // initialized and hidden, and the busy box is prepared last.
    OVScreen::oneTimeSceneInit();
    backgroundQuad.setPicture(u"Trellane.jpg");
    cloudQuad1.alpha = 100;
    cloudQuad2.alpha = 100;

    menu = adopt(*this, std::make_unique<OVMenu>());
    struct Item {
        const char16_t* key;
        void (OVScreenMainMenu::*callback)();
        int type;
    };
    // The sub items come right after the choose game entry in this table. The index addItem
    // returns for that entry is kept for the expandAfter call in onChooseGameItem.
    static constexpr Item kItems[] = {
        {u"mainMenu.playTrellane", &OVScreenMainMenu::onPlayTrellaneItem, kMenuItemMain},
        {u"mainMenu.playSolitaire", &OVScreenMainMenu::onPlaySolitaireItem, kMenuItemMain},
        {u"mainMenu.chooseGame", &OVScreenMainMenu::onChooseGameItem, kMenuItemMain},
        {u"chooseGame.playTraditional", &OVScreenMainMenu::onPlayTraditionalItem, kMenuItemSub},
        {u"chooseGame.playGolf", &OVScreenMainMenu::onPlayGolfItem, kMenuItemSub},
        {u"chooseGame.play13InMiddle", &OVScreenMainMenu::onPlay13InMiddleItem, kMenuItemSub},
        {u"chooseGame.playFreecell", &OVScreenMainMenu::onPlayFreecellItem, kMenuItemSub},
        {u"chooseGame.playSpeedFrog", &OVScreenMainMenu::onPlaySpeedFrogItem, kMenuItemSub},
        {u"mainMenu.internetGame", &OVScreenMainMenu::onInternetGameItem, kMenuItemMain},
        {u"mainMenu.options", &OVScreenMainMenu::onOptionsItem, kMenuItemMain},
        {u"mainMenu.exit", &OVScreenMainMenu::onExitItem, kMenuItemMain},
    };
    for (const Item& item : kItems) {
        const int index =
            menu->addItem(dialogText(item.key), makeCallback(this, item.callback), item.type);
        // The entry is found by comparing member function pointers, so its position in the table
        // may change freely.
        if (item.callback == &OVScreenMainMenu::onChooseGameItem) {
            chooseGameItemIndex = index;
        }
    }

    ScreenApplication* screenApp = application();
    // The host is null when no application is attached, and both dialogs receive it as it is.
    DialogHost* host = screenApp ? screenApp->getDialogHost() : nullptr;
    playNowDlg = adopt(*this, std::make_unique<PlayNowDlg>(dialogText(u"playNowDlg.playTrellane")));
    optionsDlg = adopt(*this, std::make_unique<OptionsDlg>(dialogText(u"mainMenu.options")));
    optionsDlg->setHost(host);
    optionsDlg->setScene(clientGame, manager ? manager->particleManager : nullptr);
    chooseGameDlg = adopt(*this, std::make_unique<ChooseGameDlg>());
    chooseGameDlg->setHost(host);
    // netLoginDlg is built only when a panel was supplied. After the move, loginPanelToAdopt is
    // empty, so a second call here would adopt nothing.
    if (loginPanelToAdopt) {
        netLoginDlg = adopt(*this, std::move(loginPanelToAdopt));
    }
    // netLoginDlg may still be null here, hence the check. Each panel is initialized and starts
    // hidden until its menu item shows it.
    for (OVWidget* panel :
         {static_cast<OVWidget*>(playNowDlg), static_cast<OVWidget*>(optionsDlg),
          static_cast<OVWidget*>(chooseGameDlg), static_cast<OVWidget*>(netLoginDlg)}) {
        if (panel) {
            panel->oneTimeSceneInitAll();
            panel->hide();
        }
    }
    // The play now panel's two buttons lead to the quick starts with 3 players and with 1 player.
    playNowDlg->setOnPlayTrellane(makeCallback(this, &OVScreenMainMenu::startTrellaneGame));
    playNowDlg->setOnPlaySolitaire(makeCallback(this, &OVScreenMainMenu::startSolitaireGame));

    // Size and position are set in restoreDeviceObjects, once the text and the screen rect are
    // known.
    versionLabel = adopt(*this, std::make_unique<OVLabel>(0));
    TString version = u"V";
    version += kClientVersion;
    versionLabel->text = version;

    // Every request shows the box under the same title, so it is given once.
    busyBox = adopt(*this, std::make_unique<MessageBoxDlg>(dialogText(u"mainMenu.net"), false, true,
                                                           MessageBoxDlg::eIconNone, false));
    // The box is initialized and hidden here, and showBusyBox shows it modally for each request.
    busyBox->oneTimeSceneInitAll();
    busyBox->setOnCancel(makeCallback(this, &OVScreenMainMenu::onBusyBoxCancel));
    busyBox->hide();
}

void OVScreenMainMenu::initDeviceObjects() {
    OVScreen::initDeviceObjects();
    cloudQuad1.device = device;
    cloudQuad1.initDeviceObjects();
    // setQuad builds each cloud from its current position at 400 by 213 and 243 by 89. From the
    // first frame on, frameMove resizes them to 375 by 205 and 298 by 109.
    cloudQuad1.setQuad(u"cloud3.png", cloud1X, cloud1X + 400.0f, cloud1Y, cloud1Y + 213.0f, 0, 1, 0,
                       1, 0);
    cloudQuad2.device = device;
    cloudQuad2.initDeviceObjects();
    cloudQuad2.setQuad(u"cloud4.png", cloud2X, cloud2X + 243.0f, cloud2Y, cloud2Y + 89.0f, 0, 1, 0,
                       1, 0);
}

void OVScreenMainMenu::restoreDeviceObjects() {
    OVScreen::restoreDeviceObjects();
    if (versionLabel) {
        versionLabel->sizeToText();
        // The label is pinned to the bottom right corner. For example, with rect.right 800 and a
        // label width of 61, x is 800 - 20 - 60 = 720, so the label's last column lies 20 pixels
        // inside the right edge.
        versionLabel->moveTo(rect.right - 20 - (versionLabel->width() - 1),
                             rect.bottom - 10 - (versionLabel->height() - 1));
    }
    // The device is assigned again before each restore, in the same way as in initDeviceObjects.
    cloudQuad1.device = device;
    cloudQuad1.restoreDeviceObjects();
    cloudQuad2.device = device;
    cloudQuad2.restoreDeviceObjects();
    if (menu) {
        // The menu and the two boxes get fixed positions after every restore.
        menu->moveTo(12, 174);
    }
    if (netLoginDlg) {
        netLoginDlg->setRect(200, 324, 450, 774);
    }
    if (busyBox) {
        busyBox->setRect(200, 200, 300, 450);
    }
}

void OVScreenMainMenu::invalidateDeviceObjects() {
    OVScreen::invalidateDeviceObjects();
    cloudQuad1.invalidateDeviceObjects();
    cloudQuad2.invalidateDeviceObjects();
}

void OVScreenMainMenu::deleteDeviceObjects() {
    OVScreen::deleteDeviceObjects();
    cloudQuad1.deleteDeviceObjects();
    cloudQuad2.deleteDeviceObjects();
}

// --- Frame ---------------------------------------------------------------------------------

void OVScreenMainMenu::frameMove(float seconds) {
    OVScreen::frameMove(seconds);
    // Runs on the window thread every frame, so a host look-up text posted by the worker thread
    // appears within one frame.
    applyResolvingText();
    // Each cloud moves by its speed times the elapsed seconds, so a 0.5 second frame moves it by
    // half its speed.
    cloud1X += kCloud1Speed * seconds;
    cloud2X += kCloud2Speed * seconds;
    cloudQuad1.setRect(cloud1X, cloud1X + 375.0f, cloud1Y, cloud1Y + 205.0f, 0);
    cloudQuad2.setRect(cloud2X, cloud2X + 298.0f, cloud2Y, cloud2Y + 109.0f, 0);
}

void OVScreenMainMenu::render() {
    OVScreen::render();
    cloudQuad1.render();
    cloudQuad2.render();
}

// --- Input and showing -----------------------------------------------------------------------

void OVScreenMainMenu::onKey(uint32_t code, bool isCharacter) {
    // Escape typed as a character is swallowed. v writes the log marker and zeroes the input
    // handler's last raw and last positions. Every other key goes directly to OVWidget's handler.
    if (isCharacter && code == kKeyEscape) {
        return;
    }
    if (isCharacter && code == u'v') {
        gLog.logMessage(eLogLevelNetwork, kLogMarker);
        if (gInputHandler) {
            gInputHandler->lastRawX = gInputHandler->lastRawY = 0;
            gInputHandler->lastX = gInputHandler->lastY = 0;
        }
        return;
    }
    OVWidget::onKey(code, isCharacter);
}

void OVScreenMainMenu::onAppActivate() {
    playMenuMusic();
}

void OVScreenMainMenu::onScreenShown() {
    OVScreen::onScreenShown();
    if (camera) {
        camera->currentSlot = kMenuViewSlot;
        camera->update();
    }
    // Keyboard focus goes to the menu's first tab stop, so keys work as soon as the screen is
    // shown.
    if (app && menu) {
        app->input.setKeyboardFocus(menu->findFirstTabStop(), false, false);
    }
    playMenuMusic();
    // The flag is cleared before the replay, so the stored error is handled only once.
    if (pendingNetError) {
        pendingNetError = false;
        onNetworkError(pendingNetErrorCode);
    }
}

// Only one error is kept, and a later call overwrites the earlier code.
void OVScreenMainMenu::setPendingNetError(int32_t code) {
    pendingNetError = true;
    pendingNetErrorCode = code;
}

// --- Panels ------------------------------------------------------------------------------------

void OVScreenMainMenu::hidePanel(OVWidget* panel) {
    if (panel) {
        panel->hide();
    }
}

void OVScreenMainMenu::openPlayNowPanel(int panel, int mode) {
    // openPanel is set first, then every panel other than the play now panel is hidden, and the
    // play now panel slides in with the mode for the chosen game.
    openPanel = panel;
    hidePanel(optionsDlg);
    hidePanel(chooseGameDlg);
    playNowDlg->setMode(mode);
    playNowDlg->show();
    playNowDlg->startSlideIn();
    hidePanel(netLoginDlg);
}

void OVScreenMainMenu::onPlayTrellaneItem() {
    openPlayNowPanel(ePanelPlayTrellane, PlayNowDlg::ePlayNowModeTrellane);
}

void OVScreenMainMenu::onPlaySolitaireItem() {
    openPlayNowPanel(ePanelPlaySolitaire, PlayNowDlg::ePlayNowModeSolitaire);
}

void OVScreenMainMenu::onChooseGameItem() {
    // All panels are hidden, because the choose game entry only expands its sub items and opens no
    // panel of its own.
    hidePanel(optionsDlg);
    hidePanel(playNowDlg);
    hidePanel(chooseGameDlg);
    hidePanel(netLoginDlg);
    menu->expandAfter(chooseGameItemIndex);
    openPanel = ePanelChooseGameMenu;
}

void OVScreenMainMenu::openGamePanel(int panel, int gameType) {
    chooseGameDlg->setGameType(gameType);
    // This test relies on the game panels forming one contiguous range of the enum. For example,
    // choosing Golf while Traditional is open finds openPanel equal to ePanelGameKlondike. It then
    // only changes the game type and openPanel, with no new slide-in.
    if (openPanel >= ePanelGameKlondike && openPanel <= ePanelGameLast) {
        openPanel = panel;
        return;
    }
    chooseGameDlg->startSlideIn();
    chooseGameDlg->show();
    // Only the panel recorded in openPanel is hidden. After onChooseGameItem nothing needs hiding,
    // because that method already hid all panels.
    switch (openPanel) {
        case ePanelOptions:
            hidePanel(optionsDlg);
            break;
        case ePanelPlayTrellane:
        case ePanelPlaySolitaire:
            hidePanel(playNowDlg);
            break;
        case ePanelLogin:
            hidePanel(netLoginDlg);
            break;
        default:
            break;
    }
    openPanel = panel;
}

void OVScreenMainMenu::onPlayTraditionalItem() {
    openGamePanel(ePanelGameKlondike, 0);
}

void OVScreenMainMenu::onPlayGolfItem() {
    openGamePanel(ePanelGameGolf, 3);
}

void OVScreenMainMenu::onPlay13InMiddleItem() {
    openGamePanel(ePanelGame13InMiddle, 2);
}

void OVScreenMainMenu::onPlayFreecellItem() {
    openGamePanel(ePanelGameFreecell, 1);
}

void OVScreenMainMenu::onPlaySpeedFrogItem() {
    openGamePanel(ePanelGameSpeedFrog, 4);
}

void OVScreenMainMenu::onOptionsItem() {
    openPanel = ePanelOptions;
    hidePanel(playNowDlg);
    hidePanel(chooseGameDlg);
    optionsDlg->show();
    optionsDlg->startSlideIn();
    hidePanel(netLoginDlg);
}

void OVScreenMainMenu::onInternetGameItem() {
    // openPanel becomes ePanelLogin even when there is no login dialog, in which case the box
    // below is shown instead.
    hidePanel(playNowDlg);
    hidePanel(chooseGameDlg);
    if (netLoginDlg) {
        netLoginDlg->show();
    }
    hidePanel(optionsDlg);
    openPanel = ePanelLogin;
    if (!netLoginDlg) {
        // Until the login dialog is built the item says so instead of opening it.
        showMessageBox(dialogText(u"mainMenu.notAvailable"),
                       dialogText(u"mainMenu.internetNotAvailable"), this, nullptr,
                       MessageBoxDlg::eIconExclamation);
    }
}

void OVScreenMainMenu::onExitItem() {
    // Does nothing when no application is attached.
    if (ScreenApplication* screenApp = application()) {
        screenApp->exitGameEntirely();
    }
}

void OVScreenMainMenu::updateOptionsPreviewCamera() {
    if (optionsDlg) {
        // Forwards to the options dialog, which places its own preview.
        optionsDlg->placePreview();
    }
}

// --- Quick start ---------------------------------------------------------------------------------

void OVScreenMainMenu::startQuickGame(int players) {
    // The player count comes from the play now callbacks: 3 for Trellane and 1 for solitaire. The
    // game type is always Klondike with the fixed difficulty and duration below, and the last
    // argument is false.
    if (!clientGame) {
        gLog.logMessage(eLogLevelInfo, u"OVScreenMainMenu::startQuickGame--> no client game");
        return;
    }
    int difficulty = 1;
    int duration = 3;
    clientGame->setupGame(players, GameType::Klondike, difficulty, duration, false);
    if (manager) {
        manager->switchToGameScreen(true);
    }
}

void OVScreenMainMenu::startTrellaneGame() {
    startQuickGame(3);
}

void OVScreenMainMenu::startSolitaireGame() {
    startQuickGame(1);
}

// --- Requests ------------------------------------------------------------------------------------

// A box that is already on the modal stack would come to stand below itself
// there, so a request that starts while the last one still shows the box
// takes it down first.
void OVScreenMainMenu::showBusyBox() {
    busyBox->hide();
    busyBox->showModal();
}

void OVScreenMainMenu::startRequest(int request) {
    // requestAnswered is cleared and the message emptied before the box shows. connectCancelled is
    // cleared so that a cancel from the previous request does not silence this request's
    // callbacks.
    busyBox->centerInParent();
    requestAnswered = false;
    showBusyMessage(TString());
    showBusyBox();
    pendingRequest = request;
    connectCancelled = false;
}

void OVScreenMainMenu::showBusyMessage(const TString& message) {
    if (!busyBox) {
        return;
    }
    busyBox->setMessage(message);
}

void OVScreenMainMenu::login(const TString& userName, const TString& password) {
    // The request kind is recorded by startRequest before the application is asked, so any
    // callback that arrives reads the right pendingRequest.
    startRequest(eMenuRequestLogin);
    if (ScreenApplication* screenApp = application()) {
        screenApp->requestLogin(userName, password);
    }
}

void OVScreenMainMenu::requestPasswordReminder(const TString& email) {
    startRequest(eMenuRequestPasswordReminder);
    if (ScreenApplication* screenApp = application()) {
        screenApp->requestPasswordReminder(email);
    }
}

void OVScreenMainMenu::createAccount(const TString& userName, const TString& password,
                                     const TString& email) {
    startRequest(eMenuRequestCreateAccount);
    if (ScreenApplication* screenApp = application()) {
        screenApp->requestCreateAccount(userName, password, email);
    }
}

void OVScreenMainMenu::enterLobby(int32_t lobbyId) {
    // The disconnect reason is reset so that a leftover reason cannot select the time-out box in
    // showLostConnectionBox for this connection.
    if (manager) {
        manager->setDisconnectReason(0);
    }
    ScreenApplication* screenApp = application();
    const CMNLobbyListMessage* lobbies = screenApp ? screenApp->getLobbyList() : nullptr;
    // With no list, or an empty one, the method returns before the busy box is shown, so nothing
    // appears.
    if (!lobbies || lobbies->lobbies.empty()) {
        return;
    }
    const CMNLobbyInfo* lobby = lobbies->findLobby(lobbyId);
    if (!lobby) {
        // The dialog offers only the rows of the list, so this is a stale id:
        // without an address there is nothing to connect to.
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenMainMenu::enterLobby--> no lobby with id [%d] in the list",
                        lobbyId);
        return;
    }
    // These are the steps of startRequest without centering the box. pendingRequest is set just
    // before connectToLobby, so that onConnected can switch to the internet menu.
    requestAnswered = false;
    showBusyMessage(TString());
    showBusyBox();
    if (manager) {
        // The lobby's name goes to the manager before the connection starts.
        manager->setLobbyName(lobby->lobbyName);
    }
    connectCancelled = false;
    if (netLoginDlg) {
        netLoginDlg->disableLoginButtons();
    }
    pendingRequest = eMenuRequestEnterLobby;
    if (!screenApp->connectToLobby(lobby->serverAddress, lobby->port)) {
        // No connection was started, so no failure will ever arrive to take
        // the busy box down: report it here as the failed connection it is.
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenMainMenu::enterLobby--> connection to lobby [%d] did not start",
                        lobbyId);
        onConnectFailed(eNetResultCouldNotConnect);
    }
}

// --- Progress ------------------------------------------------------------------------------------

TString OVScreenMainMenu::resolvingHostText(const TString& hostName) const {
    // Each progress text is a dialog text with one token replaced by the host name or the address.
    TString text = dialogText(u"mainMenu.resolvingHostName");
    replaceToken(text, kTokenHostAlias, hostName);
    return text;
}

TString OVScreenMainMenu::connectingToText(const TString& addressText) const {
    TString text = dialogText(u"mainMenu.connectingTo");
    replaceToken(text, kTokenIpAddress, addressText);
    return text;
}

TString OVScreenMainMenu::sendingReminderText(const TString& addressText) const {
    TString text = dialogText(u"mainMenu.sendingReminderRequest");
    replaceToken(text, kTokenIpAddress, addressText);
    return text;
}

void OVScreenMainMenu::onResolvingHostName(const TString& hostName) {
    // After a cancel, no further progress text is posted.
    if (connectCancelled) {
        return;
    }
    // The lobby worker thread: the box is drawn by the window thread, so the
    // text waits for the next frame there.
    TString text = resolvingHostText(hostName);
    // The text is built outside the lock, so the lock covers only the move and the flag.
    std::lock_guard<std::mutex> guard(resolvingLock);
    resolvingText = std::move(text);
    resolvingTextWaiting = true;
}

void OVScreenMainMenu::applyResolvingText() {
    // The flag is read and cleared in one step. resolvingText is emptied after the move, so the
    // member never keeps an old text.
    if (!resolvingTextWaiting.exchange(false)) {
        return;
    }
    TString text;
    {
        std::lock_guard<std::mutex> guard(resolvingLock);
        text = std::move(resolvingText);
        resolvingText = TString();
    }
    showBusyMessage(text);
}

void OVScreenMainMenu::onConnecting(const TString& addressText) {
    // A look-up text still waiting for its frame is older than this step.
    resolvingTextWaiting = false;
    // Every connect step disables the login buttons. A reminder shows its own sending text, and
    // any other pending request changes nothing.
    switch (pendingRequest) {
        case eMenuRequestLogin:
        case eMenuRequestEnterLobby:
        case eMenuRequestCreateAccount:
            if (netLoginDlg) {
                netLoginDlg->disableLoginButtons();
            }
            showBusyMessage(connectingToText(addressText));
            break;
        case eMenuRequestPasswordReminder:
            if (netLoginDlg) {
                netLoginDlg->disableLoginButtons();
            }
            showBusyMessage(sendingReminderText(addressText));
            break;
        default:
            break;
    }
}

void OVScreenMainMenu::closeSessionSocket() {
    if (session) {
        session->closeSocket();
    }
}

void OVScreenMainMenu::onConnected() {
    // For example, when the player cancels during login, onBusyBoxCancel sets pendingRequest to
    // none and marks the cancel. This call then closes the socket, clears the flag and re-enables
    // the buttons, and the switch below reaches its default.
    if (connectCancelled) {
        closeSessionSocket();
        connectCancelled = false;
        if (netLoginDlg) {
            netLoginDlg->enableLoginButtons();
        }
    }
    // A login moves on to waiting for the lobby list. Entering a lobby hides the box and switches
    // to the internet menu. Account creation and reminders keep their state and only change the
    // text.
    switch (pendingRequest) {
        case eMenuRequestLogin:
            pendingRequest = eMenuRequestLobbyList;
            showBusyMessage(dialogText(u"mainMenu.retrievingLobbyList"));
            break;
        case eMenuRequestEnterLobby:
            pendingRequest = eMenuRequestInLobby;
            busyBox->hide();
            if (manager) {
                manager->switchToInternetMenu(true);
            }
            break;
        case eMenuRequestCreateAccount:
            showBusyMessage(dialogText(u"mainMenu.creatingAccount"));
            break;
        case eMenuRequestPasswordReminder:
            showBusyMessage(dialogText(u"mainMenu.requestingEmailSend"));
            break;
        default:
            break;
    }
}

// --- Answers -------------------------------------------------------------------------------------

void OVScreenMainMenu::showBox(const char16_t* titleKey, const TString& message,
                               OVWidget* boxParent, bool okShowsFirstPage) {
    // When okShowsFirstPage is true, pressing OK calls onResultBoxOk, which sends the login dialog
    // back to its first page.
    showMessageBox(
        dialogText(titleKey), message, boxParent,
        okShowsFirstPage ? makeCallback(this, &OVScreenMainMenu::onResultBoxOk) : nullptr,
        MessageBoxDlg::eIconExclamation);
}

void OVScreenMainMenu::onLobbyListReceived() {
    // The box is hidden and the request marked answered. pendingRequest stays at the lobby list
    // state, which onNetworkError and onBusyBoxCancel later read.
    if (busyBox) {
        busyBox->hide();
    }
    requestAnswered = true;
    ScreenApplication* screenApp = application();
    const CMNLobbyListMessage* lobbies = screenApp ? screenApp->getLobbyList() : nullptr;
    if (lobbies && !lobbies->lobbies.empty()) {
        if (netLoginDlg) {
            netLoginDlg->showLobbies(*lobbies);
        }
        return;
    }
    showBox(u"mainMenu.noLobbiesFound",
            joined(u"mainMenu.noLobbiesFound", u"netLoginDlg.generalFailureContact"), this, false);
}

void OVScreenMainMenu::onCreateAccountResult(int32_t code) {
    // The box is hidden and the answer recorded before the cancel check, so a cancelled request
    // still takes the box down.
    busyBox->hide();
    requestAnswered = true;
    if (connectCancelled) {
        return;
    }
    switch (code) {
        case eAccountResultCreated:
            // Stored at once: the player may never press OK.
            if (netLoginDlg) {
                gConfig.setConfigValue(u"netusername", netLoginDlg->getNewUserName());
                gConfig.saveConfigValue(u"netusername");
                // The settings file never holds a password: the dialog keeps
                // it in the desktop keyring when the player wants it remembered.
                const TString password = netLoginDlg->getNewPassword();
                gConfig.setConfigValue(u"netpassword", password);
                netLoginDlg->rememberPassword(netLoginDlg->getNewUserName(), password);
            }
            showBox(u"mainMenu.accountCreated", dialogText(u"mainMenu.accountCreatedLogin"), this,
                    true);
            break;
        case eAccountResultUsernameTaken:
            showBox(u"mainMenu.usernameTaken", dialogText(u"mainMenu.usernameTakenChooseOther"),
                    this, false);
            break;
        case eAccountResultInvalidUsername:
            showBox(u"mainMenu.invalidUsername", dialogText(u"mainMenu.invalidUsernameChooseOther"),
                    this, false);
            break;
        case eAccountResultInvalidPassword:
            showBox(u"mainMenu.invalidPassword", dialogText(u"mainMenu.invalidPasswordChooseOther"),
                    this, false);
            break;
        case eAccountResultEmailTaken:
            showBox(u"mainMenu.emailTaken", dialogText(u"mainMenu.emailTakenPWReminder"), this,
                    false);
            break;
        case eAccountResultUnknownError:
            showBox(u"mainMenu.unknownError",
                    joined(u"mainMenu.unknownErrorCreating", u"netLoginDlg.generalFailureContact"),
                    this, false);
            break;
        // An unknown code shows nothing, but the busy box has already been hidden.
        default:
            break;
    }
}

void OVScreenMainMenu::onPasswordReminderResult(int32_t code) {
    busyBox->hide();
    requestAnswered = true;
    if (connectCancelled) {
        return;
    }
    switch (code) {
        case eReminderResultSent:
            // Only this answer uses no icon. Its OK sends the login dialog back to the first page.
            showMessageBox(dialogText(u"netLoginDlg.passwordReminder"),
                           dialogText(u"mainMenu.pwReminderSent"), this,
                           makeCallback(this, &OVScreenMainMenu::onResultBoxOk),
                           MessageBoxDlg::eIconNone);
            break;
        case eReminderResultUnknownEmail:
            showBox(u"mainMenu.unknownEmail", dialogText(u"mainMenu.unknownEmailVerify"), this,
                    false);
            break;
        case eReminderResultUnableToSend:
            showBox(u"mainMenu.unableToSend",
                    joined(u"mainMenu.unableToSendEmail", u"netLoginDlg.generalFailureContact"),
                    this, false);
            break;
        default:
            break;
    }
}

void OVScreenMainMenu::onResultBoxOk() {
    if (netLoginDlg) {
        netLoginDlg->onShowFirstPage();
    }
}

// --- Failures ------------------------------------------------------------------------------------

void OVScreenMainMenu::showLostConnectionBox(int32_t code) {
    // The box opens over the login dialog when there is one, and over the screen otherwise.
    OVWidget* boxParent = netLoginDlg ? static_cast<OVWidget*>(netLoginDlg) : this;
    if (manager && manager->getDisconnectReason() == 1) {
        // The reason is consumed by resetting it to 0, so it affects only this one box.
        manager->setDisconnectReason(0);
        showBox(u"cliGame.playerStateTimedOut", dialogText(u"mainMenu.sessionTimedOut"), boxParent,
                false);
        return;
    }
    // For example, code 7 gives the connectionLostCode text followed by 7.
    TString message = dialogText(u"mainMenu.connectionLostCode");
    message += intToTString(code);
    showBox(u"mainMenu.netError", message, boxParent, false);
}

void OVScreenMainMenu::onConnectFailed(int32_t code) {
    // The buttons come back even for a cancelled connect, and the cancel flag is then consumed by
    // returning early.
    if (netLoginDlg) {
        netLoginDlg->enableLoginButtons();
    }
    if (connectCancelled) {
        connectCancelled = false;
        return;
    }
    // The busy box goes first: a box opened while it is the top modal would
    // hand the input back to it, hidden, when it closes.
    busyBox->hide();
    // pendingRequest is cleared before the switch, which works on a local copy of it.
    const int request = pendingRequest;
    pendingRequest = eMenuRequestNone;
    const TString couldNotConnect =
        joined(u"mainMenu.couldNotConnectToServer", u"netLoginDlg.generalFailureContact");
    switch (request) {
        case eMenuRequestLogin:
            // A login whose answer has already arrived shows no login error.
            if (!requestAnswered && netLoginDlg) {
                netLoginDlg->showLoginError(code);
            }
            break;
        case eMenuRequestEnterLobby:
            if (netLoginDlg) {
                // A failed lobby entry returns the login dialog to its first page before the box
                // appears.
                netLoginDlg->showFirstPage();
            }
            showBox(u"mainMenu.couldNotConnect", couldNotConnect, this, false);
            break;
        case eMenuRequestCreateAccount:
        case eMenuRequestPasswordReminder:
            // An answer that has already arrived means the failure came after the work was done,
            // so no box is shown.
            if (!requestAnswered) {
                showBox(u"mainMenu.couldNotConnect", couldNotConnect, this, false);
            }
            break;
        default:
            break;
    }
}

void OVScreenMainMenu::onNetworkError(int32_t code) {
    // The cancel state is captured before it may be cleared. With code 1, both the flag and the
    // buttons are left as they are.
    const bool wasCancelled = connectCancelled;
    busyBox->hide();
    if (code != 1) {
        connectCancelled = false;
        if (netLoginDlg) {
            netLoginDlg->enableLoginButtons();
        }
    }
    if (wasCancelled) {
        return;
    }
    // For example, losing the lobby with code 5 sets pendingRequest back to the lobby list state,
    // shows the first login page and then the lost connection box for code 5. Codes 1 and 3 show
    // no box there.
    switch (pendingRequest) {
        case eMenuRequestLobbyList:
            pendingRequest = eMenuRequestNone;
            break;
        case eMenuRequestInLobby:
            pendingRequest = eMenuRequestLobbyList;
            if (netLoginDlg) {
                netLoginDlg->showFirstPage();
            }
            if (code != 1 && code != 3) {
                showLostConnectionBox(code);
            }
            break;
        case eMenuRequestLogin:
            pendingRequest = eMenuRequestNone;
            if (code != 1 && code != 3) {
                // The ordinary form: a login never carries the server's time-out reason.
                OVWidget* boxParent = netLoginDlg ? static_cast<OVWidget*>(netLoginDlg) : this;
                TString message = dialogText(u"mainMenu.connectionLostCode");
                message += intToTString(code);
                showBox(u"mainMenu.netError", message, boxParent, false);
            }
            break;
        case eMenuRequestCreateAccount:
            // For account creation, pendingRequest is left unchanged and this box is shown for
            // every code.
            showBox(u"mainMenu.accountCreation", dialogText(u"mainMenu.accountCreationDone"), this,
                    false);
            break;
        default:
            break;
    }
}

void OVScreenMainMenu::onBusyBoxCancel() {
    // The box is hidden and the login buttons re-enabled before the pending request decides what
    // else to do.
    busyBox->hide();
    if (netLoginDlg) {
        netLoginDlg->enableLoginButtons();
    }
    switch (pendingRequest) {
        // For a login or lobby entry still connecting, the request is dropped and later callbacks
        // see the cancel flag.
        case eMenuRequestLogin:
        case eMenuRequestEnterLobby:
            pendingRequest = eMenuRequestNone;
            connectCancelled = true;
            break;
        // Once connected, the socket is closed instead. The lobby list state is dropped, while the
        // in-lobby state keeps pendingRequest for onNetworkError to handle.
        case eMenuRequestLobbyList:
            closeSessionSocket();
            pendingRequest = eMenuRequestNone;
            break;
        case eMenuRequestInLobby:
            closeSessionSocket();
            break;
        // Account creation and reminders keep pendingRequest, and the set flag makes their result
        // handlers return without a box.
        default:
            connectCancelled = true;
            break;
    }
}
