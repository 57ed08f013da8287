#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/AnimatedMove.h"
#include "client/CLIPlayer.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNPlayer.h"
#include "tests/support/GoldenPathLessons.h"
#include "tutorial/LessonTable.h"
#include "tutorial/lessons/KlondikeLessons.h"

namespace {

// One learner action: a drag from a pile (fromIndex -1: the top card) onto
// another, or a click on the stock.
struct Act {
    enum Kind { Drag, Click, Wait } kind = Drag;
    std::function<CLIStack*()> source;
    int32_t fromIndex = -1;
    std::function<CLIStack*()> dest;
};

class KlondikeLessons : public GoldenPathLessons<Act> {
protected:
    // The table as the learner sees it: every pile of the local player and
    // the common stacks, card by card with the face-up state.
    std::string piles() const override {
        std::string out;
        auto add = [&out](const char* name, const CMNCardStack* pile) {
            describePile(out, name, pile);
        };
        for (int32_t seat = 0; seat < game->getNumPlayers(); ++seat) {
            CMNPlayer* player = game->getPlayer(seat);
            for (int32_t i = 0; i < player->getNumTableaus(); ++i) {
                add("tableau", player->getTableau(i));
            }
            add("stock", player->getStock());
            add("waste", player->getWaste());
        }
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            add("common", game->getCommonStack(i));
        }
        return out;
    }

    Act dragTop(std::function<CLIStack*()> from, std::function<CLIStack*()> to) const {
        return Act{Act::Drag, std::move(from), -1, std::move(to)};
    }
    Act dragFrom(std::function<CLIStack*()> from, int32_t at, std::function<CLIStack*()> to) const {
        return Act{Act::Drag, std::move(from), at, std::move(to)};
    }
    Act click() const { return Act{Act::Click, {}, -1, {}}; }
    // Waits for the computer player's scripted card to land and be taken.
    Act await() const { return Act{Act::Wait, {}, -1, {}}; }

    std::function<CLIStack*()> tab(int32_t index) const {
        return [this, index] { return tableau(0, index); };
    }
    std::function<CLIStack*()> foundation(int32_t index) const {
        return [this, index] { return common(index); };
    }
    std::function<CLIStack*()> myWaste() const {
        return [this] { return waste(0); };
    }

    // The golden path of each lesson, in the driver's order.
    std::vector<std::vector<Act>> golden() const override {
        return {
            {dragTop(tab(0), foundation(0)), dragTop(tab(1), foundation(0)),
             dragTop(tab(1), foundation(0))},
            {dragTop(tab(6), tab(0)), dragTop(tab(6), tab(2)), dragTop(tab(6), tab(2)),
             dragTop(tab(6), tab(0)), dragFrom(tab(2), 2, tab(0))},
            {click(), dragTop(myWaste(), foundation(1)), click(), click(), click(),
             dragTop(myWaste(), tab(1))},
            {dragTop(myWaste(), foundation(1)), dragTop(myWaste(), foundation(1)), click(), click(),
             click(), click(), dragTop(myWaste(), tab(1)), click(), click(),
             dragTop(myWaste(), tab(1))},
            {dragTop(myWaste(), foundation(1)), dragTop(myWaste(), foundation(1)), await(), await(),
             dragTop(tab(2), foundation(1)), dragTop(tab(2), foundation(1)), await(),
             dragTop(tab(6), foundation(1)), await(), dragTop(tab(6), foundation(1))},
        };
    }

    std::vector<LessonMaker> gameLessons() const override { return klondikeLessons(); }

    bool perform(const Act& act) override {
        if (act.kind == Act::Click) {
            return clickStock();
        }
        if (act.kind == Act::Wait) {
            return waitForNextStep();
        }
        return drag(act.source(), act.fromIndex, act.dest());
    }
};

}  // namespace

