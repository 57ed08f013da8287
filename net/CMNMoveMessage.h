#pragma once

#include <cstdint>

#include "net/CMNNetMessage.h"

/*
================================================================================
CMNMoveMessage

One move of one player (type 6). The client fills the move fields from its own
rules step and sends it; the server answers with the same message, whose
request id (the one i32 of CMNIntMessage) is the request number of the client's
move it confirms. The moves of the other players arrive the same way. The body
is 41 bytes; the frame 48.

arrivalTime is not on the wire: the gAppTime at which the dispatcher took the
message, from which the client shortens the move's animation.
================================================================================
*/
class CMNMoveMessage : public CMNIntMessage {
public:
    CMNMoveMessage() : CMNIntMessage(eNetMsgMove) {}

    int32_t requestId() const { return value; }
    void setRequestId(int32_t id) { value = id; }

    void write(OVSerializer& out) const;
    void read(OVDeserializer& in);

    int32_t playerId = -1;
    int32_t sourceStackId = -1;
    int32_t destStackId = -1;
    int32_t destTopCardId = -1;  // the destination's top card, or its placeholder card
    uint8_t splitIndex = 255;    // number of source cards below the moved ones
    int32_t movePoints = 0;
    int32_t pointsFactor = 0;
    int32_t playerPoints = 0;    // the mover's points after the move
    int32_t playerProgress = 0;  // the mover's progress after the move
    uint8_t cardsMoved = 0;
    uint8_t delay = 0;  // animation seconds, set by the server
    uint8_t stallCount = 0;
    uint8_t resync = 0;  // part of a resynchronisation
    double arrivalTime = 0.0;
};
