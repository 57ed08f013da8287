/*
 * The lobby screen for internet play. It builds the chat area, the open and running game lists and
 * two player lists, lays them out, and keeps one lobby-state snapshot (lobbyData) in step with
 * server broadcasts. onLobbyDataReceived takes ownership of a full snapshot, and applyLobbyData
 * refills every list from it. After that, each broadcast handler edits lobbyData and the matching
 * list item together, keyed by game or player id. pendingGame points into lobbyData at the game
 * the local player created or joined, so it is cleared whenever that entry or the whole snapshot
 * is deleted. clientGame mirrors that game's id and players, and leaving goes back through the
 * screen manager to the main menu.
 */
#include "screens/OVScreenInternetMenu.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "client/CLIGameInstance.h"
#include "core/Constants.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/DialogHost.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameDetailsDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/PromotionsDlg.h"
#include "dialogs/TextInfoDlg.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "net/CLIServerSession.h"
#include "net/NewsManager.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "screens/ScreenApplication.h"
#include "ui/OVButton.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVLinkButton.h"
#include "ui/OVListBox.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

// What leaving the lobby tells the main menu: the connection ended on purpose.
constexpr int32_t kLeftLobbyCode = 3;

// Hands ownership of the child to the parent's child list and returns a raw pointer that lives as
// long as the parent keeps the child. The pointer is read before the move, because the unique_ptr
// is empty afterwards.
template <class Widget>
Widget* adopt(OVWidget& parent, std::unique_ptr<Widget> child) {
    Widget* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

// Does nothing when no sound manager exists, so the screen works without sound.
void playMenuMusic() {
    if (gSoundManager) {
        gSoundManager->playSound(eSoundMenu, -1, eMusicTransitionCut);
    }
}

// One substitution for substituteTokens. token is only a view, so the characters it refers to must
// outlive the call.
struct TokenValue {
    std::u16string_view token;
    TString value;
};

// Each token replaced at its first occurrence in the template, all in one
// pass over the template: a value (a name the server sent) is never searched
// for tokens itself, so it cannot rewrite the texts substituted after it.
TString substituteTokens(const TString& pattern, std::initializer_list<TokenValue> values) {
    // used records, per entry, whether its token was already replaced, so a token that appears
    // twice is replaced only the first time and later copies stay as text. For example, pattern
    // "%a-%a" with {"%a","X"} gives "X-%a": the first match writes X and marks the entry, and the
    // second "%a" is copied one unit at a time.
    std::vector<bool> used(values.size(), false);
    TString out;
    const std::u16string_view text(pattern);
    size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        size_t index = 0;
        for (const TokenValue& entry : values) {
            // At each position the entries are tried in list order, and the first unused one whose
            // token starts there wins. Empty tokens are skipped, since they would match everywhere
            // without moving the position on.
            if (!used[index] && !entry.token.empty() && text.substr(at).starts_with(entry.token)) {
                out += entry.value;
                at += entry.token.size();
                used[index] = true;
                replaced = true;
                break;
            }
            ++index;
        }
        // No token starts here, so one UTF-16 unit is copied and the scan moves on by one.
        if (!replaced) {
            out += text[at];
            ++at;
        }
    }
    return out;
}

// Returns an empty name when there is no resource manager.
TString gameTypeName(int32_t gameType) {
    return gResourceManager ? gResourceManager->getGameTypeName(gameType) : TString();
}

// Quit and removed both count as no longer playing. Such players are kept out of the in-games list
// and are dropped from a running game's players.
bool isRemovedState(int32_t state) {
    return state == OVScreenInternetMenu::kPlayerStateQuit ||
           state == OVScreenInternetMenu::kPlayerStateRemoved;
}

}  // namespace

// createGameMessage is reused by every publishGame call, which fills only its options.
// requestNumber starts at -1 and is not changed anywhere in this file.
OVScreenInternetMenu::OVScreenInternetMenu() {
    createGameMessage.requestNumber = -1;
}

OVScreenInternetMenu::~OVScreenInternetMenu() = default;

// The screen application is reached through the manager. It is null until the screen belongs to
// one, so every caller checks the result.
ScreenApplication* OVScreenInternetMenu::application() const {
    return manager ? manager->screenApp : nullptr;
}

// --- Building and layout -----------------------------------------------------------------

