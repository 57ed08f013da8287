#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "client/ClientTutorial.h"
#include "core/TString.h"
#include "dialogs/LessonNavigation.h"
#include "platform/gfx/GfxMath.h"
#include "rules/CMNGameSettings.h"
#include "screens/ScreenTutorial.h"
#include "tutorial/CLILesson.h"
#include "tutorial/LessonBox.h"

class CLIGameInstance;
class CLIStack;
class TextBubbleObject;

/*
================================================================================
CLITutorial

Runs the tutorial of one game type: builds its lessons, keeps the current
one and the state the game screen polls every frame, forwards the client
game's questions and events to the running lesson, writes goals and the
lesson title into the lesson box and turns a pause of the game into the
lesson's try-again box. It also offers the lessons their hint labels and
goal texts. There is one, gTutorial, built by the program entry with the
other services; the application hands it to the client game (its tutorial
questions), the game screen (ScreenTutorial) and the lesson box
(LessonNavigation).

States (TutorialState): 0 off, 1 the checklist introduces the next lesson,
2 the lesson runs, 3 no lesson left, 4 the closing message shows, 5 the
next lesson is chosen, 6 the tutorial could not start (a game type without
lessons).

Guarantees:
  - The hooks reach the current lesson only in state 2; otherwise they give
    the answers of a game without a running lesson (moves allowed, view,
    clock and game held, no shared-deck timers, no bonus balls). The five
    state questions give those answers also while the lesson's try-again
    box is open.
  - A move the lesson accepted is only provisional until the rules judge
    it (onMoveJudged): a refusal restores the lesson's step, goal and hint
    labels as they were before checkMove.
  - A refused move opens the try-again box only for the player in seat 0; a
    refused zoom or stock click by seat 0 opens it whoever asked for the zoom.
  - updateTutorial runs the current lesson's updateLesson in every state
    while its try-again box is closed, and congratulates once per lesson.
  - The try-again box's OK reaches its lesson only while that lesson exists.

  gTutorial->game = &clientGame;
  clientGame.setTutorial(gTutorial.get());
  gTutorial->startTutorial(clientGame.getSettingsRef());   // state 6: no lessons
  gTutorial->setTutorialState(eTutorialLessonRunning);
  gTutorial->startCurrentLesson();
================================================================================
*/
class CLITutorial : public ClientTutorial, public ScreenTutorial, public LessonNavigation {
public:
    using LessonSource = std::function<std::vector<std::unique_ptr<CLILesson>>(GameType)>;

    static constexpr uint32_t kNormalTextColour = 0xffdadadau;
    static constexpr uint32_t kNormalBackgroundColour = 0xff000000u;
    static constexpr uint32_t kCongratsTextColour = 0xff004966u;
    static constexpr uint32_t kCongratsBackgroundColour = 0xffffff00u;

    CLITutorial();
    ~CLITutorial() override;
    CLITutorial(const CLITutorial&) = delete;
    CLITutorial& operator=(const CLITutorial&) = delete;

    // --- Lifecycle and flow -----------------------------------------------------------------
    void startTutorial(const CMNGameSettings& gameSettings) override;
    void clearLessons() override;
    void addLesson(std::unique_ptr<CLILesson> lesson);
    void startCurrentLesson() override;
    void nextLesson() override;
    void finishLessons();
    void lessonReady();
    void setTutorialState(int32_t newState) override;
    int32_t getTutorialState() const override { return state; }
    void updateTutorial(double seconds) override;
    void setGoalText(const TString& text);
    void showSkipButton();
    void showContinueButton();
    void focusLessonButton();
    void onGamePaused() override;
    void onSkipDialogOpened() override;
    void onSkipDialogClosed() override;
    bool isMusicStopped() const override { return musicStopped; }
    void clearMusicStopped() override { musicStopped = false; }

    // --- The game screen's questions ----------------------------------------------------------
    TString getTitle() const override { return title; }
    std::vector<TString> getLessonNames() const override;
    bool hasAdvanced() const override { return lessonAdvanced; }
    const CMNGameSettings& getSavedSettings() const override { return settings; }
    // The game screen's lesson box; a LessonDlg becomes the box the driver
    // writes into and reports its buttons here.
    void setLessonDialog(OVWidget* dialog) override;
    // The box the driver writes into (not owned); null for none.
    void setLessonBox(LessonBox* box) { lessonBox = box; }
    LessonBox* getLessonBox() const { return lessonBox; }

