#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/TString.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"
#include "tutorial/CLILesson.h"

class CLIGameInstance;
class CLIStack;
class CLITutorial;
class TextBubbleObject;

/*
================================================================================
ScriptedLesson

The step engine every scripted lesson shares. A lesson is data: a table of
steps, each with its goal, its hint labels, the one action it waits for and
what finishing the script does for that step on the piles. The engine enters
steps, compares actions with the current step's expectation, completes the
lesson after the last step and, when the learner skips, plays the remaining
steps directly on the piles so that the next lesson finds the table it
expects.

Steps are entered from inside the check that accepted the previous action:
a moved hand is already off its source and not yet on the destination, a
stock click has not dealt yet. Hint indexes are computed at that moment,
which is why they are written relative to the pile's count.

Piles are named by kind and index and are the local player's, except the
common stacks and the Speed Frog common stacks, which are the game's.
PileKind::Tableau means the player's tableau with that index whatever the
game's tableau kind, PileKind::Waste the player's waste (Golf's too),
PileKind::Thirteen the middle pile.

A move listed with acceptInEveryStep is accepted in any step before the
lesson is complete and leaves the step where it is.

  class MyLesson : public ScriptedLesson {
  public:
      MyLesson() : ScriptedLesson(u"lesson.playingToCommonStacks", Actor::SeatZero, {
          {goal, {u"tutorial.doubleClick", {PileKind::Tableau, 0}, At::Count, -1}, {},
           Expect::move(1, Suit::Hearts).onto(PileKind::Common, 0),
           {ScriptOp::move({PileKind::Tableau, 0}, 0, {PileKind::Common, 0})}}}) {}
  };
================================================================================
*/
namespace lesson {

struct PileRef {
    PileKind kind = PileKind::Tableau;
    int32_t index = 0;
    int32_t seat = 0;  // whose pile: 0 the learner, 1 and 2 the computer players
};

// What a hint index counts from: the pile's count at the moment the step is
// entered, a fixed index, or the local waste's count (the stock after a
// reload holds what the waste holds).
enum class At { Count, Fixed, WasteCount };

struct Hint {
    const char16_t* key = nullptr;  // none: the step has no such hint
    PileRef pile;
    At base = At::Count;
    int32_t offset = -1;
    int32_t wasteFan = -1;
};

// Who may act: the player in seat 0, or the player whose id is the local
// player's id.
enum class Actor { SeatZero, LocalId };

enum class Action { Move, StockClick };

// The action a step waits for. Only the properties set are compared; the
// rules still judge a move afterwards.
struct Expect {
    Action action = Action::Move;
    int32_t rank = 0;  // 0: no card compared
    Suit suit = Suit::Hearts;
    std::optional<PileKind> sourceKind;
    int32_t sourceIndex = -1;  // -1: any
    std::optional<PileKind> destKind;
    int32_t destIndex = -1;      // -1: any
    bool destIsOwnPile = false;  // the very pile of the local player
    int32_t seat = 0;            // who acts, in lessons that decide by seat
    int32_t otherSeat = -1;      // a second seat that may act instead; -1: none
    int32_t handSize = 0;        // 0: any number of cards

    static Expect stockClick() {
        Expect e;
        e.action = Action::StockClick;
        return e;
    }
    static Expect card(int32_t cardRank, Suit cardSuit) {
        Expect e;
        e.rank = cardRank;
        e.suit = cardSuit;
        return e;
    }
    static Expect anyMove() { return Expect(); }
    Expect from(std::optional<PileKind> kind, int32_t index = -1) const {
        Expect e = *this;
        e.sourceKind = kind;
        e.sourceIndex = index;
        return e;
    }
    Expect onto(std::optional<PileKind> kind, int32_t index = -1) const {
        Expect e = *this;
        e.destKind = kind;
        e.destIndex = index;
        return e;
    }
    Expect by(int32_t actingSeat) const {
        Expect e = *this;
        e.seat = actingSeat;
        return e;
    }
    Expect byEither(int32_t actingSeat, int32_t orSeat) const {
        Expect e = by(actingSeat);
        e.otherSeat = orSeat;
        return e;
    }
    Expect cards(int32_t count) const {
        Expect e = *this;
        e.handSize = count;
        return e;
    }
    Expect ontoOwn(PileKind kind, int32_t index) const {
        Expect e = onto(kind, index);
        e.destIsOwnPile = true;
        return e;
    }
};

// One action of the finishing script, carried out on the piles with no
// animation of the move, no score, no message and no rules check.
struct ScriptOp {
    // ReverseFlip turns a completed pile over in place (`from`). Effect sets
    // what the played cards would have set besides the piles (a Speed Frog
    // player's progress and streak).
    enum class Kind { Move, Deal, Reload, ReverseFlip, Effect };
    Kind kind = Kind::Move;
    PileRef from;
    int32_t position = -1;  // -k: the top k cards; otherwise the cards from there up
    PileRef to;
    bool turnSourceTop = false;
    int32_t dealCount = 3;
    void (*effect)(CLIGameInstance& game) = nullptr;

