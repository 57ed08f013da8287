/*
 * Runs the game screen. It builds the in-game menu, the bottom-row buttons, the chat lines and
 * every confirmation, help and tutorial box as its own children, and lays them out again on each
 * device restore. Mouse, keyboard, frame and render calls go on to the client game, the camera and
 * the tutorial driver. Boxes open with openBox plus openModal and close with closeBox, which also
 * takes hidden boxes off the top of the modal stack. The flags menuOpen, undoPromptOpen,
 * hintPromptOpen and tutorialPromptOpen decide which input, pauses and frame updates get through.
 * Panels given through setChatPanel and setTutorial are adopted only in oneTimeSceneInit, so they
 * must be set before it runs.
 */
#include "screens/OVScreenGame.h"

#include <cmath>

#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/DialogText.h"
#include "dialogs/GameChatPanel.h"
#include "dialogs/InputDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/CD3DFont.h"
#include "engine/SoundManager.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "net/CLIServerSession.h"
#include "platform/gfx/RenderDevice.h"
#include "rules/CMNPlayer.h"
#include "screens/LessonChecklistPanel.h"
#include "screens/OVScreenManager.h"
#include "screens/ScreenApplication.h"
#include "screens/ScreenTutorial.h"
#include "ui/OVButton.h"
#include "ui/OVLabel.h"
#include "ui/OVMenu.h"
#include "ui/UIApplication.h"