void OVScreenInternetMenu::oneTimeSceneInit() {
    // Builds every widget and dialog once and adopts them as children. The member pointers are
    // non-owning views into the child list. Positions are left to restoreDeviceObjects, which does
    // nothing until chatLabel exists.
    OVScreen::oneTimeSceneInit();
    backgroundQuad.setPicture(u"bgdInet.jpg");

    // fontChoice picks one of the screen's fonts. A null action leaves the button with no click
    // handler, as for cancelButton.
    auto button = [this](const char16_t* key, int fontChoice,
                         void (OVScreenInternetMenu::*action)()) {
        auto made = std::make_unique<OVButton>(1);
        made->caption = dialogText(key);
        made->fontChoice = fontChoice;
        if (action) {
            made->setOnClick(makeCallback(this, action));
        }
        return adopt(*this, std::move(made));
    };
    auto label = [this](const TString& text) {
        auto made = std::make_unique<OVLabel>(0);
        made->text = text;
        return adopt(*this, std::move(made));
    };
    // A null action leaves the list without a change handler, as for both player lists.
    auto list = [this](int rows, void (OVScreenInternetMenu::*action)()) {
        auto made = std::make_unique<OVListBox>(rows);
        if (action) {
            made->setOnChange(makeCallback(this, action));
        }
        return adopt(*this, std::move(made));
    };

    disconnectButton = button(u"netMenu.disconnect", 0, &OVScreenInternetMenu::onDisconnectButton);
    promotionsButton = button(u"netMenu.promobutton", 0, &OVScreenInternetMenu::onPromotionsButton);
    // The title starts as the connected text plus a space. placeTitle later replaces it with the
    // lobby text followed by lobbyName.
    TString title = dialogText(u"netMenu.connectedToLobby");
    title += u" ";
    titleLabel = label(title);
    chatLabel = label(dialogText(u"internetMenu.chat"));

    // The history is read-only: it has no caret, cannot take focus, wraps long lines, and scrolls
    // with the arrow keys.
    auto history = std::make_unique<OVTextBox>();
    history->config.caretEnabled = false;
    history->config.arrowsAllowed = true;
    history->config.wrap = true;
    history->focusable = false;
    chatHistory = adopt(*this, std::move(history));

    auto input = std::make_unique<OVInputLine>();
    input->config.lengthLimit = kChatLengthLimit;
    // The input is not cleared on submit. sendChat clears it only after a line is accepted, so a
    // line refused to a guest or by the rate limit stays for the player to see.
    input->clearAfterSubmit = false;
    input->setOnSubmit(makeCallback(this, &OVScreenInternetMenu::sendChat));
    chatInput = adopt(*this, std::move(input));

    sendButton = button(u"gameDetailsDlg.send", 1, &OVScreenInternetMenu::sendChat);
    openGamesLabel = label(dialogText(u"netMenu.openGames"));
    openGamesList = list(11, &OVScreenInternetMenu::onOpenGameSelected);
    openGamesList->config.autoSelect = true;
    joinButton = button(u"netMenu.joinGame", 1, &OVScreenInternetMenu::onJoinButton);
    createButton = button(u"netMenu.createNewGame", 1, &OVScreenInternetMenu::onCreateButton);
    activeGamesLabel = label(dialogText(u"netMenu.activeGames"));
    activeGamesList = list(11, &OVScreenInternetMenu::onActiveGameSelected);
    // Observing is not offered: the button is built and kept up to date only.
    auto observe = std::make_unique<OVButton>(1);
    observe->caption = u"Observe Game";
    observe->fontChoice = 1;
    observeButton = adopt(*this, std::move(observe));
    cancelButton = button(u"button.cancel", 1, nullptr);
    playersLabel = label(dialogText(u"netMenu.playersInLobby"));
    playersList = list(12, nullptr);
    playersInGamesLabel = label(dialogText(u"netMenu.playersInGames"));
    playersInGamesList = list(12, nullptr);

    // The dialog is handed the current session and the host's chat services before its own
    // one-time init. Either may be null when the screen has no application or session yet.
    gameDetailsDlg = adopt(*this, std::make_unique<GameDetailsDlg>(this));
    gameDetailsDlg->setSession(session);
    ScreenApplication* screenApp = application();
    DialogHost* host = screenApp ? screenApp->getDialogHost() : nullptr;
    gameDetailsDlg->setChatServices(host ? host->getChatServices() : nullptr);
    gameDetailsDlg->oneTimeSceneInitAll();
    gameDetailsDlg->hide();

    promotionsDlg = adopt(*this, std::make_unique<PromotionsDlg>());
    promotionsDlg->oneTimeSceneInitAll();
    promotionsDlg->hide();

    // The box shown while a create or join request is awaited. Its cancel handler only hides it.
    publishBox = adopt(*this, std::make_unique<MessageBoxDlg>(TString(), false, true,
                                                              MessageBoxDlg::eIconNone, false));
    publishBox->oneTimeSceneInitAll();
    publishBox->setOnCancel(makeCallback(this, &OVScreenInternetMenu::onPublishBoxCancel));
    publishBox->hide();

    // OK leads to leaveLobby and Cancel hides the prompt again. While not on screen it is both
    // hidden and disabled, and onDisconnectButton enables it before showing it.
    disconnectPrompt = adopt(
        *this, std::make_unique<MessageBoxDlg>(dialogText(u"neMenu.promptDisconnectTitle"), true,
                                               true, MessageBoxDlg::eIconQuestion, false));
    disconnectPrompt->oneTimeSceneInitAll();
    disconnectPrompt->setOnOk(makeCallback(this, &OVScreenInternetMenu::leaveLobby));
    disconnectPrompt->setOnCancel(makeCallback(this, &OVScreenInternetMenu::onDisconnectCancel));
    disconnectPrompt->hide();
    disconnectPrompt->disable();

    newsDlg = adopt(*this, std::make_unique<TextInfoDlg>(dialogText(u"netMenu.news")));
    newsDlg->oneTimeSceneInitAll();
    newsDlg->hide();

    auto link = std::make_unique<OVLinkButton>(true);
    link->caption = dialogText(u"netMenu.newsLink");
    link->setOnClick(makeCallback(this, &OVScreenInternetMenu::showNews));
    newsLink = adopt(*this, std::move(link));
}

