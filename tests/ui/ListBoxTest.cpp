/*
 * Tests list boxes and drop-downs built on TextControlTest. Each test calls their handlers
 * directly or through app.input and checks selection, scrolling, change callbacks and draws.
 * makeList places a list whose height fits the requested rows, fills it with items keyed from 0,
 * and resets the change count so each test counts only its own events. rowPoint and listRow turn a
 * row number into a point three pixels inside that row. DropDownTest builds a five-item drop-down
 * with key 1 chosen and the focus on it.
 */
#include <string>
#include <vector>

#include "tests/ui/TextControlFixture.h"
#include "ui/OVDropDown.h"
#include "ui/OVListBox.h"

namespace {

class ListBoxTest : public TextControlTest {
protected:
    // Height is rows × (line height of fonts[1] + 2) + 4, the pitch rowPoint also assumes; items
    // are named item A, item B and so on, with keys from 0.
    OVListBox* makeList(int rows = 4, int items = 0, bool autoSelect = false) {
        auto made = std::make_unique<OVListBox>(rows);
        made->config.autoSelect = autoSelect;
        made->setOnChange(makeCallback(&changes, &Counter::bump));
        const int pitch = fonts[1]->getLineHeight() + 2;
        OVListBox* list = place(std::move(made), UIRect{100, 100, 300, 100 + rows * pitch + 4});
        for (int i = 0; i < items; ++i) {
            list->addItem(TString(u"item ") + static_cast<char16_t>(u'A' + i), i);
        }
        changes.count = 0;
        return list;
    }
    UIPoint rowPoint(const OVListBox& list, int row) const {
        // Rows start 2 pixels below the top and repeat every rowHeight + 2, so row 1 is at top +
        // rowHeight + 7.
        return {list.rect.left + 10, list.rect.top + 2 + (list.rowHeight() + 2) * row + 3};
    }
    Counter changes;
};

TEST_F(ListBoxTest, AFifthItemShowsTheArrowsAndScrollsToTheEnd) {
    OVListBox* list = makeList(4, 4);
    EXPECT_FALSE(list->areArrowsShown());
    EXPECT_FALSE(list->getUpArrow()->visible);
    // A fifth item in four rows brings up the arrows and scrolls so the new item shows on rows 1
    // to 4.
    list->addItem(u"fifth", 4);
    EXPECT_TRUE(list->areArrowsShown());
    EXPECT_TRUE(list->getUpArrow()->visible);
    EXPECT_TRUE(list->getDownArrow()->enabled);
    EXPECT_EQ(list->getFirstVisible(), 1);
    EXPECT_EQ(list->getLastVisible(), 4);

    // Adding an existing key replaces its text and moves the item to the end rather than adding a
    // second item.
    list->addItem(u"moved", 1);
    EXPECT_EQ(list->indexOfKey(1), 4);
    EXPECT_EQ(list->textOfKey(1), TString(u"moved"));
    EXPECT_EQ(list->itemCount(), 5u);
    // An unknown key gives empty text.
    EXPECT_EQ(list->textOfKey(99), TString(u""));
}

TEST_F(ListBoxTest, SelectKeyAlwaysFires) {
    OVListBox* list = makeList(4, 3);
    // Selecting the already selected key still fires.
    list->selectKey(1);
    list->selectKey(1);
    EXPECT_EQ(changes.count, 2);
    EXPECT_TRUE(list->isSelectionBarVisible());
    // A key with no item fires and counts as a selection, but no bar is drawn.
    list->selectKey(77);
    EXPECT_EQ(changes.count, 3);
    EXPECT_TRUE(list->hasSelection());
    EXPECT_FALSE(list->isSelectionBarVisible());
    // A key of no item counts as nothing selected for the keys.
    list->onKey(kKeyDown, false);
    EXPECT_EQ(list->getSelectedKey(), 1);
}

TEST_F(ListBoxTest, DownAndUpSelection) {
    // start is the key selected before the press, and changes counts only the callbacks from that
    // one key press.
    struct Case {
        bool wrap;
        int start;  // -1: nothing selected
        uint32_t key;
        int selected;
        int changes;
    } cases[] = {
        {true, -1, kKeyDown, 1, 2},  // first, then the second
        {true, 2, kKeyDown, 0, 1},   // wraps to the first
        {false, 2, kKeyDown, 2, 0},  // stays
        {true, 0, kKeyUp, 2, 1},    {false, 0, kKeyUp, 0, 0}, {true, -1, kKeyUp, 1, 2},
    };
    for (const Case& c : cases) {
        OVListBox* list = makeList(4, 3);
        list->config.wrapSelection = c.wrap;
        if (c.start >= 0) {
            list->selectKey(c.start);
        }
        changes.count = 0;
        list->onKey(c.key, false);
        EXPECT_EQ(list->getSelectedKey(), c.selected) << c.start << " " << c.key;
        EXPECT_EQ(changes.count, c.changes) << c.start << " " << c.key;
        // Three items fit in four rows, so no case scrolls.
        EXPECT_EQ(list->getFirstVisible(), 0);
        root->removeChild(list);
    }
}

TEST_F(ListBoxTest, DownBelowTheLastRowScrollsOneRowAndAWrapDoesNot) {
    OVListBox* list = makeList(4, 6);
    list->restoreDeviceObjects();  // back to the first row
    ASSERT_EQ(list->getFirstVisible(), 0);
    // Key 3 is on the last visible row, so Down to key 4 scrolls exactly one row.
    list->selectKey(3);
    list->onKey(kKeyDown, false);
    EXPECT_EQ(list->getFirstVisible(), 1);
    EXPECT_EQ(list->getLastVisible(), 4);
    EXPECT_TRUE(list->isSelectionBarVisible());
    // Down to key 5 scrolls again, to first row 2; the next Down wraps to key 0 without scrolling
    // back, so the bar is hidden.
    list->onKey(kKeyDown, false);
    list->onKey(kKeyDown, false);
    EXPECT_EQ(list->getSelectedKey(), 0);
    EXPECT_EQ(list->getFirstVisible(), 2);
    EXPECT_FALSE(list->isSelectionBarVisible());
}

TEST_F(ListBoxTest, HeldArrowStepsAtOnceThenEightRowsASecond) {
    OVListBox* list = makeList(4, 20);
    list->restoreDeviceObjects();
    // Setting the pressed state makes frameMove step as if the arrow were held: one step at once,
    // then one every 0.125 s.
    list->getDownArrow()->state = OVButton::eStatePressed;
    list->frameMove(0.0f);
    EXPECT_EQ(list->getFirstVisible(), 1);
    gAppTime.store(100.1);
    list->frameMove(0.1f);
    EXPECT_EQ(list->getFirstVisible(), 1);
    gAppTime.store(100.3);
    list->frameMove(0.2f);
    EXPECT_EQ(list->getFirstVisible(), 3);  // 0.3 s: two more steps, 0.05 s carried
    // 1.0 s plus the 0.05 s carried is 1.05 s, which gives eight steps: 3 + 8 = 11.
    gAppTime.store(101.3);
    list->frameMove(1.0f);
    EXPECT_EQ(list->getFirstVisible(), 11);
    gAppTime.store(110.0);
    // A long hold stops at the last page: 20 items in 4 rows leaves rows 16 to 19 on show.
    list->frameMove(8.7f);
    EXPECT_EQ(list->getFirstVisible(), 16);
    EXPECT_EQ(list->getLastVisible(), 19);

    list->getDownArrow()->state = OVButton::eStateNormal;
    // The up arrow likewise steps once on its first frame.
    list->getUpArrow()->state = OVButton::eStatePressed;
    list->frameMove(0.0f);
    EXPECT_EQ(list->getFirstVisible(), 15);
}

TEST_F(ListBoxTest, PressesSelectRowsButNotTheArrowColumn) {
    OVListBox* list = makeList(4, 3);
    list->onLeftMouseDown(rowPoint(*list, 1));
    list->onLeftMouseUp(rowPoint(*list, 1));
    EXPECT_EQ(list->getSelectedKey(), 1);
    EXPECT_EQ(changes.count, 1);
    // A press in the arrow column at the right edge does not select.
    list->onLeftMouseDown({list->rect.right - 5, rowPoint(*list, 2).y});
    EXPECT_EQ(list->getSelectedKey(), 1);
    list->onLeftMouseDown(rowPoint(*list, 3));  // below the last item
    EXPECT_EQ(list->getSelectedKey(), 1);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(ListBoxTest, TypeAheadCyclesThroughMatches) {
    OVListBox* list = makeList(8);
    const char16_t* texts[] = {u"apple",       u"Banana",   u"avocado", u"1st",
                               u"\u00e9clair", u"\u0436uk", u"",        u"Apricot"};
    for (int i = 0; i < 8; ++i) {
        list->addItem(texts[i], i);
    }
    struct Step {
        char16_t c;
        int selected;
    } steps[] = {
        {u'A', 0}, {u'a', 2}, {u'A', 7},      {u'a', 0},      {u'b', 1},
        {u'1', 3}, {u'!', 3}, {u'\u00c9', 4}, {u'\u0416', 5},
    };
    // Each character moves to the next item starting with it after the selection, wrapping and
    // ignoring case, including é/É and ж/Ж. So A finds apple, a finds avocado, A finds Apricot and
    // a wraps to apple, while ! matches nothing and leaves 1st selected.
    for (const Step& s : steps) {
        list->typeAhead(s.c);
        EXPECT_EQ(list->getSelectedKey(), s.selected) << static_cast<int>(s.c);
    }
    // Only the selected item matches: nothing changes, nothing fires.
    changes.count = 0;
    list->typeAhead(u'b');
    list->typeAhead(u'b');
    EXPECT_EQ(list->getSelectedKey(), 1);
    EXPECT_EQ(changes.count, 1);
    list->typeAhead(u'b');
    EXPECT_EQ(changes.count, 1);
}

TEST_F(ListBoxTest, AutoSelectPicksANeighbourOnRemoval) {
    OVListBox* list = makeList(4, 0, true);
    // With autoSelect, the first item added is selected at once.
    list->addItem(u"a", 10);
    EXPECT_EQ(list->getSelectedKey(), 10);
    list->addItem(u"b", 11);
    list->addItem(u"c", 12);
    // Removing the selected item selects a neighbour: the next item when there is one (10 → 11),
    // otherwise the previous one (12 → 11).
    list->removeItem(10);
    EXPECT_EQ(list->getSelectedKey(), 11);
    list->selectKey(12);
    list->removeItem(12);
    EXPECT_EQ(list->getSelectedKey(), 11);
    // Removing an unknown key changes nothing.
    list->removeItem(99);
    EXPECT_EQ(list->itemCount(), 1u);
}

TEST_F(ListBoxTest, ARestoreKeepsTheSelection) {
    OVListBox* list = makeList(4, 8);
    list->selectKey(6);
    changes.count = 0;
    // The restore scrolls back to the top and keeps key 6 without firing. Key 6 is outside the
    // four rows now shown, so the bar is hidden.
    list->restoreDeviceObjects();
    EXPECT_EQ(list->getFirstVisible(), 0);
    EXPECT_EQ(list->getSelectedKey(), 6);
    EXPECT_EQ(changes.count, 0);
    EXPECT_FALSE(list->isSelectionBarVisible());
}

TEST_F(ListBoxTest, ItemsAddedAfterRemovalsShowAndTakeClicks) {
    OVListBox* list = makeList(4, 10);
    // Ten items in four rows leave the list scrolled to row 6.
    ASSERT_EQ(list->getFirstVisible(), 6);
    for (int key = 0; key < 8; ++key) {
        list->removeItem(key);
    }
    // With only keys 8 and 9 left, the new items land at rows 2 and 3 and the view returns to the
    // top.
    list->addItem(u"new one", 20);
    list->addItem(u"new two", 21);
    EXPECT_EQ(list->getFirstVisible(), 0);
    EXPECT_EQ(list->getLastVisible(), 3);
    list->onLeftMouseDown(rowPoint(*list, 3));
    EXPECT_EQ(list->getSelectedKey(), 21);
    EXPECT_TRUE(list->areArrowsShown());  // only clear hides them
    list->clear();
    EXPECT_FALSE(list->areArrowsShown());
    EXPECT_FALSE(list->hasSelection());
}

TEST_F(ListBoxTest, RemovalKeepsTheRowsOnShowUnlessNoneAreLeft) {
    // Ten items in four rows, scrolled to the end: items 6 to 9 on show.
    struct Case {
        const char* what;
        std::vector<int> removed;
        int first, last;
    } cases[] = {
        {"the last item", {9}, 6, 8},
        {"an item on show", {7}, 6, 8},
        {"an item above the view", {2}, 6, 8},
        {"all but one on show", {9, 8, 7}, 6, 6},
        {"every item on show", {9, 8, 7, 6}, 2, 5},
        {"every item", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0},
    };
    // first and last are the visible rows expected once every key in removed is gone; the arrows
    // stay shown in each case.
    for (const Case& c : cases) {
        OVListBox* list = makeList(4, 10);
        ASSERT_EQ(list->getFirstVisible(), 6);
        for (int key : c.removed) {
            list->removeItem(key);
        }
        EXPECT_EQ(list->getFirstVisible(), c.first) << c.what;
        EXPECT_EQ(list->getLastVisible(), c.last) << c.what;
        EXPECT_TRUE(list->areArrowsShown()) << c.what;
    }
}

TEST_F(ListBoxTest, ALeavingPlayerDoesNotShiftTheRowsUnderThePointer) {
    OVListBox* list = makeList(4, 10);
    // Removing key 9 keeps the first visible row at 6, so the rows under the pointer stay put and
    // row 1 is still key 7.
    list->removeItem(9);
    list->onLeftMouseDown(rowPoint(*list, 1));
    EXPECT_EQ(list->getSelectedKey(), 7);
    EXPECT_TRUE(list->isSelectionBarVisible());
}

TEST_F(ListBoxTest, ThumbDragKeepsRowsWithinTheItems) {
    OVListBox* list = makeList(4, 200);
    list->restoreDeviceObjects();
    // One pixel inside the thumb's top-left corner, so the press starts a thumb drag.
    const UIPoint grab{list->getThumbRect().left + 1, list->getThumbRect().top};
    list->onLeftMouseDown(grab);
    ASSERT_TRUE(list->isThumbDragging());
    // A drag far below clamps the view to the last four items; a drag far above clamps it to the
    // top.
    list->onMouseMove({grab.x, list->rect.bottom + 500});
    EXPECT_LE(list->getLastVisible(), 199);
    EXPECT_EQ(list->getLastVisible() - list->getFirstVisible(), 3);
    list->onMouseMove({grab.x, list->rect.top - 500});
    EXPECT_EQ(list->getFirstVisible(), 0);
    list->onLeftMouseUp(grab);
    EXPECT_FALSE(list->isThumbDragging());
}

TEST_F(ListBoxTest, TenColumnsFitTheirSeparators) {
    auto made = std::make_unique<OVListBox>(4);
    // Eleven columns are offered but the list keeps ten; the first column is 20 pixels wide from
    // the list's left edge.
    for (int i = 0; i < 11; ++i) {
        made->addColumn(u"T", i == 0 ? 0 : 1, 10);
    }
    OVListBox* list = place(std::move(made), UIRect{100, 100, 300, 180});
    ASSERT_EQ(list->getColumns().size(), 10u);
    EXPECT_EQ(list->getColumns()[0].left, 100);
    EXPECT_EQ(list->getColumns()[0].right, 120);
    list->addItem(u"a\tb\tc", 1);
    bool separatorsDrawn = false;
    for (const auto& draw : drawsOf(list)) {
        // The ten separators come as one line list; vertex 19, the end of the last line, sits on
        // the list's right edge at 300.
        if (draw.primitive == gfx::Primitive::LineList && draw.primitiveCount == 10) {
            separatorsDrawn = true;
            EXPECT_EQ(shapeAt(draw, 19).x, 300.0f);
        }
    }
    EXPECT_TRUE(separatorsDrawn);
}

TEST_F(ListBoxTest, ZeroLengthTrackDragDoesNothing) {
    // A one-row list of five items, where a 30-pixel thumb drag is expected to leave the view at
    // the top.
    auto made = std::make_unique<OVListBox>(1);
    OVListBox* list = place(std::move(made), UIRect{100, 100, 300, 145});
    for (int i = 0; i < 5; ++i) {
        list->addItem(u"x", i);
    }
    list->restoreDeviceObjects();
    list->onLeftMouseDown({list->getThumbRect().left, list->getThumbRect().top});
    list->onMouseMove({list->getThumbRect().left, list->getThumbRect().top + 30});
    EXPECT_EQ(list->getFirstVisible(), 0);
}

// --- Drop-down --------------------------------------------------------------------------

class DropDownTest : public TextControlTest {
protected:
    // Scene init runs before the items are added. Keys count 1 to 5 from the list's running size,
    // and " Five" keeps a leading space for the type-ahead case.
    OVDropDown* makeDropDown() {
        auto made = std::make_unique<OVDropDown>(4);
        made->setOnChange(makeCallback(&changes, &Counter::bump));
        made->applyRect(UIRect{50, 50, 400, 400});
        OVDropDown* drop = static_cast<OVDropDown*>(root->addChild(std::move(made)));
        drop->oneTimeSceneInitAll();
        for (const char16_t* name : {u"One", u"Two", u"Three", u"Four", u" Five"}) {
            drop->addItem(name, static_cast<int>(drop->list->itemCount()) + 1);
        }
        drop->initDeviceObjectsAll();
        drop->restoreDeviceObjectsAll();
        drop->selectKey(1);
        app.input.setKeyboardFocus(drop, false);
        return drop;
    }
    UIPoint listRow(const OVDropDown& drop, int row) const {
        const OVListBox& l = *drop.list;
        return {l.rect.left + 10, l.rect.top + 2 + (l.rowHeight() + 2) * row + 3};
    }
    Counter changes;
};

TEST_F(DropDownTest, SelectKeyIsSilent) {
    OVDropDown* drop = makeDropDown();
    // The width is 156 however wide the applied rectangle is.
    EXPECT_EQ(drop->rect.right - drop->rect.left + 1, 156);
    EXPECT_EQ(drop->field->getText(), TString(u"One"));
    drop->selectKey(3);
    EXPECT_EQ(drop->selectedKey, 3);
    EXPECT_EQ(drop->field->getText(), TString(u"Three"));
    // selectKey fills the field with the item's text, highlights all of it and does not fire.
    EXPECT_EQ(drop->field->getAnchor(), OVTextBox::kAllHighlighted);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(DropDownTest, KeysChooseAndAlwaysFire) {
    OVDropDown* drop = makeDropDown();
    drop->onKey(kKeyDown, false);
    EXPECT_EQ(drop->selectedKey, 2);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(drop->isOpen());
    // End goes to key 5 and Down then wraps to 1. Home fires even though key 1 is already chosen,
    // which makes four callbacks.
    drop->onKey(kKeyEnd, false);
    EXPECT_EQ(drop->selectedKey, 5);
    drop->onKey(kKeyDown, false);
    EXPECT_EQ(drop->selectedKey, 1);
    drop->onKey(kKeyHome, false);
    EXPECT_EQ(drop->selectedKey, 1);
    EXPECT_EQ(changes.count, 4);
    // Each character moves to the next item starting with it, case ignored, and space matches the
    // leading space of " Five". With Enter that makes eight callbacks.
    drop->onKey(u't', true);
    EXPECT_EQ(drop->selectedKey, 2);
    drop->onKey(u'T', true);
    EXPECT_EQ(drop->selectedKey, 3);
    drop->onKey(u' ', true);
    EXPECT_EQ(drop->selectedKey, 5);
    EXPECT_EQ(drop->field->getText(), TString(u" Five"));
    drop->onKey(kKeyEnter, true);
    EXPECT_EQ(changes.count, 8);
}

TEST_F(DropDownTest, HoverThenEscapeKeepsTheChoiceButDownContinues) {
    OVDropDown* drop = makeDropDown();
    // A press on the field opens the list and captures the mouse; hovering moves only the list's
    // highlight.
    drop->onLeftMouseDown({drop->rect.left + 5, drop->rect.top + 5});
    ASSERT_TRUE(drop->isOpen());
    EXPECT_TRUE(drop->hasCapture());
    for (int row = 0; row < 3; ++row) {
        drop->onMouseMove(listRow(*drop, row));
    }
    drop->onKey(kKeyEscape, true);
    EXPECT_FALSE(drop->isOpen());
    EXPECT_FALSE(drop->hasCapture());
    EXPECT_EQ(drop->selectedKey, 1);
    EXPECT_EQ(drop->field->getText(), TString(u"One"));
    EXPECT_EQ(changes.count, 0);
    // Down continues from the last hovered row, key 3, to key 4.
    drop->onKey(kKeyDown, false);
    EXPECT_EQ(drop->selectedKey, 4);
}

TEST_F(DropDownTest, APressOnARowChoosesOnlyWhenItChanges) {
    OVDropDown* drop = makeDropDown();
    const UIPoint field{drop->rect.left + 5, drop->rect.top + 5};
    drop->onLeftMouseDown(field);
    drop->onLeftMouseDown(listRow(*drop, 0));  // the chosen item
    EXPECT_FALSE(drop->isOpen());
    EXPECT_EQ(changes.count, 0);
    drop->onLeftMouseDown(field);
    // Choosing a different row fires once and closes the list.
    drop->onLeftMouseDown(listRow(*drop, 2));
    EXPECT_EQ(drop->selectedKey, 3);
    EXPECT_EQ(changes.count, 1);
    drop->onLeftMouseDown(field);
    drop->onLeftMouseDown(field);  // a press on the field while open only closes
    EXPECT_FALSE(drop->isOpen());
    EXPECT_EQ(changes.count, 1);
}

TEST_F(DropDownTest, WhileOpenAPressOutsideClosesAndGoesNowhereElse) {
    auto sibling = std::make_unique<OVButton>(4);
    sibling->setOnClick(makeCallback(&changes, &Counter::bump));
    OVButton* button = place(std::move(sibling), UIRect{600, 600, 700, 640});
    OVDropDown* drop = makeDropDown();
    // While open, the drop-down is root's front child. The outside press only closes it: the
    // button is never pressed and nothing fires.
    app.input.onLeftMouseDown({drop->rect.left + 5, drop->rect.top + 5}, 1000);
    ASSERT_TRUE(drop->isOpen());
    EXPECT_EQ(root->frontChild, drop);
    app.input.onLeftMouseDown({650, 620}, 2000);
    app.input.onLeftMouseUp({650, 620});
    EXPECT_FALSE(drop->isOpen());
    // Closed again, the drop-down is 24 pixels tall.
    EXPECT_EQ(drop->rect.bottom - drop->rect.top + 1, 24);
    EXPECT_NE(button->state, OVButton::eStatePressed);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(DropDownTest, TabAndBackspaceArePassedOn) {
    auto other = std::make_unique<OVListBox>(2);
    other->tabStop = true;
    OVListBox* next = place(std::move(other), UIRect{600, 600, 700, 640});
    OVDropDown* drop = makeDropDown();
    // Backspace neither changes the choice nor fires; Tab moves the focus to the other list, the
    // next tab stop.
    drop->onKey(kKeyBackspace, true);
    EXPECT_EQ(drop->selectedKey, 1);
    EXPECT_EQ(changes.count, 0);
    drop->onKey(kKeyTab, true);
    EXPECT_EQ(app.input.focus, next);
}

}  // namespace