    static ScriptOp move(PileRef source, int32_t at, PileRef dest, bool turnTop = false) {
        return ScriptOp{Kind::Move, source, at, dest, turnTop, 0};
    }
    static ScriptOp top(PileRef source, PileRef dest) { return move(source, -1, dest); }
    static ScriptOp topCards(PileRef source, int32_t count, PileRef dest) {
        return move(source, -count, dest);
    }
    static ScriptOp deal(int32_t count = 3) {
        return ScriptOp{Kind::Deal, {PileKind::Stock, 0}, -1, {PileKind::Waste, 0}, false, count};
    }
    static ScriptOp reverseFlip(PileRef pile) {
        return ScriptOp{Kind::ReverseFlip, pile, 0, pile, false, 0};
    }
    static ScriptOp apply(void (*run)(CLIGameInstance& game)) {
        ScriptOp op;
        op.kind = Kind::Effect;
        op.effect = run;
        return op;
    }
    static ScriptOp reload() {
        return ScriptOp{Kind::Reload, {PileKind::Waste, 0}, 0, {PileKind::Stock, 0}, false, 0};
    }
};

using GoalText = TString (*)(const CLITutorial& tutorial);

struct Step {
    GoalText goal = nullptr;
    Hint hintA;
    Hint hintB;  // no key: a label B left from an earlier step is removed
    Expect expect;
    std::vector<ScriptOp> finish;
    // A waiting step: after this many seconds the lesson plays the computer
    // player's card from `computerFrom` (its top card) onto `computerTo`,
    // animated and judged like any move; `expect` then accepts it.
    double wait = 0.0;
    PileRef computerFrom{};
    PileRef computerTo{};
};

// A card the arrangement places: CLIGameInstance::setCardAt's arguments.
struct CardPlace {
    int32_t rank = 1;
    Suit suit = Suit::Hearts;
    PileKind kind = PileKind::Tableau;
    uint8_t index = 0;
    int32_t position = 0;
    int32_t seat = 0;
};

// One change a lesson makes to the table it finds, for lessons that
// rearrange the cards on the table rather than deal a new one. A move splits
// a pile at count + offset (At::Count: cards off the top) or at the fixed
// offset (At::Fixed: that card and the ones above it), treats the split
// cards and appends them to `to`; a reversal turns a pile's order round in
// place and keeps every card's face.
struct Rearrange {
    enum class Kind { Move, Reverse };
    // TurnOver reverses the split cards and turns each one over, as a card
    // turned onto another pile; FaceDown only turns them face down.
    enum class Treat { Keep, TurnOver, FaceDown };
    Kind kind = Kind::Move;
    PileRef from;
    At base = At::Count;
    int32_t offset = -1;
    PileRef to;
    Treat treat = Treat::Keep;

