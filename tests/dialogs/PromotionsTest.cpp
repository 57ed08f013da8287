/*
 * Checks the promotions dialog as the lobby builds it: eight fixed rows in a three-column list,
 * modal showing, keyboard stepping through the rows, a layout measured from the dialog's edges,
 * and the enroll box it opens over itself. The fixture's make() runs the dialog's three set-up
 * passes and then hides it, so each test starts from the hidden state the lobby leaves. Tests then
 * call showModal and drive clicks through the shared input handler. They check which window is the
 * top modal and which frame flashes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/DialogText.h"
#include "dialogs/PromotionsDlg.h"
#include "engine/SoundTypes.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/OVButton.h"
#include "ui/OVListBox.h"

namespace {

class PromotionsTest : public DialogFixture {
protected:
    // As the lobby makes it: added to the screen and hidden at once.
    PromotionsDlg* make() {
        // The root takes ownership of the dialog; the raw pointer returned stays usable while the
        // dialog remains its child.
        auto owned = std::make_unique<PromotionsDlg>();
        PromotionsDlg* dialog = owned.get();
        root->addChild(std::move(owned));
        // The three set-up passes run in this order before the hide, so the dialog has its
        // children and layout before any test shows it.
        dialog->oneTimeSceneInitAll();
        dialog->initDeviceObjectsAll();
        dialog->restoreDeviceObjectsAll();
        dialog->hide();
        return dialog;
    }
    // Moves the pointer first, then presses with a timestamp one past the clock and releases at
    // the same point; the clock then moves on a second, so the next press carries a clearly later
    // time.
    void clickAt(const UIPoint& at) {
        app.input.onMouseMove(at);
        app.input.onLeftMouseDown(at, ++nowMs);
        app.input.onLeftMouseUp(at);
        nowMs += 1000;
    }
};

TEST_F(PromotionsTest, EightFixedRowsInThreeColumnsFourAtATime) {
    PromotionsDlg* dialog = make();
    EXPECT_EQ(dialog->getTitle(), TString(u"Promotions"));
    EXPECT_EQ(dialog->getEnrollButton()->caption, TString(u"Enroll"));
    EXPECT_EQ(dialog->getCancelButton()->caption, dialogText(u"button.cancel"));
    EXPECT_EQ(dialog->getEnrollDlg()->getTitle(), TString(u"Enroll In Promotion"));

    OVListBox* list = dialog->getPromoList();
    ASSERT_EQ(list->itemCount(), 8u);
    // Each row text holds its three column cells separated by tabs, with a trailing tab after the
    // last cell.
    EXPECT_EQ(list->getItems()[0].text, TString(u"April Sweepstakes!\t04/01/05\t04/30/05\t"));
    EXPECT_EQ(list->getItems()[7].text, TString(u"April Sweepstakes8!\t04/01/05\t04/30/05\t"));
    for (int key = 0; key < 8; ++key) {
        EXPECT_EQ(list->getItems()[static_cast<size_t>(key)].key, key);
    }
    ASSERT_EQ(list->getColumns().size(), 3u);
    const int widths[3] = {30, 15, 15};
    const char16_t* titles[3] = {u"Name", u"Start Date", u"End Date"};
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(list->getColumns()[c].widthPercent, widths[c]);
        EXPECT_EQ(list->getColumns()[c].title, TString(titles[c]));
        EXPECT_EQ(list->getColumns()[c].alignment, 0);
    }

    // Shown modally, centred in the lobby, the first row selected; the keys
    // stop at the last row.
    dialog->showModal();
    EXPECT_EQ(app.input.topModal, dialog);
    // The expected place centres a 600 x 400 dialog in 1023 x 767: left (1023 - 600) / 2 = 211,
    // top (767 - 400) / 2 = 183.
    EXPECT_EQ(dialog->rect.left, (1023 - 600) / 2);
    EXPECT_EQ(dialog->rect.top, (767 - 400) / 2);
    EXPECT_EQ(list->getSelectedKey(), 0);
    // Last minus first visible is 3, so four of the eight rows show at once and the scroll arrows
    // appear.
    EXPECT_EQ(list->getLastVisible() - list->getFirstVisible(), 3);
    EXPECT_TRUE(list->areArrowsShown());
    app.input.setKeyboardFocus(list, false);
    // Nine presses down from row 0 would run past the last row; the selection stops at key 7, and
    // nine presses up stop at key 0.
    for (int i = 0; i < 9; ++i) {
        app.input.onKey(kKeyDown, false);
    }
    EXPECT_EQ(list->getSelectedKey(), 7);
    for (int i = 0; i < 9; ++i) {
        app.input.onKey(kKeyUp, false);
    }
    EXPECT_EQ(list->getSelectedKey(), 0);

    // Layout from the edges.
    const UIRect& r = dialog->rect;
    const UIRect& cancel = dialog->getCancelButton()->rect;
    // Every position is an offset from the dialog's own edges, so these hold wherever showModal
    // placed it.
    EXPECT_EQ(cancel.left, r.right - 62);
    EXPECT_EQ(cancel.bottom, r.bottom - 4);
    EXPECT_EQ(list->rect.left, r.left + 10);
    EXPECT_EQ(list->rect.bottom, r.top + 101);
    EXPECT_EQ(dialog->getEnrollButton()->rect.right, list->rect.right);
    EXPECT_EQ(dialog->getEnrollButton()->rect.top, list->rect.bottom + 4);
}

// Enroll opens the same empty box over the dialog, whatever row is chosen;
// while it is open a click outside flashes it, not the promotions dialog.
TEST_F(PromotionsTest, EnrollOpensItsBoxOnTopAndCancelsHandBackTheModalState) {
    PromotionsDlg* dialog = make();
    dialog->showModal();
    // Row 5 shows that Enroll ignores the choice and that the choice survives the enroll box and a
    // later hide and show.
    dialog->getPromoList()->selectKey(5);
    click(dialog->getEnrollButton());
    EnrollPromotionDlg* enroll = dialog->getEnrollDlg();
    EXPECT_TRUE(enroll->visible);
    EXPECT_EQ(app.input.topModal, enroll);
    EXPECT_EQ(enroll->rect.left, (1023 - 600) / 2);

    // Point (5, 5) lies outside both boxes; only the top modal, the enroll box, flashes, and
    // exactly one flash sound plays.
    clickAt({5, 5});
    EXPECT_TRUE(enroll->getFrame().isFlashing());
    EXPECT_FALSE(dialog->getFrame().isFlashing());
    EXPECT_EQ(countPlayed(eSoundModalFlash), 1);

    click(enroll->getCancelButton());
    EXPECT_FALSE(enroll->visible);
    EXPECT_FALSE(enroll->getFrame().isFlashing());
    // Closing the enroll box hands the top modal back to the promotions dialog and stops its
    // flash.
    EXPECT_EQ(app.input.topModal, dialog);
    EXPECT_EQ(dialog->getPromoList()->getSelectedKey(), 5);

    clickAt({5, 5});
    EXPECT_TRUE(dialog->getFrame().isFlashing());
    click(dialog->getCancelButton());
    EXPECT_FALSE(dialog->visible);
    EXPECT_FALSE(dialog->getFrame().isFlashing());
    // Cancel on the dialog hides it and leaves no top modal at all.
    EXPECT_EQ(app.input.topModal, nullptr);

    // The next showing keeps the rows and the selection.
    dialog->showModal();
    EXPECT_EQ(dialog->getPromoList()->itemCount(), 8u);
    EXPECT_EQ(dialog->getPromoList()->getSelectedKey(), 5);
}

}  // namespace
