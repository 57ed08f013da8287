/*
 * Tests the text box and the input line by driving them the way the input system would: keys go
 * straight to onKey, mouse events go to the handlers, and frameMove advances time. Each box is
 * built with fixed-width metrics, ten characters to the text area, and placed in the fixture's
 * widget tree. Layout and scroll state are then read back and compared with hand-computed numbers.
 * drawsOf both lets a pending scroll settle and returns the recorded draws, so several tests draw
 * once before they read an offset. Tests that reuse the fixture's root remove what they placed, so
 * no box lingers into the next case.
 */
#include <string>
#include <vector>

#include "tests/ui/TextControlFixture.h"
#include "ui/OVInputLine.h"
#include "ui/OVTextBox.h"

namespace {

// Text area of a box at left 0, right 110: x 5..105, 100 pixels wide, ten
// characters of the fixed metrics.
constexpr UIRect kBoxRect{0, 0, 110, 100};

// Counts every key that reaches it, so a text box placed beneath it shows which keys bubble out
// and which the box consumes.
struct KeySink : OVWidget {
    int keys = 0;
    void onKey(uint32_t code, bool isCharacter) override {
        (void)code;
        (void)isCharacter;
        ++keys;
    }
};

class TextBoxTest : public TextControlTest {
protected:
    // Builds the box with the fixture's metrics and wrap and line settings before place runs the
    // device cycle; a maxLines of -1 is passed through when no line limit is wanted.
    OVTextBox* makeBox(UIRect r = kBoxRect, bool wrap = false, int maxLines = -1) {
        auto box = std::make_unique<OVTextBox>();
        box->setTextMetrics(&metrics);
        box->config.wrap = wrap;
        box->config.maxLines = maxLines;
        return place(std::move(box), r);
    }
    // Sets the text with false, and the caret tests below go on from index 0, then gives the box
    // the keyboard focus so that key handling acts on it.
    OVTextBox* focusedBox(const TString& text, UIRect r = kBoxRect, bool wrap = false) {
        OVTextBox* box = makeBox(r, wrap);
        box->setText(text, false);
        app.input.setKeyboardFocus(box, false);
        return box;
    }
    // Copies each laid-out line's text so that a whole layout can be compared against one expected
    // vector.
    static std::vector<std::u16string> lineTexts(const OVTextBox& box) {
        std::vector<std::u16string> out;
        for (const auto& line : box.getLines()) {
            out.emplace_back(line.text.view());
        }
        return out;
    }
    // key sends a key code and chr sends a character, matching the isCharacter flag that onKey
    // reads.
    void key(OVWidget* w, uint32_t code) { w->onKey(code, false); }
    void chr(OVWidget* w, uint32_t code) { w->onKey(code, true); }
    void type(OVWidget* w, std::u16string_view text) {
        for (char16_t c : text) {
            chr(w, c);
        }
    }
};

// Gives W an advance of 150 pixels, wider than the 100-pixel area, to reach the case where a
// single character cannot fit on any line.
TEST_F(TextBoxTest, WrapsAtTheTextAreaEdge) {
    metrics.setExtent(u'W', 150, 15);
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        // The space stays at the end of the first line even where it overflows.
        {u"abcdefghi jk", {u"abcdefghi ", u"jk"}},
        {u"abcdefgh ijk", {u"abcdefgh ", u"ijk"}},
        {u"abcdefghij   k", {u"abcdefghij   ", u"k"}},
        // A word wider than the area breaks before the character that overflows.
        {u"abcdefghijklmno", {u"abcdefghij", u"klmno"}},
        // A character wider than the area takes a line of its own.
        {u"abW", {u"ab", u"W"}},
        {u"W", {u"", u"W"}},
        {u"Wab", {u"", u"W", u"ab"}},
        {u"ab\ncd", {u"ab", u"cd"}},
        {u"", {u""}},
    };
    OVTextBox* box = makeBox(kBoxRect, true);
    EXPECT_EQ(box->getTextLeft(), 5);
    EXPECT_EQ(box->getTextRight(), 105);
    for (const Case& c : cases) {
        box->setText(c.text, false);
        EXPECT_EQ(lineTexts(*box), c.lines) << std::string(TString(c.text).toUtf8());
        // The spans of all lines must add up to the text length, newlines included, so wrapping
        // neither drops a character nor counts one twice; "ab\ncd" must total 5.
        int spans = 0;
        for (const auto& line : box->getLines()) {
            spans += line.span();
        }
        EXPECT_EQ(spans, static_cast<int>(box->getText().length()));
    }
}

