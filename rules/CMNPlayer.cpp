/*
 * Manages one player's own piles and its computer play. createStacks builds the piles from the
 * game's settings and the rules of its type, and destroyStacks hands every pile back to the game
 * after clearing its owner and any held move. Lookups, card searches, out checks and scoring
 * helpers walk the same single piles (deck, stock, Spider stock, waste, middle pile) and the
 * tableau and free-cell lists. getRecord and setRecord copy the player and those piles out to a
 * record and back; setRecord first destroys the current piles and then rebuilds only those whose
 * record carries a stack id. Most differences between game types come from rules(), which is
 * looked up from the game's type on every call.
 */
#include "rules/CMNPlayer.h"

#include <algorithm>
#include <utility>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "net/CMNPlayerRecord.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNMovePlanner.h"

namespace {

// A missing pile counts as empty, so games without a stock or waste pass these checks.
bool hasCards(const std::unique_ptr<CMNCardStack>& stack) {
    return stack != nullptr && !stack->isEmpty();
}

// A missing pile holds 0 cards.
int32_t countCards(const std::unique_ptr<CMNCardStack>& stack) {
    return stack != nullptr ? stack->getNumCards() : 0;
}

// Each entry is expected to be non-null, since createStacks and setRecord only push piles that
// were actually built.
int32_t countCards(const std::vector<std::unique_ptr<CMNCardStack>>& list) {
    int32_t total = 0;
    for (const auto& stack : list) {
        total += stack->getNumCards();
    }
    return total;
}

// rand() scaled to 0..1 through the single-precision factor, kept as a float:
// with the largest draw it reaches 1.0 exactly, which the callers rely on.
float nextUnitFloat() {
    static constexpr float kFactor = 1.0f / 32767.0f;
    return static_cast<float>(plat::randomNext()) * kFactor;
}

}  // namespace

CMNPlayer::CMNPlayer(CMNGameInstance* owner) : game(owner) {}

// The qualified call runs this class's version. From a destructor a derived override could not be
// reached anyway, because that part of the object is already gone.
CMNPlayer::~CMNPlayer() {
    CMNPlayer::destroyStacks();
}

void CMNPlayer::update(double) {
    // Only a flag of exactly 1 thinks, matching isComputer.
    if (computer == 1) {
        think();
    }
}

GameType CMNPlayer::gameType() const {
    // Without a game the type is -1, and rules() passes that value to gameRulesFor.
    return game != nullptr ? game->getSettingsRef().gameType : static_cast<GameType>(-1);
}

const CMNGameRules& CMNPlayer::rules() const {
    return gameRulesFor(gameType());
}

// Needs a game; createStacks checks for one before calling. A null from createStack is returned as
// is, and the pile loops below stop at it.
std::unique_ptr<CMNCardStack> CMNPlayer::makeStack(PileKind kind, uint8_t index) {
    std::unique_ptr<CMNCardStack> stack = game->createStack();
    if (stack != nullptr) {
        stack->setKind(kind);
        stack->setIndex(index);
        stack->setOwner(this);
    }
    return stack;
}

