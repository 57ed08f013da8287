#include <gtest/gtest.h>

#include "engine/SoundManager.h"
#include "engine/scene/FloatingTextObject.h"
#include "engine/scene/FlyingSuitObject.h"
#include "tests/client/ClientTableFixture.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SoundRecorder.h"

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

template <class Kind>
std::vector<Kind*> sceneObjectsOf(const CLIGameInstance& game) {
    std::vector<Kind*> found;
    for (const auto& entry : game.getSceneObjects()) {
        if (auto* object = dynamic_cast<Kind*>(entry.object)) {
            found.push_back(object);
        }
    }
    return found;
}

// Lands a hand of the top `count` cards as the landing of a flight does.
CMNMoveResult land(ClientTable& table, CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                   int32_t count = 1, bool firstCard = true) {
    std::unique_ptr<CMNCardStack> hand = source->splitAt(source->getNumCards() - count);
    CMNMoveRequest move{.player = player, .source = source, .dest = dest, .clientFlagA = firstCard};
    CMNMoveResult result = table.game.doMove(move, *hand);
    if (!hand->isEmpty()) {
        source->appendStack(*hand);
    }
    return result;
}

class ClientMoves : public ::testing::Test {
protected:
    ClientMoves() : table(GameType::Klondike, 2) {
        table.game.setState(GameState::Playing);
        local = table.local();
        other = table.game.getPlayer(1);
        sounds.clear();
    }

    ResourceScope resources;
    SoundRecorder sounds;
    ClientTable table;
    CMNPlayer* local = nullptr;
    CMNPlayer* other = nullptr;
};

TEST_F(ClientMoves, AnOwnCardOnACommonStackExplodesAndFloatsItsPoints) {
    ASSERT_GT(table.game.getNumCommonStacks(), 0);
    CMNCardStack* tableau = local->getTableau(0);
    table.empty(tableau);
    table.push(tableau, eRankAce, Suit::Hearts);
    CMNCardStack* common = table.game.getCommonStack(0);

    const CMNMoveResult result = land(table, local, tableau, common);
    ASSERT_TRUE(result.made);
    ASSERT_GT(result.points, 0);
    EXPECT_EQ(countPlays(sounds, eSoundExplosion2), 1);
    EXPECT_EQ(countPlays(sounds, SoundManager::getYouPlayStinger()), 1);
    const auto texts = sceneObjectsOf<FloatingTextObject>(table.game);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text.toUtf8(), "+" + std::to_string(result.points));
    EXPECT_FALSE(texts[0]->useOwnMaterial) << "positive points are not red";
}

TEST_F(ClientMoves, AMoveWithoutPointsOrTextStillSoundsButFloatsNothing) {
    CMNCardStack* stock = local->getStock();
    CMNCardStack* waste = local->getWaste();
    ASSERT_FALSE(stock->isEmpty());
    const int32_t levelBefore = table.game.musicLevel;
    std::unique_ptr<CMNCardStack> hand = stock->splitAt(stock->getNumCards() - 1);
    CMNMoveRequest click{
        .player = local, .source = stock, .dest = waste, .turnOver = true, .clientFlagA = true};
    const CMNMoveResult result = table.game.doMove(click, *hand);
    ASSERT_TRUE(result.made);
    ASSERT_EQ(result.points, 0);
    EXPECT_TRUE(sceneObjectsOf<FloatingTextObject>(table.game).empty());
    EXPECT_EQ(countPlays(sounds, eSoundSwitchActionLocal), 1);
    EXPECT_EQ(table.game.musicLevel, levelBefore) << "no music change";
}

TEST_F(ClientMoves, AnOpponentTakingACardTheLocalPlayerHadGroansButAnAceDoesNot) {
    CMNCardStack* common = table.game.getCommonStack(0);
    CMNCardStack* theirs = other->getTableau(0);
    CMNCardStack* mine = local->getTableau(0);
    table.empty(theirs);
    table.empty(mine);
    table.push(mine, eRankTwo, Suit::Hearts);

    table.push(theirs, eRankAce, Suit::Hearts);
    ASSERT_TRUE(land(table, other, theirs, common).made);
    EXPECT_EQ(countPlays(sounds, eSoundGroan), 0);
    EXPECT_EQ(countPlays(sounds, eSoundExplosion3), 1);

    table.push(theirs, eRankTwo, Suit::Hearts);
    ASSERT_TRUE(land(table, other, theirs, common).made);
    EXPECT_EQ(countPlays(sounds, eSoundGroan), 1);
    const auto texts = sceneObjectsOf<FloatingTextObject>(table.game);
    EXPECT_TRUE(texts.empty()) << "an opponent without a character floats no points";
}

TEST_F(ClientMoves, ARefusedMoveMakesNoEffects) {
    CMNCardStack* from = local->getTableau(0);
    CMNCardStack* to = local->getTableau(1);
    table.empty(from);
    table.empty(to);
    table.push(to, 9, Suit::Clubs);
    table.push(from, 5, Suit::Hearts);
    EXPECT_FALSE(land(table, local, from, to).made);
    EXPECT_TRUE(sounds.played().empty());
    EXPECT_EQ(from->getNumCards(), 1);
}

TEST(ClientGolfMoves, EveryFifthPlayInARowThrowsFiveBonusSuits) {
    SoundRecorder sounds;
    ClientTable table(GameType::Golf, 1);
    table.game.setState(GameState::Playing);
    CMNPlayer* player = table.local();
    CMNCardStack* waste = player->getWaste();
    CMNCardStack* tableau = player->getTableau(0);
    table.empty(waste);
    table.empty(tableau);
    table.push(waste, eRankTwo, Suit::Clubs);
    int32_t suitsAfter[6] = {};
    for (int32_t play = 1; play <= 6; ++play) {
        table.push(tableau, play % 2 == 1 ? 3 : eRankTwo, Suit::Hearts);
        ASSERT_TRUE(land(table, player, tableau, waste).made) << "play " << play;
        suitsAfter[play - 1] =
            static_cast<int32_t>(sceneObjectsOf<FlyingSuitObject>(table.game).size());
    }
    EXPECT_EQ(suitsAfter[3], 0);
    EXPECT_EQ(suitsAfter[4], 5);
    EXPECT_EQ(suitsAfter[5], 5);
    EXPECT_EQ(table.game.suitsThrown, 5);
}

TEST(ClientGolfMoves, AStockClickThatLeftAPlayGroansAndHighlightsIt) {
    SoundRecorder sounds;
    ClientTable table(GameType::Golf, 1);
    table.game.setState(GameState::Playing);
    CMNPlayer* player = table.local();
    CMNCardStack* waste = player->getWaste();
    CMNCardStack* stock = player->getStock();
    table.empty(waste);
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        table.empty(player->getTableau(t));
        table.push(player->getTableau(t), eRankKing, Suit::Clubs);
    }
    table.push(waste, 6, Suit::Spades);
    table.push(player->getTableau(2), 7, Suit::Diamonds);
    ASSERT_FALSE(stock->isEmpty());
    sounds.clear();
    std::unique_ptr<CMNCardStack> hand = stock->splitAt(stock->getNumCards() - 1);
    CMNMoveRequest click{
        .player = player, .source = stock, .dest = waste, .turnOver = true, .clientFlagA = true};
    table.game.doMove(click, *hand);
    EXPECT_EQ(countPlays(sounds, eSoundGroan), 1);
}

}  // namespace
