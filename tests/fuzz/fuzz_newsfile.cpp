// Reads arbitrary bytes as the news file "trelnews.dat", composes the news
// text from what was read, and checks that every item read writes back to a
// file that reads the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/CMNNewsItem.h"
#include "net/NewsManager.h"
#include "net/OVSerializer.h"

namespace {
class PlainText : public NewsTextSource {
public:
    TString getText(const TString& key) override { return key; }
    TString getDateText(int32_t month, int32_t day, int32_t year, int32_t hour,
                        int32_t minute) override {
        return TString::fromUtf8(std::to_string(month) + "/" + std::to_string(day) + "/" +
                                 std::to_string(year) + " " + std::to_string(hour) + ":" +
                                 std::to_string(minute));
    }
};

bool sameItem(const CMNNewsItem& a, const CMNNewsItem& b) {
    return a.id == b.id && a.month == b.month && a.day == b.day && a.year == b.year &&
           a.hour == b.hour && a.minute == b.minute && a.text == b.text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlainText text;
    NewsManager store;  // no directory: nothing is ever written
    store.setTextSource(&text);
    store.readNews(data, size);
    store.getNewsText();
    store.newestNewsId();

    const std::vector<CMNNewsItem>& items = store.getItems();
    OVSerializer out(1024);
    out.writeI32(static_cast<int32_t>(items.size()));
    for (const CMNNewsItem& item : items) {
        item.write(out);
    }
    if (out.getError() != 0) {
        return 0;  // more than one serializer holds; nothing to compare
    }
    NewsManager again;
    again.readNews(out.getBuffer(), static_cast<size_t>(out.getSize()));
    if (again.getItems().size() != items.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!sameItem(items[i], again.getItems()[i])) {
            __builtin_trap();
        }
    }

    // A lobby list bringing the same items: the store keeps its bound.
    std::vector<CMNNewsItem> batch = items;
    again.addNews(batch);
    if (!items.empty() && !again.getItems().empty() &&
        again.getItems().size() > std::max(items.size(), NewsManager::kMaxKeptItems)) {
        __builtin_trap();
    }
    again.getNewsText();
    return 0;
}
