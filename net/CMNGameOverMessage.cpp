/*
 * Reads a game-over message from the wire in a fixed order and keeps its results sorted by points.
 * Reading stops at the first error, which leaves the remaining fields at their defaults.
 */
#include "net/CMNGameOverMessage.h"

#include <algorithm>

#include "net/CMNHighScoreWire.h"
#include "net/OVDeserializer.h"

void CMNGameOverMessage::addResult(CMNPlayerResult result) {
    // The insert goes before the first result with strictly fewer points. For example, points
    // 50,30,30 plus a new 30 become 50,30,30,30, with the new 30 last.
    const auto before = std::find_if(results.begin(), results.end(), [&](const CMNPlayerResult& r) {
        return r.points < result.points;
    });
    results.insert(before, std::move(result));
}

void CMNGameOverMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() != 0) {
        return;
    }
    seriesResults.read(in);
    int32_t count = 0;
    if (in.getError() != 0 || !in.readU8(endReason) || !in.readI32(count)) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        CMNPlayerResult result;
        result.read(in);
        if (in.getError() != 0) {
            return;
        }
        // The server sends them sorted; addResult keeps them so whatever it sent.
        addResult(std::move(result));
    }
    if (!in.readI32(commonStackBonus)) {
        return;
    }
    readHighScoreTable(in, highScoreTable);
    if (in.getError() == 0) {
        // entered and rank are read only after a clean table, and rank only when entered was read.
        in.readU8(entered) && in.readU8(rank);
    }
}
