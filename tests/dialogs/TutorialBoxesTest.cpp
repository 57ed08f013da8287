/*
 * Exercises two tutorial boxes: the lesson box, with its single skip-or-continue button and its
 * hidden yes/no question, and the checklist that ticks lessons off row by row. The lesson box is
 * wired to a RecordingLessonNavigation, so each test reads the order of navigation calls alongside
 * the question's visibility, the top modal and the sounds played. Checklist tests fill rows, step
 * them with advance() and compare row states as a string of 'x' and '.' marks. Layout tests check
 * each child's place against the box's own edges. The button test derives its widths from the real
 * font metrics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/AppClock.h"
#include "dialogs/ChecklistDlg.h"
#include "dialogs/DialogText.h"
#include "dialogs/LessonDlg.h"
#include "dialogs/MessageBoxDlg.h"
#include "engine/CD3DFont.h"
#include "engine/SoundTypes.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/RecordingLessonNavigation.h"
#include "ui/OVButton.h"
#include "ui/OVCheckBox.h"
#include "ui/OVLabel.h"
#include "ui/OVTextBox.h"

namespace {

class TutorialBoxesTest : public DialogFixture {
protected:
    // Wires the box to the recording navigation before placing and showing it, so every later
    // button press is logged; the default rectangle is the right-hand place most tests use.
    LessonDlg* lessonBox(const UIRect& at = {400, 30, 850, 150}) {
        LessonDlg* box = add(std::make_unique<LessonDlg>());
        box->setNavigation(&tutorial);
        box->applyRect(at);
        box->show();
        return box;
    }
    // Measures with the first loaded font, the width the checklist button sizes are compared
    // against.
    int textWidth(const TString& text) const {
        FontExtent extent;
        fonts[0]->getTextExtent(text, extent);
        return extent.cx;
    }
    RecordingLessonNavigation tutorial;
};

// --- Lesson box ---------------------------------------------------------------------------

TEST_F(TutorialBoxesTest, TheLessonBoxLaysItsButtonOutFromTheBottomRight) {
    struct Case {
        UIRect at;  // left, top, right, bottom
        int buttonX, buttonY, confirmLeft, confirmRight;
    };
    // In both places the button stands 140 in from the right edge and 40 above the bottom (850 -
    // 710, 150 - 110), and the question spans 20 to 350 right of the box's left edge, so 420 to
    // 750 for a box at 400.
    const Case cases[] = {
        {{400, 30, 850, 150}, 710, 110, 420, 750},
        {{30, 30, 480, 150}, 340, 110, 50, 380},  // the left side
    };
    for (const Case& c : cases) {
        LessonDlg* box = lessonBox(c.at);
        const OVButton* button = box->getButton();
        EXPECT_EQ(button->rect.left, c.buttonX);
        EXPECT_EQ(button->rect.top, c.buttonY);
        EXPECT_EQ(button->rect.right - button->rect.left, LessonDlg::kButtonWidth);
        EXPECT_EQ(button->rect.bottom - button->rect.top, LessonDlg::kButtonHeight);
        const UIRect& text = box->getTextBox()->rect;
        EXPECT_EQ(text.top, c.at.top + 10);
        EXPECT_EQ(text.left, c.at.left + 10);
        EXPECT_EQ(text.right, c.at.right - 10);
        // The text area fills the box with a 10-pixel margin and ends 10 pixels above the button.
        EXPECT_EQ(text.bottom, button->rect.top - 10);
        EXPECT_EQ(box->getConfirmBox()->rect.left, c.confirmLeft);
        EXPECT_EQ(box->getConfirmBox()->rect.right, c.confirmRight);
        EXPECT_FALSE(box->getConfirmBox()->visible);
        EXPECT_FALSE(box->getConfirmBox()->enabled);
        EXPECT_FALSE(box->focusable);
        // Removing the box lets the next case start from a fresh box in the other place.
        root->removeChild(box);
    }
}

TEST_F(TutorialBoxesTest, SkipAsksFirstAndNoLetsTheLessonGoOn) {
    LessonDlg* box = lessonBox();
    EXPECT_EQ(box->getButton()->caption, dialogText(u"lesson.skipLesson"));
    // Skip does not move on yet: it opens the question and tells the navigation that the question
    // is open.
    click(box->getButton());

    MessageBoxDlg* question = box->getConfirmBox();
    EXPECT_TRUE(question->visible);
    EXPECT_TRUE(question->enabled);
    EXPECT_EQ(app.input.topModal, question);
    EXPECT_EQ(question->getTitle(), dialogText(u"tutorial.tutorial"));
    EXPECT_EQ(question->getTextBox()->getText(), dialogText(u"lesson.areYouSureSkip"));
    EXPECT_EQ(question->getOkButton()->caption, dialogText(u"common.yes"));
    EXPECT_EQ(question->getCancelButton()->caption, dialogText(u"common.no"));
    // Yes holds the keyboard focus, so Enter confirms the skip.
    EXPECT_EQ(app.input.focus, question->getOkButton());
    EXPECT_TRUE(tutorial.skipDialogOpen);

    // No closes the question and reports the close; the lesson box stays visible and no other
    // navigation call is made.
    click(question->getCancelButton());
    EXPECT_FALSE(question->visible);
    EXPECT_FALSE(question->enabled);
    EXPECT_EQ(app.input.topModal, nullptr);
    EXPECT_FALSE(tutorial.skipDialogOpen);
    EXPECT_EQ(tutorial.calls,
              (std::vector<std::string>{"onSkipDialogOpened", "onSkipDialogClosed"}));
    EXPECT_TRUE(box->visible);
}

// The question plays its sound once, and keeps the height its message needs
// when the lesson box is placed again while it is open (the game screen
// places the box again at every restore of the device).
TEST_F(TutorialBoxesTest, TheSkipQuestionSoundsOnceAndKeepsItsSize) {
    LessonDlg* box = lessonBox();
    // Clearing first makes the count below hold only the sounds of opening the question.
    sounds.clear();
    click(box->getButton());
    MessageBoxDlg* question = box->getConfirmBox();
    ASSERT_TRUE(question->visible);
    EXPECT_EQ(countPlayed(eSoundQuestionDialog), 1);
    const int messageHeight = question->getTextBox()->getTotalHeight();
    ASSERT_GT(messageHeight, 0);
    const int fitted = question->height();
    // The fitted height is the message's full text height plus kHeightBeyondText; the placements
    // below must not shrink it.
    ASSERT_EQ(fitted, messageHeight + MessageBoxDlg::kHeightBeyondText);

    for (const UIRect& at : {UIRect{400, 30, 850, 150}, UIRect{30, 30, 480, 150}}) {
        // Placing the box again moves the question with it, to a top of 200 and 20 in from the new
        // left edge, without refitting its height or replaying its sound.
        box->applyRect(at);
        const UIRect& now = question->rect;
        EXPECT_EQ(now.top, 200);
        EXPECT_EQ(now.left, at.left + 20);
        EXPECT_EQ(now.right, at.left + 350);
        EXPECT_EQ(question->height(), fitted);
        EXPECT_GE(question->getTextBox()->height(), messageHeight);
    }
    EXPECT_EQ(countPlayed(eSoundQuestionDialog), 1);
}

// Yes and Continue both go to the next lesson; only Continue brings back the
// music a pause stopped (a skipped lesson's successor starts it itself).
TEST_F(TutorialBoxesTest, YesAndContinueGoToTheNextLesson) {
    // A pause in the lesson stopped the game's music.
    gSoundManager->playSound(eSoundGroove1Part2, -1, 0);
    // stopAll leaves the groove recorded as the current music, which Continue later plays again.
    gSoundManager->stopAll();
    ASSERT_EQ(gSoundManager->getCurrentMusic(), eSoundGroove1Part2);
    LessonDlg* box = lessonBox();
    // The flag marks that the pause stopped the music; Yes must leave it set, while Continue
    // clears it.
    tutorial.musicStopped = true;

    click(box->getButton());
    // Cleared after the question opened, so only sounds from the Yes path are counted.
    sounds.clear();
    app.input.onKey(kKeyEnter, true);  // Yes has the focus
    // Yes goes straight to the next lesson with no closed notice, and plays no music.
    EXPECT_EQ(tutorial.calls, (std::vector<std::string>{"onSkipDialogOpened", "nextLesson"}));
    // The closed question keeps no focus: a second Enter skips nothing more.
    app.input.onKey(kKeyEnter, true);
    EXPECT_EQ(tutorial.calls, (std::vector<std::string>{"onSkipDialogOpened", "nextLesson"}));
    EXPECT_FALSE(tutorial.skipDialogOpen);
    EXPECT_FALSE(box->getConfirmBox()->visible);
    EXPECT_EQ(countPlayed(eSoundGroove1Part2), 0);
    EXPECT_TRUE(tutorial.musicStopped);

    // In continue mode the caption changes and the button goes on without asking.
    box->showContinueButton();
    EXPECT_TRUE(box->isContinueMode());
    EXPECT_EQ(box->getButton()->caption, dialogText(u"lesson.continue"));
    tutorial.calls.clear();
    click(box->getButton());
    // With the music stopped, Continue goes on, clears the flag and plays the current music once.
    EXPECT_EQ(tutorial.calls, (std::vector<std::string>{"nextLesson", "clearMusicStopped"}));
    EXPECT_EQ(countPlayed(eSoundGroove1Part2), 1);
    EXPECT_FALSE(box->getConfirmBox()->visible);

    // Without a stopped music nothing plays again.
    tutorial.calls.clear();
    sounds.clear();
    click(box->getButton());
    EXPECT_EQ(tutorial.calls, (std::vector<std::string>{"nextLesson"}));
    EXPECT_EQ(countPlayed(eSoundGroove1Part2), 0);

    // Back in skip mode the button asks again.
    box->showSkipButton();
    EXPECT_EQ(box->getButton()->caption, dialogText(u"lesson.skipLesson"));
}

TEST_F(TutorialBoxesTest, ANewGoalReplacesTheTextWithTheCaretAtItsStart) {
    LessonDlg* box = lessonBox();
    box->setText(u"Deal three cards from the stock.");
    const TString goal(
        u"Play the ace of spades from the waste pile to a common stack, then build the "
        u"tableau down in alternating colours until no card can move any more.");
    // A second text replaces the first rather than adding to it; the caret returns to 0 and the
    // scroll offset to the text's top, whatever the earlier text had.
    box->setText(goal);
    EXPECT_EQ(box->getText(), goal);
    EXPECT_EQ(box->getTextBox()->getText(), goal);
    EXPECT_EQ(box->getTextBox()->getCaret(), 0);
    EXPECT_EQ(box->getTextBox()->getYOffset(), box->getTextBox()->getTextTop());

    // The tutorial's two colour pairs.
    box->setTextColor(0xFF004966u);
    box->setBackgroundColor(0xFFFFFF00u);
    // Both colours reach the text box's config unchanged.
    EXPECT_EQ(box->getTextBox()->config.textColour, 0xFF004966u);
    EXPECT_EQ(box->getTextBox()->config.backgroundColour, 0xFFFFFF00u);
}

TEST_F(TutorialBoxesTest, TheLessonTitleIsDrawnInItsOwnColour) {
    LessonDlg* box = lessonBox();
    // Title text and colour are set straight on the box's fields, with no setter.
    box->title = u"Lesson 1 of 6";
    box->titleColour = 0xFFFFFF00u;
    // The colour of every pre-transformed vertex drawn (x, y, z, rhw, colour, ...).
    int yellow = 0;
    // Each draw of the box is scanned for pre-transformed coloured vertices; draws in any other
    // vertex format are skipped.
    for (const auto& draw : drawsOf(box)) {
        if ((draw.vertexFormat & (gfx::vf::kXyzRhw | gfx::vf::kDiffuse)) !=
            (gfx::vf::kXyzRhw | gfx::vf::kDiffuse)) {
            continue;
        }
        // The colour sits 16 bytes into each vertex, after four 4-byte position values; the loop
        // then steps by the draw's stride and stops where 4 bytes no longer fit.
        for (size_t at = 16; at + 4 <= draw.vertices.size(); at += draw.stride) {
            uint32_t colour = 0;
            std::memcpy(&colour, draw.vertices.data() + at, sizeof colour);
            yellow += colour == 0xFFFFFF00u ? 1 : 0;
        }
    }
    // At least one vertex must carry the title colour; the count is not tied to the number of
    // glyphs.
    EXPECT_GT(yellow, 0);
}

// --- Lesson checklist ---------------------------------------------------------------------

class ChecklistTest : public TutorialBoxesTest {
protected:
    // Fills rows with texts numbered from 1, after clear drops any rows the box had; passing an
    // owned box lets a test supply one built with other buttons.
    ChecklistDlg* checklist(int rows, std::unique_ptr<ChecklistDlg> owned = nullptr) {
        ChecklistDlg* box = add(owned ? std::move(owned) : std::make_unique<ChecklistDlg>());
        // Gives a 400 x 560 box at (200, 200), the origin the layout numbers below are measured
        // from.
        box->setRect(200, 200, 600, 760);
        box->clear();
        for (int row = 0; row < rows; ++row) {
            box->addItem(TString::fromUtf8(std::to_string(row + 1) + ") Lesson"));
        }
        return box;
    }
    // Builds one character per possible row, hidden rows included: 'x' for checked, '.' for not.
    static std::string checks(const ChecklistDlg& box) {
        std::string out;
        for (int row = 0; row < ChecklistDlg::kMaxRows; ++row) {
            out += box.getItemBox(row)->checked ? 'x' : '.';
        }
        return out;
    }
    // Checks the current row, that the marker is visible, level with that row's label and ending 4
    // short of left + 70, and that only this row's label has the current-row colour.
    static void expectMarkerBeside(const ChecklistDlg& box, int row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(box.getCurrentItem(), row);
        EXPECT_TRUE(box.getMarker()->visible);
        EXPECT_EQ(box.getMarker()->rect.top, box.getItemLabel(row)->rect.top);
        EXPECT_EQ(box.getMarker()->rect.right, box.rect.left + 70 - 4);
        for (int r = 0; r < ChecklistDlg::kMaxRows; ++r) {
            EXPECT_EQ(box.getItemLabel(r)->colour,
                      r == row ? ChecklistDlg::kCurrentRowColour : ChecklistDlg::kRowColour);
        }
    }
};

TEST_F(ChecklistTest, AdvanceMarksTheFirstRowThenChecksAndMovesOn) {
    ChecklistDlg* box = checklist(3);
    EXPECT_EQ(box->getItemCount(), 3);
    // A filled list starts with no current row (-1) and no visible marker.
    EXPECT_EQ(box->getCurrentItem(), -1);
    EXPECT_FALSE(box->getMarker()->visible);
    EXPECT_TRUE(box->getItemLabel(2)->visible);
    EXPECT_FALSE(box->getItemLabel(3)->visible);

    // The first advance only marks row 0; it checks nothing.
    box->advance();
    expectMarkerBeside(*box, 0);
    EXPECT_EQ(checks(*box), "..........");
    // Each later advance checks the current row and then marks the next one.
    box->advance();
    expectMarkerBeside(*box, 1);
    EXPECT_EQ(checks(*box), "x.........");
    box->advance();
    box->advance();  // past the last row in use: the hidden row after it
    expectMarkerBeside(*box, 3);
    // Three rows are checked and the marker stands on hidden row 3.
    EXPECT_EQ(checks(*box), "xxx.......");

    // Refilled for a new start of the tutorial.
    box->clear();
    // clear resets the checks and the marker as well as the texts.
    box->addItem(u"1) Again");
    EXPECT_EQ(box->getItemLabel(0)->text, TString(u"1) Again"));
    EXPECT_FALSE(box->getItemBox(0)->checked);
    EXPECT_FALSE(box->getMarker()->visible);
    box->advance();
    expectMarkerBeside(*box, 0);
}

TEST_F(ChecklistTest, AdvanceOnAnEmptyChecklistMarksTheHiddenFirstRow) {
    ChecklistDlg* box = checklist(0);
    // advance does not look at the row count: from -1 it moves to row 0 even though that row is
    // hidden.
    box->advance();
    expectMarkerBeside(*box, 0);
    EXPECT_FALSE(box->getItemLabel(0)->visible);
    EXPECT_EQ(box->getItemCount(), 0);
}

// Ten rows and no more: rows beyond are refused, never written past the
// box's ten (shown under AddressSanitizer).
TEST_F(ChecklistTest, RowsBeyondTheTenthAreRefused) {
    // Twelve rows are offered; the last two are refused.
    ChecklistDlg* box = checklist(12);
    EXPECT_EQ(box->getItemCount(), ChecklistDlg::kMaxRows);
    EXPECT_EQ(box->getItemLabel(9)->text, TString(u"10) Lesson"));
    // There is no label past the tenth row; the getter returns null.
    EXPECT_EQ(box->getItemLabel(10), nullptr);

    // Ten advances: the first marks row 0, and nine more check rows 0 to 8 and end on row 9.
    for (int i = 0; i < 10; ++i) {
        box->advance();
    }
    expectMarkerBeside(*box, 9);
    EXPECT_EQ(checks(*box), "xxxxxxxxx.");
    box->advance();  // no row after the tenth: nothing changes
    expectMarkerBeside(*box, 9);
    EXPECT_EQ(checks(*box), "xxxxxxxxx.");

    // Both setters ignore rows out of range, negative or past the end: the marker stays on row 9
    // and row 9 stays unchecked.
    for (const int row : {10, -1, -2, 1000}) {
        box->setCurrentItem(row);
        box->checkItem(row);
        expectMarkerBeside(*box, 9);
    }
    EXPECT_EQ(checks(*box), "xxxxxxxxx.");
}

TEST_F(ChecklistTest, RowsStandBelowEachOtherWithTheMarkerLeftOfTheBoxes) {
    ChecklistDlg* box = checklist(3);
    // For a box at (200, 200) the checks start 70 in and 40 down, at (270, 240); the marker's
    // right edge is 4 short of them, at 266.
    EXPECT_EQ(box->getItemBox(0)->rect.left, 270);
    EXPECT_EQ(box->getItemBox(0)->rect.top, 240);
    EXPECT_EQ(box->getMarker()->rect.right, 266);
    EXPECT_EQ(box->getMarker()->rect.top, 240);
    for (int row = 0; row < ChecklistDlg::kMaxRows; ++row) {
        SCOPED_TRACE(row);
        const OVCheckBox* check = box->getItemBox(row);
        const OVLabel* label = box->getItemLabel(row);
        EXPECT_EQ(check->rect.right - check->rect.left, 18);
        EXPECT_EQ(check->rect.bottom - check->rect.top, 19);
        EXPECT_EQ(label->rect.left, check->rect.right + 4);
        EXPECT_EQ(label->rect.top, check->rect.top);
        if (row > 0) {  // hidden rows keep their places
            // Each row starts 10 pixels below the previous label's bottom.
            EXPECT_EQ(check->rect.top, box->getItemLabel(row - 1)->rect.bottom + 10);
        }
        // Checks are display only: they take no focus, hits or clicks.
        EXPECT_FALSE(check->focusable);
        EXPECT_FALSE(check->hitTestable);
        EXPECT_FALSE(check->clickable);
    }

    // A move or a device reset keeps the marker beside the current row.
    box->advance();
    box->advance();
    // After the move the marker is placed again from the new rectangle, still level with row 1,
    // the current row after two advances.
    box->setRect(100, 50, 500, 610);
    expectMarkerBeside(*box, 1);
    box->restoreDeviceObjectsAll();
    expectMarkerBeside(*box, 1);
    EXPECT_EQ(box->getItemBox(0)->rect.left, 120);
}

TEST_F(ChecklistTest, ButtonsShareTheWiderCaptionsWidthAndAtLeastFifty) {
    struct Case {
        bool ok, cancel;
        const char16_t* okText;
        const char16_t* cancelText;
    };
    // The cases cover a wider cancel, a wider OK, and each button alone, with the missing button's
    // text empty.
    const Case cases[] = {
        {true, true, u"OK", u"No"},
        {true, true, u"Go", u"End the whole tutorial now"},
        {true, true, u"Start the next lesson please", u"End"},
        {false, true, u"", u"Cancel"},
        {true, false, u"Start the next lesson please", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TString(c.okText).toUtf8() + " / " + TString(c.cancelText).toUtf8());
        // The constructor's flags decide which buttons exist; a button that does not exist comes
        // back null from its getter.
        auto owned = std::make_unique<ChecklistDlg>(c.ok, c.cancel);
        owned->setOkText(c.okText);
        owned->setCancelText(c.cancelText);
        ChecklistDlg* box = checklist(2, std::move(owned));
        // Each width is the caption's font width plus 20, but never under 50: a 24-pixel caption
        // gives 50, a 100-pixel one 120. When both buttons exist they share the wider of the two.
        const int okWidth = std::max(50, textWidth(c.okText) + 20);
        const int cancelWidth = std::max(50, textWidth(c.cancelText) + 20);
        const int both = std::max(okWidth, cancelWidth);
        const OVButton* ok = box->getOkButton();
        const OVButton* cancel = box->getCancelButton();
        EXPECT_EQ(ok != nullptr, c.ok);
        EXPECT_EQ(cancel != nullptr, c.cancel);
        // Buttons line up from the right edge inward: cancel ends 4 in from the right, and OK ends
        // 4 left of cancel, or where cancel would end when there is none.
        int right = box->rect.right - 4;
        if (cancel) {
            EXPECT_EQ(cancel->rect.right, right);
            EXPECT_EQ(cancel->rect.right - cancel->rect.left, ok ? both : cancelWidth);
            // Cancel's top is 27 above the box bottom, while OK's bottom is 4 above it.
            EXPECT_EQ(cancel->rect.top, box->rect.bottom - 27);
            EXPECT_EQ(cancel->caption, TString(c.cancelText));
            right = cancel->rect.left - 4;
        }
        if (ok) {
            EXPECT_EQ(ok->rect.right, right);
            EXPECT_EQ(ok->rect.right - ok->rect.left, cancel ? both : okWidth);
            EXPECT_EQ(ok->rect.bottom, box->rect.bottom - 4);
            EXPECT_EQ(ok->caption, TString(c.okText));
        }
        root->removeChild(box);
    }
}

TEST_F(ChecklistTest, ButtonsReportAndAClickOutsideFlashes) {
    struct Results {
        std::vector<std::string> seen;
        void ok() { seen.push_back("ok"); }
        void cancel() { seen.push_back("cancel"); }
    } results;
    ChecklistDlg* box = checklist(2);
    // makeCallback binds members of the local results, so the order of the reports can be
    // compared.
    box->setOnOk(makeCallback(&results, &Results::ok));
    box->setOnCancel(makeCallback(&results, &Results::cancel));
    box->showModal();
    app.input.setKeyboardFocus(box, false);
    // Focus given to the box passes to its OK button, so Enter below reports ok.
    EXPECT_EQ(app.input.focus, box->getOkButton());

    app.input.onKey(kKeyEnter, true);
    click(box->getCancelButton());
    EXPECT_EQ(results.seen, (std::vector<std::string>{"ok", "cancel"}));
    EXPECT_TRUE(box->visible);  // the owner hides it

    const UIPoint outside{10, 10};
    app.input.onMouseMove(outside);
    // A press outside the modal box flashes its frame and plays the flash sound once; hiding the
    // box stops the flash.
    app.input.onLeftMouseDown(outside, ++nowMs);
    app.input.onLeftMouseUp(outside);
    EXPECT_TRUE(box->getFrame().isFlashing());
    EXPECT_EQ(countPlayed(eSoundModalFlash), 1);
    box->hide();
    EXPECT_FALSE(box->getFrame().isFlashing());
}

}  // namespace