// Lays out every widget from the screen rect and from widgets already placed, so the order of
// steps matters: each widget is placed after the widgets it is measured from.
void OVScreenInternetMenu::restoreDeviceObjects() {
    OVScreen::restoreDeviceObjects();
    if (!chatLabel) {
        return;  // not built yet
    }
    const UIRect& s = rect;
    // place takes the edges as left, top, right, bottom and passes them to setRect in the order
    // top, left, bottom, right.
    auto place = [](OVWidget* widget, int left, int top, int right, int bottom) {
        widget->setRect(top, left, bottom, right);
    };
    auto placeLabel = [](OVLabel* widget, int x, int y) {
        widget->moveTo(x, y);
        widget->sizeToText();
    };

    // The label is sized to its text at the origin, then moved so its right edge sits 10 in from
    // the screen's right and 10 below its top.
    titleLabel->moveTo(0, 0);
    titleLabel->sizeToText();
    titleLabel->moveTo(s.right - titleLabel->width() - 10, s.top + 10);
    placeLabel(chatLabel, 50, 50);

    // The rect only sets the history's size, 550 by 203. moveTo then puts its top-left 5 below the
    // chat label.
    place(chatHistory, 100, 100, 650, 303);
    chatHistory->moveTo(chatLabel->rect.left, chatLabel->rect.bottom + 5);
    const UIRect& history = chatHistory->rect;
    // The input runs 2 below the history and is 23 tall. It leaves the last 50 of the history's
    // width to the send button, which fills input.right+1 through history.right.
    place(chatInput, history.left, history.bottom + 2, history.right - 50, history.bottom + 25);
    const UIRect& input = chatInput->rect;
    place(sendButton, input.right + 1, input.top, history.right, input.bottom);

    // Both player lists form 150-wide columns to the right of the history, 10 apart. Their bottoms
    // line up with the send button.
    placeLabel(playersLabel, history.right + 10, chatLabel->rect.top);
    place(playersList, playersLabel->rect.left, playersLabel->rect.bottom + 5,
          playersLabel->rect.left + 150, sendButton->rect.bottom);
    placeLabel(playersInGamesLabel, playersList->rect.right + 10, chatLabel->rect.top);
    place(playersInGamesList, playersInGamesLabel->rect.left, playersInGamesLabel->rect.bottom + 5,
          playersInGamesLabel->rect.left + 150, sendButton->rect.bottom);

    placeLabel(openGamesLabel, history.left, input.bottom + 40);
    place(openGamesList, history.left, openGamesLabel->rect.bottom + 5, history.right,
          openGamesLabel->rect.bottom + 255);
    const UIRect& open = openGamesList->rect;
    // Join is 80 wide at the right under the open games list. Create is 120 wide and ends 10 left
    // of join.
    place(joinButton, open.right - 80, open.bottom + 10, open.right, open.bottom + 30);
    const UIRect& join = joinButton->rect;
    place(createButton, join.left - 130, join.top, join.left - 10, join.bottom);

    placeLabel(activeGamesLabel, openGamesLabel->rect.left, createButton->rect.bottom + 25);
    // The running games list is given a 300 by 100 size, then moved 20 below its label's top.
    place(activeGamesList, 0, 0, 300, 100);
    activeGamesList->moveTo(activeGamesLabel->rect.left, createButton->rect.bottom + 45);
    const UIRect& active = activeGamesList->rect;
    place(observeButton, active.right - 90, active.bottom + 10, active.right, active.bottom + 30);
    const UIRect& observe = observeButton->rect;
    place(cancelButton, observe.left - 60, observe.top, observe.left - 10, observe.bottom);

    place(publishBox, 200, 200, 450, 300);
    publishBox->hide();

    // The disconnect button's bottom-right corner is placed 15 in from the screen's right and 20
    // up from its bottom. The promotions button goes 100 above it.
    disconnectButton->moveTo(s.right - 15 - (disconnectButton->width() - 1),
                             s.bottom - 20 - (disconnectButton->height() - 1));
    promotionsButton->moveTo(disconnectButton->rect.left, disconnectButton->rect.top - 100);

    place(disconnectPrompt, 200, 200, 560, 300);
    disconnectPrompt->centerInParent();
    disconnectPrompt->setMessage(dialogText(u"neMenu.promptDisconnect"));

    place(newsDlg, s.left + 200, s.top + 190, s.right - 200, s.bottom - 190);

    // The link is as wide as its caption measures in font 1. Without that font, extent stays as
    // constructed.
    FontExtent extent;
    if (fonts[1]) {
        fonts[1]->getTextExtent(newsLink->caption, extent);
    }
    place(newsLink, active.left, disconnectButton->rect.bottom - 23, active.left + extent.cx,
          disconnectButton->rect.bottom);

    // Once a lobby name is known, the title is placed again against the current screen rect.
    if (!lobbyName.empty()) {
        placeTitle();
    }
}

// --- Showing and hiding ---------------------------------------------------------------------

void OVScreenInternetMenu::onAppActivate() {
    // Restarts the menu music whenever the application regains activation.
    playMenuMusic();
}

// Entering the screen shows the lobby only when the session is logged in. Otherwise it hides
// everything and returns to the main menu. In both cases the lobby chat lines are cleared, the
// disconnect prompt is hidden, the menu music starts, and news is shown if new news arrived.
void OVScreenInternetMenu::onScreenShown() {
    OVScreen::onScreenShown();
    pendingGame = nullptr;
    if (session && session->getSessionState() == eSessionLoggedIn) {
        showLobby();
    } else {
        hideAll();
        leaveLobby();
        // Leaving says so to the main menu once; a lobby never reached says it again.
        leaveForMainMenu();
    }
    if (session) {
        session->clearLobbyChatLines();
    }
    if (disconnectPrompt) {
        disconnectPrompt->hide();
        disconnectPrompt->disable();
    }
    playMenuMusic();
    // The flag is cleared before showing, so each new batch of news opens by itself only once.
    if (gNewsManager && gNewsManager->hasNewNews) {
        gNewsManager->hasNewNews = false;
        showNews();
    }
}

// Leaving the screen drops the snapshot and pendingGame with it. The next snapshot from the server
// refills the lists.
void OVScreenInternetMenu::onScreenHidden() {
    OVScreen::onScreenHidden();
    if (gameDetailsDlg) {
        gameDetailsDlg->hide();
    }
    if (openGamesList) {
        openGamesList->clear();
    }
    if (publishBox) {
        publishBox->hide();
    }
    dropLobbyData();
}

// Empties the chat and all four lists, enables chat and disconnect, and disables join and create.
// showLobby enables create again right after.
void OVScreenInternetMenu::resetLobby() {
    chatHistory->setText(TString(), true);
    for (OVListBox* list : {openGamesList, activeGamesList, playersList, playersInGamesList}) {
        list->clear();
    }
    disconnectButton->enable();
    chatInput->enable();
    sendButton->enable();
    joinButton->disable();
    createButton->disable();
}

