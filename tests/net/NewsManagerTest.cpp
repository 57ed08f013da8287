/*
 * Tests NewsManager's pruning of stored news, its save and load through a news file in the data
 * write directory, its recovery from a cut-short file and the display text it builds. A fake
 * NewsTextSource supplies fixed header and no-news strings and formats dates as month/day, so the
 * expected text can be built by hand. Each fixture test runs under a TempHome, with the manager
 * pointed at plat::dataWriteDirectory() before any news is added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/NewsManager.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"
#include "tests/support/TempHome.h"

namespace {
class FakeTexts : public NewsTextSource {
public:
    // Keys other than the two known ones get an empty string.
    TString getText(const TString& key) override {
        if (key == u"newsManager.newsHeader") {
            return u"NEWS";
        }
        if (key == u"newsManager.noNews") {
            return u"none";
        }
        return TString();
    }
    // Only month and day are used; the other three date arguments are ignored.
    TString getDateText(int32_t month, int32_t day, int32_t, int32_t, int32_t) override {
        return TString::fromUtf8(std::to_string(month) + "/" + std::to_string(day));
    }
};

// Ids run up by one from firstId and day equals the id, so item n's date text reads 1/n.
std::vector<CMNNewsItem> items(int32_t firstId, int count) {
    std::vector<CMNNewsItem> list;
    for (int i = 0; i < count; ++i) {
        CMNNewsItem item;
        item.id = firstId + i;
        item.month = 1;
        item.day = firstId + i;
        item.text = TString::fromUtf8("item " + std::to_string(firstId + i));
        list.push_back(item);
    }
    return list;
}

class NewsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        news.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
        news.setTextSource(&texts);
    }
    // Members are built in declaration order, so home exists before news does.
    TempHome home;
    FakeTexts texts;
    NewsManager news;
};
}  // namespace

// Thirty is the normal limit: old and new together are cut back to 30 by dropping the oldest, so
// 25 + 10 = 35 loses ids 1 to 5 and keeps 6 upward. A batch larger than 30 is kept whole and
// replaces everything older.
TEST_F(NewsManagerTest, PruningKeepsThirtyOrTheWholeNewBatch) {
    struct Case {
        int stored, added;
        size_t kept;
        int32_t oldestId;
    };
    const Case cases[] = {
        {25, 10, 30, 6},     // the 5 oldest go
        {25, 40, 40, 1000},  // only the new batch is left
        {0, 40, 40, 1000},   // an empty store keeps everything
        {20, 10, 30, 1},     // exactly 30: nothing goes
        {3, 2, 5, 1},
    };
    for (const Case& c : cases) {
        NewsManager store;
        auto old = items(1, c.stored);
        store.addNews(old);
        auto fresh = items(1000, c.added);
        store.addNews(fresh);
        // addNews takes the items out of the vector it is given.
        EXPECT_TRUE(fresh.empty());
        ASSERT_EQ(store.getItems().size(), c.kept) << c.stored << "+" << c.added;
        EXPECT_EQ(store.getItems().front().id, c.oldestId);
        EXPECT_EQ(store.getItems().back().id, 1000 + c.added - 1);
        // The text shows at least as many items as the largest batch brought.
        EXPECT_EQ(store.shownCount, std::max({c.stored, c.added, 5}));
        EXPECT_TRUE(store.hasNewNews);
    }
}

// The non-ASCII text checks that the file keeps more than single-byte characters across a save and
// a load.
TEST_F(NewsManagerTest, FileRoundTripAndEmptyBatch) {
    auto batch = items(1, 3);
    batch[1].text = u"ünïcode";
    news.addNews(batch);
    EXPECT_EQ(news.newestNewsId(), 3);

    // A second manager on the same directory reads what the first one wrote.
    NewsManager loaded;
    loaded.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
    loaded.loadNews();
    ASSERT_EQ(loaded.getItems().size(), 3u);
    EXPECT_EQ(loaded.getItems()[1].text, u"ünïcode");
    EXPECT_EQ(loaded.newestNewsId(), 3);

    std::vector<uint8_t> before;
    ASSERT_TRUE(plat::readWholeFile(news.getNewsFilePath(), before));
    // An empty batch clears hasNewNews and leaves the file byte for byte as it was.
    std::vector<CMNNewsItem> none;
    news.addNews(none);
    EXPECT_FALSE(news.hasNewNews);
    std::vector<uint8_t> after;
    ASSERT_TRUE(plat::readWholeFile(news.getNewsFilePath(), after));
    EXPECT_EQ(before, after);
}

TEST_F(NewsManagerTest, TruncatedFileKeepsTheItemsBeforeTheDamage) {
    auto batch = items(1, 3);
    news.addNews(batch);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(news.getNewsFilePath(), bytes));
    // Cutting three bytes damages only the last of the three items, so loading keeps the first
    // two.
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(plat::writeFileAtomic(news.getNewsFilePath(), bytes.data(), bytes.size()));
    NewsManager loaded;
    loaded.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
    loaded.loadNews();
    EXPECT_EQ(loaded.getItems().size(), 2u);

    // A directory that does not exist loads as no items and a newest id of 0.
    NewsManager missing;
    missing.setDirectory(u"/nonexistent/news/dir");
    missing.loadNews();
    EXPECT_TRUE(missing.getItems().empty());
    EXPECT_EQ(missing.newestNewsId(), 0);
}

TEST_F(NewsManagerTest, TextShowsTheNewestFirst) {
    // With nothing stored, the text is the header, a blank line and the no-news string.
    EXPECT_EQ(news.getNewsText(), u"NEWS\n\nnone");
    auto batch = items(1, 7);
    news.addNews(batch);
    // Seven items with shownCount 5 show ids 7 down to 3; items 1 and 2 stay stored but are not
    // shown.
    news.shownCount = 5;
    const TString text = news.getNewsText();
    const TString line(NewsManager::kSeparatorLength, u'-');
    TString expected(u"NEWS");
    // Each shown item is a separator line, its date, another separator and its text, and items are
    // divided by a blank line.
    for (int id = 7; id >= 3; --id) {
        expected += u"\n\n";
        expected += line + u"\n" + TString::fromUtf8("1/" + std::to_string(id)) + u"\n" + line +
                    u"\n" + TString::fromUtf8("item " + std::to_string(id));
    }
    EXPECT_EQ(text, expected);
}
