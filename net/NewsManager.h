#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TString.h"
#include "net/CMNNewsItem.h"

// Where the news text finds its localised pieces (the resource manager
// implements it).
class NewsTextSource {
public:
    virtual ~NewsTextSource() = default;
    // The text of a string-table key; empty when the key is absent.
    virtual TString getText(const TString& key) = 0;
    // An item's date and time as the player's language writes it.
    virtual TString getDateText(int32_t month, int32_t day, int32_t year, int32_t hour,
                                int32_t minute) = 0;
};

/*
================================================================================
NewsManager

The lobby server's news: the most recent items, kept in "trelnews.dat" in the
data-writing directory between runs, the id of the newest one for every login,
and the news text the lobby screen shows. Runs on the window thread.

The file is a count and the items oldest first, each in its wire form. It is
replaced atomically, so a crash never leaves half a file. A missing or
damaged file leaves the items read before the damage.

addNews keeps at most 30 items once old ones are stored: the oldest go first,
but a batch of more than 30 is kept whole.

The program entry owns the one store and points gNewsManager at it.
================================================================================
*/
class NewsManager {
public:
    static constexpr size_t kMaxKeptItems = 30;
    static constexpr int kSeparatorLength = 76;

    void setDirectory(const TString& folder);
    void setTextSource(NewsTextSource* source) { textSource = source; }

    void loadNews();
    // Appends the items of a news file's bytes, as loadNews does with the file.
    void readNews(const uint8_t* bytes, size_t size);
    bool saveNews() const;
    void addNews(std::vector<CMNNewsItem>& items);
    int32_t newestNewsId() const { return newsItems.empty() ? 0 : newsItems.back().id; }
    TString getNewsText();
    TString formatNewsItem(const CMNNewsItem& item) const;
    void clearNews();

    const std::vector<CMNNewsItem>& getItems() const { return newsItems; }
    const std::string& getNewsFilePath() const { return newsFilePath; }

    int32_t shownCount = 5;
    bool hasNewNews = false;  // read and cleared by the lobby screen

private:
    TString lookUp(const char16_t* key) const;

    TString newsDirectory;
    std::string newsFilePath;
    std::vector<CMNNewsItem> newsItems;  // oldest first
    TString newsText;
    bool textDirty = true;
    NewsTextSource* textSource = nullptr;
};

// The process's news store; null until the program entry sets it.
extern NewsManager* gNewsManager;
