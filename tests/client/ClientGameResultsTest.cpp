/*
 * Checks what the client does after a Klondike game for two ends: where leftover cards fly, how
 * the result panels are laid out, when the high-score entry opens and what it writes, which result
 * sound plays, the fallback end texts, and the countdown banners. Each ClientResults test calls
 * finish() first, which starts and ends the game and empties every result's leftover pairs. The
 * test then writes its own pairs through resultOf() or leftoversOf() and calls a layout or render
 * method. Results are read from card fields, HUD quads and the fixture's app and sound recordings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "engine/scene/CLICard.h"
#include "net/CMNGameOverMessage.h"
#include "platform/Places.h"
#include "rules/CLIHighScoreFile.h"
#include "rules/CLIHighScoreStore.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/support/ClientGameFixture.h"

namespace {

// A Klondike game for two ended by the shot clock. Leftover cards reach the
// client only in a server's game-over message, so the tests write them into
// the message by hand.
class ClientResults : public ClientGameFixture {
protected:
    // The points 9000 and 100 decide the winner. The pairs are cleared after endGame, so any
    // leftover card a test sees comes from pairs it wrote itself.
    void finish(bool localWins) {
        ASSERT_TRUE(startGame(GameType::Klondike, 2));
        game->setState(GameState::Playing);
        local = player(0);
        other = player(1);
        local->setPoints(localWins ? 9000 : 100);
        other->setPoints(localWins ? 100 : 9000);
        game->endGame(EndReason::ShotClock);
        message = game->getGameOverMessage();
        ASSERT_NE(message, nullptr);
        for (CMNPlayerResult& result : message->results) {
            result.pairs.clear();
        }
    }

    // Returns the entry whose playerId matches the seat, or appends an empty one with that id, so
    // a write always lands on an entry for that player.
    CMNPlayerResult& resultOf(const CMNPlayer* seat) {
        for (CMNPlayerResult& result : message->results) {
            if (result.playerId == seat->getID()) {
                return result;
            }
        }
        message->results.push_back({});
        message->results.back().playerId = seat->getID();
        return message->results.back();
    }

    // Leftover pairs for the first `count` cards of the player's tableaux.
    std::vector<int32_t> leftoversOf(CMNPlayer* seat, int32_t points, size_t count) {
        std::vector<int32_t> ids;
        for (int32_t t = 0; t < seat->getNumTableaus(); ++t) {
            const CMNCardStack* pile = seat->getTableau(t);
            // Walks the tableaux in order and stops once count ids are taken, so the returned ids
            // follow pile order and can be matched to the moving cards by index.
            for (int32_t i = 0; i < pile->getNumCards() && ids.size() < count; ++i) {
                ids.push_back(pile->getCard(i)->getID());
                resultOf(seat).pairs.push_back({ids.back(), points});
            }
        }
        return ids;
    }

    // The first tableau's position is the origin that leftover targets are measured from; the
    // stack is also a scene object, which makes the cast possible.
    gfx::Vec3 firstTableauAt(CMNPlayer* seat) {
        return dynamic_cast<SceneObject*>(seat->getTableau(0))->getPosition();
    }

    CLIPlayer* local = nullptr;
    CLIPlayer* other = nullptr;
    CMNGameOverMessage* message = nullptr;
};

TEST_F(ClientResults, EachLeftoverCardNamedLeavesItsOwnPile) {
    finish(true);
    CMNCardStack* tableau = local->getTableau(3);
    ASSERT_GE(tableau->getNumCards(), 3);
    // Name the bottom card only: it, not the top card, must fly.
    CMNCard* bottom = tableau->getCard(0);
    CMNCard* top = tableau->getTopCard();
    const int32_t before = tableau->getNumCards();
    // The id 99999 matches no card, and the count check below shows it moves nothing: only the
    // named bottom card leaves, and the top card stays on top.
    resultOf(local).pairs = {{bottom->getID(), -5}, {99999, -5}};

    game->layOutLeftoverCards(local);

    EXPECT_EQ(tableau->getNumCards(), before - 1);
    EXPECT_EQ(tableau->getTopCard(), top);
    for (int32_t i = 0; i < tableau->getNumCards(); ++i) {
        EXPECT_NE(tableau->getCard(i), bottom);
    }
    auto* flying = dynamic_cast<CLICard*>(bottom);
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(game->isInScene(flying));
    EXPECT_EQ(flying->pointsToSettle, -5);
    EXPECT_EQ(flying->getLastMoverId(), local->getID());
    // For the local player a leftover targets the first tableau's x and a point 235 units above
    // its y.
    EXPECT_FLOAT_EQ(flying->moveTarget.y, firstTableauAt(local).y + 235.0f);
    EXPECT_FLOAT_EQ(flying->moveTarget.x, firstTableauAt(local).x);
    // 4.712389 is 3π/2 to within the tolerance.
    EXPECT_NEAR(flying->moveTargetPitch, 4.712389f, 1e-5f);
    EXPECT_FLOAT_EQ(flying->scale, 1.0f) << "the local player's cards keep their size";
}

TEST_F(ClientResults, LeftoversStaggerAndShrinkForOtherPlayers) {
    finish(true);
    const std::vector<int32_t> ids = leftoversOf(other, -10, 28);
    ASSERT_EQ(ids.size(), 28u);
    setTime(200.0);
    // With time 200 and 28 cards, card k = 9 starts at 200.45 and targets x + 15·(9 % 7) = x + 30
    // and y + 60 − 20·(9 / 7) = y + 40.
    game->layOutLeftoverCards(other);
    const gfx::Vec3 origin = firstTableauAt(other);
    // 28 cards: seven to a row, four rows from 80 - 20 down in steps of 20.
    std::vector<CLICard*> cards;
    // Only moving cards are taken, and the loop below needs them in the same order as the ids
    // returned by leftoversOf.
    for (CLICard* card : sceneObjectsOf<CLICard>(*game)) {
        if (card->moving) {
            cards.push_back(card);
        }
    }
    ASSERT_EQ(cards.size(), ids.size());
    for (size_t k = 0; k < cards.size(); ++k) {
        EXPECT_EQ(cards[k]->getID(), ids[k]);
        EXPECT_FLOAT_EQ(cards[k]->scale, 0.2f);
        EXPECT_NEAR(cards[k]->moveStartTime, 200.0 + 0.05 * static_cast<double>(k), 1e-9);
        EXPECT_NEAR(cards[k]->moveTarget.x, origin.x + 15.0f * static_cast<float>(k % 7), 1e-3);
        EXPECT_NEAR(cards[k]->moveTarget.y, origin.y + 60.0f - 20.0f * static_cast<float>(k / 7),
                    1e-3);
    }
}

// A device reset on the results (F8) keeps the panels as they were laid out.
TEST_F(ClientResults, ATwoPlayerSeriesPanelGetsThreeExtraRows) {
    finish(true);
    // Four high-score entries put the footer at 140 + 30·4 = 260.
    message->highScoreTable.numEntries = 4;
    game->layoutResultPanels();
    // The same expectations run once on the fresh layout and once after restoreDeviceObjects
    // rebuilds the device objects.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "after a device reset" : "laid out");
        if (reset) {
            game->restoreDeviceObjects();
        }
        const UIQuadManager& seriesRows = game->hudQuads[CLIGameInstance::kHudSeriesRows];
        EXPECT_EQ(seriesRows.getExtraRows(), 3);
        EXPECT_FLOAT_EQ(seriesRows.getLeft(), 720.0f);
        EXPECT_FLOAT_EQ(seriesRows.getTop(), 280.0f);
        EXPECT_EQ(game->hudQuads[CLIGameInstance::kHudHighScoreRows].getExtraRows(), 3);
        EXPECT_FLOAT_EQ(game->hudQuads[CLIGameInstance::kHudHighScoreFooter].getTop(),
                        140.0f + 30.0f * 4);
        EXPECT_EQ(game->hudQuads[CLIGameInstance::kHudPlayerList].getExtraRows(), 2);
    }
}

TEST_F(ClientResults, TheEntryOpensOnceAndItsNameIsWrittenWithTheScores) {
    // A real score file in the data directory is made the global store for this test and is set
    // back to null at the end.
    CLIHighScoreFile store;
    store.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
    store.openFile();
    gHighScoreStore = &store;
    finish(true);
    ASSERT_EQ(game->getWinner(), local);
    // Entered with rank 2 on a local game, so the entry screen qualifies to open; app.clear()
    // makes the count below start at zero.
    message->entered = 1;
    message->rank = 2;
    app.clear();

    game->renderHighScores();
    EXPECT_TRUE(game->highScoreEntryShown);
    EXPECT_EQ(app.count("showHighScoreEntry"), 1);
    // With no name entered yet, a second render leaves the entry open without reopening it.
    game->renderHighScores();
    EXPECT_EQ(app.count("showHighScoreEntry"), 1) << "waits for the name";

    // Once the name is entered, the next render closes the entry, shows the continue prompt and
    // stores the name as the player's name, in the config and in the score file.
    game->highScoreName = TString(u"Ottoline");
    game->highScoreNameEntered = true;
    game->renderHighScores();
    EXPECT_FALSE(game->highScoreEntryShown);
    EXPECT_TRUE(game->continuePromptShown);
    EXPECT_EQ(local->getName().toUtf8(), "Ottoline");
    EXPECT_EQ(gConfig.getConfigValue(u"playername", TString()).toUtf8(), "Ottoline");
    EXPECT_TRUE(std::filesystem::exists(plat::dataWriteDirectory() + "/trelhigscores.dat"));
    CMNHighScoreTable table = message->highScoreTable;
    // Reads the stored table back into the copy so the entered name can be looked for.
    store.getTable(table, table);
    bool named = false;
    for (int i = 0; i < table.numEntries; ++i) {
        named = named || table.entries[i].getName().toUtf8() == "Ottoline";
    }
    EXPECT_TRUE(named) << "the stored table holds the entered name";

    game->renderHighScores();
    EXPECT_EQ(app.count("showHighScoreEntry"), 1) << "once per game";
    gHighScoreStore = nullptr;
}

TEST_F(ClientResults, TheEntryDoesNotOpenOnlineOrBelowTheTable) {
    finish(true);
    message->entered = 1;
    // Rank 10 keeps the entry closed. Rank 0 keeps it closed only while the session is logged in.
    message->rank = 10;
    game->renderHighScores();
    EXPECT_FALSE(game->highScoreEntryShown);
    message->rank = 0;
    session.setSessionState(eSessionLoggedIn);
    game->renderHighScores();
    EXPECT_FALSE(game->highScoreEntryShown);
    session.setSessionState(eSessionIdle);
    EXPECT_EQ(app.count("showHighScoreEntry"), 0);
}

TEST_F(ClientResults, TheResultSoundTellsWhoWon) {
    // The sound is played during endGame inside finish(false), where the local player has 100
    // points against 9000.
    finish(false);
    EXPECT_EQ(countPlays(sound, eSoundYouLose), 1);
    EXPECT_EQ(countPlays(sound, eSoundYouWin), 0);
}

TEST_F(ClientResults, TheWinnersResultSoundIsTheWinSound) {
    finish(true);
    EXPECT_EQ(countPlays(sound, eSoundYouWin), 1);
    EXPECT_EQ(countPlays(sound, eSoundYouLose), 0);
}

TEST_F(ClientResults, EndReasonsOutsideTheKnownOnesSayUnknown) {
    finish(true);
    EXPECT_FALSE(game->getEndReasonText().empty());
    // An end reason of 9, a player state of 8 and a winner name each go through the fixed text
    // shown.
    message->endReason = 9;
    EXPECT_EQ(game->getEndReasonText().toUtf8(), "Unknown end game reason");
    EXPECT_EQ(game->getPlayerStateText(8).toUtf8(), "Player State Unknown");
    EXPECT_EQ(game->getWinnerText(TString(u"Ada")).toUtf8(), "Ada wins!");
}

class ClientCountdown : public ClientGameFixture {};

TEST_F(ClientCountdown, BannersBeepOnEachChangeAndGoSoundsOnce) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Countdown);
    const double start = gAppTime.load();
    sound.clear();
    std::vector<int32_t> stages;
    // The stages read −1 up to 1.0 s, then 3, 2 and 1. There are three beeps in all, one for each
    // change of stage, however often the same stage renders.
    for (const double t : {0.5, 1.0, 1.5, 2.0, 2.5, 3.5, 4.0}) {
        setTime(start + t);
        game->renderCountdown();
        stages.push_back(game->countdownStage);
    }
    EXPECT_EQ(stages, (std::vector<int32_t>{-1, -1, 3, 3, 2, 1, 1}));
    EXPECT_EQ(countPlays(sound, eSoundCountdownBeep), 3);

    // After Playing starts, stage 4 shows and the go sound plays once across two renders. A second
    // later the stage is back to −1, with no further beep.
    game->setState(GameState::Playing);
    setTime(gAppTime.load() + 0.2);
    game->renderCountdown();
    game->renderCountdown();
    EXPECT_EQ(game->countdownStage, 4);
    EXPECT_EQ(countPlays(sound, eSoundCountdownGo), 1);
    setTime(gAppTime.load() + 1.0);
    game->renderCountdown();
    EXPECT_EQ(game->countdownStage, -1);
    EXPECT_EQ(countPlays(sound, eSoundCountdownBeep), 3);
}

TEST_F(ClientCountdown, AFrozenViewShowsNoBanner) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Countdown);
    // With the view paused, 1.5 s into the countdown gives no stage and no beep.
    game->setViewPaused(true);
    sound.clear();
    setTime(gAppTime.load() + 1.5);
    game->renderCountdown();
    EXPECT_EQ(game->countdownStage, -1);
    EXPECT_EQ(countPlays(sound, eSoundCountdownBeep), 0);
}

}  // namespace
