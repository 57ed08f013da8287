/*
 * Builds deterministic sample wire records from small integer seeds: cards from a card id, stacks
 * from a stack id and a card count, settings and game states from a game type, and a game-over
 * message from a high-score entry count. Each builder reuses the smaller ones, so a game state
 * holds stacks that hold cards, and the game-over message takes its series results from a Klondike
 * game state. The same arguments always give the same record, so a test can compare a decoded
 * record with a freshly built one.
 */
#include "tests/support/WireSamples.h"

namespace wire {

// Every field is a function of cardId, so the cards within one stack differ. For cardId 27: rank 1
// + 27 % 13 = 2, suit 1 + 27 % 4 = 4, faceUp 1, playedToTableau 1 because 27 % 3 == 0, and
// playedToCommon 0.
CMNCardRecord sampleCard(int32_t cardId, int32_t stackId) {
    CMNCardRecord card;
    card.cardId = cardId;
    card.stackId = stackId;
    card.rank = 1 + cardId % 13;
    card.suit = 1 + cardId % 4;
    card.faceUp = static_cast<uint8_t>(cardId % 2);
    card.uncovered = 1;
    card.playedToTableau = static_cast<uint8_t>(cardId % 3 == 0);
    card.playedToCommon = static_cast<uint8_t>(cardId % 5 == 0);
    return card;
}

// Card ids are stackId * 100 + i. Stack 11 with two cards holds cards 1100 and 1101, names base
// card 1199 and gets secondsSinceChange 12.25. A count of zero gives an empty stack whose other
// fields are still set.
CMNStackRecord sampleStack(int32_t stackId, int cards) {
    CMNStackRecord stack;
    stack.stackId = stackId;
    stack.kingsOnly = 0;
    stack.secondFlag = 7;
    for (int i = 0; i < cards; ++i) {
        stack.cards.push_back(sampleCard(stackId * 100 + i, stackId));
    }
    stack.secondsSinceChange = 1.25 + stackId;
    stack.lastPlayerId = 3;
    stack.baseCardId = stackId * 100 + 99;
    return stack;
}

// Pile flags and counts follow from gameType. The tests against GameType::Thirteen depend on the
// enumerators' order: every type declared up to Thirteen gets tableaus and four common stacks per
// player. Klondike gets seven tableaus and three cards per stock click, Freecell eight tableaus
// and four free cells, and every other type four tableaus.
CMNGameSettings sampleSettings(GameType gameType) {
    CMNGameSettings s;
    s.gameType = gameType;
    s.requestedGameType = GameType::Random;
    s.difficulty = eDifficultyHard;
    s.reservedA = 0xA1;
    s.numPlayers = 2;
    s.numOpponents = 1;
    s.hasWaste = gameType == GameType::Klondike || gameType == GameType::Thirteen;
    s.hasStock = gameType != GameType::Freecell && gameType != GameType::Spider;
    s.hasTableaus = gameType <= GameType::Thirteen;
    s.hasFreeCells = gameType == GameType::Freecell;
    s.hasThirteenPile = gameType == GameType::Thirteen;
    s.hasGolfWaste = gameType == GameType::Golf || gameType == GameType::SpeedFrog;
    s.hasGolfTableaus = gameType == GameType::Golf;
    s.hasSpeedFrogTableaus = gameType == GameType::SpeedFrog;
    s.hasSpeedFrogCommon = gameType == GameType::SpeedFrog;
    s.reservedB = 0xB2;
    s.numCommonStacksPerPlayer = gameType <= GameType::Thirteen ? 4 : 0;
    s.numTableaus = gameType == GameType::Klondike ? 7 : gameType == GameType::Freecell ? 8 : 4;
    s.numFreeCells = gameType == GameType::Freecell ? 4 : 0;
    s.numGolfTableaus = gameType == GameType::Golf ? 7 : 0;
    s.numCardsPerStockClick = gameType == GameType::Klondike ? 3 : 1;
    s.duration = eDurationFirstToTwo;
    s.numSpeedFrogCommonStacks = gameType == GameType::SpeedFrog ? 4 : 0;
    s.numSpeedFrogTableaus = gameType == GameType::SpeedFrog ? 7 : 0;
    s.speedFrogIdleTime = gameType == GameType::SpeedFrog ? 10.0 : 0.0;
    return s;
}

// Both players get the same pile layout from base ids 10 and 20. Player 0's piles are stacks 11 to
// 17 and player 1's are 21 to 27, and lastDestinationId names the first tableau.
CMNGameStateRecord sampleGameState(GameType gameType) {
    CMNGameStateRecord state;
    state.gameId = 42;
    state.gameState = 5;
    state.countdownLeft = 0.5;
    state.shotClockLeft = 17.75;
    state.stallCount = 2;
    state.settings = sampleSettings(gameType);
    for (int p = 0; p < 2; ++p) {
        CMNPlayerRecord player;
        const int32_t base = 10 * (p + 1);
        // The second name carries a non-ASCII letter, so the text encoding takes part in the round
        // trip.
        player.name = p == 0 ? TString(u"Ann") : TString(u"Bö");
        player.playerId = 100 + p;
        player.points = 250 * (p + 1);
        player.progress = 12 + p;
        player.playerState = 1;
        player.computer = static_cast<uint8_t>(p);
        player.deck = sampleStack(base + 1, 2);
        player.stock = sampleStack(base + 2, 3);
        player.waste = sampleStack(base + 3, 1);
        player.thirteenPile = sampleStack(base + 4, 0);
        player.tableaus.push_back(sampleStack(base + 5, 4));
        player.tableaus.push_back(sampleStack(base + 6, 0));
        player.freeCells.push_back(sampleStack(base + 7, 1));
        player.character = 1 + p;
        player.seat = static_cast<uint8_t>(p);
        player.moveStreak = 3;
        player.lastDestinationId = base + 5;
        state.players.push_back(std::move(player));
    }
    state.commonStacks.push_back(sampleStack(50, 2));
    state.commonStacks.push_back(sampleStack(51, 0));
    state.speedFrogCommonStacks.push_back(sampleStack(60, 1));
    state.speedFrogDeck = sampleStack(70, 5);
    // Common and Speed Frog parts are built for every type and then dropped where the type has
    // none. The Speed Frog deck is reset to a default stack, not left with its five cards.
    if (gameType != GameType::Klondike && gameType != GameType::Freecell &&
        gameType != GameType::Thirteen) {
        state.commonStacks.clear();
    }
    if (gameType != GameType::SpeedFrog) {
        state.speedFrogCommonStacks.clear();
        state.speedFrogDeck = CMNStackRecord();
    }
    CMNGameResults& results = state.results;
    results.seatPoints[0] = {300, 120};
    results.seatPoints[1] = {150, 400};
    results.seatPlayerIds = {100, 101};
    results.seatNames = {TString(u"Ann"), TString(u"Bö")};
    results.seatWins = {1, 1};
    results.seatCharacters = {1, 2};
    results.gamesPlayed = 2;
    results.numPlayers = 2;
    results.duration = eDurationFirstToTwo;
    return state;
}

// The entries argument sets both numEntries and how many table slots are filled. Names alternate
// between Even and Odd, playerIndex cycles from 0 to 3 and endReason from 1 to 5.
CMNGameOverMessage sampleGameOver(int entries) {
    CMNGameOverMessage over;
    over.requestNumber = 9;
    over.seriesResults = sampleGameState(GameType::Klondike).results;
    over.endReason = 1;
    for (int i = 0; i < 2; ++i) {
        CMNPlayerResult result;
        result.playerId = 100 + i;
        result.points = 900 - 300 * i;
        result.progress = 20 + i;
        result.pairs = {{i, 2 * i}, {7, 8}};
        over.addResult(std::move(result));
    }
    over.commonStackBonus = 75;
    over.highScoreTable.key.gameType = static_cast<int32_t>(GameType::Freecell);
    over.highScoreTable.key.difficulty = eDifficultyNormal;
    over.highScoreTable.key.numPlayers = 2;
    over.highScoreTable.numEntries = static_cast<uint8_t>(entries);
    for (int i = 0; i < entries; ++i) {
        CMNHighScoreEntry& entry = over.highScoreTable.entries[i];
        entry.id = 500 + i;
        entry.setName(i % 2 == 0 ? u"Even" : u"Odd");
        entry.points = 1000 - i;
        entry.elapsedSeconds = 60 + i;
        entry.reserved = 0;
        entry.playerIndex = static_cast<uint8_t>(i % 4);
        entry.endReason = 1 + i % 5;
    }
    over.highScoreTable.fileOffset = 1234;
    over.entered = 1;
    over.rank = 3;
    return over;
}

}  // namespace wire
