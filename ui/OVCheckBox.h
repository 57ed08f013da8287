#pragma once

#include <memory>

#include "core/TString.h"
#include "engine/UIQuadManager.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVCheckBox

A two-state box that toggles when a click is released on it or on Enter and
Space, and reports every setChecked (changed or not) through onChange unless
told to be silent. The focus marker shows 3 pixels outside the box while it
holds the keyboard focus. A display-only box clears clickable, focusable and
hitTestable; it then swallows every key, Tab included.
================================================================================
*/
class OVCheckBox : public OVWidget {
public:
    explicit OVCheckBox(bool initiallyChecked);

    virtual void setTextures(const TString& unchecked, const TString& uncheckedAlt,
                             const TString& checkedName, const TString& checkedAlt);
    void setChecked(bool value, bool silent);
    void setOnChange(std::unique_ptr<OVCallback> callback) { onChange = std::move(callback); }
    void fireOnChange();

    void onLeftMouseUp(const UIPoint& point) override;
    void onKey(uint32_t code, bool isCharacter) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;

    bool clickable = true;
    bool checked = false;
    UIQuadManager boxQuad;
    UIQuadManager stippleQuad;
    TString uncheckedTexture;
    TString uncheckedAltTexture;
    TString checkedTexture;
    TString checkedAltTexture;

private:
    std::unique_ptr<OVCallback> onChange;
};
