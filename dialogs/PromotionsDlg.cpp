/*
 * Two outlined modal dialogs built with shared helpers. PromotionsDlg creates the enrolment box as
 * its own hidden child in oneTimeSceneInit, and Enroll shows it modally. Each dialog lays out its
 * children from its rect corners in restoreDeviceObjects, which onRectChanged reruns. A click
 * outside a modal dialog makes its frame flash; frameMove advances the flash only while the dialog
 * is visible, and showing or hiding stops it.
 */
#include "dialogs/PromotionsDlg.h"

#include <memory>

#include "dialogs/DialogText.h"
#include "ui/OVButton.h"
#include "ui/OVListBox.h"

namespace {

constexpr int kButtonStyleTextured = 1;
constexpr int kSmallBoldCaption = 1;

template <class W>
W* adopt(OVWidget& parent, std::unique_ptr<W> child) {
    // The pointer is taken before the move, because child is empty afterwards.
    W* raw = child.get();
    parent.addChild(std::move(child));
    return raw;
}

template <class D>
OVButton* addButton(D& dialog, const TString& caption, void (D::*handler)()) {
    auto button = std::make_unique<OVButton>(kButtonStyleTextured);
    button->caption = caption;
    button->fontChoice = kSmallBoldCaption;
    button->setOnClick(makeCallback(&dialog, handler));
    return adopt(dialog, std::move(button));
}

// Both dialogs stand 600 by 400 pixels until their owner centres them.
void placeInitially(OVWidget& dialog) {
    dialog.rect = {150, 200, 750, 600};  // left, top, right, bottom
    dialog.focusable = true;
    dialog.tabStop = false;
}

// The sample promotions the list shows: names in key order, one period.
constexpr const char16_t* kPromotionNames[PromotionsDlg::kRowCount] = {
    u"April Sweepstakes!",  u"April Sweepstakes2!", u"April Sweepstakes3!", u"April Sweepstakes4!",
    u"April Sweepstakes5!", u"April Sweepstakes6!", u"April Sweepstakes7!", u"April Sweepstakes8!"};

}  // namespace

// --- EnrollPromotionDlg -------------------------------------------------------------------

EnrollPromotionDlg::EnrollPromotionDlg() {
    placeInitially(*this);
}

void EnrollPromotionDlg::hideSelf() {
    hide();
}

void EnrollPromotionDlg::oneTimeSceneInit() {
    cancelButton = addButton(*this, dialogText(u"button.cancel"), &EnrollPromotionDlg::hideSelf);
}

void EnrollPromotionDlg::initDeviceObjects() {
    frame.create(device);
}

void EnrollPromotionDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void EnrollPromotionDlg::restoreDeviceObjects() {
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    if (cancelButton) {
        // Cancel is 58 by 23, kept 4 pixels inside the bottom-right corner: with bottom 600 and
        // right 750 it spans 573..596 by 688..746.
        cancelButton->setRect(rect.bottom - 27, rect.right - 62, rect.bottom - 4, rect.right - 4);
    }
}

void EnrollPromotionDlg::deleteDeviceObjects() {
    frame.release();
}

void EnrollPromotionDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void EnrollPromotionDlg::frameMove(float seconds) {
    (void)seconds;
    if (visible) {
        frame.flashStep();
    }
}

void EnrollPromotionDlg::onClickOutsideModal() {
    frame.startFlash();
}

void EnrollPromotionDlg::onShow() {
    // The enrolment box centres on the screen, while PromotionsDlg centres in its parent.
    centerOnScreen();
    frame.stopFlash();
}

void EnrollPromotionDlg::onHide() {
    frame.stopFlash();
}

// --- PromotionsDlg ------------------------------------------------------------------------

PromotionsDlg::PromotionsDlg() {
    placeInitially(*this);
}

void PromotionsDlg::onEnrollButton() {
    if (enrollDlg) {
        enrollDlg->showModal();
    }
}

void PromotionsDlg::hideSelf() {
    hide();
}

void PromotionsDlg::oneTimeSceneInit() {
    cancelButton = addButton(*this, dialogText(u"button.cancel"), &PromotionsDlg::hideSelf);

    auto list = std::make_unique<OVListBox>(4);
    list->config.wrapSelection = false;
    promoList = adopt(*this, std::move(list));
    // The list is initialised here so that columns and rows can be added to it straight away.
    promoList->oneTimeSceneInitAll();
    promoList->addColumn(u"Name", 0, 30);
    promoList->addColumn(u"Start Date", 0, 15);
    promoList->addColumn(u"End Date", 0, 15);
    for (int key = 0; key < kRowCount; ++key) {
        // Each row is tab-separated text, one field per column, and its key is its index.
        promoList->addItem(TString(kPromotionNames[key]) + u"\t04/01/05\t04/30/05\t", key);
    }
    promoList->selectKey(0);

    enrollButton = addButton(*this, TString(u"Enroll"), &PromotionsDlg::onEnrollButton);

    auto enroll = std::make_unique<EnrollPromotionDlg>();
    enrollDlg = adopt(*this, std::move(enroll));
    // Kept hidden until Enroll shows it modally.
    enrollDlg->hide();
}

void PromotionsDlg::initDeviceObjects() {
    frame.create(device);
}

void PromotionsDlg::onRectChanged() {
    restoreDeviceObjectsAll();
}

void PromotionsDlg::restoreDeviceObjects() {
    if (!frame.exists()) {
        return;
    }
    frame.fill(rect);
    // The children are null until oneTimeSceneInit has run; the frame is still filled.
    if (!cancelButton || !promoList || !enrollButton) {
        return;
    }
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    cancelButton->setRect(b - 27, r - 62, b - 4, r - 4);
    promoList->setRect(t + 30, l + 10, t + 101, r - 10);
    const UIRect& list = promoList->rect;
    // Enroll sits 4 below the list and lines up with its right edge; with rect.top 200 the list
    // spans 230..301 and Enroll 305..328.
    enrollButton->setRect(list.bottom + 4, list.right - 62, list.bottom + 27, list.right);
}

void PromotionsDlg::deleteDeviceObjects() {
    frame.release();
}

void PromotionsDlg::render() {
    if (device) {
        frame.draw(*device, fonts[0], title);
    }
}

void PromotionsDlg::frameMove(float seconds) {
    (void)seconds;
    // A hidden dialog does not advance its flash.
    if (visible) {
        frame.flashStep();
    }
}

void PromotionsDlg::onClickOutsideModal() {
    frame.startFlash();
}

void PromotionsDlg::onShow() {
    centerInParent();
    frame.stopFlash();
}

void PromotionsDlg::onHide() {
    frame.stopFlash();
}