TEST_F(KlondikeLessons, TheDriverRunsTheScriptedLessonsInOrder) {
    const std::vector<LessonMaker> lessons = klondikeLessons();
    ASSERT_GE(lessons.size(), 5u);
    const char16_t* names[] = {u"[lesson.playingToCommonStacks]", u"[lesson.buildingTabStacks]",
                               u"[lesson.dealingFromStock]", u"[lesson.cyclingThroughStock]",
                               u"[lesson.playingAgainstMultiPlayers]"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lessons[i]()->name, names[i]);
    }
    ASSERT_EQ(lessons.size(), 7u);
    EXPECT_EQ(lessons[5]()->name, u"[lesson.spyingOnOthers]");
    EXPECT_EQ(lessons[6]()->name, u"[lesson.winningTheGame]");
}

TEST_F(KlondikeLessons, GoldenPathPlaysEveryLessonToTheEnd) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    for (uint32_t seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        begin(seed);
        const auto path = golden();
        for (size_t l = 0; l < path.size(); ++l) {
            auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
            ASSERT_NE(scripted, nullptr);
            for (size_t s = 0; s < path[l].size(); ++s) {
                EXPECT_EQ(scripted->step, static_cast<int32_t>(s + 1));
                EXPECT_FALSE(liveLabels().empty()) << "lesson " << l << " step " << s + 1;
                ASSERT_TRUE(perform(path[l][s])) << "lesson " << l << " step " << s + 1;
                EXPECT_EQ(box.openTryAgainBoxes(), 0);
            }
            frame();
            EXPECT_TRUE(scripted->isComplete);
            EXPECT_EQ(scripted->step, scripted->stepCount() + 1);
            EXPECT_TRUE(liveLabels().empty());
            pressContinue();
            startLesson();
        }
        // K♥ Q♠ J♦ on the second tableau, every club on the second common
        // stack, the hearts up to the three on the first.
        const CMNCardStack* second = tableau(0, 1);
        ASSERT_EQ(second->getNumCards(), 3);
        EXPECT_EQ(second->getTopCard()->getRank(), 11);
        EXPECT_EQ(second->getTopCard()->getSuit(), Suit::Diamonds);
        EXPECT_EQ(common(1)->getNumCards(), 13);
        EXPECT_EQ(common(0)->getNumCards(), 3);
    }
}

// Skipping at any step leaves the same cards in the same piles as the
// golden path, so the next lesson finds its table.
TEST_F(KlondikeLessons, SkippingAtEveryStepLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    const uint32_t seed = 3;
    for (size_t l = 0; l < golden().size(); ++l) {
        ASSERT_NO_FATAL_FAILURE(expectSkipsLeaveTheGoldenTable(seed, l));
    }
}