    static Rearrange offTop(PileRef source, int32_t count, PileRef dest, Treat how = Treat::Keep) {
        return Rearrange{Kind::Move, source, At::Count, -count, dest, how};
    }
    static Rearrange fromPosition(PileRef source, int32_t position, PileRef dest,
                                  Treat how = Treat::Keep) {
        return Rearrange{Kind::Move, source, At::Fixed, position, dest, how};
    }
    static Rearrange reverse(PileRef pile) {
        return Rearrange{Kind::Reverse, pile, At::Fixed, 0, pile, Treat::Keep};
    }
};

// How a lesson rearranges the table it finds, in this order: when
// `wonTable` is set, the planner stops and every card of every player goes
// to the common stacks as a won game leaves them (each stack complete and
// turned over); the common stacks listed in `openCommons` are turned face up,
// ace at the bottom, and may be picked from; the moves run in order; the
// piles in `layOut` are laid out with animation.
struct Rearrangement {
    bool wonTable = false;
    std::vector<int32_t> openCommons;
    std::vector<Rearrange> moves;
    std::vector<PileRef> layOut;
};

// The localised text of a key, for goals that are a plain lesson text.
TString text(const char16_t* key);

}  // namespace lesson

class ScriptedLesson : public CLILesson {
public:
    ScriptedLesson(const char16_t* nameKey, lesson::Actor actor, std::vector<lesson::Step> script);

    void start() override;
    void endLesson() override;
    void arrangeTable() override;
    bool checkMove(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                   CMNCardStack* hand) override;
    bool checkStockClick(CMNPlayer* player) override;
    bool isViewLocked() override { return false; }
    void updateLesson(double seconds) override;
    void pauseComputerPlayers() override { computersPaused = true; }
    void resumeComputerPlayers() override;
    void onSkipDialogOpened() override { pauseComputerPlayers(); }
    void onSkipDialogClosed() override { resumeComputerPlayers(); }
    void onTryAgainShown() override { pauseComputerPlayers(); }
    void onTryAgainHidden() override { resumeComputerPlayers(); }

    // Seconds until the awaited computer card is played; a pause holds it
    // at the resume delay.
    double waitTimeLeft() const;
    static constexpr double kResumeDelay = 3.0;

    // Marks the labels dead, sets step beyond the last and isComplete.
    void completeLesson();
    // Plays the expected action of this step and of every later one on the
    // piles; nothing once the lesson is complete.
    void finishScript(int32_t fromStep);

    int32_t stepCount() const { return static_cast<int32_t>(steps.size()); }
    const lesson::Step& stepAt(int32_t number) const {
        return steps[static_cast<size_t>(number - 1)];
    }
    // The local player's pile (the game's, for common stacks); null when the
    // table has no such pile.
    CLIStack* pile(const lesson::PileRef& ref) const;

    TextBubbleObject* hintLabelA = nullptr;
    TextBubbleObject* hintLabelB = nullptr;
    double waitDeadline = 0.0;
    bool computersPaused = false;
    bool scriptedMoveDone = false;

protected:
    // A lesson that deals its own table sets these before start.
    void arrangeOn(GameType type, std::vector<lesson::CardPlace> cards, int32_t players = 3);
    // A lesson that rearranges the table it finds sets this before start;
    // after a deal of its own, it rearranges the dealt table.
    void rearrangeOn(lesson::Rearrangement changes);
    // A move accepted in every step without moving the script on.
    void acceptInEveryStep(const lesson::Expect& move) { everyStep.push_back(move); }

    // Whether the player may take the action `want` describes.
    bool mayAct(const lesson::Expect& want, CMNPlayer* player) const;
    bool moveMatches(const lesson::Expect& want, CMNPlayer* player, CMNCardStack* source,
                     CMNCardStack* dest, CMNCardStack* hand) const;
    void runRearrange(const lesson::Rearrange& change);
    bool inStep() const { return step >= 1 && step <= stepCount(); }
    void enterStep(int32_t number);
    // The current step was met: the next one, or completion after the last.
    void advance();
    void runOp(const lesson::ScriptOp& op);
    void playComputerMove(const lesson::Step& waiting);
    // True while a hand of the client game is in the air (or queued).
    bool movesInFlight() const;

    std::vector<lesson::Step> steps;
    lesson::Actor actor;
    std::optional<GameType> dealType;
    int32_t dealPlayers = 3;
    std::vector<lesson::CardPlace> arrangement;
    std::optional<lesson::Rearrangement> rearrangement;
    std::vector<lesson::Expect> everyStep;

private:
    // The scripted card's hand while it may still fly; compared, never used.
    const CLIStack* scriptedHand = nullptr;
    void placeHint(const lesson::Hint& hint, TextBubbleObject*& handle);
};