void OVScreenInternetMenu::showLobby() {
    if (!chatHistory) {
        return;
    }
    resetLobby();
    for (OVWidget* widget : std::initializer_list<OVWidget*>{
             chatInput, chatHistory, openGamesList, joinButton, chatLabel, createButton,
             disconnectButton, sendButton, playersList, playersInGamesList, openGamesLabel,
             playersLabel, playersInGamesLabel, titleLabel}) {
        widget->show();
    }
    // Running games, observing and promotions are not offered in the lobby;
    // the running games' list is still kept up to date.
    for (OVWidget* widget : std::initializer_list<OVWidget*>{
             promotionsButton, activeGamesLabel, activeGamesList, observeButton, cancelButton}) {
        widget->hide();
    }
    createButton->enable();
    // resetLobby has just emptied the lists, so a snapshot already held is applied again.
    if (lobbyData) {
        applyLobbyData();
    }
    if (app) {
        // Keyboard focus starts in the chat input.
        app->input.setKeyboardFocus(chatInput, false);
    }
}

// Every pointer is checked because this can run before oneTimeSceneInit, when onScreenShown finds
// no logged-in session.
void OVScreenInternetMenu::hideAll() {
    for (OVWidget* widget : std::initializer_list<OVWidget*>{
             disconnectButton, promotionsButton,    titleLabel,         chatLabel,
             chatHistory,      chatInput,           sendButton,         openGamesLabel,
             openGamesList,    joinButton,          createButton,       activeGamesLabel,
             activeGamesList,  observeButton,       cancelButton,       playersLabel,
             playersList,      playersInGamesLabel, playersInGamesList, gameDetailsDlg,
             promotionsDlg}) {
        if (widget) {
            widget->hide();
        }
    }
}

// --- The lobby state -------------------------------------------------------------------------

void OVScreenInternetMenu::dropLobbyData() {
    // The pending game is an entry of the lobby data: it goes with it.
    pendingGame = nullptr;
    lobbyData.reset();
}

// Takes the snapshot out of the caller's pointer, unless it is the one already held, and refills
// every list. Returns true for a null message and false once a snapshot has been applied.
bool OVScreenInternetMenu::onLobbyDataReceived(std::unique_ptr<CMNLobbyStateMessage>& message) {
    if (!message) {
        return true;
    }
    if (message.get() != lobbyData.get()) {
        dropLobbyData();
        lobbyData = std::move(message);
    }
    applyLobbyData();
    return false;
}

// Refills all lists, then looks for an open game that lists the local player. The first such game
// becomes pendingGame, its id and a copy go to clientGame, and join is disabled. Without a session
// the local id is -1.
void OVScreenInternetMenu::applyLobbyData() {
    if (!lobbyData || !openGamesList) {
        return;
    }
    rebuildOpenGames();
    rebuildActiveGames();
    rebuildPlayerLists();
    createButton->enable();
    const int32_t localId = session ? session->localPlayerId : -1;
    for (const auto& game : lobbyData->openGames.games) {
        if (!game->findPlayer(localId)) {
            continue;
        }
        pendingGame = game.get();
        if (clientGame) {
            clientGame->setID(game->gameId);
            clientGame->lobbyGame.copyFrom(*game);
        }
        joinButton->disable();
        break;
    }
}

void OVScreenInternetMenu::rebuildOpenGames() {
    openGamesList->clear();
    for (const auto& game : lobbyData->openGames.games) {
        openGamesList->addItem(openGameText(*game), game->gameId);
    }
}

void OVScreenInternetMenu::rebuildActiveGames() {
    activeGamesList->clear();
    for (const auto& game : lobbyData->runningGames.games) {
        activeGamesList->addItem(activeGameText(*game), game->gameId);
    }
}

// Each lobby player is listed under its player id. The local player's name gets a leading * when
// it contains kGuestUserName. The in-games list takes the players of running games, except those
// quit or removed.
void OVScreenInternetMenu::rebuildPlayerLists() {
    playersList->clear();
    playersInGamesList->clear();
    const int32_t localId = session ? session->localPlayerId : -1;
    for (const auto& player : lobbyData->players.players) {
        TString name = player->name;
        if (player->playerId == localId &&
            name.find(std::u16string_view(kGuestUserName)) != TString::npos) {
            name = TString(u"*") + name;
        }
        playersList->addItem(name, player->playerId);
    }
    for (const auto& game : lobbyData->runningGames.games) {
        for (const auto& player : game->players) {
            if (!isRemovedState(player->playerState)) {
                playersInGamesList->addItem(player->name, player->playerId);
            }
        }
    }
}

// The host's name is looked up among the lobby players. A host not there is logged, and the
// host-name token is filled with an empty string.
TString OVScreenInternetMenu::openGameText(const CMNLobbyGame& game) const {
    TString hostName;
    const CMNLobbyPlayer* host =
        lobbyData ? lobbyData->players.findPlayer(game.hostPlayerId) : nullptr;
    if (host) {
        hostName = host->name;
    } else {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::openGameText--> host [%d] of game [%d] is not in "
                        u"the lobby",
                        game.hostPlayerId, game.gameId);
    }
    // The joined count is the game's current player-list size. For example, a game holding 2
    // players with maxPlayers 4 fills kTokenNumPlayersJoined with 2 and kTokenMaxPlayers with 4.
    return substituteTokens(
        dialogText(u"netMenu.openGameInfo"),
        {{kTokenNameOfGame, gameTypeName(game.options.gameType)},
         {kTokenPlayerName, hostName},
         {kTokenNumPlayersJoined, intToTString(static_cast<int32_t>(game.players.size()))},
         {kTokenMaxPlayers, intToTString(game.options.maxPlayers)}});
}