// The pitch is integer arithmetic, height + height / 5, so the 0.2 part is rounded down: 16 gives
// 19, not 19.2.
TEST_F(TextBoxTest, LinesAreOnePointTwoLineHeightsApart) {
    for (int height : {15, 16, 10}) {
        metrics.height = height;
        OVTextBox* box = makeBox(kBoxRect, true);
        EXPECT_EQ(box->getLineHeight(), height);
        // Lays out as "a", "b", "abcdefghij" and "klm", the last line wrapping after ten
        // characters, which makes four lines.
        box->setText(u"a\nb\nabcdefghijklm", false);
        const auto& lines = box->getLines();
        ASSERT_EQ(lines.size(), 4u);
        const int pitch = height + height / 5;  // 15 -> 18, 16 -> 19, 10 -> 12
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].y, static_cast<int>(i) * pitch) << height << " line " << i;
        }
        // The total height counts the full pitch between lines but only the bare height of the
        // last line: at 15 this is 3 * 18 + 15 = 69.
        EXPECT_EQ(box->getTotalHeight(), 3 * pitch + height);
    }
}

TEST_F(TextBoxTest, LineLimitKeepsTheFirstLines) {
    OVTextBox* box = makeBox(kBoxRect, false, 3);
    // Lines past the limit are cut from the text itself, not only hidden. With true the caret
    // lands at the end of what is kept: 13 is the length of "one\ntwo\nthree".
    box->setText(u"one\ntwo\nthree\nfour\nfive", true);
    EXPECT_EQ(box->getText(), TString(u"one\ntwo\nthree"));
    EXPECT_EQ(box->getCaret(), 13);
    EXPECT_EQ(box->vertexCapacity(), 18u + 12u);
}

// Pasted text is cut to fit whatever room is left. With a limit of 10, "abcde" takes only "01234".
// With a selection, its length is freed first: 2..5 removes "cde" from "abcdefgh", which leaves
// room for five characters. With maxLines 1 the paste stops at the line break.
TEST_F(TextBoxTest, PasteStaysWithinTheLimits) {
    struct Case {
        int limit;
        int maxLines;
        const char16_t* text;
        int selectFrom, selectTo;  // -1: caret at the end, no selection
        const char16_t* clipboard;
        const char16_t* result;
        int caret;
    } cases[] = {
        {10, -1, u"abcde", -1, -1, u"0123456789ABCDEFGHIJ", u"abcde01234", 10},
        {10, -1, u"abcdefgh", 2, 5, u"0123456789ABCDEFGHIJ", u"ab01234fgh", 7},
        {10, -1, u"abcdefghij", -1, -1, u"xyz", u"abcdefghij", 10},
        {-1, 1, u"ab", -1, -1, u"first\nsecond", u"abfirst", 7},
        {-1, -1, u"ab", -1, -1, u"", u"ab", 2},
    };
    // Each case builds a new box under the same root and removes it at the end, so the limits of
    // one case never carry into the next.
    for (const Case& c : cases) {
        auto made = std::make_unique<OVTextBox>();
        made->setTextMetrics(&metrics);
        made->config.lengthLimit = c.limit;
        made->config.maxLines = c.maxLines;
        OVTextBox* box = place(std::move(made), kBoxRect);
        box->setText(c.text, true);
        app.input.setKeyboardFocus(box, false);
        if (c.selectFrom >= 0) {
            box->moveCaret(c.selectFrom, false);
            box->moveCaret(c.selectTo, true);
        }
        app.clipboard = c.clipboard;
        // Character code 22 pastes app.clipboard, as each case's result shows, and the selection
        // is gone afterwards.
        chr(box, 22);
        EXPECT_EQ(box->getText(), TString(c.result)) << TString(c.text).toUtf8();
        EXPECT_EQ(box->getCaret(), c.caret) << TString(c.text).toUtf8();
        EXPECT_FALSE(box->hasSelection());
        root->removeChild(box);
    }
}

