// The deal: difficulty, building and dealing the decks, the stock, and the
// start of a series.
#include "rules/CMNGameInstance.h"

#include <algorithm>

#include "core/AppClock.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNPlayer.h"

// Sets stackLockTime and, for games with free cells, numFreeCells from tables indexed by
// difficulty minus eDifficultyEasy. A difficulty outside Easy..Hard returns early and leaves both
// values as they were. On Hard, games whose rules set lockTimeHalvedOnHard halve the looked-up
// time again, so a 0.5 s entry becomes 0.25 s.
void CMNGameInstance::applyDifficulty() {
    static constexpr double kLockTimes[3] = {2.0, 1.0, 0.5};
    static constexpr int32_t kFreeCells[3] = {6, 5, 4};
    if (settings.difficulty < eDifficultyEasy || settings.difficulty > eDifficultyHard) {
        return;
    }
    const size_t level = static_cast<size_t>(settings.difficulty - eDifficultyEasy);
    stackLockTime = kLockTimes[level];
    if (settings.hasFreeCells) {
        settings.numFreeCells = kFreeCells[level];
    }
    if (settings.difficulty == eDifficultyHard &&
        gameRulesFor(settings.gameType).lockTimeHalvedOnHard) {
        stackLockTime *= 0.5;
    }
}

// A stack is settled when strictly more than stackLockTime seconds have passed since its last
// change; a null stack always counts as settled, so either side can be omitted. Example: lock time
// 1.0, stack changed at 10.0, now 10.5: 0.5 is not above 1.0, so the pair is still locked.
bool CMNGameInstance::areStacksUnlocked(const CMNCardStack* source,
                                        const CMNCardStack* dest) const {
    const double now = gAppTime.load();
    auto settled = [&](const CMNCardStack* stack) {
        return stack == nullptr || now - stack->getChangeTime() > stackLockTime;
    };
    return settled(source) && settled(dest);
}

void CMNGameInstance::dealCards(CMNPlayer* player) {
    if (player == nullptr || player->getDeck() == nullptr) {
        return;
    }
    CMNCardStack* deck = player->getDeck();
    const CMNGameRules& rules = gameRulesFor(settings.gameType);
    // The suit count is carried for the Spider deal; decks always hold four suits.
    static constexpr int32_t kSpiderSuitCounts[3] = {1, 2, 4};
    // The clamp keeps the index within 0..2 for any difficulty value: 0 maps to index 0 and 5 maps
    // to index 2. The Spider suit count is used only when the rules ask for more than one deck;
    // single-deck games pass 4.
    const int32_t level = std::clamp(settings.difficulty, 1, 3) - 1;
    deck->buildDeck(rules.decks, rules.decks > 1 ? kSpiderSuitCounts[level] : 4);
    deck->shuffle();

    // The whole shuffled deck goes into the stock if there is one, otherwise into the Spider
    // stock. Stock-based deals then draw from that pile. dealFreecell draws from the deck itself,
    // because no stock took its cards.
    if (settings.hasStock && player->getStock() != nullptr) {
        player->getStock()->appendStack(*deck);
    } else if (settings.hasSpiderStock && player->getSpiderStock() != nullptr) {
        player->getSpiderStock()->appendStack(*deck);
    }

    switch (rules.deal) {
        case DealRule::Klondike:
            dealKlondike(player);
            break;
        case DealRule::Freecell:
            dealFreecell(player);
            break;
        case DealRule::Thirteen:
            dealThirteen(player);
            break;
        case DealRule::TableausThenWaste: {
            // Cards are dealt face up from the stock. Then one more card is turned onto the waste
            // to start it. If the stock has already run out, the waste stays empty.
            const int32_t perTableau = settings.difficulty == eDifficultyHard
                                           ? rules.cardsPerTableauHard
                                           : rules.cardsPerTableau;
            dealOntoTableaus(player, player->getStock(), perTableau, true);
            if (player->getStock() != nullptr && player->getWaste() != nullptr) {
                if (CMNCard* card = player->getStock()->removeTopCard()) {
                    card->setFaceUp(true);
                    player->getWaste()->addCard(card);
                }
            }
            break;
        }
        case DealRule::Spider:
            dealSpider(player);
            break;
        case DealRule::None:
            break;
    }
}

// Tableau t gets t + 1 cards, and only the last one is face up, giving a staircase. With 7
// tableaus that is 1 + 2 + … + 7 = 28 cards. An empty stock stops the whole deal, leaving the
// later tableaus short.
void CMNGameInstance::dealKlondike(CMNPlayer* player) {
    CMNCardStack* stock = player->getStock();
    if (stock == nullptr) {
        return;
    }
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        CMNCardStack* tableau = player->getTableau(t);
        for (int32_t n = 0; n <= t; ++n) {
            CMNCard* card = stock->removeTopCard();
            if (card == nullptr) {
                return;
            }
            card->setFaceUp(n == t);
            tableau->addCard(card);
        }
    }
}

// Deals every card left in the deck face up, round robin from tableau 0. For example, 52 cards
// over 8 tableaus give the first four 7 cards each and the last four 6. The zero-tableau guard
// prevents a modulo by zero.
void CMNGameInstance::dealFreecell(CMNPlayer* player) {
    CMNCardStack* deck = player->getDeck();
    const int32_t numTableaus = player->getNumTableaus();
    if (numTableaus == 0) {
        return;
    }
    for (int32_t t = 0; !deck->isEmpty(); t = (t + 1) % numTableaus) {
        CMNCard* card = deck->removeTopCard();
        card->setFaceUp(true);
        player->getTableau(t)->addCard(card);
    }
}