TString OVScreenInternetMenu::activeGameText(const CMNLobbyGame& game) const {
    return substituteTokens(
        dialogText(u"netMenu.activeGameInfo"),
        {{kTokenNameOfGame, gameTypeName(game.options.gameType)},
         {kTokenNumPlayersJoined, intToTString(static_cast<int32_t>(game.players.size()))}});
}

// --- Broadcasts ------------------------------------------------------------------------------

bool OVScreenInternetMenu::requireLobbyData(const char16_t* handler) const {
    if (lobbyData && openGamesList) {
        return true;
    }
    gLog.logMessage(eLogLevelNetwork, u"OVScreenInternetMenu::%ls--> no lobby state held", handler);
    return false;
}

void OVScreenInternetMenu::resetClientLobbyGame() {
    if (clientGame) {
        clientGame->lobbyGame.clearPlayers();
    }
}

// Hides the publish box, then adds the new game to lobbyData and the open games list. When the
// local player is the host, the game becomes pendingGame, the game chat is cleared, and the
// details dialog is told.
bool OVScreenInternetMenu::onGameCreated(const CMNGameCreatedMessage& message) {
    if (publishBox) {
        publishBox->hide();
    }
    if (!requireLobbyData(u"onGameCreated")) {
        return true;
    }
    auto entry = std::make_unique<CMNLobbyGame>();
    entry->gameId = message.gameId;
    entry->hostPlayerId = message.hostPlayerId;
    entry->options = message.options;
    // The raw pointer is read before addGame, which takes the unique_ptr by reference. It is used
    // only after addGame succeeds.
    CMNLobbyGame* game = entry.get();
    if (!lobbyData->openGames.addGame(entry)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onGameCreated--> no room for game [%d]",
                        message.gameId);
        return true;
    }
    openGamesList->addItem(openGameText(*game), game->gameId);
    if (session && message.hostPlayerId == session->localPlayerId) {
        session->clearGameChatLines();
        if (clientGame) {
            clientGame->setID(message.gameId);
        }
        joinButton->disable();
        pendingGame = game;
        detailsGameCreated(message);
    }
    return true;
}

// Adds a copy of the joining lobby player to the game's player list. A local join makes the game
// pendingGame, refreshes clientGame and opens the details dialog as joiner unless we host. Another
// player's join is mirrored into clientGame when it tracks that game. In every successful case the
// list text and the dialog are updated.
bool OVScreenInternetMenu::onBroadcastGameJoined(const CMNGameJoinedMessage& message) {
    if (!requireLobbyData(u"onBroadcastGameJoined")) {
        return true;
    }
    CMNLobbyGame* game = lobbyData->openGames.findGame(message.gameId);
    CMNLobbyPlayer* player = lobbyData->players.findPlayer(message.playerId);
    if (!game || !player) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onBroadcastGameJoined--> no open game [%d] or "
                        u"lobby player [%d]",
                        message.gameId, message.playerId);
        return true;
    }
    player->flagA = 1;
    auto copy = std::make_unique<CMNLobbyPlayer>(*player);
    game->addPlayer(copy);

    const int32_t localId = session ? session->localPlayerId : -1;
    if (message.playerId == localId) {
        for (const auto& member : game->players) {
            member->flagA = 1;
        }
        if (clientGame) {
            clientGame->setID(message.gameId);
            // The client's record takes the game's options with its players:
            // emptied alone, its maximum would stay that of the last game and
            // refuse every player.
            clientGame->lobbyGame.clearPlayers();
            clientGame->lobbyGame.copyFrom(*game);
        }
        pendingGame = game;
        publishBox->hide();
        if (game->hostPlayerId != localId) {
            openDetailsAsJoiner(*game);
            if (session) {
                session->clearGameChatLines();
            }
        }
    } else if (clientGame && clientGame->getID() == message.gameId) {
        auto held = std::make_unique<CMNLobbyPlayer>(*player);
        clientGame->lobbyGame.addPlayer(held);
    }
    openGamesList->setItemText(openGameText(*game), game->gameId);
    detailsGameJoined(message);
    return true;
}

// Moves a game from open to running. taken now owns the entry. Its players leave the lobby player
// list and the lobby list box and go to the in-games list, and the entry is then handed to
// runningGames. pendingGame may still point at it there.
bool OVScreenInternetMenu::onGameStarted(const CMNGameStartedMessage& message) {
    if (!requireLobbyData(u"onGameStarted")) {
        return true;
    }
    std::unique_ptr<CMNLobbyGame> taken = lobbyData->openGames.takeGame(message.gameId());
    if (!taken) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onGameStarted--> no open game [%d]",
                        message.gameId());
        return true;
    }
    CMNLobbyGame* game = taken.get();
    openGamesList->removeItem(game->gameId);
    // Join is disabled once nothing is left to join.
    if (openGamesList->itemCount() == 0) {
        joinButton->disable();
    }
    for (const auto& player : game->players) {
        playersList->removeItem(player->playerId);
        lobbyData->players.removePlayer(player->playerId);
        playersInGamesList->addItem(player->name, player->playerId);
    }
    activeGamesList->addItem(activeGameText(*game), game->gameId);
    if (!lobbyData->runningGames.addGame(taken)) {
        // The entry is deleted here: nothing may keep pointing at it.
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onGameStarted--> no room for running game [%d]",
                        message.gameId());
        activeGamesList->removeItem(message.gameId());
        if (pendingGame == taken.get()) {
            pendingGame = nullptr;
        }
    }
    return true;
}

