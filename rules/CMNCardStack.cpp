/*
 * Implements pile behaviour. Each pile kind maps to a sequence rule for adjacent cards and an
 * acceptance rule for incoming hands; canAccept, canStackOn and isInSequence dispatch on these.
 * Splitting lifts cards into a new hand stack made through the game, and appendStack puts them
 * back. Cards and placeholders come from the game and go back to it when the stack is destroyed.
 * Records copy a pile's state, including its card records, out to and in from the network form.
 */
#include "rules/CMNCardStack.h"

#include <algorithm>
#include <utility>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "net/CMNStackRecord.h"
#include "platform/Random.h"
#include "rules/CMNCard.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameRules.h"
#include "rules/CMNPlayer.h"

namespace {

// Which card may lie directly on which.
enum class SequenceRule : uint8_t {
    Never,
    AlternatingDown,  // tableau: down in alternating colours
    DownAnySuit,      // Spider tableau
    UpInSuit,         // common stack: up in suit from the Ace
    EmptyOnly,        // free cell
    RankNeighbour,    // Golf waste, Speed Frog common stack: one rank up or down
    Always,           // Speed Frog tableau
};

// Which hand a pile takes (after the checks every pile makes).
enum class AcceptRule : uint8_t {
    Never,
    RecycledWaste,     // stock: the waste coming back
    DealtFromStock,    // waste: cards dealt from the stock
    Tableau,           // one card, or a run from another tableau
    SingleCard,        // common stack, free cell
    GolfWaste,         // one card: anything from the stock, else by sequence
    SpeedFrogTableau,  // a whole Speed Frog tableau, when empty
    SpeedFrogCommon,   // one card: anything from the shared deck, else by sequence
    SpiderTableau,     // anything from the Spider stock, else by sequence
};

struct PileRules {
    SequenceRule sequence;
    AcceptRule accept;
    // Stock and waste set this, so their own cards are never checked against a sequence rule.
    bool anyOrder;  // the pile's own cards need not form a sequence
};

// Kinds without a case (deck, Thirteen, Golf tableau, Speed Frog deck, Spider stock) get Never for
// both rules: they take no hand, and two of their cards never count as a sequence.
PileRules rulesFor(PileKind kind) {
    switch (kind) {
        case PileKind::Stock:
            return {SequenceRule::Never, AcceptRule::RecycledWaste, true};
        case PileKind::Tableau:
            return {SequenceRule::AlternatingDown, AcceptRule::Tableau, false};
        case PileKind::Common:
            return {SequenceRule::UpInSuit, AcceptRule::SingleCard, false};
        case PileKind::Waste:
            return {SequenceRule::Never, AcceptRule::DealtFromStock, true};
        case PileKind::FreeCell:
            return {SequenceRule::EmptyOnly, AcceptRule::SingleCard, false};
        case PileKind::GolfWaste:
            return {SequenceRule::RankNeighbour, AcceptRule::GolfWaste, false};
        case PileKind::SpeedFrogTableau:
            return {SequenceRule::Always, AcceptRule::SpeedFrogTableau, false};
        case PileKind::SpeedFrogCommon:
            return {SequenceRule::RankNeighbour, AcceptRule::SpeedFrogCommon, false};
        case PileKind::SpiderTableau:
            return {SequenceRule::DownAnySuit, AcceptRule::SpiderTableau, false};
        default:  // deck, middle pile, Golf tableau, Speed Frog deck, Spider stock
            return {SequenceRule::Never, AcceptRule::Never, false};
    }
}

bool isWild(const CMNCard* card) {
    return card->getSuit() == Suit::Wild;
}

// Tableau-style descending rule shared by the tableau and the Spider tableau.
bool stacksDown(const CMNCard* lower, const CMNCard* upper, bool kingsOnly, bool alternate) {
    // A face-down card never stacks. An empty pile (null lower) takes any face-up card unless
    // kingsOnly is set; then it takes only a King or a card of wild rank. Colour alternation is
    // skipped when either card has the wild suit. An Ace on top blocks everything, even a wild
    // card. Example: a red 7 takes a black 6, but not a red 6 or a black 5.
    if (!upper->isFaceUp()) {
        return false;
    }
    if (lower == nullptr) {
        const int32_t rank = upper->getRank();
        return rank == eRankWild || rank == eRankKing || !kingsOnly;
    }
    if (!lower->isFaceUp()) {
        return false;
    }
    if (alternate && lower->isRed() == upper->isRed() && !isWild(lower) && !isWild(upper)) {
        return false;
    }
    if (lower->getRank() == eRankAce) {
        return false;
    }
    if (isWild(upper)) {
        return true;
    }
    return upper->getRank() == lower->getRank() - 1;
}

bool stacksUpInSuit(const CMNCard* lower, const CMNCard* upper) {
    if (!upper->isFaceUp()) {
        return false;
    }
    // An empty common stack starts only with an Ace. A King closes the pile. Otherwise only the
    // next rank in the same suit fits: the 3 of Clubs takes only the 4 of Clubs.
    if (lower == nullptr) {
        return upper->getRank() == eRankAce;
    }
    if (lower->getRank() == eRankKing || !lower->isFaceUp()) {
        return false;
    }
    return upper->getRank() == lower->getRank() + 1 && upper->getSuit() == lower->getSuit();
}

bool isRankNeighbour(const CMNCard* lower, const CMNCard* upper) {
    // An empty pile never matches here; the acceptance rules let the stock or the shared deck
    // start it. Ranks do not wrap: an Ace takes only a Two or a wild-suit card, and a King takes
    // only a Queen. Otherwise a 7 takes a 6 or an 8.
    if (!upper->isFaceUp() || lower == nullptr || !lower->isFaceUp()) {
        return false;
    }
    const int32_t below = lower->getRank();
    const int32_t above = upper->getRank();
    if (below == eRankAce) {
        return above == eRankTwo || isWild(upper);
    }
    if (below == eRankKing) {
        return above == eRankQueen;
    }
    return above == below + 1 || above == below - 1;
}

}  // namespace

