/*
 * Writes and reads the bodies of the game-play messages, each after the common header. A read that
 * fails leaves the remaining fields unchanged.
 */
#include "net/CMNGamePlayMessages.h"

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

void CMNStockClickMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    out.writeI32(playerId);
}

void CMNStockClickMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readI32(playerId);
    }
}

void CMNMoveRejectedMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        // playerId is read only when requestId was read.
        in.readI32(requestId) && in.readI32(playerId);
    }
}

void CMNGameStateMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        gameState.read(in);
    }
}

void CMNSetPlayerFlagMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readI32(playerId);
    }
}

void CMNUnhandledSixIntMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    // The values are read in order, and the read stops at the first failure, leaving the later
    // values untouched.
    for (int32_t& v : values) {
        if (in.getError() != 0 || !in.readI32(v)) {
            return;
        }
    }
}