    // --- Hooks of the client game and the scene -----------------------------------------------
    bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                   CMNCardStack* hand) override;
    void onMoveJudged(bool accepted) override;
    bool checkStockClick(CMNPlayer* player) override;
    bool checkZoomStart(CMNPlayer* player) override;
    void onZoomReleased() override;
    void onStackLifted(CLIStack* hand) override;
    void onStackReleased() override;
    bool allowGameEnd(int32_t endReason) override;
    bool isViewLocked() override;
    bool isClockStopped() override;
    bool isGamePaused() override;
    bool showsTimeLeft() override;
    bool allowsBonusBalls() override;
    void onBonusBallExpired() override;
    void onBonusBallClicked() override;
    void onRender(gfx::RenderDevice* device) override;

    // --- Hint labels and goal texts (CLITutorialHints.cpp) -------------------------------------
    // Replaces the label in the handle by a hint at a card of the pile (card
    // index -1: the top card) or, for the hold-the-mouse hint, at screen area
    // 1 or 2. The text must be the text of one of the hint keys.
    void showHint(const TString& text, TextBubbleObject*& handle, CLIStack* pile, int32_t cardIndex,
                  int32_t area, int32_t wasteFan);
    void removeHint(TextBubbleObject*& handle);
    void placeFrogLabel(int32_t playerIndex);
    void removeFrogLabel();
    TextBubbleObject* getFrogLabel() const { return frogLabel; }

    // Cards are a rank (1 ace .. 13 king) and a suit (1 diamonds .. 4 spades).
    TString goalDoubleClickOnAce(int32_t suit) const;
    TString goalDoubleClickOnCard(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2) const;
    TString goalDoubleClickAndWin(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2) const;
    TString goalClickOnStockMultipleTimes(int32_t count) const;
    TString goalClickOnCardToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                   int32_t suit2) const;
    TString goalClickOnCardToOtherForWin(int32_t rank1, int32_t suit1, int32_t rank2,
                                         int32_t suit2) const;
    TString goalDragCardToFreeCell(int32_t rank, int32_t suit) const;
    TString goalDragCardToEmptyTab(int32_t rank, int32_t suit) const;
    TString goalDragThreeCardsToEmptyTab(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2,
                                         int32_t rank3, int32_t suit3) const;
    TString goalDragCardToEmptyTabAndWin(int32_t rank, int32_t suit) const;
    TString goalDragOneCardToOther(int32_t rank1, int32_t suit1, int32_t rank2,
                                   int32_t suit2) const;
    TString goalDragCardForSquares(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2,
                                   int32_t squares) const;
    TString goalDragCardForFinishLine(int32_t rank1, int32_t suit1, int32_t rank2,
                                      int32_t suit2) const;
    TString goalDragCardToInterruptSeries(int32_t rank1, int32_t suit1, int32_t rank2,
                                          int32_t suit2, const TString& playerName) const;
    TString goalWaitForPlayer(const TString& playerName, int32_t rank1, int32_t suit1,
                              int32_t rank2, int32_t suit2) const;
    TString goalClickOverPlayer(const TString& playerName) const;
    TString goalHoldForSeconds(int32_t seconds) const;
    TString goalDragTwoCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2,
                                    int32_t rank3, int32_t suit3) const;
    TString goalDragThreeCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2,
                                      int32_t rank3, int32_t suit3, int32_t rank4,
                                      int32_t suit4) const;
    TString goalDragFourCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2,
                                     int32_t rank3, int32_t suit3, int32_t rank4, int32_t suit4,
                                     int32_t rank5, int32_t suit5) const;
    TString goalDragOverFourCardsToOther(int32_t rank1, int32_t suit1, int32_t rank2, int32_t suit2,
                                         int32_t rank3, int32_t suit3, int32_t rank4,
                                         int32_t suit4) const;

    // --- Read by lessons and tests ---------------------------------------------------------
    CLILesson* getCurrentLesson() const { return currentLesson; }
    int32_t getLessonIndex() const { return lessonIndex; }
    int32_t getLessonCount() const { return static_cast<int32_t>(lessons.size()); }
    CLILesson* getLesson(int32_t index) const;
    bool isSkipDialogOpen() const { return skipDialogOpen; }
    bool isCongratulated() const { return congratulated; }
    // Where startTutorial takes its lessons from: the lesson table unless
    // replaced (tests give their own lessons).
    void setLessonSource(LessonSource source);
    // The try-again box's OK, for the lesson with that serial when it exists.
    void onTryAgainClosed(uint32_t lessonSerial);

    // The client game the lessons play on; set by the application. Not owned.
    CLIGameInstance* game = nullptr;
    // Set when a pause stopped every sound; the next resume point plays the
    // current music again.
    bool musicStopped = false;

private:
    // A hint label the running move check replaced or removed, kept until
    // the rules judge the move.
    struct LabelChange {
        TextBubbleObject** handle = nullptr;
        TextBubbleObject* before = nullptr;
        std::vector<TextBubbleObject*> made;
    };
    // The lesson as it was before it accepted a move the rules still judge.
    struct PendingMove {
        CLILesson* lesson = nullptr;
        int32_t step = 0;
        bool isComplete = false;
        TString goal;
        std::vector<LabelChange> labels;
    };

    bool reachesLesson() const;
    bool answersQuestions() const;
    void replayMusic();
    // Marks a label of the scene dead; a label the scene no longer holds (a
    // new table was dealt) is left alone.
    void killLabel(TextBubbleObject* label);
    LabelChange& labelChange(TextBubbleObject*& handle);
    void commitPendingMove();
    void rollBackPendingMove();
    TString goalWithCards(const char16_t* key, std::initializer_list<int32_t> cards) const;

    bool skipDialogOpen = false;
    bool lessonAdvanced = false;
    TString title;
    CLILesson* currentLesson = nullptr;  // an element of lessons
    int32_t lessonIndex = -1;
    std::vector<std::unique_ptr<CLILesson>> lessons;
    CMNGameSettings settings;
    int32_t state = eTutorialOff;
    LessonBox* lessonBox = nullptr;  // not owned
    std::unique_ptr<LessonBox> ownLessonBox;
    TextBubbleObject* frogLabel = nullptr;  // the scene's
    gfx::Vec3 frogLabelAnchor;
    bool congratulated = false;
    bool pendingOpen = false;
    PendingMove pending;
    LessonSource lessonSource;
};

// The process-wide tutorial, built and destroyed by the program entry with
// the other services; null outside the program.
extern std::unique_ptr<CLITutorial> gTutorial;