CMNCardStack::CMNCardStack() = default;

CMNCardStack::~CMNCardStack() {
    // Without a game there is nowhere to return cards, so they are only logged and left with the
    // deck that made them.
    if (game == nullptr) {
        if (baseCard != nullptr || !cards.empty()) {
            gLog.logMessage(eLogLevelInfo,
                            u"CMNCardStack::~CMNCardStack--> stack [%d] has no game for its "
                            u"[%d] cards",
                            id, static_cast<int32_t>(cards.size()));
        }
        return;
    }
    // The placeholder goes back first, then the cards from top to bottom.
    if (baseCard != nullptr) {
        game->releaseCard(baseCard);
    }
    while (!cards.empty()) {
        CMNCard* card = cards.back();
        cards.pop_back();
        game->releaseCard(card);
    }
}

void CMNCardStack::addCard(CMNCard* card) {
    if (card == nullptr) {
        return;
    }
    cards.push_back(card);
    card->setHoldingStack(this);
}

CMNCard* CMNCardStack::removeTopCard(bool) {
    if (cards.empty()) {
        return nullptr;
    }
    CMNCard* card = cards.back();
    cards.pop_back();
    // The removed card points at no stack until someone adds it elsewhere.
    card->setHoldingStack(nullptr);
    return card;
}

std::unique_ptr<CMNCardStack> CMNCardStack::splitAt(int32_t at) {
    // The hand comes from createStack, so it is null when this pile has no game.
    std::unique_ptr<CMNCardStack> hand = createStack(at);
    if (hand == nullptr) {
        return hand;
    }
    // This mark is set before the range check, so splitting an empty pile at 0 still gives an
    // empty hand marked whole.
    if (at == 0) {
        hand->setWholePile(true);
    }
    const int32_t count = getNumCards();
    if (at < 0 || at >= count) {
        return hand;
    }
    // Example: a pile of 5 split at 3 gives a hand holding cards 3 and 4, bottom first, and this
    // pile keeps cards 0 to 2. addCard makes the hand each moved card's holding stack.
    for (int32_t i = at; i < count; ++i) {
        hand->addCard(cards[static_cast<size_t>(i)]);
    }
    cards.resize(static_cast<size_t>(at));
    return hand;
}

