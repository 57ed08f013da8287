/*
 * Runs the Internet lobby dialog for one pending game, either for its creator or for a player who
 * joined. The creator picks the settings and publishes them through the owning lobby. After the
 * server answers, the settings lock and chat opens. Lobby messages are matched against gameId and
 * then update the player list, the chat box and the start button. dialogState records shown,
 * publish requested and game created, and Cancel uses it to decide between simply closing and
 * leaving the game through the owner.
 */
#include "dialogs/GameDetailsDlg.h"

#include <initializer_list>
#include <memory>

#include "core/Constants.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/ChatServices.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameDetailsLobby.h"
#include "dialogs/MessageBoxDlg.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "net/CMNLobbyRecords.h"
#include "rules/CMNGameSettings.h"
#include "ui/OVButton.h"
#include "ui/OVDropDown.h"
#include "ui/OVInputLine.h"
#include "ui/OVLabel.h"
#include "ui/OVListBox.h"
#include "ui/OVPanel.h"
#include "ui/OVTextBox.h"
#include "ui/UIApplication.h"

namespace {

// Initial rectangle, 600 by 400. onShow centres the dialog in its parent each time it is shown.
constexpr int kButtonStyleTextured = 1;
constexpr int kDialogLeft = 150;
constexpr int kDialogTop = 200;
constexpr int kDialogRight = 750;
constexpr int kDialogBottom = 600;

// The returned pointer stays valid while the widget tree owns the child.
template <class Widget>
Widget* adopt(OVWidget& parent, std::unique_ptr<Widget> child) {
    Widget* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

// A null widget is ignored, as it is in setShown below.
void setEnabled(OVWidget* widget, bool enable) {
    if (!widget) {
        return;
    }
    if (enable) {
        widget->enable();
    } else {
        widget->disable();
    }
}

void setShown(OVWidget* widget, bool shown) {
    if (!widget) {
        return;
    }
    if (shown) {
        widget->show();
    } else {
        widget->hide();
    }
}

TString withPlayerName(const char16_t* key, const TString& name) {
    TString text = dialogText(key);
    // Each occurrence of the player-name token in the text is replaced with the given name.
    replaceToken(text, kTokenPlayerName, name);
    return text;
}

}  // namespace

GameDetailsDlg::GameDetailsDlg(GameDetailsLobby* lobbyOwner)
    : owner(lobbyOwner), title(dialogText(u"gameDetailsDlg.createGame")) {
    focusable = true;
    tabStop = false;
    // The frame does not exist yet, so the restore that a rectangle change triggers returns at
    // once.
    setRect(kDialogTop, kDialogLeft, kDialogBottom, kDialogRight);
}

GameDetailsDlg::~GameDetailsDlg() = default;

// --- Building ------------------------------------------------------------------------------------

void GameDetailsDlg::oneTimeSceneInit() {
    stepPanel = adopt(*this, std::make_unique<OVPanel>());
    auto settings = std::make_unique<OVPanel>();
    // The settings panel is left unfilled, while the step panel keeps its fill.
    settings->filled = false;
    settingsPanel = adopt(*this, std::move(settings));
    stepLabel = adopt(*this, std::make_unique<OVLabel>(0));

    auto makeButton = [this](const char16_t* key, void (GameDetailsDlg::*handler)()) {
        auto button = std::make_unique<OVButton>(kButtonStyleTextured);
        button->caption = dialogText(key);
        button->fontChoice = 1;
        button->setOnClick(makeCallback(this, handler));
        return adopt(*this, std::move(button));
    };
    startButton = makeButton(u"gameDetailsDlg.start", &GameDetailsDlg::onStartButton);
    cancelButton = makeButton(u"button.cancel", &GameDetailsDlg::onCancelButton);
    publishButton = makeButton(u"gameDetailsDlg.publish", &GameDetailsDlg::onPublishButton);

    auto box = std::make_unique<OVTextBox>();
    box->config.caretEnabled = false;
    box->focusable = false;
    box->config.arrowsAllowed = true;
    box->config.wrap = true;
    chatBox = adopt(*this, std::move(box));

    auto input = std::make_unique<OVInputLine>();
    input->config.lengthLimit = kChatLength;
    input->clearAfterSubmit = false;
    input->setOnSubmit(makeCallback(this, &GameDetailsDlg::onSendButton));
    chatInput = adopt(*this, std::move(input));

    sendButton = makeButton(u"gameDetailsDlg.send", &GameDetailsDlg::onSendButton);

    auto makeLabel = [this](const char16_t* key) {
        auto label = std::make_unique<OVLabel>(0);
        label->text = dialogText(key);
        return adopt(*this, std::move(label));
    };
    auto makeList = [this](int rows) {
        OVDropDown* list = adopt(*this, std::make_unique<OVDropDown>(rows));
        // Each list is initialised at once, before its items are added.
        list->oneTimeSceneInitAll();
        return list;
    };

    // Golf has no multi-player game, so it is not offered online.
    gameTypeList = makeList(5);
    gameTypeList->addItem(dialogText(u"trellane.klondike"), static_cast<int>(GameType::Klondike));
    gameTypeList->addItem(dialogText(u"trellane.freecell"), static_cast<int>(GameType::Freecell));
    gameTypeList->addItem(dialogText(u"trellane.thirteenInMiddle"),
                          static_cast<int>(GameType::Thirteen));
    gameTypeList->addItem(dialogText(u"trellane.speedFrog"), static_cast<int>(GameType::SpeedFrog));
    // This entry's text is not translated; it selects kGameTypeRandom.
    gameTypeList->addItem(u"Random", kGameTypeRandom);
    gameTypeList->selectKey(static_cast<int>(GameType::Klondike));
    gameTypeLabel = makeLabel(u"gameDetailsDlg.gameType");

    playersList = makeList(4);
    playersList->addItem(dialogText(u"chooseGameDlg.two"), 2);
    playersList->addItem(dialogText(u"chooseGameDlg.three"), 3);
    playersList->addItem(dialogText(u"chooseGameDlg.four"), 4);
    // Defaults to three players.
    playersList->selectKey(3);
    numPlayersLabel = makeLabel(u"gameDetailsDlg.numPlayers");

    playersLabel = makeLabel(u"gameDetailsDlg.players");
    playerList = adopt(*this, std::make_unique<OVListBox>(4));
    playerList->oneTimeSceneInitAll();
    chatLabel = makeLabel(u"internetMenu.chat");

    difficultyLabel = makeLabel(u"chooseGameDlg.difficulty");
    difficultyList = makeList(3);
    difficultyList->addItem(dialogText(u"chooseGameDlg.easy"), eDifficultyEasy);
    difficultyList->addItem(dialogText(u"chooseGameDlg.medium"), eDifficultyNormal);
    difficultyList->addItem(dialogText(u"chooseGameDlg.hard"), eDifficultyHard);
    difficultyList->selectKey(eDifficultyEasy);

    // Internet games have no unlimited series.
    durationLabel = makeLabel(u"chooseGameDlg.duration");
    // Only one game and first to two are offered; first to two is the default.
    durationList = makeList(3);
    durationList->addItem(dialogText(u"chooseGameDlg.oneGame"), eDurationOneGame);
    durationList->addItem(dialogText(u"chooseGameDlg.firstToTwo"), eDurationFirstToTwo);
    durationList->selectKey(eDurationFirstToTwo);
}

void GameDetailsDlg::initDeviceObjects() {
    frame.create(device);
}

void GameDetailsDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void GameDetailsDlg::restoreDeviceObjects() {
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    // durationList is the last child built, so layout waits until oneTimeSceneInit has finished.
    if (!durationList) {
        return;
    }
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    cancelButton->setRect(b - 27, r - 62, b - 4, r - 4);

    // Labels share the column at l + 10. Lists share the column 25 pixels right of the game-type
    // label, and the rows are 25 pixels apart, each placed from the row above.
    gameTypeLabel->moveTo(l + 10, t + 20);
    gameTypeLabel->sizeToText();
    gameTypeList->moveTo(gameTypeLabel->rect.right + 25, gameTypeLabel->rect.top);
    playersList->moveTo(gameTypeList->rect.left, gameTypeList->rect.bottom + 25);
    numPlayersLabel->moveTo(gameTypeLabel->rect.left, playersList->rect.top);
    numPlayersLabel->sizeToText();
    difficultyLabel->moveTo(gameTypeLabel->rect.left, playersList->rect.bottom + 25);
    difficultyLabel->sizeToText();
    difficultyList->moveTo(playersList->rect.left, difficultyLabel->rect.top);
    durationLabel->moveTo(gameTypeLabel->rect.left, difficultyList->rect.bottom + 25);
    durationLabel->sizeToText();
    durationList->moveTo(playersList->rect.left, durationLabel->rect.top);

    stepLabel->moveTo(gameTypeList->rect.right + 40, gameTypeList->rect.top + 2);
    stepLabel->sizeToText();

    chatLabel->moveTo(l + 10, durationList->rect.bottom + 25);
    chatLabel->sizeToText();
    // The chat box runs from under its label to 45 pixels above Cancel and stops 160 pixels short
    // of the right edge, which leaves room for the player list.
    chatBox->setRect(chatLabel->rect.bottom + 5, l + 10, cancelButton->rect.top - 45, r - 160);
    const UIRect& box = chatBox->rect;
    // The input takes the 23 pixels under the box and stops 50 short of its right edge. Send fills
    // that gap one pixel after the input.
    chatInput->setRect(box.bottom + 2, box.left, box.bottom + 25, box.right - 50);
    sendButton->setRect(chatInput->rect.top, chatInput->rect.right + 1, chatInput->rect.bottom,
                        box.right);

    playersLabel->moveTo(box.right + 10, chatLabel->rect.top);
    playersLabel->sizeToText();
    playerList->setRect(playersLabel->rect.bottom + 5, playersLabel->rect.left,
                        sendButton->rect.bottom, r - 10);

    const UIRect& step = stepLabel->rect;
    // The step panel frames the step label two pixels above and below and ten to its left. The
    // settings panel continues below it down to the players list.
    stepPanel->setRect(step.top - 2, step.left - 10, step.bottom + 2, r - 10);
    settingsPanel->setRect(step.bottom + 2, step.left - 10, playersList->rect.bottom, r - 10);

    // c lies halfway between the game-type list and the right edge, shifted 42 left. Example: list
    // right 300, r 750 gives c 483, Publish x 458..543 and Start x 553..638.
    const int c = gameTypeList->rect.right + (r - gameTypeList->rect.right) / 2 - 42;
    const int buttonTop = stepPanel->rect.bottom + 17;
    const int buttonBottom = stepPanel->rect.bottom + 40;
    publishButton->setRect(buttonTop, c - 25, buttonBottom, c + 60);
    startButton->setRect(buttonTop, publishButton->rect.right + 10, buttonBottom,
                         publishButton->rect.right + 95);
}

void GameDetailsDlg::deleteDeviceObjects() {
    frame.release();
}

void GameDetailsDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void GameDetailsDlg::frameMove(float seconds) {
    (void)seconds;
    // Advances the attention flash, which startFlash begins on a click outside the modal dialog.
    frame.flashStep();
}

void GameDetailsDlg::onClickOutsideModal() {
    frame.startFlash();
}

// --- Showing -------------------------------------------------------------------------------------

void GameDetailsDlg::onShow() {
    centerInParent();
    // Clears any flash left over from the previous showing.
    frame.stopFlash();
    if (!durationList) {
        return;
    }
    gameTypeLabel->show();
    numPlayersLabel->show();
    sendButton->show();
    playerList->clear();
    chatBox->setText(TString(), false);
    chatInput->setText(TString(), false);

    gameTypeList->show();
    playersList->show();
    // Only the creator may change the settings. A joiner's chat is open at once, while the
    // creator's stays closed until onGameCreated.
    setEnabled(gameTypeList, isCreator);
    setEnabled(playersList, isCreator);
    setEnabled(difficultyList, isCreator);
    setEnabled(durationList, isCreator);
    setChatEnabled(!isCreator);
    setShown(publishButton, isCreator);
    setShown(startButton, isCreator);
    if (isCreator) {
        // A new game has no id until the server creates it; the game of an
        // earlier visit (joined and left) must not answer in its place.
        gameId = -1;
        // Start stays disabled until updateStartButton sees at least two players in the created
        // game.
        startButton->disable();
        publishButton->enable();
        if (app) {
            app->input.setKeyboardFocus(gameTypeList, false);
        }
        title = dialogText(u"gameDetailsDlg.creatingNew");
        stepLabel->setText(dialogText(u"gameDetailsDlg.stepOne"));
    } else {
        focusChatInput();
        stepLabel->setText(dialogText(u"gameDetailsDlg.waitingForCreator"));
    }
    stepLabel->sizeToText();
    cancelButton->show();
    // This overwrites whatever state a previous visit left.
    dialogState = eStateShown;
}

void GameDetailsDlg::onHide() {
    frame.stopFlash();
}

void GameDetailsDlg::setChatEnabled(bool enable) {
    setEnabled(sendButton, enable);
    setEnabled(chatBox, enable);
    setEnabled(chatInput, enable);
}

void GameDetailsDlg::focusChatInput() {
    if (app && chatInput) {
        app->input.setKeyboardFocus(chatInput, false);
    }
}

bool GameDetailsDlg::isLocalPlayer(int32_t playerId) const {
    // False without a session.
    return session && session->localPlayerId == playerId;
}

void GameDetailsDlg::hideAndReset() {
    hide();
    dialogState = eStateIdle;
    // The game was left: what the lobby tells of it later, its cancellation
    // above all, is no longer this dialog's business.
    gameId = -1;
}

// --- Buttons -------------------------------------------------------------------------------------

void GameDetailsDlg::onPublishButton() {
    // The state is set before the owner check, so a later Cancel treats the game as published even
    // when nothing was sent.
    dialogState = eStatePublishRequested;
    if (!owner || !durationList) {
        gLog.logMessage(eLogLevelInfo, u"GameDetailsDlg::onPublishButton no lobby to publish to");
        return;
    }
    // The selected keys are the values given to addItem: player count, game type, difficulty and
    // duration.
    owner->publishGame(playersList->selectedKey, gameTypeList->selectedKey,
                       difficultyList->selectedKey, durationList->selectedKey);
}

void GameDetailsDlg::onStartButton() {
    if (startButton) {
        // Disabled at once so a second press cannot repeat the request. enableStartButton or
        // updateStartButton can enable it again.
        startButton->disable();
    }
    if (owner) {
        owner->onStartGameButtonPress();
    }
}

void GameDetailsDlg::enableStartButton() {
    if (startButton) {
        startButton->enable();
    }
}

void GameDetailsDlg::onCancelButton() {
    const bool published =
        dialogState == eStatePublishRequested || dialogState == eStateGameCreated;
    // A creator who has not published only hides the dialog and drops the pending game; no leave
    // is sent. The state is not reset here.
    if (isCreator && !published) {
        hide();
        if (owner) {
            owner->clearPendingGame();
        }
        return;
    }
    // Leaving a game that was published or joined goes through the owner. Without an owner the
    // dialog hides and resets itself.
    if (owner) {
        owner->leavePendingGame();
    } else {
        hideAndReset();
    }
}

void GameDetailsDlg::onSendButton() {
    if (!chatInput) {
        return;
    }
    // A refusal keeps the typed text in the input.
    if (chat && !chat->allowChatSend()) {
        showMessageBox(dialogText(u"tooManyChats.title"), dialogText(u"tooManyChats.message"), this,
                       nullptr, MessageBoxDlg::eIconExclamation);
        return;
    }
    // The box never trims: what the player typed is what the others see.
    const TString typed = chatInput->getText();
    // The local echo is the player's name, the separator, a blank and the typed text; only this
    // echo goes through the word filter. The server receives the raw typed text.
    TString line = (session ? session->getPlayerName() : TString()) +
                   dialogText(u"gameScreen.chatSeparator") + u" " + typed;
    if (chat) {
        chat->filterChatText(line);
    }
    if (chatBox) {
        chatBox->appendLine(line);
    }
    focusChatInput();
    chatInput->activateCaret(true);
    if (session) {
        session->sendGameChat(typed);
    }
    // The input is cleared only after the text has been echoed and sent.
    chatInput->setText(TString(), false);
}

// --- Lobby messages ------------------------------------------------------------------------------

bool GameDetailsDlg::onGameCreated(const CMNGameCreatedMessage& message) {
    // Once the server has created the game, publishing and the settings are locked and the
    // creator's chat opens.
    for (OVWidget* w : {static_cast<OVWidget*>(publishButton), static_cast<OVWidget*>(gameTypeList),
                        static_cast<OVWidget*>(playersList), static_cast<OVWidget*>(difficultyList),
                        static_cast<OVWidget*>(durationList)}) {
        setEnabled(w, false);
    }
    setChatEnabled(true);
    focusChatInput();
    dialogState = eStateGameCreated;
    // From here on, lobby messages are matched against this id.
    gameId = message.gameId;
    if (stepLabel) {
        stepLabel->setText(dialogText(u"gameDetailsDlg.stepTwo"));
        stepLabel->sizeToText();
    }
    updateStartButton();
    return true;
}

bool GameDetailsDlg::onBroadcastGameJoined(const CMNGameJoinedMessage& message) {
    // Broadcasts about other games count as handled and change nothing.
    if (message.gameId != gameId) {
        return true;
    }
    const CMNLobbyPlayer* joining = owner ? owner->findLobbyPlayer(message.playerId) : nullptr;
    // The name is empty when the player is not in the lobby list.
    const TString name = joining ? joining->name : TString();
    const bool localJoined = isLocalPlayer(message.playerId);
    // The creator, or anyone watching another player join, adds that one player. A local joiner
    // instead copies the game's settings and whole player list from the lobby record, and takes
    // the title from the creator's name.
    if (isCreator || !localJoined) {
        if (playerList) {
            playerList->addItem(name, message.playerId);
        }
    } else {
        const CMNLobbyGame* game = owner ? owner->findOpenGame(gameId) : nullptr;
        if (!game) {
            gLog.logMessage(eLogLevelInfo,
                            u"GameDetailsDlg::onBroadcastGameJoined game [%d] not found ", gameId);
            // The only false result: the local player joined a game the lobby does not list.
            return false;
        }
        if (durationList) {
            gameTypeList->selectKey(game->options.gameType);
            playersList->selectKey(game->options.maxPlayers);
            durationList->selectKey(game->options.duration);
            difficultyList->selectKey(game->options.difficulty);
        }
        for (const auto& player : game->players) {
            if (playerList) {
                playerList->addItem(player->name, player->playerId);
            }
            if (player->playerId == creatorId) {
                title = getJoinedGameText(player->name);
            }
        }
    }
    if (chatBox) {
        // The creator receiving its own join is how publishing is confirmed. Every other join, the
        // local joiner's own included, shows the entered-game notice.
        if (isCreator && localJoined) {
            chatBox->appendLine(dialogText(u"gameDetailsDlg.gameHasBeenPublished"));
            chatBox->appendLine(dialogText(u"gameDetailsDlg.waitFor2Player"));
        } else {
            chatBox->appendLine(getEnteredGameText(name));
        }
    }
    updateStartButton();
    return true;
}

void GameDetailsDlg::onPlayerLeft(int32_t leftGameId, int32_t playerId) {
    // Ignored while hidden or for another game.
    if (!visible || leftGameId != gameId) {
        return;
    }
    if (playerList) {
        playerList->removeItem(playerId);
    }
    const CMNLobbyPlayer* player = owner ? owner->findLobbyPlayer(playerId) : nullptr;
    if (chatBox) {
        chatBox->appendLine(getLeftGameText(player ? player->name : TString()));
    }
    updateStartButton();
}

bool GameDetailsDlg::onGameCanceled(const CMNGameRemovedMessage& message) {
    // The creator ignores it, since only a joiner is told that the creator cancelled.
    if (message.gameId() != gameId || isCreator) {
        return false;
    }
    hide();
    // The message box is parented to the parent because this dialog has just been hidden.
    showMessageBox(dialogText(u"gameDetailsDlg.gameCanceled"),
                   dialogText(u"gameDetailsDlg.creatorCanceled"), parent, nullptr,
                   MessageBoxDlg::eIconExclamation);
    if (owner) {
        owner->clearPendingGame();
    }
    return true;
}

void GameDetailsDlg::addChatLine(size_t lineIndex, int32_t kind) {
    if (kind != eChatGame || !session || !chatBox) {
        return;
    }
    const CLIChatLine* line = session->getChatLine(kind, lineIndex);
    // The local player's own lines are skipped because onSendButton has already echoed them. Lines
    // from senders not in the lobby list are dropped.
    if (!line || isLocalPlayer(line->senderId)) {
        return;
    }
    const CMNLobbyPlayer* sender = owner ? owner->findLobbyPlayer(line->senderId) : nullptr;
    if (!sender) {
        return;
    }
    chatBox->appendLine(sender->name + dialogText(u"gameScreen.chatSeparator") + u" " + line->text);
}

void GameDetailsDlg::updateStartButton() {
    // Only the creator has a start button to manage.
    if (!isCreator || !owner || !startButton) {
        return;
    }
    const CMNLobbyGame* game = owner->findOpenGame(gameId);
    if (!game) {
        return;
    }
    // Enabled with two or more players and disabled otherwise, which can re-enable it after
    // onStartButton. When the game is not listed, the button is left as it is.
    setEnabled(startButton, game->players.size() >= 2);
}

// --- Notices -------------------------------------------------------------------------------------

TString GameDetailsDlg::getJoinedGameText(const TString& name) const {
    return withPlayerName(u"gameDetailsDlg.joinedGame", name);
}

TString GameDetailsDlg::getEnteredGameText(const TString& name) const {
    return withPlayerName(u"gameDetailsDlg.hasEnteredGame", name);
}

TString GameDetailsDlg::getLeftGameText(const TString& name) const {
    return withPlayerName(u"gameDetailsDlg.hasLeftGame", name);
}