bool OVScreenInternetMenu::onPlayerEnteredLobby(const CMNPlayerEnteredLobbyMessage& message) {
    if (!requireLobbyData(u"onPlayerEnteredLobby")) {
        return true;
    }
    // The list item is added only after lobbyData accepts the copy, so the two stay in step.
    auto copy = std::make_unique<CMNLobbyPlayer>(message.player);
    if (!lobbyData->players.addPlayer(copy)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onPlayerEnteredLobby--> no room for player [%d]",
                        message.player.playerId);
        return true;
    }
    playersList->addItem(message.player.name, message.player.playerId);
    return true;
}

bool OVScreenInternetMenu::onPlayerLeftLobby(const CMNPlayerLeftLobbyMessage& message) {
    if (!requireLobbyData(u"onPlayerLeftLobby")) {
        return true;
    }
    // The list item is removed only when lobbyData held the player.
    if (!lobbyData->players.removePlayer(message.playerId())) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onPlayerLeftLobby--> no lobby player [%d]",
                        message.playerId());
        return true;
    }
    playersList->removeItem(message.playerId());
    return true;
}

bool OVScreenInternetMenu::onGameRemoved(const CMNGameRemovedMessage& message) {
    if (!requireLobbyData(u"onGameRemoved")) {
        return true;
    }
    const int32_t gameId = message.gameId();
    // Read before pendingGame may be cleared below, so the dialog can still be told that the game
    // it shows was canceled.
    const int32_t ourGameId = pendingGame ? pendingGame->gameId : -1;
    if (lobbyData->openGames.findGame(gameId)) {
        if (pendingGame && pendingGame->gameId == gameId) {
            pendingGame = nullptr;  // deleted next
        }
        lobbyData->openGames.removeGame(gameId);
        openGamesList->removeItem(gameId);
        if (openGamesList->itemCount() == 0) {
            joinButton->disable();
        }
        if (ourGameId == gameId) {
            detailsGameCanceled(message);
            resetClientLobbyGame();
        }
    } else {
        if (const CMNLobbyGame* running = lobbyData->runningGames.findGame(gameId)) {
            for (const auto& player : running->players) {
                playersInGamesList->removeItem(player->playerId);
            }
            if (pendingGame == running) {
                pendingGame = nullptr;  // a started game of ours, deleted next
            }
            lobbyData->runningGames.removeGame(gameId);
            activeGamesList->removeItem(gameId);
        } else {
            gLog.logMessage(eLogLevelNetwork,
                            u"OVScreenInternetMenu::onGameRemoved--> no game [%d]", gameId);
        }
        // Checked after every removal that is not of an open game, including an unknown id.
        if (activeGamesList->itemCount() == 0) {
            observeButton->disable();
        }
    }
    // Whatever branch ran, a client game still tracking this id loses its players and its id.
    if (clientGame && clientGame->getID() == gameId) {
        resetClientLobbyGame();
        clientGame->setID(-1);
    }
    return true;
}

// In a running game the new state is stored, and quit or removed players are taken out. In an open
// game any state message counts as leaving: the player leaves clientGame's mirror and the game,
// the row text is refreshed, and the dialog is told.
bool OVScreenInternetMenu::onPlayerStateChanged(const CMNPlayerStateMessage& message) {
    if (!requireLobbyData(u"onPlayerStateChanged")) {
        return true;
    }
    if (CMNLobbyGame* running = lobbyData->runningGames.findGame(message.gameId)) {
        CMNLobbyPlayer* player = running->findPlayer(message.playerId);
        if (!player) {
            return true;
        }
        player->playerState = message.playerState;
        if (isRemovedState(message.playerState)) {
            running->removePlayer(message.playerId);
            playersInGamesList->removeItem(message.playerId);
        }
        return true;
    }
    CMNLobbyGame* open = lobbyData->openGames.findGame(message.gameId);
    if (!open || !open->findPlayer(message.playerId)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onPlayerStateChanged--> no player [%d] in game "
                        u"[%d]",
                        message.playerId, message.gameId);
        return true;
    }
    if (clientGame && clientGame->getID() == message.gameId) {
        clientGame->lobbyGame.removePlayer(message.playerId);
    }
    open->removePlayer(message.playerId);
    openGamesList->setItemText(openGameText(*open), open->gameId);
    detailsPlayerLeft(message.gameId, message.playerId);
    return true;
}

// --- Chat ------------------------------------------------------------------------------------

void OVScreenInternetMenu::showBox(const TString& title, const TString& message) {
    showMessageBox(title, message, this, nullptr, MessageBoxDlg::eIconExclamation);
}

// Checks run in this order: guest refusal, empty input, rate limit. An accepted line is echoed
// locally and sent. For example, with a separator text of ":", a player named Host1 typing "hi"
// sees "Host1: hi" in the history.
void OVScreenInternetMenu::sendChat() {
    if (!lobbyData || !chatInput) {
        return;
    }
    ScreenApplication* screenApp = application();
    if (!screenApp || !screenApp->isRegisteredUser()) {
        showBox(u"Must Create Login to Chat",
                u"Sorry, guests can't chat.  To chat please create a free login at the main "
                u"menu!");
        return;
    }
    const TString typed = chatInput->getText();
    TString trimmed = typed;
    trimTString(trimmed);
    // The trimmed copy only decides emptiness. A whitespace-only line is wiped, and the untrimmed
    // text is what gets echoed and sent.
    if (trimmed.empty()) {
        chatInput->setText(TString(), true);
        chatInput->activateCaret(true);
        return;
    }
    if (!screenApp->allowChatSend()) {
        showBox(dialogText(u"tooManyChats.title"), dialogText(u"tooManyChats.message"));
        return;
    }
    TString echo = session ? session->getPlayerName() : TString();
    echo += dialogText(u"gameScreen.chatSeparator");
    echo += u" ";
    echo += typed;
    screenApp->filterChatText(echo);
    chatHistory->appendLine(echo);
    chatInput->activateCaret(true);
    // The server gets the line as typed; every receiver filters it for itself.
    if (session) {
        session->sendLobbyChat(typed);
    }
    chatInput->setText(TString(), true);
}

