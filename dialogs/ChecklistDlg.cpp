/*
 * Builds a modal list of up to kMaxRows lesson rows, each a label beside a display-only check box,
 * with a ">>>" marker label next to the current row and optional OK and Cancel buttons. All
 * children are created once in oneTimeSceneInit and are afterwards only shown, hidden, recoloured
 * or moved. clear, addItem, checkItem, setCurrentItem and advance change that state through
 * itemCount and currentItem. Layout runs on a device restore or a rect change, and button sizing
 * waits on buttonsNeedLayout until the next restore or render.
 */
#include "dialogs/ChecklistDlg.h"

#include <algorithm>

#include "core/OVLog.h"
#include "dialogs/DialogText.h"
#include "engine/CD3DFont.h"
#include "ui/OVButton.h"
#include "ui/OVCheckBox.h"
#include "ui/OVLabel.h"
#include "ui/UIApplication.h"

namespace {

constexpr int kButtonStyleTextured = 1;
constexpr int kSmallBoldCaption = 1;

// The raw pointer is taken before the move, because child is empty afterwards; the dialog keeps
// this pointer while the parent's tree holds the child.
template <class W>
W* adopt(OVWidget& parent, std::unique_ptr<W> child) {
    W* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

}  // namespace

// Default captions come from the dialog text table; the two flags decide, in oneTimeSceneInit,
// whether each button is created at all.
ChecklistDlg::ChecklistDlg(bool withOk, bool withCancel)
    : okText(dialogText(u"button.ok")),
      cancelText(dialogText(u"button.cancel")),
      hasOk(withOk),
      hasCancel(withCancel) {
    focusable = true;
    tabStop = false;
}

ChecklistDlg::~ChecklistDlg() = default;

// Null for a row outside 0..kMaxRows-1, or before oneTimeSceneInit has filled the arrays.
OVLabel* ChecklistDlg::getItemLabel(int row) const {
    return isRow(row) ? itemLabels[row] : nullptr;
}

OVCheckBox* ChecklistDlg::getItemBox(int row) const {
    return isRow(row) ? itemBoxes[row] : nullptr;
}

// --- Rows ---------------------------------------------------------------------------------

void ChecklistDlg::clear() {
    // Rows are hidden and disabled rather than destroyed, so addItem can reuse them from row 0.
    // Labels get the normal colour back, so an earlier current row does not stay black.
    itemCount = 0;
    currentItem = -1;
    for (int row = 0; row < kMaxRows; ++row) {
        if (itemLabels[row]) {
            itemLabels[row]->colour = kRowColour;
            itemLabels[row]->disable();
            itemLabels[row]->hide();
        }
        if (itemBoxes[row]) {
            itemBoxes[row]->disable();
            itemBoxes[row]->hide();
        }
    }
    if (marker) {
        marker->hide();
        marker->disable();
    }
}

void ChecklistDlg::addItem(const TString& text) {
    // itemCount is the next free row; once all kMaxRows are in use, the text is only logged.
    if (itemCount >= kMaxRows) {
        gLog.logMessage(eLogLevelInfo, u"ChecklistDlg::addItem no row left for [%ls]", text);
        return;
    }
    const int row = itemCount;
    if (itemLabels[row]) {
        itemLabels[row]->setText(text);
        itemLabels[row]->enable();
        itemLabels[row]->show();
    }
    if (itemBoxes[row]) {
        // A reused row starts unchecked even if it was checked before clear.
        itemBoxes[row]->setChecked(false, false);
        itemBoxes[row]->enable();
        itemBoxes[row]->show();
    }
    ++itemCount;
}

void ChecklistDlg::checkItem(int row) {
    // isRow tests the fixed range, not itemCount, so a hidden row below kMaxRows can still be
    // checked or made current.
    if (!isRow(row)) {
        gLog.logMessage(eLogLevelInfo, u"ChecklistDlg::checkItem no row [%d]", row);
        return;
    }
    if (itemBoxes[row]) {
        itemBoxes[row]->setChecked(true, false);
    }
}

void ChecklistDlg::setCurrentItem(int row) {
    if (!isRow(row)) {
        gLog.logMessage(eLogLevelInfo, u"ChecklistDlg::setCurrentItem no row [%d]", row);
        return;
    }
    // The old row is recoloured only if it is still among the rows in use; after clear,
    // currentItem is -1 and nothing is recoloured.
    if (currentItem >= 0 && currentItem < itemCount && itemLabels[currentItem]) {
        itemLabels[currentItem]->colour = kRowColour;
    }
    currentItem = row;
    if (itemLabels[row]) {
        itemLabels[row]->colour = kCurrentRowColour;
    }
    if (marker) {
        marker->enable();
        marker->show();
        if (itemLabels[row]) {
            // Only the marker's top changes; its left edge stays where layoutRows put it.
            marker->moveTo(marker->rect.left, itemLabels[row]->rect.top);
        }
    }
}

void ChecklistDlg::advance() {
    // When no row in use is current (-1 after clear, or at or past itemCount), row 0 is marked and
    // nothing is checked. Example: with current row 1, row 1 is checked and row 2 marked; from row
    // 9, isRow(10) fails and nothing changes.
    if (currentItem < 0 || currentItem >= itemCount) {
        setCurrentItem(0);
        return;
    }
    if (!isRow(currentItem + 1)) {
        gLog.logMessage(eLogLevelInfo, u"ChecklistDlg::advance no row after [%d]", currentItem);
        return;
    }
    checkItem(currentItem);
    setCurrentItem(currentItem + 1);
}

// --- Buttons and results ------------------------------------------------------------------

void ChecklistDlg::setOkText(const TString& text) {
    // Only stored here, since the buttons copied their captions in oneTimeSceneInit; the flag
    // makes the next layoutButtons resize them to this text's width.
    okText = text;
    buttonsNeedLayout = true;
}

void ChecklistDlg::setCancelText(const TString& text) {
    cancelText = text;
    buttonsNeedLayout = true;
}

void ChecklistDlg::setOnOk(std::unique_ptr<OVCallback> callback) {
    onOk = std::move(callback);
}

void ChecklistDlg::setOnCancel(std::unique_ptr<OVCallback> callback) {
    onCancel = std::move(callback);
}

void ChecklistDlg::focusOkButton() {
    if (app && okButton) {
        app->input.setKeyboardFocus(okButton, false);
    }
}

void ChecklistDlg::focusCancelButton() {
    if (app && cancelButton) {
        app->input.setKeyboardFocus(cancelButton, false);
    }
}

// Does nothing when no callback was set; the dialog does not hide itself here.
void ChecklistDlg::onOkButton() {
    if (onOk) {
        onOk->invoke();
    }
}

void ChecklistDlg::onCancelButton() {
    if (onCancel) {
        onCancel->invoke();
    }
}

// --- Slots --------------------------------------------------------------------------------

void ChecklistDlg::oneTimeSceneInit() {
    // Buttons are created first, then the rows, then the marker, all as children of this dialog;
    // the clear() at the end hides every row and the marker, so the box starts empty.
    if (hasOk) {
        auto ok = std::make_unique<OVButton>(kButtonStyleTextured);
        ok->caption = okText;
        ok->fontChoice = kSmallBoldCaption;
        ok->setOnClick(makeCallback(this, &ChecklistDlg::onOkButton));
        okButton = adopt(*this, std::move(ok));
    }
    if (hasCancel) {
        auto cancel = std::make_unique<OVButton>(kButtonStyleTextured);
        cancel->caption = cancelText;
        cancel->fontChoice = kSmallBoldCaption;
        cancel->setOnClick(makeCallback(this, &ChecklistDlg::onCancelButton));
        cancelButton = adopt(*this, std::move(cancel));
    }
    for (int row = 0; row < kMaxRows; ++row) {
        auto label = std::make_unique<OVLabel>(0);
        label->text = u"To be determined...";
        itemLabels[row] = adopt(*this, std::move(label));
        // Only the box changes them; the player cannot.
        auto box = std::make_unique<OVCheckBox>(false);
        box->setTextures(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                         u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
        box->clickable = false;
        box->focusable = false;
        box->hitTestable = false;
        box->tabStop = false;
        itemBoxes[row] = adopt(*this, std::move(box));
    }
    auto arrow = std::make_unique<OVLabel>(0);
    arrow->text = u">>>";
    arrow->colour = kCurrentRowColour;
    marker = adopt(*this, std::move(arrow));
    clear();
}

void ChecklistDlg::initDeviceObjects() {
    frame.create(device);
}

// A move or resize reruns the restore pass over the dialog and its children, so the frame, buttons
// and rows follow the new rect.
void ChecklistDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void ChecklistDlg::restoreDeviceObjects() {
    // Nothing is laid out until the frame exists, that is, after initDeviceObjects and before
    // deleteDeviceObjects.
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    // Forces a button layout even with no caption change, because the edges the buttons hang from
    // may have moved.
    buttonsNeedLayout = true;
    layoutButtons();
    layoutRows();
}

void ChecklistDlg::layoutRows() {
    // The marker is created last in oneTimeSceneInit, so once it exists every row pointer below is
    // set; the loop does not check them one by one.
    if (!marker) {
        return;
    }
    // Rows stack downward from 40 pixels below the top: each box goes at left+70, its label starts
    // 4 pixels right of the box, and the next row begins 10 pixels below that label's bottom.
    int y = rect.top + 40;
    for (int row = 0; row < kMaxRows; ++row) {
        OVCheckBox* box = itemBoxes[row];
        OVLabel* label = itemLabels[row];
        box->setRect(0, 0, 19, 18);
        box->moveTo(rect.left + 70, y);
        label->moveTo(box->rect.right + 4, y);
        label->sizeToText();
        y = label->rect.bottom + 10;
    }
    marker->sizeToText();
    const int width = marker->rect.right - marker->rect.left;
    // The marker stays beside the current row through a move or a device
    // reset; with no current row it waits beside the first.
    const int markerTop = isRow(currentItem) ? itemLabels[currentItem]->rect.top : rect.top + 40;
    // The marker's right edge sits 4 pixels before the boxes at left+70. Example: with rect.left
    // 100 and a 30-wide marker, its left edge is 100+70-30-4 = 136.
    marker->moveTo(rect.left + 70 - width - 4, markerTop);
}

int ChecklistDlg::captionWidth(const TString& caption) const {
    FontExtent extent;
    if (fonts[0]) {
        fonts[0]->getTextExtent(caption, extent);
    }
    // Text width plus 20, but at least kMinButtonWidth. Example: a 45-wide caption gives 65, a
    // 20-wide one gives 50. Without a font, extent keeps its constructed value.
    return std::max(kMinButtonWidth, extent.cx + 20);
}

void ChecklistDlg::layoutButtons() {
    // render calls this every frame, so the flag limits text measuring to after a caption change
    // or a restore.
    if (!buttonsNeedLayout) {
        return;
    }
    buttonsNeedLayout = false;
    // The buttons sit in a strip from 27 to 4 pixels above the bottom, right-aligned 4 pixels in
    // from the right edge; setRect here takes top, left, bottom and right.
    const int top = rect.bottom - 27, bottom = rect.bottom - 4;
    const int right = rect.right - 4;
    if (cancelButton) {
        cancelWidth = static_cast<float>(captionWidth(cancelText));
        if (okButton) {
            okWidth = static_cast<float>(captionWidth(okText));
            // When both buttons exist, both take the wider width, and OK goes 4 pixels left of
            // Cancel. Example: 50 and 72 both become 72, so with right 400 Cancel spans 328..400
            // and OK spans 252..324.
            okWidth = cancelWidth = std::max(okWidth, cancelWidth);
        }
        const int left = static_cast<int>(static_cast<float>(right) - cancelWidth);
        cancelButton->setRect(top, left, bottom, right);
        if (okButton) {
            const int okRight = left - 4;
            okButton->setRect(top, static_cast<int>(static_cast<float>(okRight) - okWidth), bottom,
                              okRight);
        }
        return;
    }
    if (okButton) {
        okWidth = static_cast<float>(captionWidth(okText));
        okButton->setRect(top, static_cast<int>(static_cast<float>(right) - okWidth), bottom,
                          right);
    }
}

void ChecklistDlg::deleteDeviceObjects() {
    frame.release();
}

void ChecklistDlg::render() {
    layoutButtons();
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void ChecklistDlg::frameMove(float seconds) {
    (void)seconds;
    // The frame's flash advances only while the dialog is visible; the frame time is not used.
    if (visible) {
        frame.flashStep();
    }
}

// A click outside the modal box starts the frame flashing; showing or hiding the box stops it, so
// the box never reappears mid-flash.
void ChecklistDlg::onClickOutsideModal() {
    frame.startFlash();
}

void ChecklistDlg::onShow() {
    frame.stopFlash();
}

void ChecklistDlg::onHide() {
    frame.stopFlash();
}

void ChecklistDlg::onFocusGained() {
    // Focus passes to OK, or to Cancel when there is no OK; with neither button, focus is not
    // moved.
    if (okButton) {
        focusOkButton();
    } else if (cancelButton) {
        focusCancelButton();
    }
}