bool CMNCardStack::canAccept(CMNCardStack& hand) {
    // An empty hand passes this check, because fewer than two cards always count as in sequence;
    // it is turned away below.
    if (!hand.isInSequence()) {
        return false;
    }
    // Only for an owned pile of a game type that asks for it: a hand larger than the owner's
    // free-space count for this move is refused. Example: with 2 free spaces, a 3-card run is
    // refused.
    if (owner != nullptr && game != nullptr &&
        gameRulesFor(game->getSettingsRef().gameType).handLimitedByFreeSpaces &&
        static_cast<uint32_t>(hand.getNumCards()) > owner->countFreeSpaces(this, &hand)) {
        return false;
    }
    if (hand.isEmpty()) {
        return false;
    }
    const bool oneCard = hand.getNumCards() == 1;
    const PileKind from = hand.getKind();
    switch (rulesFor(kind).accept) {
        case AcceptRule::RecycledWaste:
            return from == PileKind::Waste;
        case AcceptRule::DealtFromStock:
            return from == PileKind::Stock;
        case AcceptRule::Tableau:
            // A run of several cards may come only from another tableau; its bottom card must fit
            // on this pile's top card.
            if (!oneCard && from != PileKind::Tableau) {
                return false;
            }
            return canAcceptCard(hand.getBottomCard());
        case AcceptRule::SingleCard:
            return oneCard && canAcceptCard(hand.getBottomCard());
        case AcceptRule::GolfWaste:
            return oneCard && (from == PileKind::Stock || canAcceptCard(hand.getBottomCard()));
        case AcceptRule::SpeedFrogTableau:
            // Cards are not compared at all: only a whole Speed Frog tableau lifted in one piece
            // may land, and only on an empty tableau.
            return isEmpty() && from == PileKind::SpeedFrogTableau && hand.isWholePile();
        case AcceptRule::SpeedFrogCommon:
            return oneCard &&
                   (from == PileKind::SpeedFrogDeck || canAcceptCard(hand.getBottomCard()));
        case AcceptRule::SpiderTableau:
            // A deal from the Spider stock is taken whatever its size or order; any other hand
            // must fit by sequence.
            return from == PileKind::SpiderStock || canAcceptCard(hand.getBottomCard());
        case AcceptRule::Never:
            return false;
    }
    return false;
}

bool CMNCardStack::canAcceptCard(const CMNCard* card) {
    return canStackOn(getTopCard(), card);
}

bool CMNCardStack::canStackOn(const CMNCard* lower, const CMNCard* upper) const {
    if (upper == nullptr) {
        return false;
    }
    switch (rulesFor(kind).sequence) {
        // kingsOnly comes from this pile and only matters when the pile is empty (lower null).
        case SequenceRule::AlternatingDown:
            return stacksDown(lower, upper, kingsOnly, true);
        case SequenceRule::DownAnySuit:
            return stacksDown(lower, upper, kingsOnly, false);
        case SequenceRule::UpInSuit:
            return stacksUpInSuit(lower, upper);
        case SequenceRule::EmptyOnly:
            return lower == nullptr;
        case SequenceRule::RankNeighbour:
            return isRankNeighbour(lower, upper);
        case SequenceRule::Always:
            return true;
        case SequenceRule::Never:
            return false;
    }
    return false;
}

