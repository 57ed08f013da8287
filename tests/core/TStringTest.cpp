/*
 * Exercises TString, a UTF-16 string whose copies share one buffer until one of them writes. It
 * covers observing the sharing through shareCount, writing directly through lockBuffer and
 * releaseBuffer, editing operations, UTF-8 conversion and ordering, and copying from several
 * threads at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "core/TString.h"

TEST(TString, CopiesShareUntilOneChanges) {
    TString a(u"Ace");
    TString b = a;
    EXPECT_EQ(a.shareCount(), 2u);
    // Equal c_str pointers show the copy shares storage with the original.
    EXPECT_EQ(a.c_str(), b.c_str());
    b += u" of Spades";
    EXPECT_EQ(a, u"Ace");
    EXPECT_EQ(b, u"Ace of Spades");
    // The append on b gave b its own buffer, leaving a as the only holder of the old one.
    EXPECT_EQ(a.shareCount(), 1u);
    TString c = b;
    c.setAt(0, u'a');
    EXPECT_EQ(b, u"Ace of Spades");
    EXPECT_EQ(c, u"ace of Spades");
}

TEST(TString, LockedBufferIsNeverShared) {
    TString a(u"abc");
    char16_t* p = a.lockBuffer(10);
    TString copy = a;  // deep, because a's buffer is locked
    EXPECT_NE(copy.c_str(), a.c_str());
    // Writing through p after the copy changes only a.
    p[0] = u'X';
    EXPECT_EQ(copy, u"abc");
    a.releaseBuffer();
    EXPECT_EQ(a, u"Xbc");
    // Once the buffer is released, copies share again.
    TString shared = a;
    EXPECT_EQ(shared.c_str(), a.c_str());
}

TEST(TString, EditingOperations) {
    TString s(u"hello world");
    EXPECT_EQ(s.find(u"world"), 6u);
    EXPECT_EQ(s.substr(6), u"world");
    EXPECT_EQ(s.substr(20), u"");
    s.replace(0, 5, u"goodbye");
    EXPECT_EQ(s, u"goodbye world");
    s.erase(7);
    EXPECT_EQ(s, u"goodbye");
    s.insert(0, u"<");
    s += u'>';
    EXPECT_EQ(s, u"<goodbye>");
    s.append(s.view().substr(1, 4));  // appending part of itself
    EXPECT_EQ(s, u"<goodbye>good");
    // Indexing past the end yields 0.
    EXPECT_EQ(s[100], 0);
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.c_str()[0], 0);
}

TEST(TString, Utf8BoundaryAndOrdering) {
    const TString s = TString::fromUtf8("K\xE2\x99\xA0");
    EXPECT_EQ(s, u"K\u2660");
    EXPECT_EQ(s.toUtf8(), "K\xE2\x99\xA0");
    // Unit-wise comparison orders a prefix first: "a", then "ab", then "b".
    std::map<TString, int> ordered{{u"b", 1}, {u"a", 2}, {u"ab", 3}};
    std::vector<TString> keys;
    for (const auto& [k, v] : ordered) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<TString>{u"a", u"ab", u"b"}));
    // Units compare as unsigned numbers.
    EXPECT_LT(TString(u"z"), TString(u"\u00e9"));
}

TEST(TString, SharedCopiesAcrossThreadsAreSafe) {
    const TString original(u"shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&original] {
            for (int i = 0; i < 10000; ++i) {
                TString copy = original;
                copy += u'!';
                ASSERT_EQ(copy.size(), original.size() + 1);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // All copies have been destroyed, so the count is back to 1. A lost or doubled count update
    // between threads would show here.
    EXPECT_EQ(original.shareCount(), 1u);
}