// Without a length limit a paste is still capped: the whole text ends up exactly
// kUnlimitedPasteLength long, not that many characters plus "ab".
TEST_F(TextBoxTest, PasteIntoABoxWithoutLimitIsStillBounded) {
    OVTextBox* box = focusedBox(u"ab");
    app.clipboard = TString(100000, u'x');
    chr(box, 22);
    EXPECT_EQ(box->getText().length(), static_cast<size_t>(OVTextBox::kUnlimitedPasteLength));
}

TEST_F(TextBoxTest, TypingRespectsTheLengthLimit) {
    auto made = std::make_unique<OVTextBox>();
    made->setTextMetrics(&metrics);
    made->config.lengthLimit = 3;
    OVTextBox* box = place(std::move(made), kBoxRect);
    app.input.setKeyboardFocus(box, false);
    // The fourth character is refused, and setText with true is cut to the same limit.
    type(box, u"abcd");
    EXPECT_EQ(box->getText(), TString(u"abc"));
    box->setText(u"123456", true);
    EXPECT_EQ(box->getText(), TString(u"123"));
}

TEST_F(TextBoxTest, SelectAllThenTypingOrBackspace) {
    OVTextBox* box = focusedBox(u"hello world");
    // Code 1 selects the whole text, which the kAllSelected anchor records. The next typed
    // character then replaces everything, and the caret ends up after it.
    chr(box, 1);
    EXPECT_EQ(box->getAnchor(), OVTextBox::kAllSelected);
    chr(box, u'x');
    EXPECT_EQ(box->getText(), TString(u"x"));
    EXPECT_EQ(box->getCaret(), 1);

    box->setText(u"hello", true);
    chr(box, 1);
    // Backspace with everything selected deletes all of it, not just the character before the
    // caret.
    chr(box, kKeyBackspace);
    EXPECT_EQ(box->getText(), TString(u""));
}

TEST_F(TextBoxTest, ArrowKeysCollapseOrExtendTheSelection) {
    OVTextBox* box = focusedBox(u"abcdef");
    box->moveCaret(1, false);
    box->moveCaret(3, true);
    // With 1..3 selected and the caret at 3, Right without shift only collapses the selection at
    // its end and does not step past it.
    key(box, kKeyRight);
    EXPECT_EQ(box->getCaret(), 3);
    EXPECT_FALSE(box->hasSelection());

    // The caret is at 3 with nothing selected, so moving to 1 with extend selects 1..3; Left then
    // collapses it at its start.
    box->moveCaret(1, true);
    key(box, kKeyLeft);
    EXPECT_EQ(box->getCaret(), 1);
    EXPECT_FALSE(box->hasSelection());

    // With shift held, each arrow extends the selection from the anchor left at 1.
    app.shift = true;
    key(box, kKeyRight);
    key(box, kKeyRight);
    EXPECT_EQ(box->selectionStart(), 1);
    EXPECT_EQ(box->selectionEnd(), 3);
}

TEST_F(TextBoxTest, WordMovementAndDoubleClick) {
    OVTextBox* box = focusedBox(u"alpha, beta");
    box->moveCaret(2, false);
    app.control = true;
    // With control held, Right from 2 skips the rest of "alpha" and then ", " and stops at 7, the
    // start of "beta". Left from 7 passes back over ", " and all of "alpha" to 0.
    key(box, kKeyRight);
    EXPECT_EQ(box->getCaret(), 7);
    key(box, kKeyLeft);
    EXPECT_EQ(box->getCaret(), 0);
    app.control = false;

    box->moveCaret(8, false);
    // A double click at 8 selects the whole word around the caret, "beta" at 7..11. At 5, right at
    // the end of "alpha", it takes the word before the caret.
    box->onLeftDoubleClick();
    EXPECT_EQ(box->selectionStart(), 7);
    EXPECT_EQ(box->selectionEnd(), 11);

    box->moveCaret(5, false);  // right after "alpha"
    box->onLeftDoubleClick();
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->selectionEnd(), 5);
}