namespace {

// The chat channel every session chat call here uses; refreshChatLines reads no other channel.
constexpr int32_t kGameChat = 1;
// Compared only against non-character key events, which onKey drops without passing them on.
constexpr uint32_t kKeyEnd = 35;
// The zoom applied per wheel event; only the sign of the wheel rotation is used, never its size.
constexpr float kWheelStep = 20.0f;
// Colours for the restart list, chosen per player in restartStatus.
constexpr uint32_t kRestartWaiting = 0xFFFFFF00u;
constexpr uint32_t kRestartReady = 0xFF00FF00u;
constexpr uint32_t kRestartGone = 0xFFFF0000u;
constexpr uint32_t kLoadingColour = 0xC8FFFF00u;
constexpr uint32_t kCountdownRed = 0xFFFF0000u;
constexpr uint32_t kCountdownGreen = 0xFF00FF00u;
// These texts are shown as they stand, without a dialogText lookup.
constexpr char16_t kTutorialLoadError[] = u"An error occured loading the tutorial data.";
constexpr char16_t kGuestChatTitle[] = u"Must Create Login to Chat";
constexpr char16_t kGuestChatMessage[] =
    u"Sorry, guests can't chat.  To chat please create a free login at the main menu!";

// Takes the typed pointer before ownership moves into the parent's child list, so callers keep a
// handle to a widget the parent owns.
template <class Widget>
Widget* adopt(OVWidget& parent, std::unique_ptr<Widget> child) {
    Widget* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

// A count of exactly 1 uses the singular text unchanged. Any other count, 0 and negatives
// included, takes the plural text with its number token replaced; for example, 3 puts "3" into the
// plural text.
TString countText(const char16_t* oneKey, const char16_t* manyKey, int32_t count) {
    if (count == 1) {
        return dialogText(oneKey);
    }
    TString text = dialogText(manyKey);
    replaceToken(text, kTokenNumTwoOrGreater, intToTString(count));
    return text;
}

// Unlike countText there is no singular form: the cost always fills the number token.
TString costText(const char16_t* key, int32_t cost) {
    TString text = dialogText(key);
    replaceToken(text, kTokenNumTwoOrGreater, intToTString(cost));
    return text;
}

// The status of one player in the list shown while an online game waits to
// start again.
const char16_t* restartStatus(const CMNLobbyPlayer& player, uint32_t& colour) {
    // The colour starts at waiting. An active player with flagA clear is waiting, one with both
    // flagB and flagC set is ready in the ready colour, and any other active player is loading. A
    // lost connection reads reconnecting, and every other state reads not in game in the gone
    // colour.
    colour = kRestartWaiting;
    if (player.playerState == ePlayerStateActive) {
        if (!player.flagA) {
            return u"gameScreen.waitingToRestart";
        }
        if (player.flagB && player.flagC) {
            colour = kRestartReady;
            return u"gameScreen.readyToRestart";
        }
        return u"gameScreen.loadingGame";
    }
    if (player.playerState == ePlayerStateLostNet) {
        return u"gameScreen.reconnecting";
    }
    colour = kRestartGone;
    return u"gameScreen.notInGame";
}

}  // namespace

OVScreenGame::OVScreenGame() = default;

OVScreenGame::~OVScreenGame() = default;

// The panel is only held here; oneTimeSceneInit adopts it as a child and wires its send callback.
void OVScreenGame::setChatPanel(std::unique_ptr<GameChatPanel> panel) {
    chatPanelToAdopt = std::move(panel);
}

// The driver is not owned. The checklist and lesson dialog wait here until oneTimeSceneInit adopts
// them.
void OVScreenGame::setTutorial(ScreenTutorial* driver,
                               std::unique_ptr<LessonChecklistPanel> checklistPanel,
                               std::unique_ptr<OVWidget> lessonDialogWidget) {
    tutorial = driver;
    checklistToAdopt = std::move(checklistPanel);
    lessonDialogToAdopt = std::move(lessonDialogWidget);
}

ScreenApplication* OVScreenGame::application() const {
    return manager ? manager->screenApp : nullptr;
}

// Local means a session exists and is not logged in. With no session at all the screen counts as
// online, so the local-only buttons are hidden.
bool OVScreenGame::isLocal() const {
    return session && session->getSessionState() != eSessionLoggedIn;
}

// Out-of-range indexes, negatives included, give null rather than reading past the array.
OVLabel* OVScreenGame::getChatLabel(int index) const {
    return index >= 0 && index < kChatLineCount ? chatLabels[static_cast<size_t>(index)] : nullptr;
}

// --- Building ------------------------------------------------------------------------------------

MessageBoxDlg* OVScreenGame::makeBox(const char16_t* titleKey, bool hasCancel, int icon) {
    // Every box made here uses the same construction flags and no spinner, and the screen adopts
    // it; callers choose only the title, whether there is a Cancel, and the icon.
    auto box = std::make_unique<MessageBoxDlg>(dialogText(titleKey), true, hasCancel, icon, false);
    box->showSpinner = false;
    return adopt(*this, std::move(box));
}

void OVScreenGame::oneTimeSceneInit() {
    OVScreen::oneTimeSceneInit();

    // The menu is built hidden and disabled; setGameMenuOpen shows it.
    gameMenu = adopt(*this, std::make_unique<OVMenu>());
    gameMenu->addItem(dialogText(u"gameScreen.returnToGame"),
                      makeCallback(this, &OVScreenGame::onResume), kMenuItemMain);
    gameMenu->addItem(dialogText(u"gameScreen.startNewGame"),
                      makeCallback(this, &OVScreenGame::onStartNewGameCommand), kMenuItemMain);
    gameMenu->addItem(dialogText(u"gameScreen.quitToMainMenu"),
                      makeCallback(this, &OVScreenGame::onQuitCommand), kMenuItemMain);
    gameMenu->addItem(dialogText(u"gameScreen.exitGameEntirely"),
                      makeCallback(this, &OVScreenGame::onExitCommand), kMenuItemMain);
    gameMenu->disable();
    gameMenu->hide();

    // The name entry is fully initialised before its callback, rectangle and message are set, and
    // it starts hidden and disabled until showHighScoreEntry.
    highScoreEntry =
        adopt(*this, std::make_unique<InputDlg>(dialogText(u"gameScreen.youHaveHighScore")));
    highScoreEntry->oneTimeSceneInitAll();
    highScoreEntry->setOnOk(makeCallback(this, &OVScreenGame::onNameEntered));
    highScoreEntry->setRect(150, 250, 250, 550);
    highScoreEntry->setMessage(dialogText(u"gameScreen.enterYourName"));
    highScoreEntry->disable();
    highScoreEntry->hide();

    // Every bottom-row button has the same style and font choice, and its click calls the given
    // member of this screen.
    auto makeButton = [this](const char16_t* captionKey, void (OVScreenGame::*handler)()) {
        auto button = std::make_unique<OVButton>(1);
        button->caption = dialogText(captionKey);
        button->fontChoice = 1;
        button->setOnClick(makeCallback(this, handler));
        return adopt(*this, std::move(button));
    };
    menuButton = makeButton(u"gameScreen.menu", &OVScreenGame::onMenuButton);
    chatButton = makeButton(u"gameScreen.chat", &OVScreenGame::onChatButton);

    // Moving out of chatPanelToAdopt empties it, so the panel is adopted only once.
    if (chatPanelToAdopt) {
        chatDlg = adopt(*this, std::move(chatPanelToAdopt));
        chatDlg->oneTimeSceneInitAll();
        chatDlg->setOnSend(makeCallback(this, &OVScreenGame::onChatSend));
        chatDlg->hide();
    }

    if (clientGame) {
        clientGame->oneTimeSceneInit();
    }

    // Each chat label starts hidden with a box; refreshChatLines fills and shows them.
    for (OVLabel*& label : chatLabels) {
        label = adopt(*this, std::make_unique<OVLabel>(0));
        label->hasBox = true;
        label->hide();
    }

    // Undo and Hint start disabled; setUndoEnabled and setHintEnabled turn them on once the game
    // allows.
    tutorialButton = makeButton(u"tutorial.tutorial", &OVScreenGame::onTutorialButton);
    undoButton = makeButton(u"gameScreen.undo", &OVScreenGame::onUndoButton);
    undoButton->disable();
    hintButton = makeButton(u"gameScreen.hint", &OVScreenGame::onHintButton);
    hintButton->disable();

    // The tutorial's boxes.
    tutorialStartPrompt = makeBox(u"tutorial.tutorial", true, MessageBoxDlg::eIconQuestion);
    // OK starts the tutorial and Cancel returns to the game.
    tutorialStartPrompt->setOnOk(makeCallback(this, &OVScreenGame::onTutorialStartOk));
    tutorialStartPrompt->setOnCancel(makeCallback(this, &OVScreenGame::onTutorialStartCancel));
    quitTutorialPrompt = makeBox(u"tutorial.tutorial", true, MessageBoxDlg::eIconQuestion);
    quitTutorialPrompt->setOkText(dialogText(u"common.yes"));
    quitTutorialPrompt->setCancelText(dialogText(u"common.no"));
    // Yes ends the tutorial the same way the closing box's OK does, and No only closes the
    // question.
    quitTutorialPrompt->setOnOk(makeCallback(this, &OVScreenGame::endTutorial));
    quitTutorialPrompt->setOnCancel(makeCallback(this, &OVScreenGame::onQuitTutorialNo));
    // The captions are set before the checklist's full init, and the callbacks after it.
    if (checklistToAdopt) {
        checklist = adopt(*this, std::move(checklistToAdopt));
        checklist->setOkText(dialogText(u"gameScreen.startLesson"));
        checklist->setCancelText(dialogText(u"gameScreen.endTutorial"));
        checklist->oneTimeSceneInitAll();
        checklist->setOnOk(makeCallback(this, &OVScreenGame::onChecklistOk));
        checklist->setOnCancel(makeCallback(this, &OVScreenGame::onChecklistCancel));
    }
    // The closing box has no Cancel; its only answer ends the tutorial.
    closingBox = makeBox(u"gameScreen.congratualations", false, MessageBoxDlg::eIconQuestion);
    closingBox->setOkText(dialogText(u"gameScreen.startPlaying"));
    closingBox->setOnOk(makeCallback(this, &OVScreenGame::endTutorial));
    if (lessonDialogToAdopt) {
        lessonDialog = adopt(*this, std::move(lessonDialogToAdopt));
        lessonDialog->oneTimeSceneInitAll();
    }
    // The driver gets the lesson dialog even when none was supplied, in which case it gets null.
    if (tutorial) {
        tutorial->setLessonDialog(lessonDialog);
    }

    // The helps' boxes.
    undoOffer = makeBox(u"gameScreen.undo", true, MessageBoxDlg::eIconQuestion);
    // OK performs the undo and Cancel withdraws it; both end in closeUndoPrompt.
    undoOffer->setOnOk(makeCallback(this, &OVScreenGame::onUndoOk));
    undoOffer->setOnCancel(makeCallback(this, &OVScreenGame::onUndoCancel));
    hintOffer = makeBox(u"gameScreen.hint", true, MessageBoxDlg::eIconQuestion);
    hintOffer->setOnOk(makeCallback(this, &OVScreenGame::onHintOfferOk));
    hintOffer->setOnCancel(makeCallback(this, &OVScreenGame::closeHint));
    // Built directly rather than through makeBox, so it has different construction flags and keeps
    // the constructor's spinner setting. Its Cancel stops the hint search through closeHint.
    thinkingBox =
        adopt(*this, std::make_unique<MessageBoxDlg>(dialogText(u"gameScreen.hint"), false, true,
                                                     MessageBoxDlg::eIconQuestion, false));
    thinkingBox->setOnCancel(makeCallback(this, &OVScreenGame::closeHint));
    // OK keeps the move the hint played and Cancel takes it back.
    keepPrompt = makeBox(u"gameScreen.hint", true, MessageBoxDlg::eIconQuestion);
    keepPrompt->setOkText(dialogText(u"gameScreen.keep"));
    keepPrompt->setCancelText(dialogText(u"gameScreen.takeBack"));
    keepPrompt->setOnOk(makeCallback(this, &OVScreenGame::onKeepMove));
    keepPrompt->setOnCancel(makeCallback(this, &OVScreenGame::onTakeBackMove));
    // The no-move box has only OK, and that OK ends the hint.
    noMoveBox = makeBox(u"gameScreen.hint", false, MessageBoxDlg::eIconExclamation);
    noMoveBox->setOnOk(makeCallback(this, &OVScreenGame::closeHint));

    countdownLabel = adopt(*this, std::make_unique<OVLabel>(2));
    countdownLabel->hide();

    // The menu commands' confirmations.
    exitPrompt = makeBox(u"gameScreen.exitToWindows", true, MessageBoxDlg::eIconQuestion);
    // Each confirmation's OK runs the command's handler, and its Cancel returns focus to the menu
    // through closeConfirmation.
    exitPrompt->setOnOk(makeCallback(this, &OVScreenGame::onExitHandler));
    exitPrompt->setOnCancel(makeCallback(this, &OVScreenGame::onCloseExitPrompt));
    quitToLobbyPrompt = makeBox(u"gameScreen.endGame", true, MessageBoxDlg::eIconQuestion);
    quitToLobbyPrompt->setOnOk(makeCallback(this, &OVScreenGame::onQuitHandler));
    quitToLobbyPrompt->setOnCancel(makeCallback(this, &OVScreenGame::onCloseQuitPrompt));
    endGamePrompt = makeBox(u"gameScreen.endGame", true, MessageBoxDlg::eIconQuestion);
    // OK here runs the same command as the menu's start-new-game item.
    endGamePrompt->setOnOk(makeCallback(this, &OVScreenGame::onStartNewGameCommand));
    endGamePrompt->setOnCancel(makeCallback(this, &OVScreenGame::onCloseEndGamePrompt));

    // Each box gets its full init and then starts disabled and hidden. The checklist and lesson
    // dialog are null when none was supplied, and the null check skips them.
    for (OVWidget* box :
         {static_cast<OVWidget*>(tutorialStartPrompt), static_cast<OVWidget*>(quitTutorialPrompt),
          static_cast<OVWidget*>(checklist), static_cast<OVWidget*>(closingBox), lessonDialog,
          static_cast<OVWidget*>(undoOffer), static_cast<OVWidget*>(hintOffer),
          static_cast<OVWidget*>(thinkingBox), static_cast<OVWidget*>(keepPrompt),
          static_cast<OVWidget*>(noMoveBox), static_cast<OVWidget*>(exitPrompt),
          static_cast<OVWidget*>(quitToLobbyPrompt), static_cast<OVWidget*>(endGamePrompt)}) {
        if (box) {
            box->oneTimeSceneInitAll();
            box->disable();
            box->hide();
        }
    }
}

// --- Device objects and layout -----------------------------------------------------------------

void OVScreenGame::initDeviceObjects() {
    // The dim quad and the client game get the screen's device before their own init, as the base
    // class does for the background quad.
    OVScreen::initDeviceObjects();
    dimQuad.device = device;
    dimQuad.initDeviceObjects();
    if (clientGame) {
        clientGame->device = device;
        clientGame->initDeviceObjects();
    }
}

void OVScreenGame::restoreDeviceObjects() {
    OVScreen::restoreDeviceObjects();
    dimQuad.device = device;
    dimQuad.restoreDeviceObjects();
    if (clientGame) {
        clientGame->restoreDeviceObjects();
    }
    // All widgets below are built together in oneTimeSceneInit, so checking the menu alone covers
    // all of them.
    if (!gameMenu) {
        return;  // not built yet
    }

    countdownLabel->moveTo(100, 500);
    gameMenu->moveTo(200, 150);
    gameMenu->centerInParent();

    // setRect takes top, left, bottom, right, so every button is 23 high and 50 wide. Menu is
    // moved so its top is 23 above the screen's bottom edge, and the others take that top.
    menuButton->setRect(0, 0, 23, 50);
    menuButton->moveTo(0, rect.bottom - 23);
    const int buttonTop = menuButton->rect.top;
    for (OVButton* button : {chatButton, tutorialButton, hintButton, undoButton}) {
        button->setRect(0, 0, 23, 50);
    }
    // Chat and Tutorial share the slot right of Menu: setChatEnabled hides Chat in local play and
    // setTutorialEnabled hides Tutorial online. Hint and Undo follow Tutorial to the right.
    chatButton->moveTo(menuButton->rect.right, buttonTop);
    tutorialButton->moveTo(menuButton->rect.right, buttonTop);
    hintButton->moveTo(tutorialButton->rect.right, buttonTop);
    undoButton->moveTo(hintButton->rect.right, buttonTop);

    if (chatDlg) {
        chatDlg->setRect(0, 0, 100, 400);
        chatDlg->centerInParent();
    }

    // A one-line text gives each label its height before they are stacked.
    for (OVLabel* label : chatLabels) {
        label->setText(u"0");
    }
    // Each label is placed 5 pixels below the previous one's bottom, using the heights the
    // placeholder text gave.
    layoutChatLines();
    for (OVLabel* label : chatLabels) {
        label->text = TString();
    }
    // The lines being read stay (a reset comes with F8 or a resize).
    if (shownChatLines > 0) {
        // shownChatLines counts the labels currently filled; the refresh rebuilds them from the
        // session.
        refreshChatLines();
    }

    // Null boxes are skipped. A message is applied only to a MessageBoxDlg and only when it is not
    // empty, which leaves the checklist's contents alone. The message is set after the rectangle
    // so the box fits its text before it is centred.
    const auto placeCentred = [](OVWidget* box, int top, int left, int bottom, int right,
                                 const TString& message) {
        if (!box) {
            return;
        }
        box->setRect(top, left, bottom, right);
        if (auto* messageBox = dynamic_cast<MessageBoxDlg*>(box); messageBox && !message.empty()) {
            messageBox->setMessage(message);
        }
        box->centerInParent();
    };
    placeCentred(exitPrompt, 200, 200, 300, 560, dialogText(u"gameScreen.promptExitEntirely"));
    placeCentred(quitToLobbyPrompt, 200, 200, 300, 560,
                 dialogText(u"gameScreen.promptExitToLobby"));
    placeCentred(endGamePrompt, 200, 200, 300, 560, dialogText(u"gameScreen.promptEndGame"));
    placeCentred(tutorialStartPrompt, 200, 200, 300, 560,
                 dialogText(u"gameScreen.quitToDoTutorial"));
    placeCentred(quitTutorialPrompt, 200, 200, 300, 560,
                 dialogText(u"gameScreen.wantToQuitTutorial"));
    // The checklist and the closing box are centred, and the boxes whose
    // text is set when they open are as high as that text, as they opened.
    placeCentred(checklist, 200, 200, 600, 760, TString());
    // The closing box's current message is set again, so its height follows the text it opened
    // with.
    placeCentred(closingBox, 200, 200, 300, 560, closingBox->getMessage());
    layoutLessonDialog();
    // The help boxes share one fixed rectangle near the top-left and are not centred.
    for (MessageBoxDlg* box : {undoOffer, hintOffer, thinkingBox, keepPrompt, noMoveBox}) {
        box->setRect(70, 20, 170, 380);
    }
    // Undo and hint offers keep the counts they were opened with; the other three get their fixed
    // texts.
    undoOffer->setMessage(undoOffer->getMessage());
    hintOffer->setMessage(hintOffer->getMessage());
    thinkingBox->setMessage(dialogText(u"gameScreen.thinkingOfMove"));
    keepPrompt->setMessage(dialogText(u"gameScreen.wantToKeepMove"));
    noMoveBox->setMessage(dialogText(u"gameScreen.unableToFindMove"));
}

void OVScreenGame::invalidateDeviceObjects() {
    // The base quad, the dim quad and the game release their device objects in the same order they
    // were set up in.
    OVScreen::invalidateDeviceObjects();
    dimQuad.invalidateDeviceObjects();
    if (clientGame) {
        clientGame->invalidateDeviceObjects();
    }
}

void OVScreenGame::deleteDeviceObjects() {
    OVScreen::deleteDeviceObjects();
    dimQuad.deleteDeviceObjects();
    if (clientGame) {
        clientGame->deleteDeviceObjects();
    }
}

// The dialog is 120 high and 450 wide, at left 30 or 400; for example, the left side spans 30 to
// 480.
void OVScreenGame::layoutLessonDialog() {
    if (!lessonDialog) {
        return;
    }
    const int left = lessonDialogLeft ? 30 : 400;
    lessonDialog->setRect(30, left, 150, left + 450);
}

// --- Small helpers
// --------------------------------------------------------------------------------

void OVScreenGame::refreshPickRay() {
    // Without an application the previous ray stays in pickRay.
    if (ScreenApplication* screenApp = application()) {
        screenApp->getPickRay(pickRay.origin, pickRay.direction, pickRay.cursor);
    }
}

void OVScreenGame::dim() {
    dimQuad.setLevel(kDimLevel);
}

void OVScreenGame::undim() {
    dimQuad.mode = eOverlayNone;
    dimQuad.setVertexColour(0.0f, true);
}

// Pops whatever lies on top of the modal stack, which need not be any particular box.
void OVScreenGame::popTopModal() {
    if (app) {
        app->input.popModalWidget();
    }
}

// Pushing a box that already is on the modal stack would make it stand
// below itself there; such a box is only shown.
void OVScreenGame::openModal(OVWidget* box) {
    // The walk down the stack stops after 64 entries; a box deeper than that counts as absent and
    // is pushed again.
    if (!box) {
        return;
    }
    int depth = 0;
    for (OVWidget* modal = app ? app->input.topModal : nullptr; modal && depth < 64;
         modal = modal->previousModal, ++depth) {
        if (modal == box) {
            box->show();
            return;
        }
    }
    box->showModal();
}

// Touches only visibility and enabling; callers that need the input follow it with openModal.
void OVScreenGame::openBox(OVWidget* box) {
    if (box) {
        box->enable();
        box->show();
    }
}

// Hides and disables the box. A box closed while others lie above it on the
// modal stack would stay there hidden and keep the input; such hidden boxes
// are taken off the top of the stack.
void OVScreenGame::closeBox(OVWidget* box) {
    if (!box) {
        return;
    }
    box->hide();
    box->disable();
    // Only hidden boxes at the top are popped: the loop stops at the first visible one, so a
    // hidden box under a visible one stays on the stack.
    while (app && app->input.topModal && !app->input.topModal->visible) {
        app->input.popModalWidget();
    }
}

// These prompts open from the menu, so focus goes back to the menu's first tab stop.
void OVScreenGame::closeConfirmation(MessageBoxDlg* box) {
    closeBox(box);
    if (app && gameMenu) {
        app->input.setKeyboardFocus(gameMenu->findFirstTabStop(), false);
    }
}

void OVScreenGame::playEffect(int soundId) {
    if (gSoundManager) {
        gSoundManager->playEffect(soundId);
    }
}

// The current track restarts with a cut only if it is a music track; a current effect or no sound
// is left alone.
void OVScreenGame::replayMusic() {
    if (!gSoundManager) {
        return;
    }
    const int music = gSoundManager->getCurrentMusic();
    if (SoundManager::isMusic(music)) {
        gSoundManager->playSound(music, -1, eMusicTransitionCut);
    }
}

// --- Forwarded operations ----------------------------------------------------------------------

void OVScreenGame::setUndoEnabled(bool enable) {
    // Online, the button is only hidden. Locally it is enabled or disabled but never shown here,
    // because visibility belongs to setUndoButtonVisible.
    if (!isLocal()) {
        undoButton->hide();
    } else if (enable) {
        undoButton->enable();
    } else {
        undoButton->disable();
    }
}

// Follows the same rule as setUndoEnabled, with setHintButtonVisible owning visibility.
void OVScreenGame::setHintEnabled(bool enable) {
    if (!isLocal()) {
        hintButton->hide();
    } else if (enable) {
        hintButton->enable();
    } else {
        hintButton->disable();
    }
}

// Unlike Undo and Hint, Chat is shown here whenever the game is online.
void OVScreenGame::setChatEnabled(bool enable) {
    if (isLocal()) {
        chatButton->hide();
        return;
    }
    chatButton->show();
    if (enable) {
        chatButton->enable();
    } else {
        chatButton->disable();
    }
}

// The reverse of chat: Tutorial is offered only in local play.
void OVScreenGame::setTutorialEnabled(bool enable) {
    if (!isLocal()) {
        tutorialButton->hide();
        return;
    }
    tutorialButton->show();
    if (enable) {
        tutorialButton->enable();
    } else {
        tutorialButton->disable();
    }
}

void OVScreenGame::setHintButtonVisible(bool show) {
    if (show) {
        hintButton->show();
    } else {
        hintButton->hide();
    }
}

void OVScreenGame::setUndoButtonVisible(bool show) {
    if (show) {
        undoButton->show();
    } else {
        undoButton->hide();
    }
}

void OVScreenGame::disableGameMenuButton() {
    menuButton->disable();
}

// Menu stays disabled while the menu is already open or a tutorial runs; endTutorial and the
// closing paths enable it directly.
void OVScreenGame::enableGameMenuButton() {
    if (menuOpen || (clientGame && clientGame->tutorialMode)) {
        return;
    }
    menuButton->enable();
}

// Asking for the current state does nothing. While the game is resetting its pause, the open and
// close sounds are skipped. Opening disables all five buttons, but closing enables only Menu and
// leaves the others to their own enable calls.
void OVScreenGame::setGameMenuOpen(bool open) {
    if (menuOpen == open) {
        return;
    }
    menuOpen = open;
    const bool quiet = clientGame && clientGame->resettingPause;
    if (open) {
        for (OVButton* button : {menuButton, chatButton, tutorialButton, undoButton, hintButton}) {
            button->disable();
        }
        dim();
        if (!quiet) {
            playEffect(eSoundPauseIn);
        }
        gameMenu->enable();
        gameMenu->show();
        if (app) {
            app->input.setKeyboardFocus(gameMenu->findFirstTabStop(), false);
        }
        return;
    }
    menuButton->enable();
    if (!quiet) {
        playEffect(eSoundPauseOut);
    }
    undim();
    gameMenu->hide();
    gameMenu->disable();
}

void OVScreenGame::showHighScoreEntry() {
    // The entry is prefilled with the configured player name, or empty when there is none.
    highScoreEntry->setText(gConfig.getConfigValue(u"playername", TString()));
    highScoreEntry->enable();
    highScoreEntry->show();
    // The box is shown before openModal, so openModal's show is only a repeat when the box is
    // already on the stack.
    openModal(highScoreEntry);
    if (app) {
        app->input.setKeyboardFocus(highScoreEntry, true);
    }
}

void OVScreenGame::hideHighScoreEntry() {
    highScoreEntry->disable();
    highScoreEntry->hide();
}

// The name and the entered flag are left for the client game to collect; focus then returns to the
// screen itself.
void OVScreenGame::onNameEntered() {
    if (clientGame) {
        clientGame->highScoreName = highScoreEntry->getText();
        clientGame->highScoreNameEntered = true;
    }
    closeBox(highScoreEntry);
    if (app) {
        app->input.setKeyboardFocus(this, false);
    }
}

void OVScreenGame::startCountdown() {
    if (clientGame) {
        clientGame->setState(GameState::Countdown);
    }
}

// --- Chat
// ------------------------------------------------------------------------------------------

void OVScreenGame::onChatReceived(size_t position, int32_t channel) {
    (void)position;
    (void)channel;
    // Position and channel are ignored: every new line rebuilds the visible lines from the
    // session.
    refreshChatLines();
    playEffect(eSoundItemAppear);
}

void OVScreenGame::layoutChatLines() {
    ScreenApplication* screenApp = application();
    // Lines start lower when statistics are shown. With 16-pixel labels they sit at 10, 31 and 52,
    // or at 24, 45 and 66.
    int y = screenApp && screenApp->isStatisticsShown() ? 24 : 10;
    for (OVLabel* label : chatLabels) {
        // A null label means the labels are not built yet, so the layout stops there.
        if (!label) {
            return;
        }
        label->moveTo(10, y);
        y = label->rect.bottom + 5;
    }
}

void OVScreenGame::refreshChatLines() {
    // Only the labels filled last time are cleared and hidden, and the count restarts from zero.
    for (int i = 0; i < shownChatLines; ++i) {
        chatLabels[static_cast<size_t>(i)]->setText(TString());
        chatLabels[static_cast<size_t>(i)]->hide();
    }
    shownChatLines = 0;
    if (!session) {
        return;
    }
    const size_t end = session->chatLineEnd(kGameChat);
    // Only the last kChatLineCount positions are read; for example, an end of 12 with a count of 5
    // reads 7 to 11. Missing lines are skipped.
    const size_t first = end > kChatLineCount ? end - kChatLineCount : 0;
    std::vector<const CLIChatLine*> lines;
    for (size_t position = first; position < end; ++position) {
        const CLIChatLine* line = session->getChatLine(kGameChat, position);
        if (line) {
            lines.push_back(line);
        }
    }
    const double now = gAppTime.load();
    size_t oldest = 0;
    // Leading lines older than kChatLineSeconds are dropped. Later lines are not checked, so
    // positions must run in arrival order.
    while (oldest < lines.size() && lines[oldest]->arrivalTime + kChatLineSeconds < now) {
        ++oldest;
    }
    for (size_t i = oldest; i < lines.size(); ++i) {
        const CLIChatLine& line = *lines[i];
        TString text;
        // The sender's name comes from the game's players, then from the lobby list, and otherwise
        // a generic unknown label is used.
        if (CMNPlayer* player = clientGame ? clientGame->findPlayer(line.senderId) : nullptr) {
            text = player->getName();
        } else if (CMNLobbyPlayer* entry =
                       clientGame ? clientGame->lobbyGame.findPlayer(line.senderId) : nullptr) {
            text = entry->name;
        } else {
            text = dialogText(u"gameScreen.unknown");
        }
        text += u" ";
        text += dialogText(u"gameScreen.chatSeparator");
        text += line.text;
        OVLabel* label = chatLabels[static_cast<size_t>(shownChatLines)];
        label->setText(text);
        label->show();
        ++shownChatLines;
    }
    if (shownChatLines > 0) {
        // The earliest shown line sets the expiry, and frameMove refreshes again once the clock
        // passes it.
        chatExpiry = lines[oldest]->arrivalTime + kChatLineSeconds;
    }
}

void OVScreenGame::onChatButton() {
    ScreenApplication* screenApp = application();
    // Registered users get the chat panel; any other user, or no application, gets the guest
    // message instead.
    if (screenApp && screenApp->isRegisteredUser()) {
        if (chatDlg) {
            chatDlg->show();
        }
        return;
    }
    showMessageBox(kGuestChatTitle, kGuestChatMessage, this, nullptr,
                   MessageBoxDlg::eIconExclamation);
}

void OVScreenGame::onChatSend() {
    if (session && chatDlg) {
        session->sendGameChat(chatDlg->getText());
    }
}

// --- Input
// -------------------------------------------------------------------------------------------

OVWidget* OVScreenGame::onMouseMove(const UIPoint& point) {
    (void)point;
    // While the menu is open the table gets no mouse input, but the screen still claims the move.
    if (menuOpen) {
        return this;
    }
    refreshPickRay();
    if (clientGame) {
        clientGame->onMouseMove(pickRay);
    }
    return this;
}

void OVScreenGame::onLeftMouseDown(const UIPoint& point) {
    (void)point;
    if (menuOpen) {
        return;
    }
    // The capture keeps the matching button-up coming to this screen even if the cursor leaves it.
    if (app) {
        app->input.setMouseCapture(this);
    }
    refreshPickRay();
    if (clientGame) {
        clientGame->onLeftMouseDown(pickRay);
    }
}

void OVScreenGame::onLeftMouseUp(const UIPoint& point) {
    (void)point;
    if (menuOpen) {
        return;
    }
    refreshPickRay();
    if (clientGame) {
        clientGame->onLeftMouseUp(pickRay);
    }
    // The capture is released only after the game has handled the release with a fresh ray.
    if (app) {
        app->input.releaseMouseCapture(this);
    }
}

void OVScreenGame::onLeftDoubleClick() {
    if (menuOpen) {
        return;
    }
    // A double click uses the ray from the last refresh rather than computing a new one.
    if (clientGame) {
        clientGame->onLeftDoubleClick(pickRay);
    }
}

void OVScreenGame::onMiddleMouseDown(const UIPoint& point) {
    (void)point;
    // A help refuses the pause: no menu opens, and the music plays on.
    if (menuOpen || isHelpHolding()) {
        return;
    }
    onPause();
}

void OVScreenGame::onMiddleMouseUp(const UIPoint& point) {
    (void)point;
    if (menuOpen) {
        return;
    }
    // Releasing the middle button only updates the ray; the pause happened on press.
    refreshPickRay();
}

void OVScreenGame::onMouseWheel(int32_t& parameter) {
    if (menuOpen || !camera) {
        return;
    }
    // The wheel rotation sits in the high 16 bits as a signed value: 0x00780000 reads 120 and
    // zooms by +20, and 0xFF880000 reads -120 and zooms by -20.
    const auto rotation = static_cast<int16_t>(static_cast<uint32_t>(parameter) >> 16);
    camera->zoom(0.0f, rotation > 0 ? kWheelStep : -kWheelStep);
}

void OVScreenGame::onKey(uint32_t code, bool isCharacter) {
    // Keys are checked in this order: all are ignored during a help hold or before loading. With
    // the menu open only Escape works, and it resumes. After game over any key continues. Escape
    // pauses, End is dropped, and online Tab, c or C opens chat. Anything else goes to the base
    // widget.
    if (isHelpHolding() || !clientGame || !clientGame->isLoaded()) {
        return;
    }
    if (menuOpen) {
        if (isCharacter && code == kKeyEscape) {
            onResume();
        }
        return;
    }
    if (clientGame->getState() == GameState::Over) {
        clientGame->continueAfterGameOver();
        return;
    }
    if (isCharacter && code == kKeyEscape) {
        onPause();
        return;
    }
    if (!isCharacter && code == kKeyEnd) {
        return;
    }
    if (!isLocal() && isCharacter && (code == kKeyTab || code == u'c' || code == u'C')) {
        onChatButton();
        return;
    }
    OVWidget::onKey(code, isCharacter);
}

// --- Pause and resume
// -------------------------------------------------------------------------------

// A help holds the game from its button to its last answer: the clock stands
// at the seconds the player saw, the computer players and the shared decks
// wait, and Menu is disabled. The hold outlasts its boxes: a hint's own move
// plays with no box open, between the thinking box and the keep question.
// Pausing nests nothing, so a pause inside the hold would take the stopped
// clock over and its resume would set everything running under the keep
// question: the game's pause is refused for the whole hold instead.
bool OVScreenGame::isHelpHolding() const {
    // A hint counts as holding from the prompt flags or from the game's own hint mode, which
    // covers the move played between the boxes.
    return hintPromptOpen || undoPromptOpen || (clientGame && clientGame->hintMode);
}

// Mouse state is dropped and the menu items are updated before the help-hold check, so both happen
// even when the pause itself is refused.
void OVScreenGame::onPause() {
    if (clientGame) {
        // The capture goes below, and with it the button-up the table would
        // have had: a view aimed at another player ends here.
        clientGame->releaseAimedPlayer();
        clientGame->returnHeldHand(true);
    }
    if (app) {
        app->input.releaseMouseCapture(this);
    }
    // Menu items are found by their captions, so these lookups must match the text used when the
    // items were built or renamed.
    const TString startNewGame = dialogText(u"gameScreen.startNewGame");
    const TString quitCaptions[] = {dialogText(u"gameScreen.quitToMainMenu"),
                                    dialogText(u"gameScreen.quitToLobby")};
    if (clientGame && clientGame->isLoaded()) {
        for (const TString& caption : quitCaptions) {
            gameMenu->enableItem(caption);
        }
        // Start new game is offered only in local play while a game is in progress.
        if (isLocal() && clientGame->getState() == GameState::Playing) {
            gameMenu->enableItem(startNewGame);
        } else {
            gameMenu->disableItem(startNewGame);
        }
    } else {
        for (const TString& caption : quitCaptions) {
            gameMenu->disableItem(caption);
        }
        gameMenu->disableItem(startNewGame);
    }
    if (gSoundManager) {
        gSoundManager->stopAll();
    }
    if (isHelpHolding() || !clientGame) {
        return;
    }
    // Read before the game's pause, so the check below can tell whether that call opened the menu.
    const bool menuWasOpen = menuOpen;
    // During a tutorial the driver takes the pause instead of the game.
    if (clientGame->tutorialMode) {
        if (tutorial) {
            tutorial->onGamePaused();
        }
    } else {
        clientGame->onPause();
    }
    // Only the pause that opens the menu stops the effects: a second one, as
    // when the window loses the focus with the menu open, would restart the
    // paused time and the resume would give the effects less than they lost.
    if (menuOpen && !menuWasOpen && isLocal() && particleManager) {
        particleManager->pause();
    }
}

void OVScreenGame::onResume() {
    // Music comes back even during a help hold; only the game's resume is held back.
    replayMusic();
    if (isHelpHolding()) {
        return;
    }
    // This matches the condition the particles were paused under, so they resume only if the menu
    // is still open in local play.
    if (menuOpen && isLocal() && particleManager) {
        particleManager->resume();
    }
    if (clientGame && !clientGame->tutorialMode) {
        clientGame->onResume();
    }
}

void OVScreenGame::onAppDeactivate() {
    // Mouse input the game was tracking is cancelled before the pause, since no button-up will
    // arrive while the window is inactive.
    if (clientGame) {
        clientGame->cancelMouseInput();
    }
    onPause();
}

void OVScreenGame::onAppActivate() {
    // Music returns on activation only while a help or the tutorial prompt holds the game;
    // otherwise it waits for onResume.
    if (isHelpHolding() || tutorialPromptOpen) {
        replayMusic();
    }
}

// --- Menu commands
// ------------------------------------------------------------------------------------

void OVScreenGame::onMenuButton() {
    // The Menu button takes the same path as Escape and the middle button.
    onPause();
}

void OVScreenGame::onStartNewGameCommand() {
    // The prompt closes first so both the menu item and the prompt's OK come through here. Online
    // nothing more happens; locally the game resumes and then quits its round.
    closeBox(endGamePrompt);
    if (!isLocal()) {
        return;
    }
    onResume();
    if (clientGame) {
        clientGame->quitGame();
    }
}

void OVScreenGame::onQuitCommand() {
    // Locally the game quits at once; online the player must confirm leaving for the lobby.
    if (isLocal()) {
        onQuitHandler();
        return;
    }
    openBox(quitToLobbyPrompt);
    openModal(quitToLobbyPrompt);
    quitToLobbyPrompt->focusOkButton();
}

void OVScreenGame::onQuitHandler() {
    closeBox(quitToLobbyPrompt);
    if (clientGame) {
        // The state is reset before goBack, whose onBack then finds the game already stopped.
        clientGame->setState(GameState::NotStarted);
    }
    if (manager) {
        manager->goBack();
    }
}

void OVScreenGame::onExitCommand() {
    openBox(exitPrompt);
    openModal(exitPrompt);
    exitPrompt->focusOkButton();
}

void OVScreenGame::onExitHandler() {
    closeBox(exitPrompt);
    // Online the server is told the player is leaving with 1, whereas onBack sends 0. The lobby
    // list and game ID are cleared before the application exits.
    if (!isLocal() && session) {
        session->sendLeaveGame(1);
    }
    if (clientGame) {
        clientGame->setState(GameState::NotStarted);
        clientGame->lobbyGame.clearPlayers();
        clientGame->setID(-1);
    }
    if (ScreenApplication* screenApp = application()) {
        screenApp->exitGameEntirely();
    }
}

void OVScreenGame::onCloseExitPrompt() {
    closeConfirmation(exitPrompt);
}

void OVScreenGame::onCloseQuitPrompt() {
    closeConfirmation(quitToLobbyPrompt);
}

void OVScreenGame::onCloseEndGamePrompt() {
    closeConfirmation(endGamePrompt);
}

void OVScreenGame::onBack() {
    if (!clientGame) {
        return;
    }
    // Online the lobby list and game ID are dropped and the server is told before the state reset
    // that both cases share.
    if (!isLocal()) {
        clientGame->lobbyGame.clearPlayers();
        clientGame->setID(-1);
        if (session) {
            session->sendLeaveGame(0);
        }
    }
    clientGame->setState(GameState::NotStarted);
}

// --- Showing and hiding
// --------------------------------------------------------------------------------

void OVScreenGame::onScreenShown() {
    OVScreen::onScreenShown();
    // The reset runs before the menu captions change, so the menu starts hidden with every box
    // closed.
    reset();
    if (gSoundManager) {
        gSoundManager->stopAll();
    }
    const TString startNewGame = dialogText(u"gameScreen.startNewGame");
    const TString toMainMenu = dialogText(u"gameScreen.quitToMainMenu");
    const TString toLobby = dialogText(u"gameScreen.quitToLobby");
    // Locally the quit item is labelled for the main menu and start new game is shown. Online,
    // chat from the previous game is cleared, start new game is hidden, and the quit item is
    // labelled for the lobby.
    if (isLocal()) {
        gameMenu->showItem(startNewGame);
        gameMenu->renameItem(toLobby, toMainMenu);
        return;
    }
    if (session) {
        session->clearGameChatLines();
    }
    gameMenu->hideItem(startNewGame);
    gameMenu->renameItem(toMainMenu, toLobby);
}

void OVScreenGame::reset() {
    gameMenu->disable();
    gameMenu->hide();
    // The camera goes back to slot 0 so each game starts from the same view.
    if (camera) {
        camera->currentSlot = 0;
        camera->update();
    }
    if (clientGame) {
        clientGame->aimingAtPlayer = false;
    }
    // Every dialog box is closed, which also clears any hidden ones left on the modal stack.
    for (OVWidget* box :
         {static_cast<OVWidget*>(exitPrompt), static_cast<OVWidget*>(quitToLobbyPrompt),
          static_cast<OVWidget*>(endGamePrompt), static_cast<OVWidget*>(quitTutorialPrompt),
          static_cast<OVWidget*>(tutorialStartPrompt), static_cast<OVWidget*>(checklist),
          static_cast<OVWidget*>(closingBox), lessonDialog, static_cast<OVWidget*>(noMoveBox),
          static_cast<OVWidget*>(keepPrompt), static_cast<OVWidget*>(thinkingBox),
          static_cast<OVWidget*>(hintOffer), static_cast<OVWidget*>(undoOffer)}) {
        closeBox(box);
    }
    // Locally a countdown is queued; frameMove starts it once the game has loaded.
    if (isLocal()) {
        restartPending = true;
    }
    if (clientGame) {
        clientGame->resetPauseState();
    }
}

void OVScreenGame::onScreenHidden() {
    OVScreen::onScreenHidden();
    if (clientGame) {
        // The game's round and network data are cleared whenever the screen stops being current.
        clientGame->resetGame();
        clientGame->clearNetworkGame();
    }
}

// --- Frame and drawing
// ----------------------------------------------------------------------------------

void OVScreenGame::frameMove(float seconds) {
    // In local play the open menu freezes the whole frame, tutorial and dim quad included; online
    // the game keeps running under the menu.
    if (menuOpen && isLocal()) {
        return;
    }
    OVScreen::frameMove(seconds);
    // Particles, the pick ray, the game, the camera and the chat expiry advance only once a game
    // has started.
    if (clientGame && clientGame->getState() != GameState::NotStarted) {
        if (particleManager) {
            particleManager->update();
        }
        refreshPickRay();
        clientGame->pickRayOrigin = pickRay.origin;
        clientGame->pickRayDir = pickRay.direction;
        clientGame->update(seconds);
        if (!clientGame->isViewFrozen() && camera) {
            camera->update();
        }
        if (shownChatLines > 0 && gAppTime.load() >= chatExpiry) {
            refreshChatLines();
        }
    }
    dimQuad.frameMove();
    if (tutorial) {
        // The tutorial is polled after its update so a state change made this frame is handled in
        // the same frame.
        tutorial->updateTutorial(seconds);
        pollTutorialState();
    }
    // The flag clears only after the countdown starts, so it waits across frames until loading
    // ends.
    if (restartPending && clientGame && clientGame->isLoaded()) {
        startCountdown();
        restartPending = false;
    }
}

void OVScreenGame::render() {
    OVScreen::render();
    if (!clientGame) {
        return;
    }
    // The board is always drawn. The game, particles and dim quad appear only from countdown to
    // game over; in other states an online game shows the restart list instead. The loading text
    // is drawn last, on top.
    if (device) {
        device->setVertexFormat(gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1);
    }
    clientGame->renderBoard();
    const GameState state = clientGame->getState();
    if (state == GameState::Countdown || state == GameState::Playing || state == GameState::Over) {
        clientGame->render();
        if (particleManager) {
            particleManager->render(0);
        }
        dimQuad.render();
    } else if (!isLocal()) {
        renderRestartList();
    }
    renderLoadingText();
}

void OVScreenGame::renderRestartList() {
    // The restart list uses font slot 2 and draws nothing without it.
    CD3DFont* font = fonts[2];
    if (!font) {
        return;
    }
    // Rows run 40 apart from 200, so the third player's row is at 280.
    float y = 200.0f;
    for (const auto& player : clientGame->lobbyGame.players) {
        uint32_t colour = 0;
        const char16_t* statusKey = restartStatus(*player, colour);
        TString line = player->name;
        line += u"...    ";
        line += dialogText(statusKey);
        font->drawText(300.0f, y, colour, line, 0);
        y += 40.0f;
    }
}

void OVScreenGame::renderLoadingText() {
    // loadingShown follows whether the text was due this frame, even when the font is missing.
    if (clientGame->isLoaded()) {
        loadingShown = false;
        return;
    }
    loadingShown = true;
    CD3DFont* font = clientGame->fontMetroblackWhite.get();
    if (!font) {
        return;
    }
    const TString text = dialogText(u"gameScreen.loading");
    // A rough text width: a 10-character text gives 62, then 31 as half, so the text starts 62
    // left of the centre and 5 above a fifth of the height.
    const int half = static_cast<int>(static_cast<double>(text.size()) * 2.2 + 40.0) / 2;
    const float x = static_cast<float>(width() / 2 - 2 * half);
    const float y = static_cast<float>(height() / 5 - 5);
    font->drawText(x, y, kLoadingColour, text, 0);
}

// --- Helps
// ------------------------------------------------------------------------------------------------

TString OVScreenGame::undoOfferText(int32_t undosLeft, int32_t cost) {
    // The offer reads the count line, a line break, then the cost; for example, 3 undos at 50 uses
    // the plural text with 3 and the cost text with 50.
    TString text = countText(u"gameScreen.canUndoMoveOneTime",
                             u"gameScreen.canUndoMoveTwoOrMoreTimes", undosLeft);
    text += u"\n";
    text += costText(u"gameScreen.payToUndo", cost);
    return text;
}

TString OVScreenGame::hintOfferText(int32_t hintsLeft, int32_t cost) {
    TString text = countText(u"gameScreen.canGetHintOneTime",
                             u"gameScreen.canGetHintTwoOrMoreTimes", hintsLeft);
    text += u"\n";
    text += costText(u"gameScreen.payForHint", cost);
    return text;
}

void OVScreenGame::onUndoButton() {
    if (!clientGame) {
        return;
    }
    // The flag is set before the box opens, so isHelpHolding already refuses a pause while the
    // offer appears.
    undoPromptOpen = true;
    openBox(undoOffer);
    dim();
    undoOffer->setMessage(undoOfferText(clientGame->getUndosLeft(), clientGame->getHelpCost()));
    openModal(undoOffer);
    menuButton->disable();
    // The game is told last, after the box is modal and Menu is disabled.
    clientGame->beginUndoPrompt();
}

void OVScreenGame::onUndoOk() {
    if (clientGame) {
        clientGame->undoMove();
    }
    closeUndoPrompt(true);
}

void OVScreenGame::onUndoCancel() {
    closeUndoPrompt(false);
}

void OVScreenGame::closeUndoPrompt(bool undone) {
    // The flag clears first, so the hold ends before the game learns the outcome.
    undoPromptOpen = false;
    closeBox(undoOffer);
    undim();
    // An undo builds the table again: the end of that build enables Menu.
    if (!clientGame || clientGame->isLoaded()) {
        menuButton->enable();
    }
    if (clientGame) {
        clientGame->endUndoPrompt(undone);
    }
}

void OVScreenGame::onHintButton() {
    if (!clientGame) {
        return;
    }
    // Whatever was modal is popped before the offer is pushed.
    popTopModal();
    openBox(hintOffer);
    hintOffer->setMessage(hintOfferText(clientGame->getHintsLeft(), clientGame->getHelpCost()));
    openModal(hintOffer);
    menuButton->disable();
    dim();
    hintPromptOpen = true;
    clientGame->requestHint();
}

void OVScreenGame::onHintOfferOk() {
    // The offer is swapped for the thinking box; the hold flag stays set through the search.
    popTopModal();
    closeBox(hintOffer);
    openBox(thinkingBox);
    openModal(thinkingBox);
    thinkingBox->setMessage(dialogText(u"gameScreen.thinkingOfMove"));
    dim();
    hintPromptOpen = true;
    if (clientGame) {
        clientGame->onHintSearchShown();
    }
}

// Serves as Cancel for the offer and the thinking box and as OK for the no-move box, so it closes
// all three and ends the hint.
void OVScreenGame::closeHint() {
    popTopModal();
    closeBox(hintOffer);
    closeBox(thinkingBox);
    closeBox(noMoveBox);
    menuButton->enable();
    hintPromptOpen = false;
    undim();
    if (clientGame) {
        clientGame->endHint();
    }
}

void OVScreenGame::showHintResult(bool moveFound) {
    // Whichever box held the top is popped first, and the result box is then pushed alone.
    popTopModal();
    // The offer or thinking box under the result has done its work; leaving it
    // on screen behind the answer would only ask a question already answered.
    closeBox(hintOffer);
    closeBox(thinkingBox);
    dim();
    hintPromptOpen = true;
    MessageBoxDlg* box = moveFound ? keepPrompt : noMoveBox;
    openBox(box);
    openModal(box);
}

// Only keepPrompt is closed here, because the no-move box's OK goes through closeHint.
void OVScreenGame::closeHintResult() {
    popTopModal();
    closeBox(keepPrompt);
    hintPromptOpen = false;
    undim();
    menuButton->enable();
}

void OVScreenGame::onKeepMove() {
    // Keeping the move ends the hint in the game; taking it back asks the game to undo the hint's
    // move instead.
    closeHintResult();
    if (clientGame) {
        clientGame->endHint();
    }
}

void OVScreenGame::onTakeBackMove() {
    closeHintResult();
    if (clientGame) {
        clientGame->takeBackHintMove();
    }
}

void OVScreenGame::hideThinkingBox() {
    // Menu stays disabled, and the game's own hint mode can keep the hold after this flag clears.
    popTopModal();
    closeBox(thinkingBox);
    hintPromptOpen = false;
    undim();
}

TString OVScreenGame::holdCountdownText(double seconds, uint32_t& colour) {
    // Seconds round to the nearest whole with at least 1: 2.4 shows 2 and 0.3 shows 1. Zero or
    // less shows the release text in the green colour.
    if (seconds > 0.0) {
        int whole = static_cast<int>(seconds + 0.5);
        if (whole < 1) {
            whole = 1;
        }
        colour = kCountdownRed;
        TString text = dialogText(u"lesson.holdButtonDown");
        text += u" ";
        text += intToTString(whole);
        return text;
    }
    colour = kCountdownGreen;
    return dialogText(u"lesson.releaseButton");
}

void OVScreenGame::showHoldButtonCountdown(double seconds) {
    uint32_t colour = 0;
    const TString text = holdCountdownText(seconds, colour);
    countdownLabel->colour = colour;
    countdownLabel->setText(text);
    countdownLabel->show();
}

void OVScreenGame::hideHoldButtonCountdown() {
    countdownLabel->hide();
}

void OVScreenGame::setLessonDialogLeft(bool left) {
    // The side is stored even without a dialog, so the next device restore places it correctly.
    lessonDialogLeft = left;
    if (!lessonDialog) {
        return;
    }
    layoutLessonDialog();
    // The dialog's device objects are rebuilt so its drawing follows the new rectangle.
    lessonDialog->invalidateDeviceObjectsAll();
    lessonDialog->restoreDeviceObjectsAll();
}

// --- Tutorial
// ---------------------------------------------------------------------------------------------

void OVScreenGame::onTutorialButton() {
    if (!tutorial || !clientGame) {
        // The tutorial's lessons come with a later version.
        showMessageBox(dialogText(u"tutorial.tutorial"),
                       dialogText(u"gameScreen.tutorialNotAvailable"), this, nullptr,
                       MessageBoxDlg::eIconExclamation);
        return;
    }
    // tutorialStartPending tells onTutorialStartOk that the lessons still have to be loaded and
    // listed.
    tutorialPromptOpen = true;
    menuButton->disable();
    tutorialStartPending = true;
    openModal(tutorialStartPrompt);
    // The prompt is pushed before its enable and show; openBox then makes it visible.
    clientGame->enterTutorialMode();
    dim();
    playEffect(eSoundPauseIn);
    openBox(tutorialStartPrompt);
    tutorialStartPrompt->focusOkButton();
}

void OVScreenGame::onTutorialStartCancel() {
    tutorialPromptOpen = false;
    menuButton->enable();
    if (clientGame) {
        clientGame->leaveTutorialMode();
    }
    playEffect(eSoundPauseOut);
    undim();
    closeBox(tutorialStartPrompt);
}

// Also reached from pollTutorialState at the ready state between lessons. The flag is clear then,
// so the lessons are not reloaded and the checklist just advances and reopens.
void OVScreenGame::onTutorialStartOk() {
    if (!tutorial || !clientGame) {
        return;
    }
    tutorialPromptOpen = false;
    closeBox(tutorialStartPrompt);
    closeBox(closingBox);
    closeBox(lessonDialog);
    if (tutorialStartPending) {
        tutorialStartPending = false;
        tutorial->startTutorial(clientGame->getSettingsRef());
        if (tutorial->getTutorialState() != eTutorialLoadError && checklist) {
            checklist->centerInParent();
            checklist->clear();
            // Rows are numbered from 1, as in "1) name", and the first advance makes the first row
            // current.
            int number = 1;
            for (const TString& name : tutorial->getLessonNames()) {
                TString row = intToTString(number++);
                row += u") ";
                row += name;
                checklist->addItem(row);
            }
            checklist->advance();
        }
    }
    // A load error leads to the closing box with the error text instead of the checklist.
    if (tutorial->getTutorialState() == eTutorialLoadError) {
        showClosingBox(true);
        return;
    }
    if (!checklist) {
        gLog.logMessage(eLogLevelInfo, u"OVScreenGame::onTutorialStartOk--> no lesson checklist");
        return;
    }
    if (tutorial->hasAdvanced()) {
        checklist->advance();
    }
    openBox(checklist);
    checklist->setTitle(tutorial->getTitle());
    openModal(checklist);
    playEffect(eSoundPauseIn);
    checklist->focusOkButton();
    dim();
    // Moving to the intro state keeps pollTutorialState from calling this again every frame.
    tutorial->setTutorialState(eTutorialLessonIntro);
}

void OVScreenGame::onChecklistOk() {
    if (!tutorial) {
        return;
    }
    // The state changes before the checklist closes, and the lesson starts after the dialog is
    // shown.
    tutorial->setTutorialState(eTutorialLessonRunning);
    closeBox(checklist);
    openBox(lessonDialog);
    undim();
    tutorial->startCurrentLesson();
}

void OVScreenGame::onChecklistCancel() {
    // The checklist stays open under the question, so No returns straight to it.
    openModal(quitTutorialPrompt);
    openBox(quitTutorialPrompt);
    quitTutorialPrompt->focusOkButton();
}

void OVScreenGame::onQuitTutorialNo() {
    closeBox(quitTutorialPrompt);
}

void OVScreenGame::showClosingBox(bool loadError) {
    closeBox(tutorialStartPrompt);
    closeBox(checklist);
    closeBox(lessonDialog);
    if (loadError) {
        // A load error shows the exclamation icon with a fixed error text; otherwise the question
        // icon with the ready text.
        closingBox->setIcon(MessageBoxDlg::eIconExclamation);
    } else {
        closingBox->setIcon(MessageBoxDlg::eIconQuestion);
    }
    openBox(closingBox);
    closingBox->setMessage(loadError ? TString(kTutorialLoadError)
                                     : dialogText(u"gameScreen.readyToStartPlaying"));
    closingBox->centerInParent();
    openModal(closingBox);
    dim();
    playEffect(eSoundPauseOut);
    closingBox->focusOkButton();
    if (tutorial) {
        // The finished state stops pollTutorialState from reopening this box on every frame.
        tutorial->setTutorialState(eTutorialFinished);
    }
}

void OVScreenGame::endTutorial() {
    if (gSoundManager) {
        gSoundManager->stopAll();
    }
    menuButton->enable();
    if (tutorial) {
        // The driver is turned off and emptied before the game gets its settings back and starts a
        // fresh round.
        tutorial->setTutorialState(eTutorialOff);
        tutorial->clearLessons();
    }
    undim();
    if (clientGame) {
        clientGame->leaveTutorialMode();
        if (tutorial) {
            clientGame->setSettings(tutorial->getSavedSettings());
        }
        clientGame->startNewRound(false);
    }
    // The reset closes every box, the closing box included, and queues a countdown in local play.
    reset();
}

void OVScreenGame::pollTutorialState() {
    // States not listed here need nothing from the screen on this frame.
    switch (tutorial->getTutorialState()) {
        case eTutorialAllLessonsDone:
            showClosingBox(false);
            break;
        case eTutorialLessonReady:
            onTutorialStartOk();
            break;
        case eTutorialLoadError:
            showClosingBox(true);
            break;
        default:
            break;
    }
}