void CMNPlayer::createStacks() {
    // Points reset and the old piles go back to the game before anything is built, so calling this
    // again replaces the previous deal's piles.
    points = 0;
    destroyStacks();
    if (game == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"CMNPlayer::createStacks--> player [%d] has no game", id);
        return;
    }
    const CMNGameSettings& s = game->getSettingsRef();
    deck = makeStack(PileKind::Deck, 0);
    if (s.hasStock) {
        stock = makeStack(PileKind::Stock, 0);
    }
    if (s.hasSpiderStock) {
        spiderStock = makeStack(PileKind::SpiderStock, 0);
    }
    if (s.hasWaste) {
        waste = makeStack(PileKind::Waste, 0);
    }
    if (s.hasThirteenPile) {
        thirteenPile = makeStack(PileKind::Thirteen, 0);
    }
    // This is made after the plain waste, so with both flags set the golf waste is the one kept in
    // the waste slot.
    if (s.hasGolfWaste) {
        waste = makeStack(PileKind::GolfWaste, 0);
    }

    // The first tableau flag that is set decides the count; with none set, no tableau is made.
    int32_t numTableaus = 0;
    if (s.hasTableaus) {
        numTableaus = s.numTableaus;
    } else if (s.hasGolfTableaus) {
        numTableaus = s.numGolfTableaus;
    } else if (s.hasSpeedFrogTableaus) {
        numTableaus = s.numSpeedFrogTableaus;
    } else if (s.hasSpiderTableaus) {
        numTableaus = s.numSpiderTableaus;
    }
    // Every tableau takes the rules' kind for this game type, whichever flag supplied the count.
    const PileKind kind = rules().tableauKind;
    for (int32_t i = 0; i < numTableaus; ++i) {
        std::unique_ptr<CMNCardStack> tableau = makeStack(kind, static_cast<uint8_t>(i));
        // A failed create ends the loop, leaving fewer tableaus than the settings ask for; later
        // indices are never made.
        if (tableau == nullptr) {
            break;
        }
        tableau->setKingsOnly(rules().kingsOnlyOnEmptyTableau);
        // Speed Frog and Spider tableaus also get the stack's second flag.
        if (kind == PileKind::SpeedFrogTableau || kind == PileKind::SpiderTableau) {
            tableau->setSecondFlag(true);
        }
        tableaus.push_back(std::move(tableau));
    }
    if (s.hasFreeCells) {
        for (int32_t i = 0; i < s.numFreeCells; ++i) {
            std::unique_ptr<CMNCardStack> cell =
                makeStack(PileKind::FreeCell, static_cast<uint8_t>(i));
            if (cell == nullptr) {
                break;
            }
            freeCells.push_back(std::move(cell));
        }
    }
}

void CMNPlayer::destroyStacks() {
    // A held-back move names piles that are about to go.
    heldSourceId = -1;
    heldDestId = -1;
    heldCount = 0;
    // Single piles are handed back to the game one at a time; without a game they are simply
    // released here.
    for (std::unique_ptr<CMNCardStack>* pile :
         {&deck, &waste, &stock, &thirteenPile, &spiderStock}) {
        if (*pile == nullptr) {
            continue;
        }
        // The client may keep a destroyed pile a little longer (to fade it):
        // it must not point back at a player that may be gone by then.
        (*pile)->setOwner(nullptr);
        if (game != nullptr) {
            game->destroyStack(std::move(*pile));
        }
        // Makes sure the member ends up null whether or not the game took the pile.
        pile->reset();
    }
    destroyFreeCells();
    destroyTableaux();
}

void CMNPlayer::destroyTableaux() {
    // Piles are taken from the front, so they reach the game in list order and the vector is empty
    // when the loop ends.
    while (!tableaus.empty()) {
        std::unique_ptr<CMNCardStack> stack = std::move(tableaus.front());
        tableaus.erase(tableaus.begin());
        stack->setOwner(nullptr);
        if (game != nullptr) {
            game->destroyStack(std::move(stack));
        }
    }
}

void CMNPlayer::destroyFreeCells() {
    // Same pattern as destroyTableaux, applied to the free cells.
    while (!freeCells.empty()) {
        std::unique_ptr<CMNCardStack> stack = std::move(freeCells.front());
        freeCells.erase(freeCells.begin());
        stack->setOwner(nullptr);
        if (game != nullptr) {
            game->destroyStack(std::move(stack));
        }
    }
}

CMNCardStack* CMNPlayer::getTableau(int32_t index) const {
    // Checked against the current list size, so -1 and any index past the end give null.
    if (index < 0 || index >= getNumTableaus()) {
        return nullptr;
    }
    return tableaus[static_cast<size_t>(index)].get();
}

CMNCardStack* CMNPlayer::getFreeCell(int32_t index) const {
    if (index < 0 || index >= getNumFreeCells()) {
        return nullptr;
    }
    return freeCells[static_cast<size_t>(index)].get();
}

void CMNPlayer::setProgress(uint32_t value, bool) {
    // A value of 50, for example, is stored as 45.
    progress = std::min(value, kMaxProgress);
}

void CMNPlayer::setNextThinkDelay(double seconds) {
    // Stores an absolute time; think runs only once the app clock is strictly past it.
    nextThinkTime = gAppTime.load() + seconds;
}

