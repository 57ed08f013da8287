#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "engine/UIOverlayQuad.h"
#include "engine/scene/SceneObject.h"
#include "screens/OVScreen.h"

class CLIGameInstance;
class CLIServerSession;
class GameChatPanel;
class InputDlg;
class LessonChecklistPanel;
class MessageBoxDlg;
class OVButton;
class OVLabel;
class OVMenu;
class ParticleManager;
class ScreenApplication;
class ScreenTutorial;

/*
================================================================================
OVScreenGame

The screen a game is played on. It wraps the client game: every frame it
drives the client game's update, the particles, the camera and the tutorial;
it draws the 3D table through the client game and then its own widgets; it
passes every mouse event with a picking ray to the table. It owns the
in-game menu, the row of small buttons (Menu, Chat or Tutorial, Hint,
Undo), four chat lines, the high-score name entry, the loading and restart
texts, the confirmation boxes, the boxes of the two paid helps (undo, hint)
and the tutorial's prompts.

A game is local when the session exists and is not logged in; online
otherwise. The screen follows that rule for what it shows, and never calls
through an absent session.

While the menu or a help box is open the table gets no input; while the menu
is open in a local game nothing updates at all. The screen manager forwards
the client game's button and box requests here whether or not the screen is
current.
================================================================================
*/
class OVScreenGame : public OVScreen {
public:
    static constexpr double kChatLineSeconds = 13.0;
    static constexpr int kChatLineCount = 4;
    static constexpr float kDimLevel = 0.5f;

    OVScreenGame();
    ~OVScreenGame() override;

    // Before oneTimeSceneInit: the parts later subsystems provide. Each may stay
    // empty; the screen then skips what needs it.
    void setChatPanel(std::unique_ptr<GameChatPanel> panel);
    void setTutorial(ScreenTutorial* driver, std::unique_ptr<LessonChecklistPanel> checklistPanel,
                     std::unique_ptr<OVWidget> lessonDialogWidget);

    // --- Widget and screen slots ------------------------------------------------------
    OVWidget* onMouseMove(const UIPoint& point) override;
    void onLeftMouseDown(const UIPoint& point) override;
    void onLeftMouseUp(const UIPoint& point) override;
    void onLeftDoubleClick() override;
    void onMiddleMouseDown(const UIPoint& point) override;
    void onMiddleMouseUp(const UIPoint& point) override;
    void onMouseWheel(int32_t& parameter) override;
    void onKey(uint32_t code, bool isCharacter) override;
    void onAppActivate() override;
    void onAppDeactivate() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeSceneInit() override;
    void onScreenShown() override;
    void onScreenHidden() override;
    void onPause() override;
    void onResume() override;
    void onBack() override;

    // --- Forwarded by the screen manager --------------------------------------------------
    void setUndoEnabled(bool enable);
    void setHintEnabled(bool enable);
    void setChatEnabled(bool enable);
    void setTutorialEnabled(bool enable);
    void setHintButtonVisible(bool show);
    void setUndoButtonVisible(bool show);
    void setGameMenuOpen(bool open);
    void disableGameMenuButton();
    void enableGameMenuButton();
    void showHighScoreEntry();
    void hideHighScoreEntry();
    void onChatReceived(size_t position, int32_t channel);
    void startCountdown();
    void layoutChatLines();
    void refreshChatLines();
    void setRestartPending(bool pending) { restartPending = pending; }
    void hideThinkingBox();
    void showHintResult(bool moveFound);
    void showHoldButtonCountdown(double seconds);
    void hideHoldButtonCountdown();
    void setLessonDialogLeft(bool left);

    // --- Read by tests ----------------------------------------------------------------------
    bool isLocal() const;
    bool isMenuOpen() const { return menuOpen; }
    bool isHintPromptOpen() const { return hintPromptOpen; }
    bool isUndoPromptOpen() const { return undoPromptOpen; }
    bool isTutorialPromptOpen() const { return tutorialPromptOpen; }
    bool isTutorialStartPending() const { return tutorialStartPending; }
    bool isRestartPending() const { return restartPending; }
    bool isLoadingShown() const { return loadingShown; }
    bool isLessonDialogLeft() const { return lessonDialogLeft; }
    double getChatExpiry() const { return chatExpiry; }
    int getShownChatLineCount() const { return shownChatLines; }
    const ScenePointer& getPickRay() const { return pickRay; }
    const UIOverlayQuad& getDimQuad() const { return dimQuad; }
    OVMenu* getGameMenu() const { return gameMenu; }
    InputDlg* getHighScoreEntry() const { return highScoreEntry; }
    OVButton* getMenuButton() const { return menuButton; }
    OVButton* getChatButton() const { return chatButton; }
    OVButton* getTutorialButton() const { return tutorialButton; }
    OVButton* getUndoButton() const { return undoButton; }
    OVButton* getHintButton() const { return hintButton; }
    OVLabel* getChatLabel(int index) const;
    OVLabel* getCountdownLabel() const { return countdownLabel; }
    GameChatPanel* getChatPanel() const { return chatDlg; }
    MessageBoxDlg* getExitPrompt() const { return exitPrompt; }
    MessageBoxDlg* getQuitToLobbyPrompt() const { return quitToLobbyPrompt; }
    MessageBoxDlg* getEndGamePrompt() const { return endGamePrompt; }
    MessageBoxDlg* getTutorialStartPrompt() const { return tutorialStartPrompt; }
    MessageBoxDlg* getQuitTutorialPrompt() const { return quitTutorialPrompt; }
    MessageBoxDlg* getClosingBox() const { return closingBox; }
    MessageBoxDlg* getUndoOffer() const { return undoOffer; }
    MessageBoxDlg* getHintOffer() const { return hintOffer; }
    MessageBoxDlg* getThinkingBox() const { return thinkingBox; }
    MessageBoxDlg* getKeepPrompt() const { return keepPrompt; }
    MessageBoxDlg* getNoMoveBox() const { return noMoveBox; }
    LessonChecklistPanel* getChecklist() const { return checklist; }
    OVWidget* getLessonDialog() const { return lessonDialog; }

