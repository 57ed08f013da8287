/*
 * Writes and reads the common header (type byte, then request number) and the single i32 that
 * CMNIntMessage adds after it.
 */
#include "net/CMNNetMessage.h"

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

void CMNNetMessage::write(OVSerializer& out) const {
    out.writeU8(type);
    out.writeI32(requestNumber);
}

void CMNNetMessage::read(OVDeserializer& in) {
    in.readU8(type) && in.readI32(requestNumber);
}

void CMNIntMessage::write(OVSerializer& out) const {
    CMNNetMessage::write(out);
    out.writeI32(value);
}

void CMNIntMessage::read(OVDeserializer& in) {
    CMNNetMessage::read(in);
    // value is read only after a clean header, so a failed header leaves it untouched.
    if (in.getError() == 0) {
        in.readI32(value);
    }
}
