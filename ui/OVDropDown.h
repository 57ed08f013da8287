#pragma once

#include <memory>

#include "engine/UIQuadManager.h"
#include "ui/OVCallback.h"
#include "ui/OVInputLine.h"
#include "ui/OVListBox.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVDropDown

A choice field (156 x 24 pixels at the corner the owner gives) with an arrow
box, and a pop-up list below it that a press opens and the next press
anywhere closes (the drop-down holds the mouse capture while open). Keys
choose whether the list is open or not: arrows, Page Up/Down, Home/End and
first-letter type-ahead, each firing onChange even when the choice stays;
Enter closes and fires, Esc closes. A press on a list row chooses it and fires
only when the choice changed; selectKey chooses silently.

  auto players = std::make_unique<OVDropDown>(4);
  OVDropDown* raw = static_cast<OVDropDown*>(dialog->addChild(std::move(players)));
  raw->oneTimeSceneInitAll();
  raw->addItem(u"1", 1);
  raw->selectKey(1);
================================================================================
*/
class OVDropDown : public OVWidget {
public:
    static constexpr int kFieldWidth = 156;
    static constexpr int kFieldHeight = 24;

    explicit OVDropDown(int visibleRows);
    ~OVDropDown() override;

    void setOnChange(std::unique_ptr<OVCallback> callback) { onChange = std::move(callback); }
    void addItem(const TString& text, int key);
    void selectKey(int key);
    void chooseFirst();
    void chooseLast();
    void choosePrevious();
    void chooseNext();
    void chooseByLetter(char16_t c);
    bool isOpen() const { return list && list->visible; }
    UIRect fieldRect() const;
    UIRect listRect() const;

    OVWidget* onMouseMove(const UIPoint& point) override;
    void onLeftMouseDown(const UIPoint& point) override;
    void onMouseEnter() override { state = 2; }
    void onMouseLeave() override { state = enabled ? 1 : 0; }
    void onKey(uint32_t code, bool isCharacter) override;
    void onFocusGained() override;
    void onFocusLost() override;
    void onEnable() override;
    void onDisable() override;
    void renderOverlay() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeSceneInit() override;

    OVInputLine* field = nullptr;  // owned as a child
    OVListBox* list = nullptr;     // owned as a child
    int selectedKey = -1;
    int visibleRows = 1;
    int state = 1;
    UIQuadManager arrowQuad;

private:
    void open();
    void close(bool highlight);
    void synchronise();
    void showChoice(int key);
    void fireOnChange() {
        if (onChange) {
            onChange->invoke();
        }
    }

    std::unique_ptr<OVCallback> onChange;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
};