// Puts up to 13 face-up cards from the stock onto the thirteen pile, stopping early if the stock
// empties.
void CMNGameInstance::dealThirteen(CMNPlayer* player) {
    CMNCardStack* stock = player->getStock();
    CMNCardStack* middle = player->getThirteenPile();
    if (stock == nullptr || middle == nullptr) {
        return;
    }
    for (int32_t n = 0; n < 13; ++n) {
        CMNCard* card = stock->removeTopCard();
        if (card == nullptr) {
            return;
        }
        card->setFaceUp(true);
        middle->addCard(card);
    }
}

// Deals perTableau cards to each tableau in order, all with the same face. A perTableau of zero or
// less deals nothing. An empty source ends the deal at once.
void CMNGameInstance::dealOntoTableaus(CMNPlayer* player, CMNCardStack* source, int32_t perTableau,
                                       bool faceUp) {
    if (source == nullptr) {
        return;
    }
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        CMNCardStack* tableau = player->getTableau(t);
        for (int32_t n = 0; n < perTableau; ++n) {
            CMNCard* card = source->removeTopCard();
            if (card == nullptr) {
                return;
            }
            card->setFaceUp(faceUp);
            tableau->addCard(card);
        }
    }
}

// Deals five face-down cards to every tableau, then one extra to tableaus 3 through 6 where they
// exist. The tops are turned only at the end, so the extra card, not the fifth, is the one shown.
// With 10 tableaus that is 50 + 4 = 54 cards.
void CMNGameInstance::dealSpider(CMNPlayer* player) {
    CMNCardStack* stock = player->getSpiderStock();
    if (stock == nullptr) {
        return;
    }
    dealOntoTableaus(player, stock, 5, false);
    for (int32_t t = 3; t <= 6 && t < player->getNumTableaus(); ++t) {
        if (CMNCard* card = stock->removeTopCard()) {
            card->setFaceUp(false);
            player->getTableau(t)->addCard(card);
        }
    }
    for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
        player->getTableau(t)->setTopCardFaceUp(true);
    }
}

void CMNGameInstance::dealFromStock(CMNPlayer* player, bool immediate) {
    if (player == nullptr) {
        return;
    }
    CMNCardStack* stock = player->getStock();
    CMNCardStack* waste = player->getWaste();
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    const CMNMoveRequest dealToWaste{
        .player = player, .source = stock, .dest = waste, .turnOver = true, .immediate = immediate};
    // Under DealOneNoRecycle the stock deals one card per click and an empty stock does nothing.
    // The waste is never sent back.
    if (gameRulesFor(settings.gameType).stock == StockRule::DealOneNoRecycle) {
        if (!stock->isEmpty()) {
            moveCards(dealToWaste, 1);
        }
        return;
    }
    if (!stock->isEmpty()) {
        // The card count is capped by what remains: 3 cards per click with 2 left moves 2. Once
        // the stock is empty, the next click moves the whole waste back in one move, with turnOver
        // set.
        moveCards(dealToWaste, std::min(settings.numCardsPerStockClick, stock->getNumCards()));
    } else if (!waste->isEmpty()) {
        CMNMoveRequest recycle = dealToWaste;
        recycle.source = waste;
        recycle.dest = stock;
        moveCards(recycle, waste->getNumCards());
    }
}

void CMNGameInstance::clickStock(CMNPlayer* player) {
    dealFromStock(player, false);
}

// Deals one card onto each tableau in order, with turnOver set, until the tableaus or the Spider
// stock run out. Each card is a separate move, so each is scored and timed on its own.
void CMNGameInstance::dealSpiderRow(CMNPlayer* player, bool immediate) {
    if (player == nullptr || player->getSpiderStock() == nullptr) {
        return;
    }
    CMNCardStack* stock = player->getSpiderStock();
    if (stock->isEmpty()) {
        return;
    }
    for (int32_t t = 0; t < player->getNumTableaus() && !stock->isEmpty(); ++t) {
        moveCards(CMNMoveRequest{.player = player,
                                 .source = stock,
                                 .dest = player->getTableau(t),
                                 .turnOver = true,
                                 .immediate = immediate},
                  1);
    }
}

// Clears the series results and gives each player a seat, in the order of players, with zero wins.
// The reserve only sets capacity; more than four players still get seats. duration is only read.
void CMNGameInstance::startSeries(int32_t& duration, int32_t numPlayers) {
    seriesResults.clear();
    seriesResults.seatNames.reserve(4);
    seriesResults.seatPlayerIds.reserve(4);
    seriesResults.seatCharacters.reserve(4);
    seriesResults.seatWins.reserve(4);
    for (const auto& player : players) {
        seriesResults.seatNames.push_back(player->getName());
        seriesResults.seatPlayerIds.push_back(player->getID());
        seriesResults.seatCharacters.push_back(player->getCharacter());
        seriesResults.seatWins.push_back(0);
    }
    seriesResults.duration = duration;
    seriesResults.numPlayers = numPlayers;
}
