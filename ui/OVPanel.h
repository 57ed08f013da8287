#pragma once

#include <memory>

#include "platform/gfx/VertexBuffer.h"
#include "ui/OVWidget.h"

// A framed rectangle, filled translucent grey unless `filled` is cleared,
// that groups other controls. It takes no input.
class OVPanel : public OVWidget {
public:
    static constexpr uint32_t kFrameColour = 0xFF105E7Du;

    OVPanel();

    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    uint32_t colour = 0x644B4B4Bu;
    bool filled = true;

private:
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
};
