/*
 * Writes and reads one news item as the id and five date and time i32s followed by the wide text,
 * in the same order both ways.
 */
#include "net/CMNNewsItem.h"

#include "net/OVDeserializer.h"
#include "net/OVSerializer.h"

void CMNNewsItem::write(OVSerializer& out) const {
    out.writeI32(id);
    out.writeI32(month);
    out.writeI32(day);
    out.writeI32(year);
    out.writeI32(hour);
    out.writeI32(minute);
    writeWideString(out, text);
}

void CMNNewsItem::read(OVDeserializer& in) {
    // Stops at the first failed field; fields after it are not read.
    in.readI32(id) && in.readI32(month) && in.readI32(day) && in.readI32(year) &&
        in.readI32(hour) && in.readI32(minute) && readWideString(in, text);
}