bool CMNCardStack::isInSequence() const {
    // A hand keeps the kind of its source, so it is checked by that pile's rules. Example: two
    // cards lifted from a free cell fail here, because EmptyOnly refuses any non-null lower card.
    if (cards.size() < 2 || rulesFor(kind).anyOrder) {
        return true;
    }
    for (size_t i = 1; i < cards.size(); ++i) {
        // Every adjacent pair is checked, bottom first, and the first failing pair ends the check.
        if (!canStackOn(cards[i - 1], cards[i])) {
            return false;
        }
    }
    return true;
}

CMNCard* CMNCardStack::createCard() {
    if (game == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"CMNCardStack::createCard--> stack [%d] has no game", id);
        return nullptr;
    }
    CMNCard* card = game->createCard();
    if (card == nullptr) {
        return nullptr;
    }
    // The card already names this stack as its holder even though it is not in the pile yet;
    // callers add it themselves.
    card->setHoldingStack(this);
    card->setStackID(getID());
    card->setFaceUp(false);
    // Each card takes a fresh object id from the game.
    card->setID(game->getNextObjectID());
    card->setGame(game);
    return card;
}

std::unique_ptr<CMNCardStack> CMNCardStack::createStack(int32_t) {
    if (game == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"CMNCardStack::createStack--> stack [%d] has no game", id);
        return nullptr;
    }
    // The new stack gets this stack's game and kind before its placeholder is made, because
    // getBaseCard needs a game.
    std::unique_ptr<CMNCardStack> stack = game->createStack();
    if (stack == nullptr) {
        return stack;
    }
    stack->setGame(game);
    stack->setKind(kind);
    stack->getBaseCard();
    stack->setSourceStack(this);
    return stack;
}

CMNCard* CMNCardStack::getBaseCard() {
    // Made lazily. If createCard fails (no game), it stays null and the next call tries again.
    if (baseCard == nullptr) {
        baseCard = createCard();
        if (baseCard != nullptr) {
            baseCard->setRank(eRankPlaceholder);
            baseCard->setSuit(Suit::Spades);
            baseCard->setGame(game);
            baseCard->setID(game->getNextObjectID());
        }
    }
    return baseCard;
}

void CMNCardStack::appendStack(CMNCardStack& source) {
    if (&source == this) {
        return;
    }
    // The source is emptied before the cards arrive here, so no card is ever
    // held by two piles at once, whatever a derived addCard looks at.
    std::vector<CMNCard*> moving = std::move(source.cards);
    // A moved-from vector has no guaranteed contents, so clear puts the source in a known empty
    // state.
    source.cards.clear();
    for (CMNCard* card : moving) {
        addCard(card);
    }
}

void CMNCardStack::reverse(bool flip) {
    // Reversing a face-down stock and flipping it turns it into a face-up pile in the opposite
    // order, and back again.
    std::reverse(cards.begin(), cards.end());
    if (flip) {
        flipAll();
    }
}

void CMNCardStack::flipAll() {
    for (CMNCard* card : cards) {
        // Each card is toggled through its slot, so a derived card sees every change.
        card->setFaceUp(!card->isFaceUp());
    }
}

void CMNCardStack::setAllFaceUp(bool up) {
    for (CMNCard* card : cards) {
        card->setFaceUp(up);
    }
}

void CMNCardStack::setTopCardFaceUp(bool up) {
    if (!cards.empty()) {
        cards.back()->setFaceUp(up);
    }
}

CMNCard* CMNCardStack::getCardAt(int32_t at) const {
    if (at < 0 || at >= getNumCards()) {
        return nullptr;
    }
    return cards[static_cast<size_t>(at)];
}

CMNCard* CMNCardStack::findCard(int32_t rank, Suit suit) const {
    for (CMNCard* card : cards) {
        // Returns the lowest matching card; duplicates in multi-deck piles further up are not
        // reached.
        if (card->getRank() == rank && card->getSuit() == suit) {
            return card;
        }
    }
    return nullptr;
}

CMNPlayer* CMNCardStack::getLastPlayer() {
    if (!hasLastPlayer || game == nullptr) {
        return nullptr;
    }
    return game->findPlayer(lastPlayerId);
}

