#pragma once

#include <cstdint>

#include "core/TString.h"

class OVSerializer;
class OVDeserializer;

// One news item of the lobby server, as a lobby list carries it and as the
// news file stores it: i32 id, month, day, year, hour (0..23), minute, then
// the wide text.
class CMNNewsItem {
public:
    virtual ~CMNNewsItem() = default;

    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t id = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t year = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    TString text;
};
