/*
 * Tests for MessageBoxDlg, built on DialogFixture's root widget, input state and recorded sounds.
 * showMessageBox adds a box to the root, sizes and centres it, makes it modal and plays the icon's
 * sound. Some tests use boxes owned by the root and set up by hand, calling drawsOf so the button
 * layout runs. Clicks and keys go through the fixture's input so focus and deferred deletion
 * behave as at run time. The spinner is driven by storing gAppTime before each frameMove.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/AppClock.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/SoundTypes.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/OVButton.h"
#include "ui/OVImage.h"
#include "ui/OVLinkButton.h"
#include "ui/OVTextBox.h"

namespace {

// Bound to a box's callbacks through makeCallback, so a test can count how many times each button
// reported.
struct Counter {
    int calls = 0;
    void hit() { ++calls; }
};

class MessageBoxTest : public DialogFixture {
protected:
    // The one box showMessageBox adds to the root.
    MessageBoxDlg* shownBox() {
        // Returns the first MessageBoxDlg among the root's children, or null once a self-deleting
        // box has been removed.
        for (const auto& c : root->getChildren()) {
            if (auto* box = dynamic_cast<MessageBoxDlg*>(c.get())) {
                return box;
            }
        }
        return nullptr;
    }

    // A box owned by the root, initialised and placed as a screen does it.
    MessageBoxDlg* ownedBox(bool ok, bool cancel, int icon, bool third,
                            const TString& okCaption = TString(),
                            const TString& cancelCaption = TString()) {
        // Captions are set only when non-empty, so an empty argument keeps the box's own caption.
        // Scene, device and restore init run before the rect and message, which lay out against
        // them.
        auto owned = std::make_unique<MessageBoxDlg>(u"Title", ok, cancel, icon, third);
        MessageBoxDlg* box = owned.get();
        if (!okCaption.empty()) {
            box->setOkText(okCaption);
        }
        if (!cancelCaption.empty()) {
            box->setCancelText(cancelCaption);
        }
        root->addChild(std::move(owned));
        box->oneTimeSceneInitAll();
        box->initDeviceObjectsAll();
        box->restoreDeviceObjectsAll();
        box->setRect(200, 150, 300, 700);
        box->setMessage(u"Short");
        return box;
    }
};

TEST_F(MessageBoxTest, ShowMessageBoxSizesCentresAndPlaysTheIconSound) {
    showMessageBox(u"Oops", u"One line", root.get(), nullptr, MessageBoxDlg::eIconExclamation);
    MessageBoxDlg* box = shownBox();
    ASSERT_NE(box, nullptr);
    // A 550-pixel box in the 1023 by 767 area gets left 1023/2 - 550/2 = 511 - 275 = 236. Its
    // height is the wrapped text height plus 111, so the top depends on the message.
    EXPECT_EQ(box->rect.right - box->rect.left, 550);
    EXPECT_EQ(box->height(), box->getTextBox()->getTotalHeight() + 111);
    EXPECT_GT(box->getTextBox()->getTotalHeight(), 0);
    EXPECT_EQ(box->rect.left, 1023 / 2 - 550 / 2);
    EXPECT_EQ(box->rect.top, 767 / 2 - (box->rect.bottom - box->rect.top) / 2);
    EXPECT_EQ(app.input.topModal, box);
    EXPECT_EQ(box->getCancelButton(), nullptr);
    EXPECT_EQ(box->getThirdButton(), nullptr);
    EXPECT_FALSE(box->showSpinner);

    OVButton* ok = box->getOkButton();
    ASSERT_NE(ok, nullptr);
    // The lone OK button sits 4 pixels in from the right and bottom edges and is 23 pixels tall
    // (27 - 4).
    EXPECT_EQ(ok->rect.right, box->rect.right - 4);
    EXPECT_EQ(ok->rect.top, box->rect.bottom - 27);
    EXPECT_EQ(ok->rect.bottom, box->rect.bottom - 4);

    EXPECT_TRUE(box->getExclamationImage()->visible);
    EXPECT_FALSE(box->getQuestionImage()->visible);
    // With a picture the text starts 80 pixels in; with no icon it starts 10 pixels in, as checked
    // in the next test.
    EXPECT_EQ(box->getTextBox()->rect.left, box->rect.left + 80);
    EXPECT_EQ(countPlayed(eSoundError), 1);
    EXPECT_EQ(app.input.focus, ok);
}

TEST_F(MessageBoxTest, ALongerMessageMakesTheBoxTallerAndTheButtonsFollow) {
    showMessageBox(u"T", u"Short", root.get(), nullptr, MessageBoxDlg::eIconQuestion);
    MessageBoxDlg* box = shownBox();
    const int shortHeight = box->height();
    box->setMessage(
        u"A much longer message that wraps over several lines of the box, so that the box has "
        u"to grow downwards to make room for it while its buttons stay at the bottom edge and "
        u"the picture stays centred above them.");
    // setMessage lays out again, so the box grows with the text and keeps the text-plus-111 rule.
    EXPECT_GT(box->height(), shortHeight);
    EXPECT_EQ(box->height(), box->getTextBox()->getTotalHeight() + 111);
    EXPECT_EQ(box->getOkButton()->rect.top, box->rect.bottom - 27);
    // The 50-pixel picture is centred in the space above the 27-pixel button row: a 200-pixel box
    // puts it at top + (200 - 27 - 50) / 2 = top + 61.
    EXPECT_EQ(box->getQuestionImage()->rect.top,
              box->rect.top + (box->rect.bottom - box->rect.top - 27 - 50) / 2);
}

TEST_F(MessageBoxTest, OkAndCancelAreEquallyWideAndTheThirdStaysLeft) {
    MessageBoxDlg* box = ownedBox(true, true, MessageBoxDlg::eIconNone, true, u"OK",
                                  u"Cancel this very long operation");
    box->setThirdText(u"Help");
    // Button widths are set by the layout on the next draw, so the checks must come after it.
    drawsOf(box);  // the layout runs before the next draw
    OVButton* ok = box->getOkButton();
    OVButton* cancel = box->getCancelButton();
    // OK is widened to the long cancel caption's width and sits 4 pixels left of it, while the
    // third button keeps to the left edge.
    EXPECT_EQ(ok->rect.right - ok->rect.left, cancel->rect.right - cancel->rect.left);
    EXPECT_GT(cancel->rect.right - cancel->rect.left, 50);
    EXPECT_EQ(cancel->rect.right, box->rect.right - 4);
    EXPECT_EQ(ok->rect.right, cancel->rect.left - 4);
    EXPECT_EQ(box->getThirdButton()->rect.left, box->rect.left + 4);
    EXPECT_EQ(box->getTextBox()->rect.left, box->rect.left + 10);  // no picture

    // An empty caption makes a 50-pixel button.
    MessageBoxDlg* lone = ownedBox(true, false, MessageBoxDlg::eIconNone, false, u"");
    lone->setOkText(u"");
    drawsOf(lone);
    EXPECT_EQ(lone->getOkButton()->rect.right - lone->getOkButton()->rect.left, 50);
}

// Under AddressSanitizer a box destroyed inside its own button's click handler
// is a use after free; the box must go only once the click has returned.
TEST_F(MessageBoxTest, ASelfDeletingBoxClosedByItsOwnButton) {
    Counter okCount, thirdCount;
    showMessageBox(u"T", u"Message", root.get(), makeCallback(&okCount, &Counter::hit),
                   MessageBoxDlg::eIconNone, makeCallback(&thirdCount, &Counter::hit), u"More");
    MessageBoxDlg* box = shownBox();
    ASSERT_NE(box, nullptr);
    drawsOf(box);
    const size_t before = root->childCount();

    // The third button runs its callback and leaves the box open.
    click(box->getThirdButton());  // the third button reports, the box stays
    EXPECT_EQ(thirdCount.calls, 1);
    EXPECT_EQ(shownBox(), box);

    // OK runs its callback, and the box is deleted only after the click returns. The zero pending
    // count shows the deferred deletion has already happened.
    click(box->getOkButton());
    EXPECT_EQ(okCount.calls, 1);
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_EQ(root->childCount(), before - 1);
    EXPECT_EQ(app.input.topModal, nullptr);
    EXPECT_EQ(app.input.pendingDeleteCount(), 0u);

    // Enter on the focused OK closes a second box the same way.
    showMessageBox(u"T", u"Again", root.get(), makeCallback(&okCount, &Counter::hit),
                   MessageBoxDlg::eIconNone);
    ASSERT_NE(shownBox(), nullptr);
    // Key 13 goes to the focused OK button and closes the box just as a click does.
    app.input.onKey(13, true);
    EXPECT_EQ(okCount.calls, 2);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(MessageBoxTest, KeepOpenOnOkAndOwnedBoxesOnlyReport) {
    Counter okCount;
    showMessageBox(u"T", u"Message", root.get(), makeCallback(&okCount, &Counter::hit),
                   MessageBoxDlg::eIconNone);
    MessageBoxDlg* box = shownBox();
    // With keepOpenOnOk the callback still runs, but the box stays visible.
    box->keepOpenOnOk = true;
    drawsOf(box);
    click(box->getOkButton());
    EXPECT_EQ(okCount.calls, 1);
    EXPECT_EQ(shownBox(), box);
    EXPECT_TRUE(box->visible);

    // A box not made by showMessageBox is not self-deleting, so OK only reports and the box stays
    // a child of the root.
    MessageBoxDlg* owned = ownedBox(true, true, MessageBoxDlg::eIconNone, false);
    owned->setOnOk(makeCallback(&okCount, &Counter::hit));
    owned->showModal();
    drawsOf(owned);
    click(owned->getOkButton());
    EXPECT_EQ(okCount.calls, 2);
    EXPECT_TRUE(owned->visible);
    EXPECT_EQ(owned->getParent(), root.get());
}

TEST_F(MessageBoxTest, SpinnerStepsEveryHalfSecondWhileShown) {
    MessageBoxDlg* box = ownedBox(true, false, MessageBoxDlg::eIconNone, false);
    box->show();
    // Each 0.51-second step passes the half-second mark, so the spinner advances one glyph per
    // frame and wraps from the backslash back to the bar.
    const char16_t* expected[] = {u"|", u"/", u"-", u"\\", u"|"};
    double t = 100.0;
    for (const char16_t* next : expected) {
        t += 0.51;
        gAppTime.store(t);
        box->frameMove(0.51f);
        EXPECT_EQ(box->getSpinnerText(), TString(next));
    }
    // Hiding resets the spinner, and frames while hidden do not advance it, even after five
    // seconds.
    box->hide();
    gAppTime.store(t + 5);
    box->frameMove(5.0f);
    EXPECT_EQ(box->getSpinnerText(), TString(u"|"));
}

TEST_F(MessageBoxTest, NoIconMeansNoPictureAndNoSound) {
    MessageBoxDlg* box = ownedBox(true, false, MessageBoxDlg::eIconNone, false);
    box->show();
    EXPECT_FALSE(box->getQuestionImage()->visible);
    EXPECT_FALSE(box->getExclamationImage()->visible);
    EXPECT_TRUE(sounds.played().empty());
}

TEST_F(MessageBoxTest, ClickOutsideFlashesTheTitleAndHidingStopsIt) {
    showMessageBox(u"T", u"Message", root.get(), nullptr, MessageBoxDlg::eIconNone);
    MessageBoxDlg* box = shownBox();
    // The point 5,5 lies outside the modal box, so the click flashes its frame and plays the modal
    // flash sound once.
    app.input.onLeftMouseDown({5, 5}, 10);  // outside the box, which is modal
    app.input.onLeftMouseUp({5, 5});
    EXPECT_TRUE(box->getFrame().isFlashing());
    EXPECT_EQ(countPlayed(eSoundModalFlash), 1);
    // Hiding stops the flash, and showing again does not restart it.
    box->hide();
    EXPECT_FALSE(box->getFrame().isFlashing());
    box->show();
    EXPECT_FALSE(box->getFrame().isFlashing());
}

}  // namespace