    // The texts of the help offers, for a number of helps left and their cost.
    static TString undoOfferText(int32_t undosLeft, int32_t cost);
    static TString hintOfferText(int32_t hintsLeft, int32_t cost);
    // The texts and colour of the hold-button countdown.
    static TString holdCountdownText(double seconds, uint32_t& colour);

    // Given by the screen manager before oneTimeSceneInit.
    CLIGameInstance* clientGame = nullptr;       // not owned
    CLIServerSession* session = nullptr;         // not owned
    ParticleManager* particleManager = nullptr;  // not owned

private:
    // An undo or hint, from its button to its last answer, holds the game.
    bool isHelpHolding() const;
    // Buttons, menu and boxes.
    void onMenuButton();
    void onChatButton();
    void onChatSend();
    void onNameEntered();
    void onStartNewGameCommand();
    void onQuitCommand();
    void onQuitHandler();
    void onExitCommand();
    void onExitHandler();
    void onCloseExitPrompt();
    void onCloseQuitPrompt();
    void onCloseEndGamePrompt();
    // Helps.
    void onUndoButton();
    void onUndoOk();
    void onUndoCancel();
    void closeUndoPrompt(bool undone);
    void onHintButton();
    void onHintOfferOk();
    void closeHint();
    void onKeepMove();
    void onTakeBackMove();
    void closeHintResult();
    // Tutorial.
    void onTutorialButton();
    void onTutorialStartCancel();
    void onTutorialStartOk();
    void onChecklistOk();
    void onChecklistCancel();
    void onQuitTutorialNo();
    void showClosingBox(bool loadError);
    void endTutorial();
    void pollTutorialState();

    void reset();
    void refreshPickRay();
    void dim();
    void undim();
    void popTopModal();
    void closeBox(OVWidget* box);
    void openBox(OVWidget* box);
    void openModal(OVWidget* box);
    void closeConfirmation(MessageBoxDlg* box);
    void playEffect(int soundId);
    void replayMusic();
    void renderRestartList();
    void renderLoadingText();
    void layoutLessonDialog();
    ScreenApplication* application() const;
    MessageBoxDlg* makeBox(const char16_t* titleKey, bool hasCancel, int icon);

    ScenePointer pickRay;
    OVMenu* gameMenu = nullptr;  // children, owned by the widget tree
    InputDlg* highScoreEntry = nullptr;
    OVButton* menuButton = nullptr;
    OVButton* chatButton = nullptr;
    OVButton* tutorialButton = nullptr;
    OVButton* undoButton = nullptr;
    OVButton* hintButton = nullptr;
    UIOverlayQuad dimQuad;
    MessageBoxDlg* tutorialStartPrompt = nullptr;
    MessageBoxDlg* quitTutorialPrompt = nullptr;
    LessonChecklistPanel* checklist = nullptr;
    MessageBoxDlg* closingBox = nullptr;
    OVWidget* lessonDialog = nullptr;
    MessageBoxDlg* undoOffer = nullptr;
    MessageBoxDlg* hintOffer = nullptr;
    MessageBoxDlg* thinkingBox = nullptr;
    MessageBoxDlg* keepPrompt = nullptr;
    MessageBoxDlg* noMoveBox = nullptr;
    MessageBoxDlg* endGamePrompt = nullptr;
    MessageBoxDlg* quitToLobbyPrompt = nullptr;
    MessageBoxDlg* exitPrompt = nullptr;
    OVLabel* countdownLabel = nullptr;
    bool loadingShown = true;
    bool menuOpen = false;
    bool hintPromptOpen = false;
    bool undoPromptOpen = false;
    bool tutorialPromptOpen = false;
    bool lessonDialogLeft = false;
    bool tutorialStartPending = false;
    bool restartPending = false;
    GameChatPanel* chatDlg = nullptr;
    std::array<OVLabel*, kChatLineCount> chatLabels{};
    double chatExpiry = 0.0;
    uint8_t shownChatLines = 0;

    ScreenTutorial* tutorial = nullptr;  // not owned
    // Until oneTimeSceneInit adopts them.
    std::unique_ptr<GameChatPanel> chatPanelToAdopt;
    std::unique_ptr<LessonChecklistPanel> checklistToAdopt;
    std::unique_ptr<OVWidget> lessonDialogToAdopt;
};
