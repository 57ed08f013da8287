#include <gtest/gtest.h>

#include "client/CLIPlayer.h"
#include "engine/scene/CLIStack.h"
#include "tests/support/ClientGameFixture.h"

namespace {

class ClientGameSetup : public ClientGameFixture {};

TEST_F(ClientGameSetup, BuildsAKlondikeTableForTwo) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    EXPECT_EQ(game->getNumPlayers(), 2);
    for (CLIStack* pile : allPiles()) {
        EXPECT_TRUE(game->isInScene(pile));
    }
}

}  // namespace