TEST_F(TextBoxTest, WordsAreRecognisedBeyondLatin1) {
    // Cyrillic and CJK letters are word characters, the ideographic space
    // and general punctuation are not.
    OVTextBox* box = focusedBox(u"\u0436\u0443\u043a\u3000\u4e2d\u6587\u2014x");
    app.control = true;
    // The text's indices are three Cyrillic letters at 0..2, the space at 3, two CJK letters at
    // 4..5, punctuation at 6 and x at 7. So the word jumps stop at 4 and then at 7.
    key(box, kKeyRight);
    EXPECT_EQ(box->getCaret(), 4);
    key(box, kKeyRight);
    EXPECT_EQ(box->getCaret(), 7);
}

TEST_F(TextBoxTest, StickyColumnSurvivesAShortLine) {
    OVTextBox* box = focusedBox(u"abcdefgh\nab\nabcdefgh");
    box->moveCaret(18, false);  // line 2, column 6
    key(box, kKeyUp);
    EXPECT_EQ(box->getCaret(), 11);  // end of "ab"
    key(box, kKeyDown);
    EXPECT_EQ(box->getCaret(), 18);

    key(box, kKeyUp);
    key(box, kKeyLeft);  // any other key ends the sticky column
    // Left moved the caret to 10, column 1, and reset the remembered column, so Down lands at 12 +
    // 1 = 13.
    key(box, kKeyDown);
    EXPECT_EQ(box->getCaret(), 13);
}

TEST_F(TextBoxTest, EndOnASoftWrappedLineStaysOnIt) {
    OVTextBox* box = focusedBox(u"abcdefghi jk", kBoxRect, true);
    // Index 10 is both the end of "abcdefghi " and the start of "jk". End chooses the first line,
    // so the caret is drawn at y 0 and x 100, ten characters of 10 pixels.
    key(box, kKeyEnd);
    EXPECT_EQ(box->getCaret(), 10);
    EXPECT_FALSE(box->prefersNextLine());
    box->locateCaret();
    EXPECT_EQ(box->getCaretLineY(), 0);
    EXPECT_EQ(box->getCaretX(), 100);
}

