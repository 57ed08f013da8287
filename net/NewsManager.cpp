/*
 * Keeps the lobby's news items in memory, loads them from and saves them to one file in the chosen
 * directory, and builds the display text from the newest items. setDirectory must run first, since
 * an empty path makes loading and saving do nothing. addNews merges server items, drops old ones
 * to make room and saves at once; readNews and clearNews change only memory. The formatted text is
 * cached and rebuilt only after a change marks it dirty.
 */
#include "net/NewsManager.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/OVLog.h"
#include "net/CMNNetMessage.h"
#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"
#include "platform/FileSystem.h"

NewsManager* gNewsManager = nullptr;

namespace {
constexpr size_t kMaxNewsFileBytes = 4u * 1024u * 1024u;
}

void NewsManager::setDirectory(const TString& folder) {
    newsDirectory = folder;
    newsFilePath = folder.toUtf8() + "/" + TString(kNewsFileName).toUtf8();
}

void NewsManager::loadNews() {
    std::vector<uint8_t> bytes;
    // A missing or unreadable file leaves the current items as they are.
    if (newsFilePath.empty() || !plat::readWholeFile(newsFilePath, bytes, kMaxNewsFileBytes)) {
        return;
    }
    readNews(bytes.data(), bytes.size());
}

// Items are appended to newsItems rather than replacing them, and a damaged file keeps the items
// read before the damage.
void NewsManager::readNews(const uint8_t* bytes, size_t size) {
    if (size > kMaxNewsFileBytes) {
        gLog.logMessage(eLogLevelNetwork, u"NewsManager::loadNews--> news file too large");
        return;
    }
    // The size check above keeps the cast to int32 within range.
    OVDeserializer in(bytes, static_cast<int32_t>(size));
    int32_t count = 0;
    // A negative count reads nothing; otherwise items are read until the count is reached or the
    // first error occurs.
    if (in.readI32(count)) {
        for (int32_t i = 0; i < count; ++i) {
            CMNNewsItem item;
            item.read(in);
            if (in.getError() != 0) {
                gLog.logMessage(eLogLevelNetwork,
                                u"NewsManager::loadNews--> news file damaged after [%d] items", i);
                break;
            }
            newsItems.push_back(std::move(item));
        }
    }
    // The text is marked dirty even when nothing was read, so the next getNewsText rebuilds it.
    textDirty = true;
}

bool NewsManager::saveNews() const {
    if (newsFilePath.empty()) {
        return false;
    }
    OVSerializer out(1024);
    out.writeI32(static_cast<int32_t>(newsItems.size()));
    for (const CMNNewsItem& item : newsItems) {
        if (out.getError() != 0) {
            break;
        }
        item.write(out);
    }
    plat::ensureDirectory(plat::parentDirectory(newsFilePath));
    // A file that cannot be written is skipped: the items stay in memory.
    return plat::writeFileAtomic(newsFilePath, out.getBuffer(), static_cast<size_t>(out.getSize()));
}

// items is consumed: its elements are moved into newsItems and the vector is cleared. An empty
// batch only resets hasNewNews.
void NewsManager::addNews(std::vector<CMNNewsItem>& items) {
    if (items.empty()) {
        hasNewNews = false;
        return;
    }
    hasNewNews = true;
    // shownCount only grows; it becomes the largest batch size seen, capped at INT32_MAX.
    shownCount =
        std::max(shownCount, static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX)));
    // Example with a limit of 10: 8 kept items and 5 new ones give keepOld 5 and drop 3, leaving
    // 10. With 12 new ones, keepOld is 0, all 8 old items are dropped and 12 remain.
    if (!newsItems.empty() && newsItems.size() + items.size() > kMaxKeptItems) {
        const size_t keepOld = items.size() >= kMaxKeptItems ? 0 : kMaxKeptItems - items.size();
        const size_t drop = newsItems.size() > keepOld ? newsItems.size() - keepOld : 0;
        newsItems.erase(newsItems.begin(), newsItems.begin() + static_cast<ptrdiff_t>(drop));
    }
    for (CMNNewsItem& item : items) {
        newsItems.push_back(std::move(item));
    }
    items.clear();
    textDirty = true;
    saveNews();
}

TString NewsManager::lookUp(const char16_t* key) const {
    // With no text source, every lookup yields an empty string.
    return textSource != nullptr ? textSource->getText(TString(key)) : TString();
}

TString NewsManager::formatNewsItem(const CMNNewsItem& item) const {
    const TString line(kSeparatorLength, u'-');
    TString block = line;
    block += u'\n';
    // Without a text source the date line is left empty, while the separators stay.
    if (textSource != nullptr) {
        block += textSource->getDateText(item.month, item.day, item.year, item.hour, item.minute);
    }
    block += u'\n';
    block += line;
    block += u'\n';
    block += item.text;
    return block;
}

TString NewsManager::getNewsText() {
    if (textDirty) {
        newsText = lookUp(u"newsManager.newsHeader");
        if (newsItems.empty()) {
            newsText += u"\n\n";
            newsText += lookUp(u"newsManager.noNews");
        } else {
            // At least one item is shown even when shownCount is 0, and items are taken newest
            // first from the back of the list.
            const size_t shown = static_cast<size_t>(std::max(shownCount, 1));
            size_t written = 0;
            for (auto it = newsItems.rbegin(); it != newsItems.rend() && written < shown; ++it) {
                newsText += u"\n\n";
                newsText += formatNewsItem(*it);
                ++written;
            }
        }
        textDirty = false;
    }
    return newsText;
}

void NewsManager::clearNews() {
    newsItems.clear();
    textDirty = true;
}