// Per step, the actions the step does not expect: a stock click, a card
// from another pile, one the destination does not take, the expected card
// onto another pile, two cards where the step names one, and a computer
// player's move. Each is refused and leaves the step and the table as they
// were; the try-again box opens only for the learner.
TEST_F(KlondikeLessons, WrongActionsAreRefusedAtEveryStep) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    begin(11);
    const auto path = golden();
    for (size_t l = 0; l < path.size(); ++l) {
        auto* scripted = dynamic_cast<ScriptedLesson*>(lesson());
        ASSERT_NE(scripted, nullptr);
        for (size_t s = 0; s < path[l].size(); ++s) {
            const Act& right = path[l][s];
            const lesson::Step& now = scripted->stepAt(scripted->step);
            std::vector<WrongAction> wrongs;
            if (now.expect.action == lesson::Action::Move) {
                wrongs.push_back({"stock click", [this] { return clickStock(); }, true});
            }
            if (right.kind == Act::Drag) {
                CLIStack* from = right.source();
                CLIStack* to = right.dest();
                const int32_t at = right.fromIndex < 0 ? from->getNumCards() - 1 : right.fromIndex;
                const CMNCard* moved = from->getCardAt(at);
                std::vector<CLIStack*> piles;
                for (int32_t i = 0; i < 7; ++i) {
                    piles.push_back(tableau(0, i));
                }
                for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
                    piles.push_back(common(i));
                }
                // A face-up card of another of the learner's piles that the
                // destination takes, and one it does not: the lesson, not
                // only the rules, refuses the second and says what it waits
                // for.
                for (const bool taken : {true, false}) {
                    for (CLIStack* other : piles) {
                        if (other == from || other == to || other->isEmpty() ||
                            !other->getTopCard()->isFaceUp() ||
                            to->canAcceptCard(other->getTopCard()) != taken ||
                            other->getKind() == PileKind::Common) {
                            continue;
                        }
                        wrongs.push_back({taken ? "wrong card" : "a card the destination refuses",
                                          [=, this] { return drag(other, -1, to); }, true});
                        break;
                    }
                }
                for (CLIStack* elsewhere : piles) {
                    if (elsewhere == from || elsewhere == to || !moved ||
                        !elsewhere->canAcceptCard(moved)) {
                        continue;
                    }
                    wrongs.push_back({"wrong destination",
                                      [=, this] { return drag(from, right.fromIndex, elsewhere); },
                                      true});
                    break;
                }
                if (now.expect.rank != 0 && from->getNumCards() >= 2 &&
                    from->getCardAt(from->getNumCards() - 2)->isFaceUp() &&
                    to->canAcceptCard(from->getCardAt(from->getNumCards() - 2))) {
                    wrongs.push_back({"two cards",
                                      [=, this] { return drag(from, from->getNumCards() - 2, to); },
                                      true});
                }
                // The expected destination, from a computer player's pile.
                for (int32_t i = 0; i < 7; ++i) {
                    CLIStack* theirs = tableau(2, i);
                    if (!theirs->isEmpty() && to->canAcceptCard(theirs->getTopCard())) {
                        wrongs.push_back(
                            {"wrong seat", [=, this] { return dragAs(2, theirs, -1, to); }, false});
                        break;
                    }
                }
            } else {
                // Any legal move of the learner: the step waits for a click
                // or for a computer player.
                std::pair<CLIStack*, CLIStack*> legal{nullptr, nullptr};
                for (int32_t i = 0; i < 7 && !legal.first; ++i) {
                    CLIStack* from = tableau(0, i);
                    if (from->isEmpty() || !from->getTopCard()->isFaceUp()) {
                        continue;
                    }
                    for (int32_t j = 0; j < 7 && !legal.first; ++j) {
                        if (j != i && tableau(0, j)->canAcceptCard(from->getTopCard())) {
                            legal = {from, tableau(0, j)};
                        }
                    }
                    for (int32_t j = 0; j < game->getNumCommonStacks() && !legal.first; ++j) {
                        if (common(j)->canAcceptCard(from->getTopCard())) {
                            legal = {from, common(j)};
                        }
                    }
                }
                if (legal.first) {
                    wrongs.push_back({"a move",
                                      [=, this] { return drag(legal.first, -1, legal.second); },
                                      true});
                }
                if (right.kind == Act::Click) {
                    CLIStack* theirs = tableau(2, 6);
                    wrongs.push_back({"wrong seat",
                                      [=, this] { return dragAs(2, theirs, -1, tableau(2, 6)); },
                                      false});
                }
            }
            expectRefused(
                wrongs, [this] { return piles(); }, l, s + 1);
            ASSERT_TRUE(perform(right)) << "lesson " << l << " step " << s + 1;
        }
        ASSERT_NO_FATAL_FAILURE(finishLesson());
    }
}

