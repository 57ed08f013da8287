#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "engine/UIQuadManager.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVButton

The toolkit's push button, in four looks: style 1 a picture per state (any
other style number looks the same), style 2 a framed menu item with a large
arrow, style 3 a thin sub-item bar, style 4 a flat filled panel button; the
last three are drawn shapes with a small arrow picture and a left-aligned
caption. It follows hover, press and release (dragging out and back in),
clicks on a release inside it or on Enter and Space, plays the click sound,
and shows the keyboard focus as a dotted rectangle.

  auto ok = std::make_unique<OVButton>(1);
  ok->caption = gResourceManager->getText(u"button.ok");
  ok->setOnClick(makeCallback(this, &MyDialog::onOk));
================================================================================
*/
class OVButton : public OVWidget {
public:
    enum State : int {
        eStateDisabled = 0,
        eStateNormal = 1,
        eStateHighlighted = 2,
        eStatePressed = 3
    };
    static constexpr uint32_t kMaxFocusDots = 400;
    static constexpr uint32_t kUnderlineFirst = 400;
    static constexpr uint32_t kFrameFirst = 408;
    static constexpr uint32_t kFillFirst = 418;
    static constexpr uint32_t kHighlightFillFirst = 422;
    static constexpr uint32_t kShapeVertexCount = 426;

    explicit OVButton(int style);
    ~OVButton() override;

    void setOnClick(std::unique_ptr<OVCallback> callback) { onClick = std::move(callback); }
    void fireOnClick();
    virtual void setTextures(const TString& normal, const TString& highlight,
                             const TString& pressed, const TString& disabled);

    OVWidget* onMouseMove(const UIPoint& point) override;
    void onLeftMouseDown(const UIPoint& point) override;
    void onLeftMouseUp(const UIPoint& point) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKey(uint32_t code, bool isCharacter) override;
    void onEnable() override;
    void onDisable() override;
    void onRectChanged() override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    uint32_t stateColour() const;
    CD3DFont* captionFont() const;
    uint32_t getFocusDotCount() const { return focusDotCount; }
    gfx::VertexBuffer* getShapeBuffer() const { return shapeBuffer.get(); }

    TString caption;
    int state = eStateNormal;
    UIQuadManager pictureQuad;
    UIQuadManager arrowQuad;
    TString normalPicture{u"menubuttonnormal.png"};
    TString highlightPicture{u"menubuttonhighlight.png"};
    TString pressedPicture{u"menubuttonpressed.png"};
    TString disabledPicture{u"menubuttonnormal.png"};
    int style = 1;
    uint32_t disabledColour = 0xC8646464u;
    uint32_t normalColour = 0xFFFFFFFFu;
    uint32_t highlightColour = 0xFFFFFFFFu;
    uint32_t pressedColour = 0xC8C8C8C8u;
    int fontChoice = 0;
    bool drawPicture = true;
    bool underline = false;

protected:
    void setState(int newState);
    void rebuildShapes();
    bool isShapeStyle() const { return style >= 2 && style <= 4; }

    std::unique_ptr<OVCallback> onClick;
    std::unique_ptr<gfx::VertexBuffer> shapeBuffer;
    uint32_t focusDotCount = 0;
};
