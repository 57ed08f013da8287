#pragma once

#include <memory>

#include "core/TString.h"
#include "platform/gfx/VertexBuffer.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVLabel

A line or block of text in one of three fonts (1 medium, 2 large, anything
else small bold), optionally on a translucent box; it takes no mouse input.
Its size follows its text once it has a device (an empty text keeps the size
of "s").
================================================================================
*/
class OVLabel : public OVWidget {
public:
    explicit OVLabel(int fontIndex);

    void setText(const TString& newText);
    void sizeToText();
    CD3DFont* labelFont() const;

    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    TString text;
    int fontIndex = 0;
    uint32_t colour = 0xFFFFFFFFu;
    bool hasBox = false;
    uint32_t boxColour = 0xC8000000u;

private:
    std::unique_ptr<gfx::VertexBuffer> boxBuffer;
};
