#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TString.h"
#include "ui/OVButton.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"

/*
================================================================================
OVListBox

A list of text items, each known by a key the owner chooses, showing
`visibleRows` rows at a time with a selection bar, two scroll arrows, a thumb
and a track, Up and Down selection (wrapping unless told not to), first-letter
type-ahead, and optional column headers whose cells are tab-ended pieces of
an item's text. Every selectKey fires onChange, changed or not; the Enter
character fires onActivate. Selecting never scrolls; adding an item scrolls
to the end so that it shows.

The rows on show always lie within the items, and a restore of the device
leaves the selection where the user put it.

  auto games = std::make_unique<OVListBox>(8);
  games->config.autoSelect = true;
  games->setOnChange(makeCallback(this, &LobbyScreen::onGameChosen));
  games->addItem(u"Alice's table", 17);
================================================================================
*/
class OVListBox : public OVWidget {
public:
    static constexpr int kMaxColumns = 10;
    static constexpr double kScrollStepSeconds = 0.125;

    struct Item {
        TString text;
        int key = 0;
    };
    struct Column {
        int alignment = 0;
        TString title;
        int widthPercent = 0;
        int left = 0;
        int right = 0;
    };

    explicit OVListBox(int visibleRows);
    ~OVListBox() override;

    void setOnChange(std::unique_ptr<OVCallback> callback) { onChange = std::move(callback); }
    void setOnActivate(std::unique_ptr<OVCallback> callback) { onActivate = std::move(callback); }

    void addItem(const TString& text, int key);
    void removeItem(int key);
    void setItemText(const TString& text, int key);
    void clear();
    void selectKey(int key);
    void selectFirst();
    void selectLast();
    void selectNext();
    void selectPrevious();
    void typeAhead(char16_t c);
    void addColumn(const TString& title, int alignment, int widthPercent);
    void scrollUp();
    void scrollDown();
    void updateThumb();

    int indexOfKey(int key) const;
    TString textOfKey(int key) const;
    void hoverSelect(const UIPoint& point);
    int keyAtPoint(const UIPoint& point) const;
    // The item index of the row on show under the point, or -1.
    int indexAtPoint(const UIPoint& point) const;
    int rowHeight() const;
    int rowTop(int index) const {
        return rect.top + 2 + (rowHeight() + 2) * (index - firstVisible);
    }

    OVWidget* onMouseMove(const UIPoint& point) override;
    void onLeftMouseDown(const UIPoint& point) override;
    void onLeftMouseUp(const UIPoint& point) override;
    void onMouseEnter() override { state = 2; }
    void onMouseLeave() override { state = enabled ? 1 : 0; }
    void onFocusGained() override { state = 2; }
    void onFocusLost() override { state = enabled ? 1 : 0; }
    void onEnable() override { state = 1; }
    void onDisable() override { state = 0; }
    void onKey(uint32_t code, bool isCharacter) override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeSceneInit() override;

    const std::vector<Item>& getItems() const { return items; }
    const std::vector<Column>& getColumns() const { return columns; }
    size_t itemCount() const { return items.size(); }
    uint32_t vertexCapacity() const { return vertexCount; }
    gfx::VertexBuffer* getVertexBuffer() const { return vertexBuffer.get(); }

    int getState() const { return state; }
    int getSelectedKey() const { return selectedKey; }
    bool hasSelection() const { return anySelected; }
    bool isSelectionBarVisible() const { return selectionBarVisible; }
    int getFirstVisible() const { return firstVisible; }
    int getLastVisible() const { return lastVisible; }
    OVButton* getUpArrow() const { return upArrow; }
    OVButton* getDownArrow() const { return downArrow; }
    bool areArrowsShown() const { return arrowsShown; }
    const UIRect& getThumbRect() const { return thumbRect; }
    bool isThumbDragging() const { return thumbDragging; }

    // How the list behaves and looks; owners set it before the list is used.
    struct Config {
        int visibleRows = 1;  // from the constructor; final before initDeviceObjects
        uint32_t textColour = 0xFF000000u;
        uint32_t selectedTextColour = 0xFFFFFFFFu;
        uint32_t selectionColour = 0xFF49ACDEu;
        bool autoSelect = false;    // the first item added is selected
        bool wrapSelection = true;  // Up on the first item goes to the last
    };
    Config config;

private:
    void fire(const std::unique_ptr<OVCallback>& callback) {
        if (callback) {
            callback->invoke();
        }
    }
    int selectedIndex() const;
    void keepRowsWithinItems();
    void showArrows(bool on);
    void updateSelectionBar();
    void writeThumb();
    void dragThumb(int mouseY);
    int scrollLimitRight() const;
    bool inTrack(const UIPoint& point) const;
    void drawRowText(CD3DFont& font, const Item& item, int index, uint32_t colour);

    int state = 1;
    int selectedKey = -1;
    bool anySelected = false;
    bool selectionBarVisible = false;
    int firstVisible = 0;
    int lastVisible = 0;
    bool hasColumns = false;
    OVButton* upArrow = nullptr;    // owned as a child
    OVButton* downArrow = nullptr;  // owned as a child
    bool arrowsShown = false;
    UIRect thumbRect{0, 0, 0, 0};
    bool thumbDragging = false;
    float grabOffset = 0.0f;
    bool trackHeld = false;
    int trackDirection = 0;
    std::unique_ptr<OVCallback> onActivate;
    std::unique_ptr<OVCallback> onChange;
    std::vector<Item> items;
    std::vector<Column> columns;
    UIPoint lastMouse{0, 0};
    int scrollDirection = 0;
    double lastStepTime = 0.0;
    double carriedTime = 0.0;
    uint32_t vertexCount = 0;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
};