bool CMNPlayer::highlightMatchingTopCard(const CMNCard* card) {
    if (card == nullptr) {
        return false;
    }
    // Piles are searched in the order tableaus, waste, free cells, middle pile, but only those the
    // rules' bit mask includes.
    const uint8_t searched = rules().highlightPiles;
    std::vector<CMNCardStack*> piles;
    if ((searched & kHighlightTableaus) != 0) {
        for (const auto& tableau : tableaus) {
            piles.push_back(tableau.get());
        }
    }
    if ((searched & kHighlightWaste) != 0) {
        piles.push_back(waste.get());
    }
    if ((searched & kHighlightFreeCells) != 0) {
        for (const auto& cell : freeCells) {
            piles.push_back(cell.get());
        }
    }
    if ((searched & kHighlightThirteen) != 0) {
        piles.push_back(thirteenPile.get());
    }
    // Missing single piles enter the list as null and are skipped. Only the first matching top
    // card is highlighted.
    for (CMNCardStack* pile : piles) {
        CMNCard* top = pile != nullptr ? pile->getTopCard() : nullptr;
        if (top != nullptr && top->getRank() == card->getRank() &&
            top->getSuit() == card->getSuit()) {
            top->highlight();
            return true;
        }
    }
    return false;
}

bool CMNPlayer::hasGoneOut() {
    // In progress-based games, going out means reaching the end of the path or having every
    // tableau empty; an empty tableau list also counts.
    if (rules().goneOutByProgress) {
        if (progress >= kMaxProgress) {
            return true;
        }
        return std::none_of(tableaus.begin(), tableaus.end(),
                            [](const auto& t) { return !t->isEmpty(); });
    }
    // A player with a middle pile is out exactly when that pile is empty, whatever the other piles
    // hold.
    if (thirteenPile != nullptr) {
        return thirteenPile->isEmpty();
    }
    // Otherwise the stocks, the waste, every free cell and every tableau must be empty; the deck
    // is not checked.
    if (hasCards(stock) || hasCards(spiderStock) || hasCards(waste)) {
        return false;
    }
    for (const auto* list : {&freeCells, &tableaus}) {
        for (const auto& stack : *list) {
            if (!stack->isEmpty()) {
                return false;
            }
        }
    }
    return true;
}

int32_t CMNPlayer::speedFrogFactor(CMNCardStack* source, CMNCardStack* dest) {
    int32_t factor = 1;
    // The streak bonus applies only to a move from a Speed Frog tableau onto the pile this player
    // last played to, and only while that pile's last player is still this one. Example: a streak
    // of 2 gives a factor of 3.
    if (source != nullptr && source->getKind() == PileKind::SpeedFrogTableau &&
        dest == getLastDestStack() && dest->getLastPlayer() == this) {
        factor = streak + 1;
    }
    // The cap comes from the rules, with a separate cap for hard difficulty. The result never
    // exceeds it; for example, factor 3 with cap 2 returns 2.
    const int32_t cap = game->getSettingsRef().difficulty == eDifficultyHard ? rules().factorCapHard
                                                                             : rules().factorCap;
    return std::min(factor, cap);
}

bool CMNPlayer::isGoingOutMove(CMNCardStack* source, CMNCardStack* dest) {
    if (dest == nullptr) {
        return false;
    }
    switch (rules().goingOut) {
        case GoingOutRule::OntoCommon:
            // These three rules all require hasGoneOut first and differ only in which destinations
            // qualify.
            return hasGoneOut() && dest->getKind() == PileKind::Common;
        case GoingOutRule::OffTheMiddle:
            return hasGoneOut() && dest->getKind() != PileKind::Thirteen;
        case GoingOutRule::Any:
            return hasGoneOut();
        case GoingOutRule::SpeedFrog:
            // Once the player has gone out, only a play onto a Speed Frog common pile finishes.
            if (hasGoneOut()) {
                return dest->getKind() == PileKind::SpeedFrogCommon;
            }
            if (dest->getKind() != PileKind::SpeedFrogCommon) {
                return false;
            }
            // Otherwise the move goes out when its factor carries progress to the end: progress 43
            // with factor 2 reaches 45 and returns true.
            return progress + static_cast<uint32_t>(speedFrogFactor(source, dest)) >= kMaxProgress;
        default:
            return false;
    }
}

CMNCardStack* CMNPlayer::findStack(int32_t stackId) const {
    // Single piles are checked first, then tableaus and free cells; the first pile with the id
    // wins.
    for (const auto* single : {&deck, &stock, &spiderStock, &waste, &thirteenPile}) {
        if (*single != nullptr && (*single)->getID() == stackId) {
            return single->get();
        }
    }
    for (const auto* list : {&tableaus, &freeCells}) {
        for (const auto& stack : *list) {
            if (stack->getID() == stackId) {
                return stack.get();
            }
        }
    }
    return nullptr;
}