// Game chat goes to the details dialog. A lobby line is read from the session by position and
// shown under the sender's lobby name. Lines whose sender is not in the lobby list are dropped.
void OVScreenInternetMenu::onChatMessage(size_t position, int32_t kind) {
    if (kind == eChatGame) {
        detailsChatLine(position, kind);
        return;
    }
    if (kind != eChatLobby || !session || !chatHistory) {
        return;
    }
    const CLIChatLine* line = session->getChatLine(eChatLobby, position);
    if (!line || line->senderId == session->localPlayerId || !lobbyData) {
        return;  // gone, our own (echoed when sent), or no lobby to name the sender
    }
    const CMNLobbyPlayer* sender = lobbyData->players.findPlayer(line->senderId);
    if (!sender) {
        return;
    }
    TString shown = sender->name;
    shown += dialogText(u"gameScreen.chatSeparator");
    shown += u" ";
    shown += line->text;
    chatHistory->appendLine(shown);
}

// --- Games -----------------------------------------------------------------------------------

void OVScreenInternetMenu::onCreateButton() {
    // Both buttons stay disabled until clearPendingGame, leavePendingGame, showLobby or a new
    // snapshot enables them again.
    openDetailsAsCreator();
    createButton->disable();
    joinButton->disable();
}

// Shows the publishing box, fills the reused options and asks the server to create the game. For
// example, golf with players 4 still sends maxPlayers 1.
void OVScreenInternetMenu::publishGame(int players, int gameType, int difficulty, int duration) {
    const TString publishing = dialogText(u"netMenu.publishingGame");
    showPublishBox(publishing, publishing);
    CMNGameOptions& options = createGameMessage.options;
    options.gameType = gameType;
    options.optionByte1 = 0;
    // Golf is played alone against the clock whatever the dialog offered.
    options.maxPlayers = static_cast<uint8_t>(gameType == kGolfGameType ? 1 : players);
    options.optionByte2 = 0;
    options.difficulty = difficulty;
    options.duration = duration;
    if (session) {
        session->sendCreateGame(createGameMessage);
    }
}

// A box already on the modal stack would come to stand below itself there
// and never leave it, so a second request while the box shows takes it down
// first.
void OVScreenInternetMenu::showPublishBox(const TString& title, const TString& message) {
    publishBox->hide();
    publishBox->setTitle(title);
    publishBox->setMessage(message);
    publishBox->showModal();
}

// With a pending game, asks the server to start clientGame's id with the current player count.
// Without one, the lobby is left and an error is shown.
void OVScreenInternetMenu::onStartGameButtonPress() {
    if (pendingGame) {
        if (session && clientGame) {
            session->sendStartGame(clientGame->getID(),
                                   static_cast<int32_t>(pendingGame->players.size()));
        }
        return;
    }
    gLog.logMessage(eLogLevelInfo,
                    u"OVScreenInternetMenu::onStartGameButtonPress start cant find game ");
    leaveLobby();
    TString title = dialogText(u"netMenu.clientError");
    title += u" sgbp";
    TString message = dialogText(u"netMenu.errorDisconnectedCode");
    message += u" sgbp";
    // The lobby is on its way out and hides whatever it holds when the switch
    // ends: the box belongs to the main menu, which the player sees next.
    OVWidget* boxParent = this;
    if (OVScreenMainMenu* menu = manager ? manager->getMainMenu() : nullptr) {
        boxParent = menu;
    }
    showMessageBox(title, message, boxParent, nullptr, MessageBoxDlg::eIconExclamation);
}

// Enables join whenever the open games list has any row, selected or not.
void OVScreenInternetMenu::refreshJoinButton() {
    if (openGamesList->itemCount() > 0) {
        joinButton->enable();
    } else {
        joinButton->disable();
    }
}

// Empties clientGame's mirrored players and re-enables create and join. The client game id and
// pendingGame are left as they are.
void OVScreenInternetMenu::clearPendingGame() {
    resetClientLobbyGame();
    createButton->enable();
    refreshJoinButton();
}

// Empties and unsets clientGame, tells the server the pending game is left, restores both buttons,
// and hides and resets the details dialog.
void OVScreenInternetMenu::leavePendingGame() {
    resetClientLobbyGame();
    if (clientGame) {
        clientGame->setID(-1);
    }
    if (session) {
        session->sendLeaveGame(kLeavePendingGame);
    }
    refreshJoinButton();
    createButton->enable();
    detailsHideAndReset();
}

void OVScreenInternetMenu::onJoinButton() {
    // A missing selection becomes key -1, which the lookup below then has to reject.
    const int key = openGamesList->hasSelection() ? openGamesList->getSelectedKey() : -1;
    if (!lobbyData || !lobbyData->openGames.findGame(key)) {
        // Nothing to join: the server would only refuse it.
        gLog.logMessage(eLogLevelNetwork,
                        u"OVScreenInternetMenu::onJoinButton--> no open game [%d] to join", key);
        return;
    }
    const TString joining = dialogText(u"netMenu.joiningGame");
    // Join stays disabled until the server answers. onJoinGameFailed enables it again when rows
    // remain.
    showPublishBox(joining, TString(u" ") + joining);
    if (session) {
        session->sendJoinGame(key);
    }
    joinButton->disable();
}

void OVScreenInternetMenu::onOpenGameSelected() {
    joinButton->enable();
}

void OVScreenInternetMenu::onActiveGameSelected() {
    observeButton->enable();
}

void OVScreenInternetMenu::onPublishBoxCancel() {
    // The server's answer still arrives and is handled; the box no longer
    // holds the screen while it is awaited.
    publishBox->hide();
}