TEST_F(TextBoxTest, PageUpOnTheFirstLineOfAScrolledViewDoesNothing) {
    OVTextBox* box = focusedBox(u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
    box->moveCaret(0, false);
    drawsOf(box);  // the view follows the caret once
    box->scrollCaretTo(box->getTextLeft(), box->getTextTop() - 40);
    ASSERT_FALSE(box->isFollowingCaret());
    key(box, kKeyPageUp);
    EXPECT_EQ(box->getCaret(), 0);
    EXPECT_EQ(box->getYOffset(), box->getTextTop() - 40);
}

TEST_F(TextBoxTest, PageDownMovesByWholeLinesWithinAPage) {
    // Area 92 high, page 73: four 18-pixel steps.
    OVTextBox* box = focusedBox(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    key(box, kKeyPageDown);
    EXPECT_EQ(box->getCaret(), 8);  // line 4
    EXPECT_EQ(box->getYOffset(), box->getTextTop() - 72);
}

TEST_F(TextBoxTest, MaskedBoxShowsMaskAndCopiesNothing) {
    auto made = std::make_unique<OVTextBox>();
    made->setTextMetrics(&metrics);
    made->config.masked = true;
    made->config.maskChar = u'*';
    OVTextBox* box = place(std::move(made), kBoxRect);
    box->setText(u"secret", true);
    app.input.setKeyboardFocus(box, false);
    // Only the display text is masked; getText still returns the real characters.
    EXPECT_EQ(box->getDisplayText(), TString(u"******"));
    // Codes 1, 3 and 24 neither reach the clipboard nor change the text in a masked box, and a
    // double click there selects nothing.
    chr(box, 1);
    chr(box, 3);
    chr(box, 24);
    EXPECT_EQ(app.copies, 0);
    EXPECT_EQ(box->getText(), TString(u"secret"));
    box->moveCaret(3, false);
    box->onLeftDoubleClick();
    EXPECT_FALSE(box->hasSelection());
}

TEST_F(TextBoxTest, EnterInAOneLineBoxIsSwallowed) {
    // The box sits under a KeySink instead of straight under root, so any key it lets through is
    // counted.
    KeySink* sink = static_cast<KeySink*>(root->addChild(std::make_unique<KeySink>()));
    auto made = std::make_unique<OVTextBox>();
    made->setTextMetrics(&metrics);
    made->config.maxLines = 1;
    // Here the box is added by hand instead of through place, so the three device steps are run in
    // the same order as place runs them.
    OVTextBox* box = static_cast<OVTextBox*>(sink->addChild(std::move(made)));
    box->oneTimeSceneInitAll();
    box->initDeviceObjectsAll();
    box->restoreDeviceObjectsAll();
    box->setText(u"ab", true);
    app.input.setKeyboardFocus(box, false);
    // With maxLines 1, Enter inserts no line break and neither Enter nor Escape goes on to the
    // parent.
    chr(box, kKeyEnter);
    chr(box, kKeyEscape);
    EXPECT_EQ(box->getText(), TString(u"ab"));
    EXPECT_EQ(sink->keys, 0);
    chr(box, kKeyTab);  // a text box types Tab; only the input line moves the focus
    EXPECT_EQ(box->getText(), TString(u"ab\t"));
    // The default box has no line limit, so Enter inserts a newline at the caret.
    OVTextBox* multi = focusedBox(u"ab");
    multi->moveCaret(2, false);
    chr(multi, kKeyEnter);
    EXPECT_EQ(multi->getText(), TString(u"ab\n"));
}

// The Insert check runs with the caret enabled and again with it disabled; in both boxes the key
// stays inside and changes nothing.
TEST_F(TextBoxTest, InsertNeverLeavesTheBox) {
    for (const bool editable : {true, false}) {
        KeySink* sink = static_cast<KeySink*>(root->addChild(std::make_unique<KeySink>()));
        auto made = std::make_unique<OVTextBox>();
        made->setTextMetrics(&metrics);
        made->config.caretEnabled = editable;
        OVTextBox* box = static_cast<OVTextBox*>(sink->addChild(std::move(made)));
        box->setText(u"ab", false);
        key(box, kKeyInsert);
        EXPECT_EQ(sink->keys, 0) << editable;
        EXPECT_EQ(box->getText(), TString(u"ab")) << editable;
        // A key the box has no use for (F1) still goes on to its parent.
        key(box, 112);
        EXPECT_EQ(sink->keys, 1) << editable;
    }
}

// With the caret disabled the arrow keys scroll the view instead of moving a caret. The offset is
// clamped at the top, so Up there does nothing.
TEST_F(TextBoxTest, ReadOnlyKeysScroll) {
    auto made = std::make_unique<OVTextBox>();
    made->setTextMetrics(&metrics);
    made->config.caretEnabled = false;
    OVTextBox* box = place(std::move(made), kBoxRect);
    box->setText(u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9", false);
    const int top = box->getTextTop();
    key(box, kKeyUp);
    EXPECT_EQ(box->getYOffset(), top);
    key(box, kKeyDown);
    // One Down scrolls by 15, the line height, not by the 18-pixel line pitch that PageDown uses.
    EXPECT_EQ(box->getYOffset(), top - 15);
    key(box, kKeyUp);
    key(box, kKeyUp);
    EXPECT_EQ(box->getYOffset(), top);
    // End and Home only take effect at the next draw: End leaves the bottom of the text on the
    // bottom of the area, and Home returns to the top.
    key(box, kKeyEnd);
    drawsOf(box);
    EXPECT_EQ(box->getYOffset() + box->getTotalHeight(), box->getTextBottom());
    key(box, kKeyHome);
    drawsOf(box);
    EXPECT_EQ(box->getYOffset(), top);
}

TEST_F(TextBoxTest, CaretFollowingJumpsOrCreeps) {
    OVTextBox* box = focusedBox(TString(30, u'a'));
    drawsOf(box);
    // The 30 characters are 300 pixels wide, so the caret at 20 is at x 200, out of view to the
    // right.
    box->moveCaret(20, false);
    drawsOf(box);
    // 30 percent of the width in from the right edge: x = 75.
    EXPECT_EQ(box->getXOffset() + box->getCaretX(), 75);
    // When the caret jumps out of view the view is re-centred: offset 75 - 200 = -125.
    EXPECT_EQ(box->getXOffset(), -125);

    box->moveCaret(0, false);
    drawsOf(box);
    // While a mouse selection is in progress the view only creeps, by just enough to bring the
    // caret to the right edge, 105, rather than jumping.
    box->onLeftMouseDown({box->getTextLeft() + 1, box->getTextTop() + 2});
    ASSERT_TRUE(box->isMouseSelecting());
    box->moveCaret(20, false);
    drawsOf(box);
    EXPECT_EQ(box->getXOffset() + box->getCaretX(), 105);
}

// The box is 2000 pixels high to fit all 101 lines, the last one empty, so that only the quad cap
// can limit the count.
TEST_F(TextBoxTest, SelectionDrawsAtMostSixtyClippedQuads) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) {
        text += u"line\n";
    }
    OVTextBox* box = focusedBox(text, UIRect{10, 0, 120, 2000});
    chr(box, 1);
    const auto draws = drawsOf(box);
    EXPECT_EQ(box->getSelectionQuadCount(), OVTextBox::kMaxSelectionQuads);
    int quads = 0;
    // Only single-quad draws in the selection colour are counted, and each of their corners must
    // stay inside the text area.
    for (const auto& draw : draws) {
        if (draw.vertices.size() != 4 * sizeof(ShapeVertex) ||
            shapeAt(draw, 0).color != box->config.selectionColour) {
            continue;
        }
        ++quads;
        for (size_t i = 0; i < 4; ++i) {
            const ShapeVertex& v = shapeAt(draw, i);
            EXPECT_GE(v.x, box->getTextLeft());
            EXPECT_LE(v.x, box->getTextRight());
            EXPECT_GE(v.y, box->getTextTop());
            EXPECT_LE(v.y, box->getTextBottom());
        }
    }
    EXPECT_EQ(quads, 60);
}

// Escape with a selection clears the selection only; the text stays as it was.
TEST_F(TextBoxTest, EscapeOnlyClearsTheSelection) {
    OVTextBox* box = focusedBox(u"abc");
    chr(box, 1);
    chr(box, kKeyEscape);
    EXPECT_FALSE(box->hasSelection());
    EXPECT_EQ(box->getText(), TString(u"abc"));
}

TEST_F(TextBoxTest, AppendLineJoinsWithOneBreakAndFollows) {
    OVTextBox* box = makeBox();
    // On an empty box the first line is added without a leading break.
    box->appendLine(u"first");
    EXPECT_EQ(box->getText(), TString(u"first"));
    box->appendLine(u"second");
    EXPECT_EQ(box->getText(), TString(u"first\nsecond"));
    // The caret goes to the end, 12, the length of "first\nsecond", and the view keeps following
    // it.
    EXPECT_EQ(box->getCaret(), 12);
    EXPECT_TRUE(box->isFollowingCaret());
}

// --- Scrolling --------------------------------------------------------------------------

class TextBoxScrollTest : public TextBoxTest {
protected:
    // 40 lines of 18 pixels (720 high) in a box with arrows, 200 high.
    OVTextBox* scrollingBox(UIRect r = UIRect{0, 0, 200, 200}) {
        // Arrows are allowed so that the 40 lines of text overflow the box and the scroll arrows
        // appear. The draw at the end lets the layout settle before any test reads the offsets.
        auto made = std::make_unique<OVTextBox>();
        made->setTextMetrics(&metrics);
        made->config.arrowsAllowed = true;
        OVTextBox* box = place(std::move(made), r);
        std::u16string text = u"0";
        for (int i = 1; i < 40; ++i) {
            text += u"\nx";
        }
        box->setText(text, false);
        drawsOf(box);
        return box;
    }
};

TEST_F(TextBoxScrollTest, DownArrowScrollsFortyThumbPixelsASecondAndStopsAtTheBottom) {
    OVTextBox* box = scrollingBox();
    ASSERT_TRUE(box->areArrowsShown());
    // The track is the space between the arrows less 4 pixels, and scroll speeds are given in
    // thumb pixels per second measured on it.
    const int track = box->getDownArrow()->rect.top - box->getUpArrow()->rect.bottom - 4;
    box->getDownArrow()->state = OVButton::eStatePressed;
    const int before = box->getYOffset();
    box->frameMove(0.5f);
    // Half a second at 40 thumb pixels a second is 20 thumb pixels, which scales to content pixels
    // as 20 * totalHeight / track, in integer arithmetic.
    EXPECT_EQ(before - box->getYOffset(), 20 * box->getTotalHeight() / track);
    for (int i = 0; i < 100; ++i) {
        box->frameMove(0.5f);
    }
    // After far more frames than needed, the scroll is clamped with the last line on the bottom of
    // the area.
    EXPECT_EQ(box->getYOffset() + box->getTotalHeight(), box->getTextBottom());

    box->getDownArrow()->state = OVButton::eStateNormal;
    box->getUpArrow()->state = OVButton::eStatePressed;
    for (int i = 0; i < 100; ++i) {
        box->frameMove(0.5f);
    }
    // The up arrow is clamped the same way at the top, and a further frame there leaves the offset
    // unchanged.
    EXPECT_EQ(box->getYOffset(), box->getTextTop());
    box->frameMove(0.5f);
    EXPECT_EQ(box->getYOffset(), box->getTextTop());
}

TEST_F(TextBoxScrollTest, TrackPressScrollsUntilTheThumbPassesThePointer) {
    OVTextBox* box = scrollingBox();
    // Pressing 40 pixels below the thumb, on the track, makes the track scroll downward, direction
    // 1.
    const UIPoint below{box->getUpArrow()->rect.left + 5, box->getThumbRect().bottom + 40};
    box->onLeftMouseDown(below);
    ASSERT_TRUE(box->isTrackHeld());
    EXPECT_EQ(box->getTrackDirection(), 1);
    const int track = box->getDownArrow()->rect.top - box->getUpArrow()->rect.bottom - 4;
    const int before = box->getYOffset();
    box->frameMove(0.1f);
    // A tenth of a second moves 10 thumb pixels, a rate of 100 thumb pixels a second.
    EXPECT_EQ(before - box->getYOffset(), 10 * box->getTotalHeight() / track);
    for (int i = 0; i < 50; ++i) {
        box->frameMove(0.1f);
    }
    // Track scrolling stops once the middle of the thumb reaches the pointer, within one 10-pixel
    // step of it.
    const int middle =
        box->getThumbRect().top + (box->getThumbRect().bottom - box->getThumbRect().top) / 2;
    EXPECT_GE(middle, below.y);
    EXPECT_LT(middle, below.y + 10);
    // Releasing the button ends the hold, so later frames would scroll no further.
    box->onLeftMouseUp(below);
    EXPECT_FALSE(box->isTrackHeld());
}

TEST_F(TextBoxScrollTest, APressOnTheThumbDragsIt) {
    OVTextBox* box = scrollingBox();
    const UIPoint onThumb{box->getThumbRect().left + 1, box->getThumbRect().top + 2};
    // A press on the thumb starts a drag and does not count as a press on the track.
    box->onLeftMouseDown(onThumb);
    EXPECT_TRUE(box->isThumbDragging());
    EXPECT_FALSE(box->isTrackHeld());
    const int before = box->getYOffset();
    // Downward while above the thumb: ignored.
    box->onMouseMove({onThumb.x, box->getThumbRect().top - 30});
    box->onMouseMove({onThumb.x, box->getThumbRect().top - 20});
    EXPECT_EQ(box->getYOffset(), before);
    box->onLeftMouseUp(onThumb);
}

TEST_F(TextBoxScrollTest, DraggingAboveTheBoxMovesTwentyLinesASecond) {
    OVTextBox* box = scrollingBox();
    box->moveCaret(box->lineColToIndex(30, 0), false);
    drawsOf(box);
    const UIPoint inText{20, 50};
    box->onLeftMouseDown(inText);
    ASSERT_TRUE(box->isMouseSelecting());
    // Dragging above the box starts scrolling upward while the selection goes on.
    box->onMouseMove({20, -30});
    EXPECT_TRUE(box->isAutoScrollingUp());
    const int dragLine = box->indexToLineCol(box->getCaret(), true).line;
    box->frameMove(0.25f);
    EXPECT_EQ(box->indexToLineCol(box->getCaret(), true).line, std::max(0, dragLine - 5));
    // Each 0.025 s frame is only half a line. Together they make one more line, so the time left
    // over must carry from frame to frame instead of being rounded off.
    box->frameMove(0.025f);
    box->frameMove(0.025f);
    EXPECT_EQ(box->indexToLineCol(box->getCaret(), true).line, std::max(0, dragLine - 6));
    EXPECT_TRUE(box->hasSelection());
    box->onLeftMouseUp({20, -30});
    // Releasing the button ends the drag but keeps the selection it made.
    EXPECT_FALSE(box->isMouseSelecting());
}

TEST_F(TextBoxScrollTest, AZeroLengthTrackNeverScrollsOrDivides) {
    // 45 pixels from top to bottom: the arrows touch, the track is empty.
    OVTextBox* box = scrollingBox(UIRect{0, 0, 200, 45});
    ASSERT_TRUE(box->areArrowsShown());
    // With a track length of 0 every speed that is scaled by the track would divide by zero, so an
    // arrow press or a thumb drag must leave the offset alone.
    ASSERT_EQ(box->getDownArrow()->rect.top - box->getUpArrow()->rect.bottom - 4, 0);
    const int before = box->getYOffset();
    box->getDownArrow()->state = OVButton::eStatePressed;
    box->frameMove(1.0f);
    box->getDownArrow()->state = OVButton::eStateNormal;
    box->onLeftMouseDown({box->getThumbRect().left, box->getThumbRect().top});
    box->onMouseMove({box->getThumbRect().left, box->getThumbRect().top + 10});
    box->onLeftMouseUp({0, 0});
    EXPECT_EQ(box->getYOffset(), before);
}

TEST_F(TextBoxScrollTest, ShortTextStaysAtTheTop) {
    OVTextBox* box = makeBox();
    box->setText(u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj", false);
    box->scrollCaretTo(box->getTextLeft(), box->getTextTop() - 30);
    // replaceText leaves the offset where it was; only the next draw clamps it back to the top,
    // because "one" fits in the area.
    box->replaceText(u"one");
    ASSERT_EQ(box->getYOffset(), box->getTextTop() - 30);
    drawsOf(box);
    EXPECT_EQ(box->getYOffset(), box->getTextTop());
}

// --- Input line -------------------------------------------------------------------------

class InputLineTest : public TextControlTest {
protected:
    // Receives the input line's callbacks. line must be set before a submit, because onSubmit
    // reads the text through it.
    struct Owner {
        OVInputLine* line = nullptr;
        TString seen;
        int submits = 0;
        int escapes = 0;
        void onSubmit() {
            seen = line->getText();
            ++submits;
        }
        void onEscape() { ++escapes; }
    };
    OVInputLine* makeLine(Owner& owner) {
        auto made = std::make_unique<OVInputLine>();
        made->setTextMetrics(&metrics);
        // makeCallback binds each member function to this owner, so the owner must outlive the
        // line.
        made->setOnSubmit(makeCallback(&owner, &Owner::onSubmit));
        made->setOnEscape(makeCallback(&owner, &Owner::onEscape));
        owner.line = place(std::move(made), kBoxRect);
        app.input.setKeyboardFocus(owner.line, false);
        return owner.line;
    }
};

TEST_F(InputLineTest, EnterSubmitsWithTheTextThenClears) {
    Owner owner;
    OVInputLine* line = makeLine(owner);
    // The input line's text area ends at 90, 15 pixels before a text box's would.
    EXPECT_EQ(line->getTextRight(), 90);
    for (char16_t c : std::u16string_view(u"hi")) {
        line->onKey(c, true);
    }
    // The submit callback sees the text before it is cleared. Afterwards the caret is off, so
    // typing is ignored until activateCaret turns it back on.
    line->onKey(kKeyEnter, true);
    EXPECT_EQ(owner.submits, 1);
    EXPECT_EQ(owner.seen, TString(u"hi"));
    EXPECT_EQ(line->getText(), TString(u""));
    EXPECT_FALSE(line->isCaretActive());
    line->onKey(u'x', true);
    EXPECT_EQ(line->getText(), TString(u""));
    line->activateCaret(true);
    line->onKey(u'x', true);
    EXPECT_EQ(line->getText(), TString(u"x"));
}

TEST_F(InputLineTest, EscapeEmptiesThenReports) {
    Owner owner;
    OVInputLine* line = makeLine(owner);
    line->setText(u"draft", true);
    // Escape clears the text first and only then reports to the owner.
    line->onKey(kKeyEscape, true);
    EXPECT_EQ(line->getText(), TString(u""));
    EXPECT_EQ(owner.escapes, 1);
}

}  // namespace
