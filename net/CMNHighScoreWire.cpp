// High-score records as a game-over message carries them.
#include "net/CMNHighScoreWire.h"

#include <algorithm>

#include "core/OVLog.h"
#include "net/CMNNetMessage.h"
#include "net/OVDeserializer.h"
#include "rules/CMNHighScoreTable.h"

// The key is three single bytes: game type, difficulty, player count, in that order.
void readHighScoreKey(OVDeserializer& in, CMNHighScoreKey& key) {
    in.readU8(key.gameType) && in.readU8(key.difficulty) && in.readU8(key.numPlayers);
}

void readHighScoreEntry(OVDeserializer& in, CMNHighScoreEntry& entry) {
    TString text;
    // An entry whose id or name fails to read leaves the rest of the entry untouched.
    if (!in.readI32(entry.id) || !readWideString(in, text)) {
        return;
    }
    // The check only logs; the text goes to setName whatever its length.
    if (text.size() > static_cast<size_t>(kHighScoreNameUnits - 1)) {
        gLog.logMessage(eLogLevelNetwork, u"readHighScoreEntry--> name of [%d] units cut to [%d]",
                        static_cast<int32_t>(text.size()), kHighScoreNameUnits - 1);
    }
    entry.setName(text.view());
    in.readI32(entry.points) && in.readI32(entry.elapsedSeconds) && in.readI32(entry.reserved) &&
        in.readU8(entry.playerIndex) && in.readU8(entry.endReason);
}

void readHighScoreTable(OVDeserializer& in, CMNHighScoreTable& table) {
    readHighScoreKey(in, table.key);
    uint8_t count = 0;
    // readHighScoreKey returns nothing, so a failed key shows only as the deserializer's error.
    if (in.getError() != 0 || !in.readU8(count)) {
        return;
    }
    if (count > kHighScoreEntries) {
        gLog.logMessage(eLogLevelNetwork,
                        u"readHighScoreTable--> [%d] entries received, keeping [%d]",
                        static_cast<int32_t>(count), kHighScoreEntries);
    }
    // With 12 entries on the wire the table keeps 10, while the loop below still reads all 12.
    table.numEntries = std::min<uint8_t>(count, kHighScoreEntries);
    for (int i = 0; i < count; ++i) {
        // Entries beyond the table's room are read and dropped so that the
        // fields after the table are still found.
        CMNHighScoreEntry spare;
        CMNHighScoreEntry& entry = i < kHighScoreEntries ? table.entries[i] : spare;
        readHighScoreEntry(in, entry);
        // A failed entry also stops the read before fileOffset, which follows the last entry.
        if (in.getError() != 0) {
            return;
        }
    }
    in.readI32(table.fileOffset);
}
