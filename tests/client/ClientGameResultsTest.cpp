#include <gtest/gtest.h>

#include <filesystem>

#include "core/OVConfig.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "platform/Places.h"
#include "rules/CLIHighScoreFile.h"
#include "rules/CLIHighScoreStore.h"
#include "tests/client/ClientTableFixture.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/TempHome.h"

namespace {

int countPlays(const SoundRecorder& sounds, int id) {
    const std::string name = TString(SoundManager::getSoundFileName(id)).toUtf8();
    int count = 0;
    for (const std::string& played : sounds.played()) {
        if (played.size() >= name.size() &&
            played.compare(played.size() - name.size(), name.size(), name) == 0) {
            ++count;
        }
    }
    return count;
}

// A finished Klondike game for two, its game-over message built by hand as
// a server would send it.
class ClientResults : public ::testing::Test {
protected:
    ClientResults() : table(GameType::Klondike, 2) {
        table.game.setState(GameState::Playing);
        auto message = std::make_unique<CMNGameOverMessage>();
        message->endReason = static_cast<int32_t>(EndReason::ShotClock);
        for (int32_t i = 0; i < 2; ++i) {
            CMNPlayerResult result;
            result.playerId = 100 + i;
            message->results.push_back(result);
        }
        messageView = message.get();
        table.game.setGameOverMessage(std::move(message));
    }

    // Leftover pairs for the first `count` cards of the player's tableaux.
    std::vector<int32_t> leftoversOf(CMNPlayer* player, size_t resultIndex, int32_t points,
                                     size_t count) {
        std::vector<int32_t> ids;
        for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
            const CMNCardStack* pile = player->getTableau(t);
            for (int32_t i = 0; i < pile->getNumCards() && ids.size() < count; ++i) {
                ids.push_back(pile->getCard(i)->getID());
                messageView->results[resultIndex].pairs.push_back({ids.back(), points});
            }
        }
        return ids;
    }

    TempHome home;
    ClientTable table;
    CMNGameOverMessage* messageView = nullptr;
};

TEST_F(ClientResults, EachLeftoverCardNamedLeavesItsOwnPile) {
    CMNPlayer* local = table.local();
    CMNCardStack* tableau = local->getTableau(3);  // four cards, the top one face up
    ASSERT_GE(tableau->getNumCards(), 3);
    // Name the bottom card only: it, not the top card, must fly.
    CMNCard* bottom = tableau->getCard(0);
    CMNCard* top = tableau->getTopCard();
    const int32_t before = tableau->getNumCards();
    messageView->results[0].pairs = {{bottom->getID(), -5}, {99999, -5}};

    table.game.layOutLeftoverCards(local);

    EXPECT_EQ(tableau->getNumCards(), before - 1);
    EXPECT_EQ(tableau->getTopCard(), top);
    for (int32_t i = 0; i < tableau->getNumCards(); ++i) {
        EXPECT_NE(tableau->getCard(i), bottom);
    }
    auto* flying = dynamic_cast<CLICard*>(bottom);
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(table.game.isInScene(flying));
    EXPECT_EQ(flying->pointsToSettle, -5);
    EXPECT_EQ(flying->getLastMoverId(), local->getID());
    const float originY = dynamic_cast<SceneObject*>(local->getTableau(0))->getPosition().y;
    EXPECT_FLOAT_EQ(flying->moveTarget.y, originY + 235.0f);
    EXPECT_NEAR(flying->moveTargetPitch, 4.712389f, 1e-5f);
}

TEST_F(ClientResults, LeftoversStaggerAndShrinkForOtherPlayers) {
    CMNPlayer* other = table.game.getPlayer(1);
    const std::vector<int32_t> ids = leftoversOf(other, 1, -10, 28);
    ASSERT_EQ(ids.size(), 28u);
    gAppTime = 200.0;
    table.game.layOutLeftoverCards(other);
    const gfx::Vec3 origin = dynamic_cast<SceneObject*>(other->getTableau(0))->getPosition();
    // 28 cards: seven to a row, four rows from 80 - 20 down in steps of 20.
    std::vector<CLICard*> cards;
    for (const auto& entry : table.game.getSceneObjects()) {
        if (auto* card = dynamic_cast<CLICard*>(entry.object)) {
            cards.push_back(card);
        }
    }
    ASSERT_EQ(cards.size(), ids.size());
    for (size_t k = 0; k < cards.size(); ++k) {
        EXPECT_EQ(cards[k]->getID(), ids[k]);
        EXPECT_FLOAT_EQ(cards[k]->scale, 0.2f);
        EXPECT_NEAR(cards[k]->moveStartTime, 200.0 + 0.05 * static_cast<double>(k), 1e-9);
        EXPECT_FLOAT_EQ(cards[k]->moveTarget.x, origin.x + 15.0f * static_cast<float>(k % 7));
        EXPECT_FLOAT_EQ(cards[k]->moveTarget.y,
                        origin.y + 60.0f - 20.0f * static_cast<float>(k / 7));
    }
}

