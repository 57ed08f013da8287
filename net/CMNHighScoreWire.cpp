// High-score records as a game-over message carries them.
#include <algorithm>

#include "core/OVLog.h"
#include "net/CMNNetMessage.h"
#include "net/OVDeserializer.h"
#include "rules/CMNHighScoreTable.h"

void CMNHighScoreKey::read(OVDeserializer& in) {
    in.readU8(gameType) && in.readU8(difficulty) && in.readU8(numPlayers);
}

void CMNHighScoreEntry::read(OVDeserializer& in) {
    TString text;
    if (!in.readI32(id) || !readWideString(in, text)) {
        return;
    }
    if (text.size() > static_cast<size_t>(kHighScoreNameUnits - 1)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CMNHighScoreEntry::read--> name of [%d] units cut to [%d]",
                        static_cast<int32_t>(text.size()), kHighScoreNameUnits - 1);
    }
    setName(text.view());
    in.readI32(points) && in.readI32(elapsedSeconds) && in.readI32(reserved) &&
        in.readU8(playerIndex) && in.readU8(endReason);
}

void CMNHighScoreTable::read(OVDeserializer& in) {
    key.read(in);
    uint8_t count = 0;
    if (in.getError() != 0 || !in.readU8(count)) {
        return;
    }
    if (count > kHighScoreEntries) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CMNHighScoreTable::read--> [%d] entries received, keeping [%d]",
                        static_cast<int32_t>(count), kHighScoreEntries);
    }
    numEntries = std::min<uint8_t>(count, kHighScoreEntries);
    for (int i = 0; i < count; ++i) {
        // Entries beyond the table's room are read and dropped so that the
        // fields after the table are still found.
        CMNHighScoreEntry spare;
        CMNHighScoreEntry& entry = i < kHighScoreEntries ? entries[i] : spare;
        entry.read(in);
        if (in.getError() != 0) {
            return;
        }
    }
    in.readI32(fileOffset);
}
