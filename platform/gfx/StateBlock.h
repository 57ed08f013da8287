#pragma once

#include "platform/gfx/DeviceState.h"

namespace gfx {

/*
================================================================================
StateBlock

A snapshot of part of the device state. RenderDevice::createStateBlock takes
all of it; beginStateBlock/endStateBlock record the states set in between
(which then do not reach the device). captureStateBlock refreshes the
snapshot's parts from the device; applyStateBlock sets them on the device.

  device.beginStateBlock();
  device.setRenderState(RenderState::DepthTest, false);
  auto block = device.endStateBlock();
  ...
  device.captureStateBlock(*saved); device.applyStateBlock(*block); draw();
  device.applyStateBlock(*saved);
================================================================================
*/
class StateBlock {
public:
    StateBlock(const DeviceState& values, const DeviceMask& mask) : values(values), mask(mask) {}

    DeviceState values;
    DeviceMask mask;
};

}  // namespace gfx
