/*
 * Serializes and parses one move message: the common header, the request id from CMNIntMessage,
 * then the move fields in one fixed order that write and read must share.
 */
#include "net/CMNMoveMessage.h"

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

void CMNMoveMessage::write(OVSerializer& out) const {
    CMNIntMessage::write(out);
    out.writeI32(playerId);
    out.writeI32(sourceStackId);
    out.writeI32(destStackId);
    out.writeI32(destTopCardId);
    out.writeU8(splitIndex);
    out.writeI32(movePoints);
    out.writeI32(pointsFactor);
    out.writeI32(playerPoints);
    out.writeI32(playerProgress);
    out.writeU8(cardsMoved);
    out.writeU8(delay);
    out.writeU8(stallCount);
    out.writeU8(resync);
}

void CMNMoveMessage::read(OVDeserializer& in) {
    CMNIntMessage::read(in);
    // A failed header skips the body entirely, so no move field is read from a misaligned stream.
    if (in.getError() != 0) {
        return;
    }
    // The chain stops at the first failed read, so later fields are never read; the result is
    // discarded and the caller sees failure through the deserializer's error.
    in.readI32(playerId) && in.readI32(sourceStackId) && in.readI32(destStackId) &&
        in.readI32(destTopCardId) && in.readU8(splitIndex) && in.readI32(movePoints) &&
        in.readI32(pointsFactor) && in.readI32(playerPoints) && in.readI32(playerProgress) &&
        in.readU8(cardsMoved) && in.readU8(delay) && in.readU8(stallCount) && in.readU8(resync);
}
