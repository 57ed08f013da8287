#pragma once

#include <cstdint>

#include "core/TString.h"
#include "rules/CMNGameSettings.h"

class CLIGameInstance;
class CLIStack;
class CLITutorial;
class CMNCardStack;
class CMNPlayer;
class TextBubbleObject;

namespace gfx {
class RenderDevice;
}

/*
================================================================================
CLILesson

One scripted exercise on the real table, the base of every lesson. A lesson
rearranges the dealt cards into the situation it teaches, shows a goal in the
lesson box and hint labels on the table, accepts only the actions its script
expects and sets isComplete when its goal is reached. The tutorial driver
(CLITutorial) owns the lessons, forwards the client game's events and
questions to the running one through the virtual operations below, and sets
`tutorial` and `game` when it adds a lesson.

The base answers as a lesson in which only the learner plays: the clock
stands still, computer players do not think, the view is held and nothing may
end the game. A concrete lesson must provide arrangeTable (many leave it
empty).

Guarantees:
  start         shows the lesson box's Skip button, runs arrangeTable, then
                plays the current music again when a pause stopped it. A
                lesson calls it first, then enters its first step.
  endLesson     empties the name and the goal; a lesson finishes its own
                business first (remaining scripted moves, its labels) and
                calls it last.
  tryAgain      opens the try-again box unless this lesson's box is open
                already: the clock and the Speed Frog stack clocks pause, and
                the box shows the current goal. Its OK comes back through the
                driver, never into a lesson that was deleted meanwhile.
  onTryAgainClosed  plays the music again when a pause stopped it, resumes
                the clocks and closes the box.

The script position is `step`: the driver restores it, with the goal and
the hint labels, when the rules refuse a move the lesson had accepted in
checkMove. A lesson therefore keeps its position in `step`, and replaces and
removes its hint labels only through gTutorial->showHint and removeHint.

Arranging a new table: dealTable builds it and waits until the loader has
finished, so that placing cards with CLIGameInstance::setCardAt afterwards
works on the table that was built.

  class LessonDouble : public CLILesson {
      void arrangeTable() override {
          if (dealTable(GameType::Klondike)) {
              game->setCardAt(1, Suit::Hearts, PileKind::Tableau, 0, 0, 0);
          }
      }
      void start() override {
          CLILesson::start();
          setGoal(gTutorial->goalDoubleClickOnAce(2));
          gTutorial->showHint(clickText, hint, tableau0, -1, 0, -1);
          step = 1;
      }
      bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                     CMNCardStack* hand) override {
          if (...not the expected move) return false;
          removeHint(hint);
          step = 2;
          isComplete = true;
          return true;
      }
  };
================================================================================
*/
class CLILesson {
public:
    // How long dealTable waits for the loader to build the table.
    static constexpr uint32_t kTableWaitMs = 30000;

    CLILesson();
    virtual ~CLILesson();
    CLILesson(const CLILesson&) = delete;
    CLILesson& operator=(const CLILesson&) = delete;

    // --- The lesson's life ----------------------------------------------------------------------
    virtual void start();
    virtual void endLesson();
    // Every frame while this is the driver's current lesson and its
    // try-again box is closed, from the moment it is chosen.
    virtual void updateLesson(double seconds);
    virtual void onRender(gfx::RenderDevice* device);

    // --- Questions before an action (true lets it happen) ---------------------------------
    virtual bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                           CMNCardStack* hand);
    virtual bool checkStockClick(CMNPlayer* player);
    virtual bool checkZoomStart(CMNPlayer* player);
    virtual void onZoomReleased();
    virtual void onStackLifted(CLIStack* hand);
    virtual void onStackReleased();
    virtual bool allowGameEnd(int32_t endReason);

    // --- The client game's state questions ------------------------------------------------
    virtual bool isViewLocked();
    virtual bool isClockStopped();
    virtual bool isGamePaused();
    virtual bool showsTimeLeft();
    virtual bool allowsBonusBalls();

    // Moves cards so that the lesson's situation exists; runs once, from start.
    virtual void arrangeTable() = 0;

    // --- Computer players and dialogs -------------------------------------------------------
    virtual void pauseComputerPlayers();
    virtual void resumeComputerPlayers();
    virtual void onSkipDialogOpened();
    virtual void onSkipDialogClosed();
    virtual void onBonusBallExpired();
    virtual void onBonusBallClicked();
    virtual void onTryAgainShown();
    virtual void onTryAgainHidden();

    // --- Operations of the base ------------------------------------------------------------
    void setName(const TString& text) { name = text; }
    // Keeps the goal and shows it in the lesson box.
    void setGoal(const TString& text);
    void tryAgain();
    void onTryAgainClosed();

    // Marks the label dead and forgets it (through the driver, so that a move
    // the rules refuse brings it back).
    void removeHint(TextBubbleObject*& handle);
    // resetGame, then a new table for this many players (three unless the
    // lesson says otherwise) at the hard level for one game, waiting until
    // the loader has built it. False (with a log line) when there is no game
    // or the build did not finish.
    bool dealTable(GameType type, int32_t players = 3);

    // Set by CLITutorial::addLesson; not owned.
    CLITutorial* tutorial = nullptr;
    CLIGameInstance* game = nullptr;
    bool tryAgainShown = false;
    // Set by the concrete lesson only.
    bool isComplete = false;
    TString name;
    TString goal;

    // The script's position: 0 until start, then the step the lesson waits in.
    int32_t step = 0;
    // Tells this lesson apart from a later one at the same address; the
    // try-again box's OK finds its lesson by it.
    const uint32_t serial;

private:
    static uint32_t nextSerial;
};