// Lets the creator press start again, then says why the start failed.
void OVScreenInternetMenu::onStartGameFailed() {
    detailsEnableStart();
    showBox(dialogText(u"netMenu.failedToStartGame"), dialogText(u"netMenu.playersLeft"));
}

void OVScreenInternetMenu::onJoinGameFailed() {
    if (publishBox) {
        publishBox->hide();
    }
    if (openGamesList && openGamesList->itemCount() > 0) {
        joinButton->enable();
    }
    showBox(dialogText(u"netMenu.failedToJoinGame"), dialogText(u"netMenu.failedToJoin"));
}

// --- Leaving ---------------------------------------------------------------------------------

void OVScreenInternetMenu::onDisconnectButton() {
    // Enabled first, since the prompt is kept disabled while hidden. Focus moves to it so keys go
    // to the prompt.
    disconnectPrompt->enable();
    disconnectPrompt->show();
    disconnectPrompt->showModal();
    if (app) {
        app->input.setKeyboardFocus(disconnectPrompt, false);
    }
}

void OVScreenInternetMenu::onDisconnectCancel() {
    disconnectPrompt->disable();
    disconnectPrompt->hide();
}

// Reached from the prompt's OK, from onScreenShown without a login, and from a start with no
// pending game. disconnectPrompt being set stands for the widgets being built, so disconnectButton
// is touched only then. The socket is closed before the controls are disabled and the screen goes
// back.
void OVScreenInternetMenu::leaveLobby() {
    if (disconnectPrompt) {
        disconnectPrompt->disable();
        disconnectPrompt->hide();
        disconnectButton->disable();
    }
    if (session) {
        session->closeSocket();
    }
    if (openGamesList) {
        openGamesList->clear();
        for (OVWidget* widget :
             std::initializer_list<OVWidget*>{joinButton, createButton, chatInput, sendButton}) {
            widget->disable();
        }
    }
    hideAll();
    leaveForMainMenu();
}

// Goes back one screen first, then tells the main menu, if there is one, that the lobby was left
// on purpose.
void OVScreenInternetMenu::leaveForMainMenu() {
    if (!manager) {
        return;
    }
    manager->goBack();
    if (OVScreenMainMenu* menu = manager->getMainMenu()) {
        menu->onNetworkError(kLeftLobbyCode);
    }
}

// --- News, promotions and title ----------------------------------------------------------------

void OVScreenInternetMenu::showNews() {
    if (!newsDlg) {
        return;
    }
    // The news text is read again each time, so the dialog shows the news manager's current text.
    newsDlg->setText(gNewsManager ? gNewsManager->getNewsText() : TString());
    newsDlg->show();
    newsDlg->showModal();
}

void OVScreenInternetMenu::onPromotionsButton() {
    promotionsDlg->showModal();
}

// Stores the name and places the title at once. restoreDeviceObjects places it again after each
// layout.
void OVScreenInternetMenu::setLobbyName(const TString& name) {
    lobbyName = name;
    placeTitle();
}

void OVScreenInternetMenu::placeTitle() {
    if (!titleLabel) {
        return;
    }
    titleLabel->moveTo(0, 0);
    TString title = dialogText(u"netMenu.lobby");
    title += u" ";
    title += lobbyName;
    titleLabel->text = title;
    titleLabel->sizeToText();
    // Right-aligned 15 in from the screen's right, against 10 for the first title before any name.
    titleLabel->moveTo(rect.right - titleLabel->width() - 15, rect.top + 10);
}

// --- The game details dialog's share ------------------------------------------------------------

const CMNLobbyPlayer* OVScreenInternetMenu::findLobbyPlayer(int32_t playerId) const {
    // Lookup for the details dialog. The pointer stays valid only until the next snapshot replaces
    // lobbyData or the screen is hidden.
    return lobbyData ? lobbyData->players.findPlayer(playerId) : nullptr;
}

const CMNLobbyGame* OVScreenInternetMenu::findOpenGame(int32_t gameId) const {
    // As findLobbyPlayer, but among the open games. It returns null without a snapshot.
    return lobbyData ? lobbyData->openGames.findGame(gameId) : nullptr;
}

void OVScreenInternetMenu::openDetailsAsCreator() {
    gameDetailsDlg->isCreator = true;
    gameDetailsDlg->showModal();
}

void OVScreenInternetMenu::openDetailsAsJoiner(const CMNLobbyGame& game) {
    gameDetailsDlg->isCreator = false;
    gameDetailsDlg->gameId = game.gameId;
    gameDetailsDlg->creatorId = game.hostPlayerId;
    gameDetailsDlg->showModal();
}

void OVScreenInternetMenu::detailsGameCreated(const CMNGameCreatedMessage& message) {
    gameDetailsDlg->onGameCreated(message);
}

void OVScreenInternetMenu::detailsGameJoined(const CMNGameJoinedMessage& message) {
    gameDetailsDlg->onBroadcastGameJoined(message);
}

void OVScreenInternetMenu::detailsPlayerLeft(int32_t gameId, int32_t playerId) {
    gameDetailsDlg->onPlayerLeft(gameId, playerId);
}

void OVScreenInternetMenu::detailsGameCanceled(const CMNGameRemovedMessage& message) {
    gameDetailsDlg->onGameCanceled(message);
}

void OVScreenInternetMenu::detailsChatLine(size_t position, int32_t kind) {
    // Chat can arrive before the screen is built, so the dialog pointer is checked.
    if (gameDetailsDlg) {
        gameDetailsDlg->addChatLine(position, kind);
    }
}

void OVScreenInternetMenu::detailsEnableStart() {
    if (gameDetailsDlg) {
        gameDetailsDlg->enableStartButton();
    }
}

void OVScreenInternetMenu::detailsHideAndReset() {
    gameDetailsDlg->hideAndReset();
}