CMNCardStack* CMNPlayer::findStackOfCard(int32_t cardId) const {
    for (const auto* single : {&deck, &stock, &spiderStock, &waste, &thirteenPile}) {
        if (*single == nullptr) {
            continue;
        }
        for (CMNCard* card : (*single)->getCards()) {
            if (card->getID() == cardId) {
                return single->get();
            }
        }
    }
    for (const auto* list : {&tableaus, &freeCells}) {
        for (const auto& stack : *list) {
            const auto& cards = stack->getCards();
            // Tableaus and free cells are scanned from their top card downward.
            for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
                if ((*it)->getID() == cardId) {
                    return stack.get();
                }
            }
        }
    }
    return nullptr;
}

CMNCard* CMNPlayer::findCard(int32_t rank, Suit suit) const {
    for (const auto* single : {&deck, &stock, &spiderStock, &waste, &thirteenPile}) {
        if (*single != nullptr) {
            // Returns the first card of that rank and suit found in this search order.
            if (CMNCard* card = (*single)->findCard(rank, suit)) {
                return card;
            }
        }
    }
    for (const auto* list : {&tableaus, &freeCells}) {
        for (const auto& stack : *list) {
            if (CMNCard* card = stack->findCard(rank, suit)) {
                return card;
            }
        }
    }
    return nullptr;
}

void CMNPlayer::collectAllCards() {
    // Without a deck, nothing is gathered.
    if (deck == nullptr) {
        return;
    }
    // The other single piles are appended onto the deck in this order, followed by the tableaus
    // and then the free cells.
    for (const auto* single : {&spiderStock, &stock, &waste, &thirteenPile}) {
        if (*single != nullptr) {
            deck->appendStack(**single);
        }
    }
    for (const auto* list : {&tableaus, &freeCells}) {
        for (const auto& stack : *list) {
            deck->appendStack(*stack);
        }
    }
    // Every gathered card is turned face up and its last mover is set to -1.
    deck->setAllFaceUp(true);
    deck->setCardsLastMover(-1);
}

void CMNPlayer::getRecord(CMNPlayerRecord& out) const {
    out.computer = computer;
    out.playerId = id;
    out.playerState = playerState;
    out.name = name;
    out.points = points;
    out.progress = static_cast<int32_t>(progress);
    out.character = character;
    out.seat = seat;
    out.moveStreak = streak;
    out.lastDestinationId = lastDestStackId;
    const std::pair<const std::unique_ptr<CMNCardStack>*, CMNStackRecord*> singles[] = {
        {&deck, &out.deck},
        {&stock, &out.stock},
        {&spiderStock, &out.spiderStock},
        {&waste, &out.waste},
        {&thirteenPile, &out.thirteenPile},
    };
    // A pile this player lacks leaves its record field exactly as the caller passed it in.
    for (const auto& [pile, record] : singles) {
        if (*pile != nullptr) {
            (*pile)->getRecord(*record);
        }
    }
    // Both lists are rebuilt from empty, with one record per pile in list order.
    out.tableaus.clear();
    for (const auto& tableau : tableaus) {
        out.tableaus.emplace_back();
        tableau->getRecord(out.tableaus.back());
    }
    out.freeCells.clear();
    for (const auto& cell : freeCells) {
        out.freeCells.emplace_back();
        cell->getRecord(out.freeCells.back());
    }
}

