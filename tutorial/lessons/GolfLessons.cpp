#include "tutorial/lessons/GolfLessons.h"

#include <memory>
#include <utility>

#include "client/CLIGameInstance.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/FlyingSuitObject.h"
#include "tutorial/CLITutorial.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/LessonBuilders.h"

using namespace lesson;

namespace {

// A card step: click this tableau card, which the game plays onto the
// waste's top card. Only the card is compared, never the piles; the script
// plays the tableau's top card onto the waste.
Step playCard(GoalText goal, const char16_t* hintKey, int32_t tableau, int32_t at, int32_t rank,
              int32_t suit, bool finish = true) {
    Step card{
        goal, hint(hintKey, tab(tableau), At::Fixed, at), {}, Expect::card(rank, suitOf(suit)), {}};
    if (finish) {
        card.finish.push_back(ScriptOp::top(tab(tableau), kWaste));
    }
    return card;
}

// A stock click, which deals one card onto the waste.
Step dealOne(GoalText goal, At base, int32_t offset, bool finish = true) {
    Step click = dealStep(goal, clickStockAt(base, offset), 1);
    if (!finish) {
        click.finish.clear();
    }
    return click;
}

CardPlace inStock(int32_t position, int32_t rank, int32_t suit) {
    return card(rank, suit, 0, position, 0, PileKind::Stock);
}
CardPlace onTab(int32_t pileIndex, int32_t position, int32_t rank, int32_t suit) {
    return card(rank, suit, pileIndex, position);
}

}  // namespace

CLILessonGolfPlayingInSeries::CLILessonGolfPlayingInSeries()
    : ScriptedLesson(
          u"lesson.playingInSeriesGolf", Actor::SeatZero,
          {
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(7, D, 8, S); },
                       u"tutorial.clickCard", 5, 4, 7, D),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(6, S, 7, D); },
                       u"tutorial.clickCard", 5, 3, 6, S),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(7, C, 6, S); },
                       u"tutorial.clickCard", 6, 4, 7, C),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(8, C, 7, C); },
                       u"tutorial.clickCard", 6, 3, 8, C),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(9, H, 8, C); },
                       u"tutorial.clickCard", 6, 2, 9, H),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(8, D, 9, H); },
                       u"tutorial.clickCard", 5, 2, 8, D),
          }) {
    // Pile by pile (stock, waste, tableau 0 to 6), each from its highest
    // listed position down: each placement swaps cards, so the order decides
    // where the unnamed cards end.
    arrangeOn(GameType::Golf,
              {
                  inStock(15, 6, H),  inStock(14, 7, S),  inStock(13, 3, D),
                  inStock(12, 11, H), inStock(11, 2, C),  inStock(2, 4, S),
                  inStock(1, 13, S),  inStock(0, 2, H),   card(8, S, 0, 0, 0, PileKind::Waste),
                  onTab(0, 4, 2, S),  onTab(0, 3, 4, C),  onTab(0, 2, 11, D),
                  onTab(0, 0, 4, D),  onTab(1, 4, 12, D), onTab(1, 3, 10, D),
                  onTab(1, 2, 3, S),  onTab(1, 1, 3, C),  onTab(1, 0, 1, D),
                  onTab(2, 4, 2, D),  onTab(2, 3, 8, H),  onTab(2, 2, 10, S),
                  onTab(2, 1, 1, S),  onTab(2, 0, 12, H), onTab(3, 4, 12, S),
                  onTab(3, 3, 1, H),  onTab(3, 2, 5, S),  onTab(3, 1, 4, H),
                  onTab(3, 0, 13, H), onTab(4, 4, 1, C),  onTab(4, 3, 9, S),
                  onTab(4, 2, 10, H), onTab(4, 1, 6, C),  onTab(4, 0, 9, C),
                  onTab(5, 4, 7, D),  onTab(5, 3, 6, S),  onTab(5, 2, 8, D),
                  onTab(5, 1, 13, C), onTab(5, 0, 6, D),  onTab(6, 4, 7, C),
                  onTab(6, 3, 8, C),  onTab(6, 2, 9, H),  onTab(6, 1, 5, C),
                  onTab(6, 0, 7, H),
              },
              1);
}

CLILessonGolfDealingFromStock::CLILessonGolfDealingFromStock()
    : ScriptedLesson(
          u"lesson.dealingFromStock", Actor::SeatZero,
          {
              dealOne(oneMoreTime, At::Count, -1),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(5, C, 6, H); },
                       u"tutorial.clickCard", 6, 1, 5, C),
              dealOne([](const CLITutorial& t) { return t.goalClickOnStockMultipleTimes(2); },
                      At::Count, -1),
              dealOne(oneMoreTime, At::Count, -2),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(2, D, 3, D); },
                       u"tutorial.clickCard", 2, 4, 2, D),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(1, C, 2, D); },
                       u"tutorial.clickCard", 4, 4, 1, C),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(2, S, 1, C); },
                       u"tutorial.clickCard", 0, 4, 2, S),
              dealOne(oneMoreTime, At::Count, -1),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(12, D, 11, H); },
                       u"tutorial.clickCard", 1, 4, 12, D),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(13, C, 12, D); },
                       u"tutorial.clickCard", 5, 1, 13, C),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(12, S, 13, C); },
                       u"tutorial.clickCard", 3, 4, 12, S),
              dealOne(oneMoreTime, At::Count, -1),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(1, H, 2, C); },
                       u"tutorial.clickCard", 3, 3, 1, H),
          }) {}