// Skipping while a hand is in the air puts it back on its pile first, so the
// script plays its card once and the table matches the golden path; a script
// run under the flying hand would take the card beneath it. (A scripted
// computer card goes the same way; on this table it lands within the frame
// that plays it.)
TEST_F(KlondikeLessons, SkippingWithAHandInTheAirLeavesTheGoldenTable) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    const uint32_t seed = 5;
    const auto path = golden();
    for (size_t l : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(l);
        const std::string expected = goldenTable(seed, l);

        begin(seed);
        playThrough(l);
        const Act& first = path[l][0];
        ASSERT_EQ(first.kind, Act::Drag);
        ASSERT_NE(startDrag(first.source(), first.fromIndex, first.dest()), nullptr);
        skipLesson();
        settle();
        EXPECT_EQ(piles(), expected);
    }
}

namespace {

// The cards of a pile, bottom first, as "12S- 12H": rank, suit and a dash
// for a card lying face down.
std::string cardsOf(const CMNCardStack* pile) {
    std::string out;
    for (const CMNCard* card : pile->getCards()) {
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(card->getRank()) + "?DHCS"[static_cast<int>(card->getSuit()) % 5] +
               (card->isFaceUp() ? "" : "-");
    }
    return out;
}

// The winning lesson plays on the table it builds itself, so most tests run
// it alone on the fixture's three-player game; the golden path runs it at
// the end of the whole Klondike tutorial.
class KlondikeWinningLesson : public KlondikeLessons {
protected:
    void beginAlone() {
        // As the tutorial's first lesson leaves it: the game under way.
        game->setState(GameState::Playing);
        beginTutorial({makeLesson<CLILessonKlondikeWinningTheGame>});
        startLesson();
        ASSERT_NE(winning(), nullptr);
    }

    // The whole Klondike tutorial on a deal of this seed, skipped up to its
    // last lesson.
    void beginAfterTheOthers(uint32_t seed) {
        begin(seed);
        const int32_t last = static_cast<int32_t>(klondikeLessons().size()) - 1;
        while (tutorial().getLessonIndex() < last) {
            skipLesson();
            settle();
            startLesson();
        }
        ASSERT_NE(winning(), nullptr);
    }

    ScriptedLesson* winning() const {
        return dynamic_cast<CLILessonKlondikeWinningTheGame*>(lesson());
    }

    std::vector<Act> winningPath() {
        return {
            click(),
            dragTop(myWaste(), foundation(1)),  // 8♥
            await(),                            // P1's J♦
            dragFrom(tab(4), 2, tab(0)),        // J♣ 10♥ onto Q♥
            dragTop(tab(4), foundation(0)),     // Q♦
            dragFrom(tab(0), 1, tab(4)),        // Q♥ J♣ 10♥ onto K♣
            await(),                            // P2's 9♥
            dragTop(tab(4), foundation(1)),     // 10♥
            dragTop(tab(4), foundation(2)),     // J♣
            dragTop(myWaste(), foundation(1)),  // J♥
            dragTop(tab(4), foundation(1)),     // Q♥
            dragTop(tab(3), foundation(2)),     // Q♣
            dragTop(tab(4), foundation(2)),     // K♣
            dragTop(tab(0), foundation(3)),     // Q♠
        };
    }

    // The live hint labels' texts in each step of the path, sorted.
    static std::vector<std::vector<std::u16string>> winningLabels() {
        const std::u16string dbl = u"[tutorial.doubleClick]";
        const std::u16string wait = u"[tutorial.waitForPlayer]";
        const std::u16string drag = u"[tutorial.clickAndDrag]";
        const std::u16string here = u"[tutorial.toHere]";
        return {{u"[tutorial.clickStock]"},
                {dbl},
                {wait},
                {drag, here},
                {dbl},
                {drag, here},
                {wait},
                {dbl},
                {dbl},
                {dbl},
                {dbl},
                {dbl},
                {dbl},
                {u"[tutorial.doubleClickAndWin]"}};
    }

