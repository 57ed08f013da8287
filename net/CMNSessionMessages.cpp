/*
 * Writes the login message and reads the login and the two single-byte result messages, each after
 * the common header. The login's protocol and request kind are held as i32s but travel as one byte
 * each, so only their low eight bits are written. Body reads are skipped when the header read
 * already failed.
 */
#include "net/CMNSessionMessages.h"

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

void CMNLoginMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    out.writeU8(static_cast<uint8_t>(protocolByte));
    out.writeU8(static_cast<uint8_t>(requestKind));
    writeWideString(out, userName);
    writeWideString(out, password);
    writeWideString(out, email);
    writeWideString(out, clientVersion);
    out.writeI32(newestNewsId);
}

void CMNLoginMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() != 0) {
        return;
    }
    in.readU8(protocolByte) && in.readU8(requestKind) && readWideString(in, userName) &&
        readWideString(in, password) && readWideString(in, email) &&
        readWideString(in, clientVersion) && in.readI32(newestNewsId);
}

void CMNConnectResultMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    // When the header read fails, resultCode keeps its default of user cancelled.
    if (in.getError() == 0) {
        in.readU8(resultCode);
    }
}

void CMNLoginRejectedMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    if (in.getError() == 0) {
        in.readU8(reason);
    }
}