void CMNCardStack::setLastPlayer(CMNPlayer* player) {
    hasLastPlayer = player != nullptr;
    lastPlayerId = player != nullptr ? player->getID() : -1;
}

void CMNCardStack::setCardsLastMover(int32_t playerId) {
    for (CMNCard* card : cards) {
        card->setLastMoverId(playerId);
    }
}

void CMNCardStack::buildDeck(int32_t numDecks, int32_t) {
    // A pile that already holds cards is left untouched, and its kind is not changed.
    if (!cards.empty()) {
        return;
    }
    kind = PileKind::Deck;
    static constexpr Suit kSuitOrder[4] = {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades};
    // Each deck adds 52 cards: hearts, diamonds, clubs, spades, Ace to King each; numDecks 2 gives
    // 104. A failing createCard stops the build and leaves a partial deck. All cards come out face
    // down from createCard.
    for (int32_t deck = 0; deck < numDecks; ++deck) {
        for (Suit suit : kSuitOrder) {
            for (int32_t rank = eRankAce; rank <= eRankKing; ++rank) {
                CMNCard* card = createCard();
                if (card == nullptr) {
                    return;
                }
                card->setSuit(suit);
                card->setRank(rank);
                card->createVisual();
                addCard(card);
            }
        }
    }
}

void CMNCardStack::shuffle() {
    const size_t n = cards.size();
    if (n < 2) {
        return;
    }
    // The factor is the single-precision 1/32767 (a hair below it) and the
    // product is taken in double, so j stays below n - 1 even for the largest
    // draw; rounding the product to float would let it reach n - 1.
    const double factor = static_cast<double>(1.0f / 32767.0f);
    const double span = static_cast<double>(n - 1);
    // Each of the 1000 passes swaps every position i with a drawn position j. j may equal i, which
    // leaves that card in place for that step. Example: for 52 cards, span is 51.
    for (int pass = 0; pass < 1000; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const int r = plat::randomNext();
            const size_t j = static_cast<size_t>(r * factor * span);
            std::swap(cards[i], cards[j]);
        }
    }
}

void CMNCardStack::getRecord(CMNStackRecord& out) const {
    out.stackId = id;
    out.kingsOnly = kingsOnly ? 1 : 0;
    out.secondFlag = secondFlag ? 1 : 0;
    // The record carries the age of the last change rather than a clock reading, so the receiver's
    // clock need not match this one.
    out.secondsSinceChange = gAppTime.load() - changeTime;
    out.lastPlayerId = lastPlayerId;
    out.cards.clear();
    out.cards.reserve(cards.size());
    for (const CMNCard* card : cards) {
        CMNCardRecord record;
        card->getRecord(record);
        out.cards.push_back(record);
    }
    // -1 when no placeholder has been made yet.
    out.baseCardId = baseCard != nullptr ? baseCard->getID() : -1;
}

void CMNCardStack::setRecord(const CMNStackRecord& record) {
    setID(record.stackId);
    secondFlag = record.secondFlag != 0;
    kingsOnly = record.kingsOnly != 0;
    // The local change time restarts now; the sender's age of the change is kept separately in
    // receivedAge.
    changeTime = gAppTime.load();
    receivedAge = record.secondsSinceChange;
    lastPlayerId = record.lastPlayerId;
    // Only the id travels, so the flag is rebuilt from it, with -1 meaning none.
    hasLastPlayer = record.lastPlayerId != -1;
    // Cards are added on top of whatever the pile already holds, and the first failing createCard
    // stops the load.
    for (const CMNCardRecord& cardRecord : record.cards) {
        CMNCard* card = createCard();
        if (card == nullptr) {
            return;
        }
        card->setRecord(cardRecord);
        addCard(card);
    }
    // Makes the placeholder if needed, then replaces its local id with the sender's.
    if (CMNCard* base = getBaseCard()) {
        base->setID(record.baseCardId);
    }
}