    std::vector<std::u16string> labelTexts() const {
        std::vector<std::u16string> texts;
        for (TextBubbleObject* label : liveLabels()) {
            texts.push_back(label->getText().toU16());
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // Asks the tutorial about a move of `seat` as the client game would when
    // the hand lands, without carrying the move out: the hand goes back to
    // its pile. `judged` is what the rules then answer. Returns the answer
    // and the lesson's step right after it.
    std::pair<bool, int32_t> ask(int32_t seat, CLIStack* from, int32_t at, CLIStack* to,
                                 bool judged = true) {
        std::unique_ptr<CMNCardStack> hand = from->splitAt(at);
        if (!hand) {
            ADD_FAILURE() << "no hand";
            return {false, lesson()->step};
        }
        const bool accepted = tutorial().checkMove(game->getPlayer(seat), from, to, hand.get());
        const int32_t stepAfter = lesson()->step;
        if (accepted) {
            tutorial().onMoveJudged(judged);
        }
        from->appendStack(*hand);
        from->layoutCards(false);
        return {accepted, stepAfter};
    }

    // Asks about a one-card move of the king of diamonds, taken from the
    // middle of the first computer player's waste (the lesson recognises a
    // hand by its card alone) and put back afterwards.
    std::pair<bool, int32_t> askKingOfDiamonds(int32_t seat, CLIStack* to) {
        CLIStack* pile = waste(1);
        if (pile->getNumCards() < 2 || pile->getCardAt(1)->getRank() != 13) {
            ADD_FAILURE() << "no king of diamonds at its place: " << cardsOf(pile);
            return {false, lesson()->step};
        }
        std::unique_ptr<CMNCardStack> above = pile->splitAt(2);
        auto answer = ask(seat, pile, 1, to);
        pile->appendStack(*above);
        pile->layoutCards(false);
        return answer;
    }

    // Every move the rules allow a player from the top of its piles (for the
    // learner also from any face-up card of a tableau) onto a common stack
    // or one of its own tableaux.
    struct Move {
        CLIStack* from;
        int32_t at;
        CLIStack* to;
    };
    std::vector<Move> legalMoves(int32_t seat) {
        std::vector<CLIStack*> sources;
        std::vector<CLIStack*> dests;
        for (int32_t i = 0; i < 7; ++i) {
            sources.push_back(tableau(seat, i));
            dests.push_back(tableau(seat, i));
        }
        sources.push_back(waste(seat));
        for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
            dests.push_back(common(i));
        }
        std::vector<Move> moves;
        for (CLIStack* from : sources) {
            const int32_t n = from->getNumCards();
            const bool fanned = from->getKind() == PileKind::Tableau && seat == 0;
            for (int32_t at = fanned ? 0 : n - 1; at >= 0 && at < n; ++at) {
                if (!from->getCardAt(at)->isFaceUp()) {
                    continue;
                }
                for (CLIStack* to : dests) {
                    if (to == from) {
                        continue;
                    }
                    std::unique_ptr<CMNCardStack> hand = from->splitAt(at);
                    const bool fits = hand && to->canAccept(*hand);
                    if (hand) {
                        from->appendStack(*hand);
                    }
                    if (fits) {
                        moves.push_back({from, at, to});
                    }
                }
            }
        }
        return moves;
    }
};

}  // namespace

// The table the lesson builds from any table: every other card on the
// common stacks, the last ones in the players' hands.
TEST_F(KlondikeWinningLesson, StartsOnTheNearlyWonTable) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    beginAlone();
    settle();
    struct Pile {
        const char* name;
        const CMNCardStack* pile;
        const char* cards;
    };
    const Pile expected[] = {
        {"tableau 0", tableau(0, 0), "12S- 12H"},
        {"tableau 1", tableau(0, 1), ""},
        {"tableau 2", tableau(0, 2), ""},
        {"tableau 3", tableau(0, 3), "12C"},
        {"tableau 4", tableau(0, 4), "13C 12D 11C 10H"},
        {"tableau 5", tableau(0, 5), ""},
        {"tableau 6", tableau(0, 6), ""},
        {"stock", stock(0), "8H- 11H-"},
        {"waste", waste(0), ""},
        {"P1 waste", waste(1), "12D 13D 8D 9D 11D"},
        {"P1 tableau 2", tableau(1, 2), "13H"},
        {"P1 stock", stock(1), ""},
        {"P2 tableau 1", tableau(2, 1), "13S"},
        {"P2 tableau 4", tableau(2, 4), "13D- 10D- 11D- 9H"},
        {"P2 stock", stock(2), ""},
        {"diamonds", common(0), "1D 2D 3D 4D 5D 6D 7D 8D 9D 10D"},
        {"hearts", common(1), "1H 2H 3H 4H 5H 6H 7H"},
        {"clubs", common(2), "1C 2C 3C 4C 5C 6C 7C 8C 9C 10C"},
        {"spades", common(3), "1S 2S 3S 4S 5S 6S 7S 8S 9S 10S 11S"},
        {"diamonds again", common(4), "1D 2D 3D 4D 5D 6D 7D"},
    };
    for (const Pile& pile : expected) {
        EXPECT_EQ(cardsOf(pile.pile), pile.cards) << pile.name;
    }
    int32_t cardsInHands = 0;
    for (int32_t seat = 0; seat < 3; ++seat) {
        for (int32_t i = 0; i < 7; ++i) {
            cardsInHands += tableau(seat, i)->getNumCards();
        }
        cardsInHands += stock(seat)->getNumCards() + waste(seat)->getNumCards();
    }
    EXPECT_EQ(cardsInHands, 20);
    // The other common stacks are complete and turned over, and only the
    // opened ones may be picked from.
    for (int32_t i = 5; i < game->getNumCommonStacks(); ++i) {
        EXPECT_EQ(common(i)->getNumCards(), 13) << i;
        EXPECT_FALSE(common(i)->getTopCard()->isFaceUp()) << i;
    }
    EXPECT_EQ(game->getNumCommonStacks(), 12);
    EXPECT_EQ(lesson()->goal, keyText("lesson.clickStockToDealCards"));
    EXPECT_EQ(labelTexts(), std::vector<std::u16string>{u"[tutorial.clickStock]"});
}

