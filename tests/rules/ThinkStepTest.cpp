/*
 * Drives a computer player's move step (buildMovesList and update) with a ScriptedPlanner that
 * SetUp installs through setMovePlanner and TearDown removes. RefusingGame can refuse a set number
 * of plays, which exercises the held-move path. Each test calls start for a two-player game in
 * which player 1 is the acting player, often clears piles and pushes chosen cards, then queues
 * planner moves whose pile bytes come from pile() and calls step. The planner's take and re-plan
 * counters show when the player consults it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNGameSetup.h"
#include "rules/CMNMovePlanner.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

// A planner that hands out scripted moves and counts re-plans.
class ScriptedPlanner : public CMNMovePlanner {
public:
    // source and destination are pile bytes as built by pile(); count is the number of cards to
    // move.
    struct Move {
        uint8_t source, destination, count;
    };
    std::deque<Move> moves;
    int takes = 0;
    int replans = 0;

    // The first argument is ignored. An empty queue returns 255 in all three outputs, which the
    // tests use as an empty queue with the search not yet finished.
    void takeNextMove(uint8_t, uint8_t& source, uint8_t& destination, uint8_t& count) override {
        ++takes;
        if (moves.empty()) {
            source = destination = count = 255;
            return;
        }
        source = moves.front().source;
        destination = moves.front().destination;
        count = moves.front().count;
        moves.pop_front();
    }
    // Counts the re-plan and drops every queued move, so each test queues its next move after a
    // failed step.
    void replan(uint8_t) override {
        ++replans;
        moves.clear();
    }
};

// A game whose playHand can be told to refuse (the cards go back on the
// source, as a refused client move does).
class RefusingGame : public RulesTestGame {
public:
    int refusals = 0;
    bool playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                  std::unique_ptr<CMNCardStack> hand, bool turnOver) override {
        // While refusals remain, the hand is appended back onto its source in its order and false
        // is returned, leaving the piles as they were before the play.
        if (refusals > 0) {
            --refusals;
            source->appendStack(*hand);
            return false;
        }
        return RulesTestGame::playHand(player, source, dest, std::move(hand), turnOver);
    }
};

// The index goes in the bits above the low four and the kind in the low four; e.g. tableau 3 is (3
// << 4) | kind. Indices 0 to 15 fit in the byte.
constexpr uint8_t pile(PileKind kind, int32_t index) {
    return static_cast<uint8_t>((index << 4) | static_cast<int32_t>(kind));
}

class ThinkStep : public ::testing::Test {
protected:
    // The planner is a fixture member, so it lives exactly as long as the test that installed it.
    void SetUp() override {
        plat::randomSeed(5);
        setMovePlanner(&planner);
    }
    // Uninstalling here stops any later code from reaching this fixture's planner after it is
    // destroyed.
    void TearDown() override { setMovePlanner(nullptr); }

    void start(GameType type) {
        game = std::make_unique<RefusingGame>();
        CMNGameSettings settings;
        settings.numCardsPerStockClick = 3;
        setupGameSettings(type, settings);
        settings.numPlayers = 2;
        settings.numOpponents = 1;
        settings.difficulty = eDifficultyNormal;
        // The game is a RefusingGame, so playHand can be told to refuse in each test that uses
        // start.
        setupNewGame(
            *game, settings,
            {{100, TString(u"Local"), 0, false, 0}, {101, TString(u"Computer"), 1, true, 0}},
            std::nullopt);
        game->setState(GameState::Playing);
        cpu = game->getPlayer(1);
        // Released from hold so that update and buildMovesList may act;
        // ThinkActsOnlyWhenThePlayerIsDue shows hold blocks them.
        cpu->setHold(false);
    }

    // Has no null check, so clearTableaus requires a waste pile; the tests that call it use
    // Klondike.
    void clear(CMNCardStack* s) {
        while (CMNCard* card = s->removeTopCard()) {
            game->releaseCard(card);
        }
    }
    void clearTableaus() {
        for (int32_t i = 0; i < cpu->getNumTableaus(); ++i) {
            clear(cpu->getTableau(i));
        }
        clear(cpu->getWaste());
    }
    bool step(bool& stockClick) { return cpu->buildMovesList(stockClick); }

    ScriptedPlanner planner;
    std::unique_ptr<RefusingGame> game;
    CMNPlayer* cpu = nullptr;
    AppClockScope clock{100.0};
};

}  // namespace

TEST_F(ThinkStep, EmptyQueueAndNoPlanPerGameType) {
    struct Row {
        GameType type;
        bool clicksOnNoPlan;
    };
    for (const Row row : {Row{GameType::Klondike, true}, Row{GameType::Thirteen, true},
                          Row{GameType::Freecell, false}, Row{GameType::Golf, false},
                          Row{GameType::SpeedFrog, false}}) {
        start(row.type);
        bool click = true;
        bool noMove = true;
        // With an empty queue the step fails, the click flag is reset and noMove stays false.
        EXPECT_FALSE(cpu->buildMovesList(click, noMove)) << row.type;  // empty queue: 255
        EXPECT_FALSE(click);
        EXPECT_FALSE(noMove) << "an unfinished search is not a planner without a move";
        const int32_t stock = cpu->getStock() != nullptr ? cpu->getStock()->getNumCards() : 0;
        // A 0,0,0 move means the planner has no plan. Klondike and Thirteen are expected to click
        // the stock instead, shrinking it, while the other types just fail the step.
        planner.moves.push_back({0, 0, 0});
        EXPECT_EQ(step(click), row.clicksOnNoPlan) << row.type;
        EXPECT_FALSE(click);  // an ordinary move's delay follows
        if (row.clicksOnNoPlan) {
            EXPECT_LT(cpu->getStock()->getNumCards(), stock);
        }
        // Not while the hint flag is set: the hint hears that there is no move.
        cpu->setHintFlag(true);
        planner.moves.push_back({0, 0, 0});
        // With the hint flag set, no stock click is made and noMove reports that there is no move.
        EXPECT_FALSE(cpu->buildMovesList(click, noMove)) << row.type;
        EXPECT_TRUE(noMove) << row.type;
        cpu->setHintFlag(false);
    }
}

TEST_F(ThinkStep, PlannedStockClickAndValidMove) {
    start(GameType::Klondike);
    clearTableaus();
    pushCard(*cpu->getTableau(0), 8, Suit::Spades);
    pushCard(*cpu->getTableau(3), 7, Suit::Hearts);
    // First a three-card stock click, then the Seven of Hearts onto the Eight of Spades; neither
    // step should trigger a re-plan.
    planner.moves.push_back({pile(PileKind::Stock, 0), pile(PileKind::Waste, 0), 3});
    planner.moves.push_back({pile(PileKind::Tableau, 3), pile(PileKind::Tableau, 0), 1});
    bool click = false;
    EXPECT_TRUE(step(click));
    EXPECT_TRUE(click);
    EXPECT_EQ(cpu->getWaste()->getNumCards(), 3);
    EXPECT_TRUE(step(click));
    EXPECT_FALSE(click);
    EXPECT_EQ(cpu->getTableau(0)->getNumCards(), 2);
    EXPECT_EQ(planner.replans, 0);
}

TEST_F(ThinkStep, MovesThatNoLongerFitAreReplanned) {
    start(GameType::Klondike);
    clearTableaus();
    pushCard(*cpu->getTableau(0), 8, Suit::Spades);
    pushCard(*cpu->getTableau(1), 9, Suit::Hearts);
    pushCard(*cpu->getTableau(1), 7, Suit::Clubs);
    bool click = false;
    // More cards than the source holds.
    planner.moves.push_back({pile(PileKind::Tableau, 0), pile(PileKind::Tableau, 2), 3});
    EXPECT_FALSE(step(click));
    EXPECT_EQ(planner.replans, 1);
    // A destination that refuses: the hand goes back in its order.
    planner.moves.push_back({pile(PileKind::Tableau, 1), pile(PileKind::Tableau, 0), 2});
    EXPECT_FALSE(step(click));
    EXPECT_EQ(planner.replans, 2);
    ASSERT_EQ(cpu->getTableau(1)->getNumCards(), 2);
    EXPECT_EQ(cpu->getTableau(1)->getCard(0)->getRank(), 9);
    EXPECT_EQ(cpu->getTableau(1)->getCard(1)->getRank(), 7);
    // A pile the player does not have.
    planner.moves.push_back({pile(PileKind::Tableau, 12), pile(PileKind::Tableau, 0), 1});
    EXPECT_FALSE(step(click));
    EXPECT_EQ(planner.replans, 3);
    // After a failed step the player tries again on the next frame.
    planner.moves.push_back({pile(PileKind::Tableau, 0), pile(PileKind::Tableau, 2), 3});
    gAppTime = 200.0;
    // A failed step leaves the next think time at the current 200, so the player tries again on
    // the next frame.
    cpu->update(0.1);
    EXPECT_DOUBLE_EQ(cpu->getNextThinkTime(), 200.0);
}

TEST_F(ThinkStep, CommonStackMoveFindsAnAcceptingStack) {
    start(GameType::Klondike);
    clearTableaus();
    pushCard(*game->getCommonStack(0), 1, Suit::Spades);
    pushCard(*game->getCommonStack(0), 2, Suit::Spades);
    pushCard(*cpu->getTableau(4), 1, Suit::Hearts);
    // Common stack 0 already holds the Ace and Two of Spades, so the Ace of Hearts must go to some
    // other common stack that accepts it.
    planner.moves.push_back({pile(PileKind::Tableau, 4), pile(PileKind::Common, 0), 1});
    bool click = false;
    EXPECT_TRUE(step(click));
    EXPECT_TRUE(cpu->getTableau(4)->isEmpty());
    EXPECT_EQ(game->getCommonStack(0)->getNumCards(), 2);
    int32_t aces = 0;
    for (int32_t c = 1; c < game->getNumCommonStacks(); ++c) {
        aces += game->getCommonStack(c)->getNumCards();
    }
    EXPECT_EQ(aces, 1);
}

TEST_F(ThinkStep, RefusedPlayIsHeldBackAndRetriedWithoutThePlanner) {
    start(GameType::Klondike);
    clearTableaus();
    pushCard(*cpu->getTableau(0), 8, Suit::Spades);
    pushCard(*cpu->getTableau(3), 7, Suit::Hearts);
    planner.moves.push_back({pile(PileKind::Tableau, 3), pile(PileKind::Tableau, 0), 1});
    // The first playHand is refused, which leaves a held move.
    game->refusals = 1;
    bool click = false;
    EXPECT_FALSE(step(click));
    EXPECT_TRUE(cpu->hasHeldMove());
    const int takes = planner.takes;
    // The retry plays the held move without taking from the planner, so takes is unchanged and no
    // re-plan happens.
    EXPECT_TRUE(step(click));
    EXPECT_EQ(planner.takes, takes);
    EXPECT_EQ(cpu->getTableau(0)->getNumCards(), 2);
    EXPECT_EQ(planner.replans, 0);
}

TEST_F(ThinkStep, HeldBackMoveIsDroppedWhenItsPilesAreDestroyed) {
    start(GameType::Klondike);
    clearTableaus();
    pushCard(*cpu->getTableau(0), 8, Suit::Spades);
    pushCard(*cpu->getTableau(3), 7, Suit::Hearts);
    planner.moves.push_back({pile(PileKind::Tableau, 3), pile(PileKind::Tableau, 0), 1});
    game->refusals = 1;
    bool click = false;
    EXPECT_FALSE(step(click));
    ASSERT_TRUE(cpu->hasHeldMove());
    // A new deal replaces every pile; the held move must not reach the old ones.
    cpu->destroyStacks();
    cpu->createStacks();
    EXPECT_FALSE(cpu->hasHeldMove());
    EXPECT_FALSE(step(click));
}

TEST_F(ThinkStep, ThinkActsOnlyWhenThePlayerIsDue) {
    start(GameType::Klondike);
    planner.moves.push_back({pile(PileKind::Stock, 0), pile(PileKind::Waste, 0), 3});
    const double due = cpu->getNextThinkTime() + 1.0;
    // Due one second past the next think time, so only hold and pause can stop the step.
    gAppTime = due;
    cpu->setHold(true);
    cpu->update(0.1);
    EXPECT_EQ(planner.takes, 0);
    cpu->setHold(false);
    game->setPaused(true);
    cpu->update(0.1);
    EXPECT_EQ(planner.takes, 0);
    game->setPaused(false);
    cpu->update(0.1);
    EXPECT_EQ(planner.takes, 1);
    // A successful step pushes the next think time past the current time, so the following update
    // does not act.
    EXPECT_GT(cpu->getNextThinkTime(), due);  // the move's delay
    cpu->update(0.1);
    EXPECT_EQ(planner.takes, 1);  // not due yet
}
