#pragma once

#include <memory>

#include "core/TString.h"
#include "ui/OVCallback.h"
#include "ui/OVMenuItem.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVMenu

A vertical stack of OVMenuItem buttons (its children, in order), found by
caption, navigated with the arrow keys (wrapping at both ends), and able to
reveal the group of sub-items below an item: the next main item slides down
at 900 pixels per second and the sub-items appear one by one.

  menu->addItem(gResourceManager->getText(u"mainMenu.play"), makeCallback(this, &Screen::onPlay),
                kMenuItemMain);
  menu->disableItem(caption);
================================================================================
*/
class OVMenu : public OVWidget {
public:
    static constexpr double kSlidePixelsPerSecond = 900.0;

    OVMenu();

    int addItem(const TString& caption, std::unique_ptr<OVCallback> callback, int type);
    void renameItem(const TString& oldCaption, const TString& newCaption);
    void disableItem(const TString& caption);
    void enableItem(const TString& caption);
    void hideItem(const TString& caption);
    void showItem(const TString& caption);
    void expandAfter(int index);

    OVMenuItem* item(int index) const;
    int itemCount() const { return static_cast<int>(children.size()); }
    bool isExpanding() const { return expanding; }

    void onKey(uint32_t code, bool isCharacter) override;
    void onRectChanged() override;
    void frameMove(float seconds) override;

    OVMenuItem* currentItem = nullptr;  // the item holding the focus, if any

private:
    OVMenuItem* findItem(const TString& caption, bool (*wanted)(const OVMenuItem&)) const;
    void revealItem(OVMenuItem* subItem);
    int indexOf(const OVWidget* widget) const;

    bool expanding = false;
    int expansionIndex = 0;
    int revealedCount = 0;
    double expansionStart = 0;
};