// The learner plays out every card; the computer players play their
// scripted card in between. The lesson is complete, but the game does not
// end on it, and nothing more is accepted.
TEST_F(KlondikeWinningLesson, GoldenPathPlaysTheLearnersLastCardsOut) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    for (uint32_t seed : {1u, 7u}) {
        SCOPED_TRACE(seed);
        beginAfterTheOthers(seed);
        const auto path = winningPath();
        const auto labels = winningLabels();
        ASSERT_EQ(labels.size(), path.size());
        for (size_t s = 0; s < path.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s + 1));
            EXPECT_EQ(lesson()->step, static_cast<int32_t>(s + 1));
            EXPECT_EQ(labelTexts(), labels[s]);
            ASSERT_TRUE(perform(path[s]));
            EXPECT_EQ(box.openTryAgainBoxes(), 0);
        }
        frame();
        EXPECT_TRUE(lesson()->isComplete);
        EXPECT_EQ(lesson()->step, 15);
        EXPECT_TRUE(liveLabels().empty());
        for (int32_t i = 0; i < 7; ++i) {
            EXPECT_TRUE(tableau(0, i)->isEmpty()) << i;
        }
        EXPECT_TRUE(stock(0)->isEmpty());
        EXPECT_TRUE(waste(0)->isEmpty());
        EXPECT_EQ(cardsOf(common(1)), "1H 2H 3H 4H 5H 6H 7H 8H 9H 10H 11H 12H");
        EXPECT_EQ(cardsOf(common(3)), "1S 2S 3S 4S 5S 6S 7S 8S 9S 10S 11S 12S");
        EXPECT_EQ(common(2)->getNumCards(), 13);
        EXPECT_FALSE(common(2)->getTopCard()->isFaceUp()) << "the clubs are complete";
        EXPECT_EQ(cardsOf(waste(1)), "12D 13D 8D 9D");
        EXPECT_NE(game->getState(), GameState::Over);
        EXPECT_FALSE(tutorial().allowGameEnd(static_cast<int32_t>(EndReason::WinnerWentOut)));
        // In the done step nothing is accepted, the king of diamonds
        // neither.
        EXPECT_FALSE(lesson()->checkStockClick(game->getPlayer(0)));
        EXPECT_FALSE(askKingOfDiamonds(2, tableau(2, 0)).first);
        while (box.pressTryAgainOk()) {
        }
        pressContinue();
        EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    }
}

