#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/DeviceState.h"

namespace gfx {

class StateBlock;

// The live state blocks of a device, so that a destroyed resource can be
// taken out of them too. Shared with the blocks: a block may outlive its
// device.
class StateBlockRegistry {
public:
    void add(StateBlock* block);
    void remove(StateBlock* block);
    // Clears every pointer to the resource in every live block.
    void forget(const void* resource);

private:
    std::mutex mutex;
    std::vector<StateBlock*> blocks;
};

/*
================================================================================
StateBlock

A snapshot of part of the device state. RenderDevice::createStateBlock takes
all of it; beginStateBlock/endStateBlock record the states set in between
(which then do not reach the device). captureStateBlock refreshes the
snapshot's parts from the device; applyStateBlock sets them on the device.
A texture or buffer destroyed while a block names it is dropped from the block
(applying it then binds nothing there).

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
    StateBlock(const DeviceState& values, const DeviceMask& mask,
               std::shared_ptr<StateBlockRegistry> registry);
    ~StateBlock();
    StateBlock(const StateBlock&) = delete;
    StateBlock& operator=(const StateBlock&) = delete;

    DeviceState values;
    DeviceMask mask;

private:
    std::shared_ptr<StateBlockRegistry> registry;
};

}  // namespace gfx