// The table is played down to its last few cards here; nothing is scripted
// at the end, since the lesson after it names no cards.
CLILessonGolfWinningTheGame::CLILessonGolfWinningTheGame()
    : ScriptedLesson(
          u"lesson.winningTheGame", Actor::SeatZero,
          {
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(3, C, 4, S); },
                       u"tutorial.clickCard", 1, 1, 3, C, false),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(4, H, 3, C); },
                       u"tutorial.clickCard", 3, 1, 4, H, false),
              dealOne(oneMoreTime, At::Count, -1, false),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(12, H, 13, S); },
                       u"tutorial.clickCard", 2, 0, 12, H, false),
              playCard([](const CLITutorial& t) { return t.goalClickOnCardToOther(13, H, 12, H); },
                       u"tutorial.clickCard", 3, 0, 13, H, false),
              dealOne(oneMoreTime, At::Count, -1, false),
              playCard(
                  [](const CLITutorial& t) { return t.goalClickOnCardToOtherForWin(1, D, 2, H); },
                  u"tutorial.clickCardAndWin", 1, 0, 1, D, false),
          }) {}

void CLILessonGolfWinningTheGame::arrangeTable() {
    CLIStack* waste = pile(kWaste);
    if (!waste) {
        return;
    }
    // What the learner would have played by now goes onto the waste, in
    // this order; the rest is the end of the game.
    const std::pair<int32_t, int32_t> sweeps[] = {{0, 0}, {1, 2}, {2, 1}, {3, 2},
                                                  {4, 0}, {5, 0}, {6, 0}};
    for (const auto& [index, from] : sweeps) {
        CLIStack* source = pile(tab(index));
        if (!source || from >= source->getNumCards()) {
            continue;
        }
        if (std::unique_ptr<CMNCardStack> swept = source->splitAt(from)) {
            waste->appendStack(*swept);
        }
    }
    CLIStack* stock = pile(kStock);
    if (stock && stock->getNumCards() > 2) {
        if (std::unique_ptr<CMNCardStack> dealt = stock->splitAt(2)) {
            dealt->reverse(true);
            waste->appendStack(*dealt);
        }
    }
    waste->layoutCards(true);
}

CLILessonGolfClickingOnBonusBalls::CLILessonGolfClickingOnBonusBalls() {
    setName(text(u"lesson.clickingOnBonusBalls"));
}

void CLILessonGolfClickingOnBonusBalls::start() {
    CLILesson::start();
    setGoal(text(u"lesson.clickOnBonusBalls"));
    ballsInFlight = 0;
    throwBonusBalls();
}

int32_t CLILessonGolfClickingOnBonusBalls::liveBalls() const {
    if (!game) {
        return 0;
    }
    int32_t live = 0;
    for (const auto& entry : game->getSceneObjects()) {
        const auto* ball = dynamic_cast<const FlyingSuitObject*>(entry.object);
        live += ball && !ball->dead ? 1 : 0;
    }
    return live;
}

// Five new balls every time. The count follows the balls really in the air:
// adding the count itself to what still flies would throw ten while five fly
// (and say ten where fifteen are), and the box would open over flying balls.
void CLILessonGolfClickingOnBonusBalls::throwBonusBalls() {
    step = 1;
    if (!game) {
        return;
    }
    game->throwSuits(kBallsPerThrow);
    ballsInFlight = liveBalls();
}

void CLILessonGolfClickingOnBonusBalls::updateLesson(double seconds) {
    (void)seconds;
    if (step != 1) {
        return;
    }
    // Balls leave the scene in more ways than expiring (a reset clears it,
    // a paused game may hold a dead ball for a while): the count is taken
    // from the scene each frame rather than kept across them.
    ballsInFlight = liveBalls();
    if (!skipDialogOpen && ballsInFlight == 0) {
        tryAgain();
    }
}

void CLILessonGolfClickingOnBonusBalls::onSkipDialogClosed() {
    skipDialogOpen = false;
    throwBonusBalls();
}

void CLILessonGolfClickingOnBonusBalls::onBonusBallExpired() {
    ballsInFlight = ballsInFlight > 0 ? ballsInFlight - 1 : 0;
}

void CLILessonGolfClickingOnBonusBalls::onBonusBallClicked() {
    if (step < 1) {
        return;
    }
    step = 2;
    isComplete = true;
}

std::vector<LessonMaker> golfLessons() {
    return {
        makeLesson<CLILessonGolfPlayingInSeries>,
        makeLesson<CLILessonGolfDealingFromStock>,
        makeLesson<CLILessonGolfWinningTheGame>,
        makeLesson<CLILessonGolfClickingOnBonusBalls>,
    };
}
