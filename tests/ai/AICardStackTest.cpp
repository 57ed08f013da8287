/*
 * Checks the planner's card and pile helpers: the byte form of a card, pile capacities by kind,
 * and two hash functions against fixed rows and against plain one-byte reference versions. It also
 * covers stack equality and ordering, moving, dealing and recycling cards, finding the movable
 * run, sorting piles with an order key, and which moves are stock clicks. Stacks are filled
 * through fill and compared through cardsOf.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ai/AICardStack.h"
#include "ai/AIHash.h"
#include "ai/AIMove.h"
#include "ai/AIStackOrder.h"
#include "ai/AIStackOrderPair.h"
#include "rules/CMNCardStack.h"
#include "tests/support/PlannerTestKit.h"

namespace {
void fill(AICardStack& stack, std::initializer_list<uint8_t> cards) {
    // Only the count is reset, so bytes from earlier cards may remain beyond it; pushCard then
    // writes from slot 0 again.
    stack.setCount(0);
    for (uint8_t card : cards) {
        AICardStack::pushCard(card, stack);
    }
}

std::vector<uint8_t> cardsOf(const AICardStack& stack) {
    // Slots beyond getCount() are left out, so stale bytes never affect a comparison.
    return std::vector<uint8_t>(stack.cardBytes(), stack.cardBytes() + stack.getCount());
}

}  // namespace

TEST(AICard, BytesHoldFaceSuitAndRank) {
    // Round trip: a byte made by up() decodes to its rank and suit and is face up, while one made
    // by down() is face down.
    EXPECT_EQ(up(13, kHearts), 0xd5);
    EXPECT_EQ(down(1, kClubs), 0x16);
    EXPECT_EQ(aiCardRank(0xd5), 13);
    EXPECT_EQ(aiCardSuit(0xd5), kHearts);
    EXPECT_TRUE(aiCardFaceUp(0xd5));
    EXPECT_FALSE(aiCardFaceUp(0x16));
    EXPECT_TRUE(aiCardIsRed(up(5, kDiamonds)));
    EXPECT_TRUE(aiCardIsRed(up(5, kHearts)));
    EXPECT_FALSE(aiCardIsRed(up(5, kClubs)));
    EXPECT_FALSE(aiCardIsRed(up(5, kSpades)));
    EXPECT_FALSE(aiCardIsRed(aiCardByte(5, 5, true)));  // a wild suit counts as black
}

TEST(AICardStack, CapacityFollowsPileKind) {
    // One expected capacity per kind index, counting from 0; the loop bound is the array's size,
    // since its elements are single bytes.
    const uint8_t expected[] = {52, 52, 20, 1, 52, 1, 13, 1, 7, 1, 7, 1, 1, 1};
    for (uint32_t kind = 0; kind < sizeof(expected); ++kind) {
        EXPECT_EQ(AICardStack::capacityForType(kind), expected[kind]) << "kind " << kind;
    }
    // A kind beyond the table gets capacity 1.
    EXPECT_EQ(AICardStack::capacityForType(255), 1);
    AICardStack tableau(eStackTypeTableau);
    EXPECT_EQ(tableau.getCapacity(), 20);
    EXPECT_EQ(tableau.getCount(), 0);
    // A new stack's unused slots read as 0, even the last slot of its capacity of 20.
    EXPECT_EQ(tableau.cardAt(19), 0);
}

TEST(AIHash, StackAndKeyHashesMatchTheKnownRows) {
    struct Row {
        std::vector<uint8_t> bytes;
        uint32_t primary;
        uint32_t secondary;
    };
    // Each row pairs a byte buffer with its expected hashBytes and hashBytesTimes33 values; the
    // next test builds stacks and keys whose own hashes must equal these rows.
    const Row rows[] = {
        {{0x02, 0x00}, 0x70d178a2u, 0x44u},
        {{0x03, 0x01, 0x13}, 0x40849ef1u, 0xd5eu},
        {{0x02, 0x01, 0xd5}, 0xe0781e66u, 0x8bbu},
        {{0x02, 0x03, 0xd9, 0xc5, 0xb7}, 0x310ffcd6u, 0x26519cu},
        {{0x01, 0x0d, 0x16, 0x26, 0x36, 0x46, 0x56, 0x66, 0x76, 0x86, 0x96, 0xa6, 0xb6, 0xc6, 0xd6},
         0x77964b02u,
         0x97fcaa57u},
        {{}, 0xa6122fb8u, 0u},
        {{0, 1, 2, 3}, 0x3f094d8bu, 0x4aau},
        {{3, 2, 1, 0}, 0x6698b1au, 0x1bb34u},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(hashBytes(row.bytes.data(), row.bytes.size()), row.primary);
        EXPECT_EQ(hashBytesTimes33(row.bytes.data(), row.bytes.size()), row.secondary);
    }
}

TEST(AIHash, StacksAndKeysHashTheirOwnBytes) {
    uint32_t primary = 0, secondary = 0;
    AICardStack empty(eStackTypeTableau);
    // An empty tableau hashes like the row {0x02, 0x00}: a stack hashes its kind and count,
    // followed by its cards, and the other stacks here match rows the same way.
    empty.hash(primary, secondary);
    EXPECT_EQ(primary, 0x70d178a2u);
    EXPECT_EQ(secondary, 0x44u);

    AICardStack run(eStackTypeTableau);
    fill(run, {up(13, kSpades), up(12, kHearts), up(11, kClubs)});
    run.hash(primary, secondary);
    EXPECT_EQ(primary, 0x310ffcd6u);
    EXPECT_EQ(secondary, 0x26519cu);

    AICardStack foundation(eStackTypeCommon);
    fill(foundation, {up(1, kDiamonds)});
    foundation.hash(primary, secondary);
    EXPECT_EQ(primary, 0x40849ef1u);
    EXPECT_EQ(secondary, 0xd5eu);

    AICardStack stock(eStackTypeStock);
    for (uint8_t rank = 1; rank <= 13; ++rank) {
        AICardStack::pushCard(down(rank, kClubs), stock);
    }
    stock.hash(primary, secondary);
    EXPECT_EQ(primary, 0x77964b02u);
    EXPECT_EQ(secondary, 0x97fcaa57u);

    // An order key hashes its entries only: length 0 matches the empty row, and the identity of
    // length 4 matches {0, 1, 2, 3}.
    AIStackOrder none(0);
    none.hash(primary, secondary);
    EXPECT_EQ(primary, 0xa6122fb8u);
    EXPECT_EQ(secondary, 0u);

    AIStackOrder key(4);
    key.setIdentity();
    key.hash(primary, secondary);
    EXPECT_EQ(primary, 0x3f094d8bu);
    EXPECT_EQ(secondary, 0x4aau);
}

namespace {
// The hashes as first written, one signed byte per step.
uint32_t signedByteOf(uint8_t b) {
    // Casting through int8_t sign-extends, so 0x80 enters as 0xffffff80; the library versions must
    // give the same result.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b)));
}
// Multiplies by 33 and adds each byte, then folds the high bits in once at the end with h + (h >>
// 5).
uint32_t referenceTimes33(const uint8_t* bytes, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        h = h * 33 + signedByteOf(bytes[i]);
    }
    return h + (h >> 5);
}
// Mixes twelve bytes at a time as three little-endian words, then adds the length to c and the
// remaining bytes, at most eleven, into a, b and c before one last mix.
uint32_t referenceLookup2(const uint8_t* k, size_t length) {
    uint32_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = 24;
    auto word = [](const uint8_t* w) {
        return signedByteOf(w[0]) + (signedByteOf(w[1]) << 8) + (signedByteOf(w[2]) << 16) +
               (signedByteOf(w[3]) << 24);
    };
    size_t left = length;
    while (left >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mixHash(a, b, c);
        k += 12;
        left -= 12;
    }
    // The length goes into c's low byte, which is why the tail's shifts for c start at 8 rather
    // than 0.
    c += static_cast<uint32_t>(length);
    uint32_t* target[11] = {&a, &a, &a, &a, &b, &b, &b, &b, &c, &c, &c};
    const int shift[11] = {0, 8, 16, 24, 0, 8, 16, 24, 8, 16, 24};
    for (size_t i = 0; i < left; ++i) {
        *target[i] += signedByteOf(k[i]) << shift[i];
    }
    mixHash(a, b, c);
    return c;
}
}  // namespace

TEST(AIHash, SeveralBytesPerStepGiveTheOneByteValues) {
    uint32_t state = 12345;
    auto next = [&state] {
        // A fixed-seed linear congruential generator makes every run repeatable; each byte is
        // taken from bits 16 to 23 of the state.
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 16);
    };
    std::vector<uint8_t> buffer(160);
    // Every length from 0 to 160 is tried, covering the empty buffer, exact multiples of twelve
    // and every tail length.
    for (size_t length = 0; length <= buffer.size(); ++length) {
        for (int round = 0; round < 8; ++round) {
            for (uint8_t& b : buffer) {
                // Bias towards the sign bit and the extremes, where
                // sign extension matters.
                const uint8_t r = next();
                // About a quarter of the bytes become 0xff, a quarter 0x80, and the rest a fresh
                // random byte.
                b = (r & 3) == 0 ? 0xff : (r & 3) == 1 ? 0x80 : next();
            }
            ASSERT_EQ(hashBytes(buffer.data(), length), referenceLookup2(buffer.data(), length))
                << "length " << length;
            ASSERT_EQ(hashBytesTimes33(buffer.data(), length),
                      referenceTimes33(buffer.data(), length))
                << "length " << length;
        }
    }
}

TEST(AIHash, RecordsHashFourBytesPerKeyPointer) {
    AIStackOrderPair pair;
    // The pointers differ in their upper 32 bits, which must not enter the hash: only the low four
    // bytes of each key pointer, least significant first, are hashed.
    pair.keys[0] = reinterpret_cast<AIStackOrder*>(uintptr_t{0x0000000112345678u});
    pair.keys[1] = reinterpret_cast<AIStackOrder*>(uintptr_t{0x00000002f0e0d0c0u});
    pair.keys[2] = reinterpret_cast<AIStackOrder*>(uintptr_t{0x0000000300000010u});
    const uint8_t low[12] = {0x78, 0x56, 0x34, 0x12, 0xc0, 0xd0, 0xe0, 0xf0, 0x10, 0, 0, 0};
    uint32_t primary = 0, secondary = 0;
    // The first argument is the number of keys: 3 keys give twelve bytes, and 1 key gives the
    // first four.
    pair.hash(3, primary, secondary);
    EXPECT_EQ(primary, hashBytes(low, 12));
    EXPECT_EQ(secondary, hashBytesTimes33(low, 12));
    pair.hash(1, primary, secondary);
    EXPECT_EQ(primary, hashBytes(low, 4));
    EXPECT_EQ(secondary, hashBytesTimes33(low, 4));
}

TEST(AICardStack, EqualityLooksAtKindCountAndHeldCardsOnly) {
    AICardStack a(eStackTypeTableau), b(eStackTypeTableau), waste(eStackTypeWaste);
    fill(a, {up(5, kClubs), up(4, kHearts)});
    fill(b, {up(5, kClubs), up(4, kHearts), up(3, kSpades)});
    EXPECT_FALSE(a == b);
    b.setCount(2);  // a stale slot beyond the count does not matter
    EXPECT_TRUE(a == b);
    fill(waste, {up(5, kClubs), up(4, kHearts)});
    // Kind counts too: a waste holding the same two cards differs from the tableau.
    EXPECT_FALSE(a == waste);
}

TEST(AICardStack, OrderingComparesBytesThenLengthThenKind) {
    AICardStack empty(eStackTypeTableau), low(eStackTypeTableau), high(eStackTypeTableau),
        longer(eStackTypeTableau), waste(eStackTypeWaste);
    fill(low, {up(4, kClubs)});
    fill(high, {up(9, kClubs)});
    fill(longer, {up(4, kClubs), up(3, kHearts)});
    fill(waste, {up(4, kClubs)});
    // The empty stack sorts first, a lower card byte before a higher one, a shorter stack before a
    // longer one with the same start, and, with equal bytes and length, the lower kind first.
    EXPECT_TRUE(empty < low);
    EXPECT_TRUE(low < high);
    EXPECT_TRUE(low < longer);
    EXPECT_TRUE(low < waste);  // kind 2 below kind 4
    EXPECT_TRUE(waste >= low);
    EXPECT_TRUE(low >= low);
    EXPECT_FALSE(low < low);
}

TEST(AICardStack, MoveOntoOnePilesKeepsOnlyTheTopCard) {
    AICardStack tableau(eStackTypeTableau), foundation(eStackTypeCommon);
    fill(tableau, {down(9, kClubs), up(3, kHearts), up(2, kSpades)});
    // Two cards are asked for, but the foundation ends up with one, the top card 2 of spades; the
    // 3 of hearts is in neither pile afterwards.
    AICardStack::moveCards(tableau, foundation, 2);
    EXPECT_EQ(foundation.getCount(), 1);
    EXPECT_EQ(foundation.cardAt(0), up(2, kSpades));
    // The tableau is two cards shorter and shows its new top card.
    EXPECT_EQ(cardsOf(tableau), std::vector<uint8_t>{up(9, kClubs)});

    AICardStack golfTableau(eStackTypeGolfTableau), golfWaste(eStackTypeGolfWaste);
    fill(golfTableau, {down(8, kClubs), down(7, kHearts)});
    AICardStack::moveCards(golfTableau, golfWaste, 1);
    EXPECT_EQ(golfWaste.cardAt(0), up(7, kHearts));     // a Golf waste shows its card
    EXPECT_EQ(golfTableau.cardAt(0), down(8, kClubs));  // only tableaus of kind 2 turn up
}

TEST(AICardStack, MoveTurnsCardsByDestinationAndUncoversTableausOnly) {
    AICardStack tableau(eStackTypeTableau), other(eStackTypeTableau), waste(eStackTypeWaste),
        stock(eStackTypeStock);
    fill(tableau, {down(9, kClubs), up(8, kHearts), up(7, kSpades)});
    // Moving two cards between tableaus keeps their order and faces, and the 9 of clubs left on
    // top is turned up.
    AICardStack::moveCards(tableau, other, 2);
    EXPECT_EQ(cardsOf(other), (std::vector<uint8_t>{up(8, kHearts), up(7, kSpades)}));
    EXPECT_EQ(cardsOf(tableau), std::vector<uint8_t>{up(9, kClubs)});

    fill(waste, {down(2, kClubs), up(6, kDiamonds)});
    AICardStack::moveCards(waste, other, 1);
    EXPECT_EQ(cardsOf(waste), std::vector<uint8_t>{down(2, kClubs)});  // a waste does not turn

    // A stock turns the cards it receives face down, and a move from stock to waste turns the card
    // up again.
    AICardStack::moveCards(other, stock, 2);
    EXPECT_EQ(cardsOf(stock), (std::vector<uint8_t>{down(7, kSpades), down(6, kDiamonds)}));
    AICardStack::moveCards(stock, waste, 1);
    EXPECT_EQ(waste.topCard(), up(6, kDiamonds));
}

TEST(AICardStack, DealOrRecycle) {
    AICardStack stock(eStackTypeStock), waste(eStackTypeWaste);
    fill(stock, {down(1, kClubs), down(2, kClubs)});
    // With two cards and a deal of three, both go to the waste face up, top card first, and the
    // call returns 0.
    EXPECT_EQ(AICardStack::dealOrRecycle(stock, waste, 3), 0);
    EXPECT_EQ(cardsOf(waste), (std::vector<uint8_t>{up(2, kClubs), up(1, kClubs)}));

    // Turning the waste over: its bottom card becomes the stock's top card.
    EXPECT_EQ(AICardStack::dealOrRecycle(stock, waste, 3), 2);
    EXPECT_EQ(cardsOf(stock), (std::vector<uint8_t>{down(1, kClubs), down(2, kClubs)}));
    EXPECT_EQ(waste.getCount(), 0);

    // Four cards and a deal of three: the top three go over in the order 4, 3, 2, the call returns
    // 1, and the 1 of clubs stays in the stock.
    fill(stock, {down(1, kClubs), down(2, kClubs), down(3, kClubs), down(4, kClubs)});
    EXPECT_EQ(AICardStack::dealOrRecycle(stock, waste, 3), 1);
    EXPECT_EQ(cardsOf(waste), (std::vector<uint8_t>{up(4, kClubs), up(3, kClubs), up(2, kClubs)}));

    AICardStack emptyStock(eStackTypeStock), emptyWaste(eStackTypeWaste);
    EXPECT_EQ(AICardStack::dealOrRecycle(emptyStock, emptyWaste, 3), 0);
    EXPECT_EQ(emptyWaste.getCount(), 0);
}

TEST(AICardStack, MovableRunStart) {
    struct Case {
        const char* name;
        std::vector<uint8_t> cards;
        uint8_t expected;
    };
    // The expected value is the index of the lowest card of the face-up run that ends at the top,
    // descending by one and alternating colour. A face-down top card gives the count, here 2, and
    // an empty stack gives 0.
    const Case cases[] = {
        {"empty", {}, 0},
        {"one face-up card", {up(5, kHearts)}, 0},
        {"face-down top", {up(9, kSpades), down(8, kHearts)}, 2},
        {"run on a face-down card",
         {down(5, kClubs), up(9, kSpades), up(8, kHearts), up(7, kClubs)},
         1},
        {"same colour breaks the run", {up(9, kSpades), up(8, kClubs)}, 1},
        {"gap in rank breaks the run", {up(9, kSpades), up(7, kHearts)}, 1},
        {"whole pile one run", {up(13, kSpades), up(12, kDiamonds), up(11, kClubs)}, 0},
    };
    for (const Case& c : cases) {
        AICardStack stack(eStackTypeTableau);
        for (uint8_t card : c.cards) {
            AICardStack::pushCard(card, stack);
        }
        EXPECT_EQ(AICardStack::movableRunStart(stack), c.expected) << c.name;
    }
}

TEST(AICardStack, SortPutsEmptyStacksLastAndKeepsEqualStacksInOrder) {
    AICardStack s0(eStackTypeTableau), s1(eStackTypeTableau), s2(eStackTypeTableau),
        s3(eStackTypeTableau), s4(eStackTypeTableau);
    fill(s1, {up(3, kClubs)});
    fill(s2, {up(9, kHearts)});
    fill(s4, {up(3, kClubs)});
    AICardStack* stacks[] = {&s0, &s1, &s2, &s3, &s4};
    AIStackOrder key(5);
    key.setIdentity();
    // Non-empty stacks come out from highest to lowest with empty ones last, and the equal stacks
    // s1 and s4 keep their order; the key is permuted alongside, so entry i names the original
    // index of stacks[i].
    AICardStack::sortWithOrder(stacks, key);
    const AICardStack* expected[] = {&s2, &s1, &s4, &s0, &s3};
    const uint8_t expectedKey[] = {2, 1, 4, 0, 3};
    for (uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(stacks[i], expected[i]) << i;
        EXPECT_EQ(*key.at(i), expectedKey[i]) << i;
    }
}

TEST(AIStackOrder, FindAssignAndCompare) {
    AIStackOrder key(4);
    key.setIdentity();
    *key.at(0) = 2;
    *key.at(2) = 0;
    EXPECT_EQ(key.find(0), 2);
    EXPECT_EQ(key.find(2), 0);
    EXPECT_EQ(key.find(9), 0);  // absent looks like position 0

    AIStackOrder other(7);
    // Assignment takes the source's length, 4, in place of the 7 the key was built with.
    other = key;
    EXPECT_EQ(other.getLength(), 4);
    EXPECT_TRUE(other == key);
    *other.at(3) = 1;
    EXPECT_FALSE(other == key);
    AIStackOrder shorter(3);
    shorter.setIdentity();
    // Keys of different length are unequal even where their entries match.
    EXPECT_FALSE(shorter == key);
}

TEST(AIMove, StockClicks) {
    struct Case {
        AIMove move;
        bool click;
    };
    const Case cases[] = {
        {{0x01, 0x04, 0x03}, true},   // stock to waste
        {{0x04, 0x01, 0x18}, true},   // waste over to stock
        {{0x12, 0x04, 0x01}, false},  // tableau 1 to waste
        {{0xfe, 0x14, 0x04}, false},  // a one-pile record, never a click
        {{0xff, 0xff, 0xff}, false}, {{0x00, 0x00, 0x00}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.move.isStockClickMove(), c.click)
            << int(c.move.source) << " " << int(c.move.destination);
    }
    // pileByte combines a pile kind and an index into one byte; this fixes its value for tableau
    // 3.
    EXPECT_EQ(AIMove::pileByte(eStackTypeTableau, 3), 0x32);
}