// Skipping moves no card: there is nothing to finish, and no Klondike
// lesson follows. (A computer player's card onto a common stack lands in the
// frame that plays it, so no scripted card is ever in the air here.)
TEST_F(KlondikeWinningLesson, SkippingAtAnyStepMovesNoCard) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    const auto path = winningPath();
    for (size_t skipAt = 0; skipAt <= path.size(); ++skipAt) {
        SCOPED_TRACE("skipped at step " + std::to_string(skipAt + 1));
        beginAlone();
        playSteps(path, skipAt);
        const std::string before = piles();
        skipLesson();
        settle();
        EXPECT_EQ(piles(), before);
        EXPECT_TRUE(liveLabels().empty());
        EXPECT_EQ(tutorial().getTutorialState(), eTutorialAllLessonsDone);
    }
}

// Per step, the actions it does not expect: a stock click, every other move
// the rules allow the learner, and the computer players' moves. Each is
// refused and leaves step and table as they were; the try-again box opens
// for the learner only. The king of diamonds moved alone by the second
// computer player is let through in every step, and the step stays.
TEST_F(KlondikeWinningLesson, WrongActionsAreRefusedAtEveryStep) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    beginAlone();
    const auto path = winningPath();
    for (size_t s = 0; s < path.size(); ++s) {
        const Act& right = path[s];
        const int32_t step = lesson()->step;
        ASSERT_EQ(step, static_cast<int32_t>(s + 1));
        const std::string label = "step " + std::to_string(step);

        if (right.kind != Act::Click) {
            const std::string before = piles();
            EXPECT_FALSE(clickStock()) << label;
            EXPECT_EQ(lesson()->step, step);
            EXPECT_EQ(piles(), before);
            EXPECT_EQ(box.openTryAgainBoxes(), 1) << label;
            while (box.pressTryAgainOk()) {
            }
        }
        for (const Move& move : legalMoves(0)) {
            if (right.kind == Act::Drag && move.from == right.source() && move.to == right.dest() &&
                move.at == (right.fromIndex < 0 ? move.from->getNumCards() - 1 : right.fromIndex)) {
                continue;
            }
            SCOPED_TRACE(label + ": " + cardsOf(move.from) + " from " + std::to_string(move.at) +
                         " onto " + cardsOf(move.to));
            const std::string before = piles();
            EXPECT_FALSE(drag(move.from, move.at, move.to));
            EXPECT_EQ(lesson()->step, step);
            EXPECT_EQ(piles(), before);
            EXPECT_EQ(box.openTryAgainBoxes(), 1);
            while (box.pressTryAgainOk()) {
            }
        }
        for (int32_t seat : {1, 2}) {
            for (const Move& move : legalMoves(seat)) {
                const CMNCard* card = move.from->getCardAt(move.at);
                // The computer card the step waits for.
                const bool expected = (step == 3 && card->getRank() == 11) ||
                                      (step == 7 && seat == 2 && card->getRank() == 9);
                if (expected && move.to->getKind() == PileKind::Common) {
                    continue;
                }
                SCOPED_TRACE(label + ": seat " + std::to_string(seat) + " " + cardsOf(move.from) +
                             " onto " + cardsOf(move.to));
                const std::string before = piles();
                EXPECT_FALSE(ask(seat, move.from, move.at, move.to).first);
                EXPECT_EQ(lesson()->step, step);
                EXPECT_EQ(piles(), before);
                EXPECT_EQ(box.openTryAgainBoxes(), 0);
            }
        }
        {
            const std::string before = piles();
            EXPECT_EQ(askKingOfDiamonds(2, tableau(2, 0)), std::make_pair(true, step)) << label;
            EXPECT_FALSE(askKingOfDiamonds(1, tableau(1, 0)).first) << label;
            EXPECT_EQ(lesson()->step, step);
            EXPECT_EQ(piles(), before);
            EXPECT_EQ(box.openTryAgainBoxes(), 0);
        }
        ASSERT_TRUE(perform(right)) << label;
    }
}

