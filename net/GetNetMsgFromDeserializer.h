#pragma once

#include <memory>

#include "net/CMNNetMessage.h"

class OVDeserializer;

/*
================================================================================
GetNetMsgFromDeserializer

Turns the message bytes of one received frame (type, request number, body)
into a message object of the type's class.

- An empty frame, or a type that has no class, gives no message and no log
  line: the stream simply goes on with the next frame.
- A message whose fields run past the end of the frame is logged
  ("GetNetMsgFromDeserializer deserializer error [4]") and dropped here, so no
  half-read message ever reaches a handler; the deserializer keeps the error
  for the caller to see.
- Bytes after the message's last field are ignored.

out is reset before anything else.
================================================================================
*/
void GetNetMsgFromDeserializer(OVDeserializer& in, std::unique_ptr<CMNNetMessage>& out);
