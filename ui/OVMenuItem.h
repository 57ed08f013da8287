#pragma once

#include "ui/OVButton.h"

class OVMenu;

inline constexpr int kMenuItemMain = 2;
inline constexpr int kMenuItemSub = 3;

// One entry of an OVMenu: a button of style 2 (item) or 3 (sub-item) that
// passes the arrow keys to its menu and tells it when it holds the focus.
class OVMenuItem : public OVButton {
public:
    explicit OVMenuItem(int type);

    bool isSubItem() const { return style == kMenuItemSub; }

    void onKey(uint32_t code, bool isCharacter) override;
    void onFocusGained() override;
    void onFocusLost() override;

private:
    OVMenu* menu() const;
};