std::unique_ptr<CMNCardStack> CMNPlayer::rebuildStack(const CMNStackRecord& record, PileKind kind,
                                                      uint8_t index) {
    // A record with stack id -1 rebuilds nothing, so that pile member stays null.
    if (record.stackId == -1 || game == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CMNCardStack> stack = game->createStack();
    if (stack == nullptr) {
        return nullptr;
    }
    stack->setKind(kind);
    stack->setIndex(index);
    // The record is applied before the visual is created and the owner is set.
    stack->setRecord(record);
    stack->createVisual();
    stack->setOwner(this);
    return stack;
}

void CMNPlayer::setRecord(const CMNPlayerRecord& record) {
    // The old piles go first, which also drops any held move.
    destroyStacks();
    computer = record.computer;
    id = record.playerId;
    playerState = record.playerState;
    name = record.name;
    points = record.points;
    // Progress is clamped to the path length, the same way setProgress does it.
    progress = std::min(static_cast<uint32_t>(record.progress), kMaxProgress);
    character = record.character;
    seat = record.seat;
    streak = record.moveStreak;
    lastDestStackId = record.lastDestinationId;

    // The waste is rebuilt with the rules' waste kind, and each tableau with the rules' tableau
    // kind.
    const PileKind wasteKind = rules().wasteKind;
    deck = rebuildStack(record.deck, PileKind::Deck, 0);
    stock = rebuildStack(record.stock, PileKind::Stock, 0);
    waste = rebuildStack(record.waste, wasteKind, 0);
    thirteenPile = rebuildStack(record.thirteenPile, PileKind::Thirteen, 0);
    spiderStock = rebuildStack(record.spiderStock, PileKind::SpiderStock, 0);
    const PileKind kind = rules().tableauKind;
    // A tableau whose record rebuilds nothing is skipped, but each later tableau still takes its
    // own record position as its index.
    for (size_t i = 0; i < record.tableaus.size(); ++i) {
        if (auto stack = rebuildStack(record.tableaus[i], kind, static_cast<uint8_t>(i))) {
            tableaus.push_back(std::move(stack));
        }
    }
    for (size_t i = 0; i < record.freeCells.size(); ++i) {
        if (auto stack =
                rebuildStack(record.freeCells[i], PileKind::FreeCell, static_cast<uint8_t>(i))) {
            freeCells.push_back(std::move(stack));
        }
    }
}

uint32_t CMNPlayer::countFreeSpaces(CMNCardStack* dest, CMNCardStack* hand) const {
    // Starts at 1, then adds every empty free cell and every empty tableau other than the
    // destination. Example: two empty cells and one empty tableau elsewhere give 4, and if taking
    // the hand empties its source, 1 is subtracted to give 3. The result is never below 0.
    int32_t spaces = 1;
    for (const auto& cell : freeCells) {
        if (cell->isEmpty()) {
            ++spaces;
        }
    }
    for (const auto& tableau : tableaus) {
        if (tableau.get() != dest && tableau->isEmpty()) {
            ++spaces;
        }
    }
    if (hand != nullptr && hand->isSourceEmptied()) {
        --spaces;
    }
    return static_cast<uint32_t>(std::max(spaces, 0));
}

void CMNPlayer::markDealtFlags() {
    // Runs only for rule sets that mark dealt runs.
    if (!rules().marksDealtRuns) {
        return;
    }
    for (const auto& tableau : tableaus) {
        const auto& cards = tableau->getCards();
        // Card i is marked when it may stack on card i-1 before it, so the card at position 0 is
        // never marked.
        for (size_t i = 1; i < cards.size(); ++i) {
            if (tableau->canStackOn(cards[i - 1], cards[i])) {
                cards[i]->setPlayedToTableau(true);
            }
        }
        // The top card of each non-empty tableau counts as uncovered.
        if (CMNCard* top = tableau->getTopCard()) {
            top->setUncovered(true);
        }
    }
}

void CMNPlayer::raiseLowCards(uint8_t position) {
    // Position 0, or a rule set without this feature, leaves the deal as dealt; any other position
    // value is not otherwise read.
    if (position == 0 || !rules().raisesLowCards) {
        return;
    }
    // Klondike also draws its targets from the stock and keeps the Spades
    // optional once something has moved.
    const bool klondike = rules().raisesFromStock;
    bool movedAny = false;
    for (Suit suit : {Suit::Diamonds, Suit::Hearts, Suit::Clubs, Suit::Spades}) {
        for (int32_t rank = eRankAce; rank <= eRankTwo; ++rank) {
            // For a rank r, the draw moves the card only when unit * (r + 1) lands in [1, 2).
            bool move = static_cast<int32_t>(nextUnitFloat() * static_cast<float>(rank + 1)) == 1;
            // Outside Klondike, every Spade moves.
            if (suit == Suit::Spades && (klondike ? !movedAny : true)) {
                move = true;
            }
            if (!move) {
                continue;
            }

            // A target among the top cards of a tableau (or, in Klondike,
            // every third stock card), drawn until it outranks the low card.
            CMNCard* target = nullptr;
            // Allows up to 10000 draws; a card that does not outrank the low card is drawn again.
            for (int attempt = 0; attempt < 10000 && target == nullptr; ++attempt) {
                // t is 0 to 6, and 7 only on a draw of exactly 1.0; in Klondike that case picks a
                // stock card instead.
                const int32_t t = static_cast<int32_t>(nextUnitFloat() * 7.0f);
                CMNCard* candidate = nullptr;
                if (klondike && t == 7) {
                    // Picks stock position 0, 3, ..., 18, or 21 on a draw of exactly 1.0.
                    const int32_t at = 3 * static_cast<int32_t>(nextUnitFloat() * 7.0f);
                    candidate = stock != nullptr ? stock->getCardAt(at) : nullptr;
                } else if (CMNCardStack* tableau = getTableau(t)) {
                    const int32_t count = tableau->getNumCards();
                    if (count > 0) {
                        // Picks one of the top two cards. With 5 cards, d is 2 and at is 4 or 3 (2
                        // only on a draw of 1.0); with 1 card, at is 0.
                        const int32_t d = count > 2 ? 2 : count - 1;
                        const int32_t at =
                            count - 1 -
                            static_cast<int32_t>(nextUnitFloat() * static_cast<float>(d));
                        candidate = tableau->getCardAt(at);
                    }
                }
                if (candidate != nullptr && candidate->getRank() > rank) {
                    target = candidate;
                }
            }
            // If no target is found after all draws, this low card is skipped.
            if (target == nullptr) {
                gLog.logMessage(eLogLevelInfo,
                                u"CMNPlayer::raiseLowCards--> no card above rank [%d] found", rank);
                continue;
            }

            CMNCard* low = nullptr;
            // In Klondike the low card is sought in the stock first, then in tableau order; only
            // the first copy found is used.
            if (klondike && stock != nullptr) {
                low = stock->findCard(rank, suit);
            }
            for (size_t i = 0; low == nullptr && i < tableaus.size(); ++i) {
                low = tableaus[i]->findCard(rank, suit);
            }
            if (low == nullptr) {
                continue;
            }
            // Only rank and suit trade places, so both cards keep their positions and ids while
            // their faces swap.
            const int32_t lowRank = low->getRank();
            const Suit lowSuit = low->getSuit();
            low->setRank(target->getRank());
            low->setSuit(target->getSuit());
            target->setRank(lowRank);
            target->setSuit(lowSuit);
            // From here on, Klondike Spades move only when their own draw says so.
            movedAny = true;
        }
    }
}

CMNCardStack* CMNPlayer::getLastDestStack() const {
    // Looked up across the whole game, not just this player's piles.
    if (lastDestStackId == -1 || game == nullptr) {
        return nullptr;
    }
    return game->findStack(lastDestStackId);
}

void CMNPlayer::setLastDestStack(CMNCardStack* stack) {
    lastDestStackId = stack != nullptr ? stack->getID() : -1;
}

double CMNPlayer::getCardsLeftFraction() const {
    const CMNGameRules& r = rules();
    // Some rule sets always report every card as left.
    if (r.cardsLeftAlwaysAll) {
        return 1.0;
    }
    const uint8_t counted = r.cardsLeftPiles;
    int32_t left = 0;
    if ((counted & kCountStock) != 0) {
        left += countCards(stock);
    }
    if ((counted & kCountWaste) != 0) {
        left += countCards(waste);
    }
    if ((counted & kCountThirteen) != 0) {
        left += countCards(thirteenPile);
    }
    if ((counted & kCountSpiderStock) != 0) {
        left += countCards(spiderStock);
    }
    if ((counted & kCountTableaus) != 0) {
        left += countCards(tableaus);
    }
    if ((counted & kCountFreeCells) != 0) {
        left += countCards(freeCells);
    }
    // Divided by a full 52-card deck: 13 cards in the stock plus 7 on the tableaus gives 20/52,
    // about 0.38.
    return static_cast<double>(left) / 52.0;
}

bool CMNPlayer::areCardsInOrder() const {
    // Returns false outright for rule sets without this shortening.
    if (!rules().shortensWhenInOrder) {
        return false;
    }
    for (const auto* list : {&tableaus, &freeCells}) {
        for (const auto& stack : *list) {
            if (!stack->isInSequence()) {
                return false;
            }
        }
    }
    if (hasCards(spiderStock)) {
        return false;
    }
    // At most one card left between the stock and the waste still counts as in order.
    return countCards(stock) + countCards(waste) <= 1;
}
