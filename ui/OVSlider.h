#pragma once

#include <memory>

#include "core/TString.h"
#include "platform/gfx/VertexBuffer.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVSlider

A horizontal slider holding a percentage (0..100) with its caption above a
110-pixel track. The thumb is dragged (onChange fires once, on the release)
or stepped by a tenth of the track with a click beside it (onChange fires
when it moved); Enter and Space fire onChange with the value unchanged.
Owners set `percent` before the device objects are restored.
================================================================================
*/
class OVSlider : public OVWidget {
public:
    static constexpr int kThumbWidth = 11;

    explicit OVSlider(const TString& label);

    void setOnChange(std::unique_ptr<OVCallback> callback) { onChange = std::move(callback); }
    void fireOnChange();
    void placeThumb();
    void writeThumbVertices();

    void onLeftMouseDown(const UIPoint& point) override;
    OVWidget* onMouseMove(const UIPoint& point) override;
    void onLeftMouseUp(const UIPoint& point) override;
    void onKey(uint32_t code, bool isCharacter) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    float percent = 100.0f;
    TString label;
    UIRect trackRect;
    UIRect thumbRect;
    bool dragging = false;
    UIPoint pressPoint;
    int grabOffset = 0;

private:
    void moveThumbTo(int left);

    std::unique_ptr<OVCallback> onChange;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
};