TEST_F(ClientResults, ATwoPlayerSeriesPanelGetsThreeExtraRows) {
    messageView->highScoreTable.numEntries = 4;
    table.game.layoutResultPanels();
    EXPECT_EQ(table.game.hudQuads[CLIGameInstance::kHudSeriesRows].getExtraRows(), 3);
    EXPECT_EQ(table.game.hudQuads[CLIGameInstance::kHudHighScoreRows].getExtraRows(), 3);
    EXPECT_FLOAT_EQ(table.game.hudQuads[CLIGameInstance::kHudHighScoreFooter].getTop(),
                    140.0f + 30.0f * 4);
}

TEST_F(ClientResults, TheEntryOpensOnceAndItsNameIsWrittenWithTheScores) {
    CLIHighScoreFile store;
    store.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
    store.openFile();
    gHighScoreStore = &store;
    table.game.setWinner(100);
    messageView->entered = 1;
    messageView->rank = 2;

    table.game.renderHighScores();
    EXPECT_TRUE(table.game.highScoreEntryShown);
    EXPECT_EQ(table.app.highScoreEntries, 1);
    table.game.renderHighScores();
    EXPECT_EQ(table.app.highScoreEntries, 1) << "waits for the name";

    table.game.highScoreName = TString(u"Ottoline");
    table.game.highScoreNameEntered = true;
    table.game.renderHighScores();
    EXPECT_FALSE(table.game.highScoreEntryShown);
    EXPECT_TRUE(table.game.continuePromptShown);
    EXPECT_EQ(table.local()->getName().toUtf8(), "Ottoline");
    EXPECT_EQ(table.game.winnersEntry().getName().toUtf8(), "Ottoline");
    EXPECT_EQ(gConfig.getConfigValue(u"playername", TString()).toUtf8(), "Ottoline");
    EXPECT_TRUE(std::filesystem::exists(plat::dataWriteDirectory() + "/trelhigscores.dat"));

    table.game.renderHighScores();
    EXPECT_EQ(table.app.highScoreEntries, 1) << "once per game";
    gHighScoreStore = nullptr;
}

TEST_F(ClientResults, TheEntryDoesNotOpenOnlineOrBelowTheTable) {
    table.game.setWinner(100);
    messageView->entered = 1;
    messageView->rank = 10;
    table.game.renderHighScores();
    EXPECT_FALSE(table.game.highScoreEntryShown);
    messageView->rank = 0;
    table.session.sessionState = eSessionLoggedIn;
    table.game.renderHighScores();
    EXPECT_FALSE(table.game.highScoreEntryShown);
    table.session.sessionState = eSessionIdle;
    EXPECT_EQ(table.app.highScoreEntries, 0);
}

TEST_F(ClientResults, CountdownBannersBeepOnEachChangeAndGoSoundsOnce) {
    SoundRecorder sounds;
    table.game.setState(GameState::Countdown);
    table.game.setCountdownStart(100.0);
    std::vector<int32_t> stages;
    for (const double t : {100.5, 101.0, 101.5, 102.0, 102.5, 103.5, 104.0}) {
        gAppTime = t;
        table.game.renderCountdown();
        stages.push_back(table.game.countdownStage);
    }
    EXPECT_EQ(stages, (std::vector<int32_t>{-1, -1, 3, 3, 2, 1, 1}));
    EXPECT_EQ(countPlays(sounds, eSoundCountdownBeep), 3);

    table.game.setState(GameState::Playing);
    table.game.setPlayStart(104.0);
    gAppTime = 104.2;
    table.game.renderCountdown();
    table.game.renderCountdown();
    EXPECT_EQ(table.game.countdownStage, 4);
    EXPECT_EQ(countPlays(sounds, eSoundCountdownGo), 1);
    gAppTime = 105.0;
    table.game.renderCountdown();
    EXPECT_EQ(table.game.countdownStage, -1);
    EXPECT_EQ(countPlays(sounds, eSoundCountdownBeep), 3);
}

TEST_F(ClientResults, TheResultSoundTellsWhoWon) {
    SoundRecorder sounds;
    table.game.setWinner(101);
    table.game.announceResults();
    EXPECT_EQ(countPlays(sounds, eSoundYouLose), 1);
    table.game.setWinner(100);
    table.game.announceResults();
    EXPECT_EQ(countPlays(sounds, eSoundYouWin), 1);
}

TEST_F(ClientResults, EndReasonsOutsideTheKnownOnesSayUnknown) {
    messageView->endReason = 9;
    EXPECT_EQ(table.game.getEndReasonText().toUtf8(), "Unknown end game reason");
    EXPECT_EQ(table.game.getPlayerStateText(8).toUtf8(), "Player State Unknown");
}

}  // namespace
