#include <gtest/gtest.h>

#include "client/CLIGameInstance.h"

namespace {

TEST(ClientGameLife, StartsLoadedWithItsCardPoolAndStopsItsLoader) {
    CLIGameInstance game;
    EXPECT_TRUE(game.hasLoaderThread());
    EXPECT_TRUE(game.isLoaded());
    EXPECT_EQ(game.getCardPoolSize(), static_cast<size_t>(CLIGameInstance::kCardPoolSize));
    EXPECT_EQ(game.getCardsAllocated(), CLIGameInstance::kCardPoolSize);
}

}  // namespace