// The scripted card comes 3 s after the step begins, 3 s after the
// try-again box or the skip confirmation closes, and once.
TEST_F(KlondikeWinningLesson, TheScriptedCardWaitsForDialogs) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    beginAlone();
    const auto path = winningPath();
    playSteps(path, 2);
    ASSERT_EQ(lesson()->step, 3);
    EXPECT_EQ(lesson()->goal,
              tutorial().goalWaitForPlayer(game->getPlayer(1)->getName(), 11, 1, 10, 1));
    auto* scripted = winning();
    EXPECT_LE(scripted->waitTimeLeft(), 3.0);
    // A stock click of the learner is refused; the computer players stand
    // still while the box is open.
    EXPECT_FALSE(clickStock());
    ASSERT_EQ(box.openTryAgainBoxes(), 1);
    frame(10.0);
    EXPECT_EQ(lesson()->step, 3);
    EXPECT_TRUE(box.pressTryAgainOk());
    frame(2.9);
    EXPECT_EQ(lesson()->step, 3);
    frame(0.2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(lesson()->step, 4);
    EXPECT_EQ(cardsOf(waste(1)), "12D 13D 8D 9D");
    EXPECT_EQ(common(0)->getTopCard()->getRank(), 11);

    for (size_t s = 3; s < 6; ++s) {
        ASSERT_TRUE(perform(path[s]));
    }
    ASSERT_EQ(lesson()->step, 7);
    // The skip confirmation opened and cancelled.
    tutorial().onSkipDialogOpened();
    frame(5.0);
    EXPECT_EQ(lesson()->step, 7);
    tutorial().onSkipDialogClosed();
    frame(2.9);
    EXPECT_EQ(lesson()->step, 7);
    frame(0.2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(lesson()->step, 8);
    EXPECT_EQ(cardsOf(tableau(2, 4)), "13D- 10D- 11D");
    for (int i = 0; i < 40; ++i) {
        frame(0.25);
    }
    EXPECT_EQ(cardsOf(common(1)), "1H 2H 3H 4H 5H 6H 7H 8H 9H") << "one scripted card, once";
    EXPECT_EQ(cardsOf(waste(1)), "12D 13D 8D 9D");
}

// In the first waiting step the jack of diamonds is taken from either
// computer player, but from the learner it is refused; a move the rules
// then refuse puts the lesson back in its step.
TEST_F(KlondikeWinningLesson, EitherComputerPlayerMayPlayTheJackOfDiamonds) {
    ASSERT_TRUE(startGame(GameType::Klondike, 3));
    beginAlone();
    const auto path = winningPath();
    playSteps(path, 2);
    ASSERT_EQ(lesson()->step, 3);
    CLIStack* jack = waste(1);
    const int32_t top = jack->getNumCards() - 1;
    EXPECT_EQ(ask(2, jack, top, common(0), false), std::make_pair(true, 4));
    EXPECT_EQ(lesson()->step, 3) << "the rules refused it";
    EXPECT_EQ(ask(1, jack, top, common(0), false), std::make_pair(true, 4));
    EXPECT_EQ(lesson()->step, 3);
    EXPECT_EQ(ask(0, jack, top, common(0)), std::make_pair(false, 3));
    EXPECT_EQ(box.openTryAgainBoxes(), 1);
}
