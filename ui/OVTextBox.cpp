/*
 * An editable or read-only text box with an optional scroll bar. layoutLines breaks the text,
 * through a masked copy, into lines; the caret and selection are indexes into the text, the
 * selection held as an anchor beside the caret or as one of two whole-text markers. replaceText
 * lays the lines out again and moveCaret marks the caret and selection dirty; render then scrolls
 * to the caret, rebuilds the selection quads and draws everything from one vertex buffer. xOffset
 * and yOffset are the screen position of the text's origin; yOffset equals the area's top at the
 * start and falls as the text scrolls. The arrows come from oneTimeSceneInit and the buffer from
 * initDeviceObjects, both before restoreDeviceObjects.
 */
#include "ui/OVTextBox.h"

#include <algorithm>
#include <cmath>

#include "core/AppClock.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"
#include "ui/UICharClass.h"
#include "ui/UIScrollArrows.h"

namespace {

constexpr uint32_t kTrackColour = 0xFF004966u;
// First vertex of the selection quads, after the frame and background (0-7), track (8-11), thumb
// (12-15) and caret line (16-17).
constexpr uint32_t kFirstSelectionVertex = 18;
constexpr int kArrowWidth = 18;
constexpr int kArrowHeight = 19;

// The control characters Ctrl with a letter types.
constexpr uint32_t kCtrlA = 1;
constexpr uint32_t kCtrlC = 3;
constexpr uint32_t kCtrlV = 22;
constexpr uint32_t kCtrlX = 24;

// Half-open range [from, to) of s as a view into it, so s must outlive the view.
std::u16string_view slice(const TString& s, int from, int to) {
    return s.view().substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

}  // namespace

OVTextBox::OVTextBox() {
    focusable = true;
    tabStop = true;
}

OVTextBox::~OVTextBox() = default;

// Custom metrics win. Otherwise the shared font metrics are pointed at the current small font on
// every call, which is why the const method casts them.
const UITextMetrics& OVTextBox::metrics() const {
    if (customMetrics) {
        return *customMetrics;
    }
    const_cast<FontTextMetrics&>(fontMetrics).setFont(smallFont());
    return fontMetrics;
}

// --- Text and caret ------------------------------------------------------------------------

void OVTextBox::setText(const TString& newText, bool caretAtEnd) {
    replaceText(newText);
    moveCaret(caretAtEnd ? static_cast<int>(text.length()) : 0, false);
    clearSelection();
}

void OVTextBox::appendLine(const TString& line) {
    if (text.length() == 0) {
        setText(line, true);
    } else {
        setText(text + u"\n" + line, true);
    }
}

// Equal text is a no-op, so the layout and the caret stay as they are. Text over lengthLimit is
// cut unless the limit is -1: limit 5 turns "abcdefg" into "abcde". The masked copy has one
// maskChar per character, the caret is pulled back inside the new length, and the lines are laid
// out again.
void OVTextBox::replaceText(const TString& newText) {
    if (newText == text) {
        return;
    }
    if (config.lengthLimit != -1 && static_cast<size_t>(config.lengthLimit) < newText.length()) {
        text = newText.substr(0, static_cast<size_t>(config.lengthLimit));
    } else {
        text = newText;
    }
    displayText = config.masked ? TString(text.length(), config.maskChar) : text;
    caret = std::min(caret, static_cast<int>(text.length()));
    layoutLines();
}

// Turning the caret on needs caretEnabled and acts only once: the caret starts in its visible
// phase, the blink clock restarts and the box asks for keyboard focus. Any other call, including
// on with the caret disabled, hides the caret.
void OVTextBox::activateCaret(bool on) {
    if (config.caretEnabled && on) {
        if (!caretActive) {
            caretActive = true;
            caretPhase = true;
            blinkStart = gAppTime.load();
            if (app) {
                app->input.setKeyboardFocus(this, false);
            }
        }
        return;
    }
    caretActive = false;
    caretPhase = false;
}

// Out-of-range indexes change nothing but still ask render to bring the caret into view. Extending
// starts the anchor at the old caret if there was none, and landing back on the anchor ends the
// selection. Example: caret 3, then moveCaret(5, true), selects 3..5, and moveCaret(3, true)
// clears it. A whole-text marker stays as the anchor while extending, since it is not
// kNoSelection.
void OVTextBox::moveCaret(int index, bool extend) {
    if (index < 0 || index > static_cast<int>(text.length())) {
        followCaret = true;
        return;
    }
    if (index == caret) {
        if (!extend) {
            clearSelection();
        }
    } else {
        if (!extend) {
            clearSelection();
        } else if (anchor == kNoSelection) {
            anchor = caret;
        }
        caret = index;
        if (caret == anchor) {
            clearSelection();
        }
    }
    caretDirty = selectionDirty = true;
    followCaret = true;
    updateScrollThumb();
}

// The selection quads need a rebuild only when something was selected.
void OVTextBox::clearSelection() {
    if (anchor != kNoSelection) {
        selectionDirty = true;
    }
    anchor = kNoSelection;
}

// The caret goes to 0 with extend set, so the marker anchor is kept and the bounds stay the whole
// text whatever the caret does.
void OVTextBox::selectAll() {
    anchor = kAllSelected;
    moveCaret(0, true);
    selectionDirty = caretDirty = true;
}

// Same as selectAll, but render draws one block over the whole text area instead of one quad per
// line.
void OVTextBox::highlightAll() {
    anchor = kAllHighlighted;
    moveCaret(0, true);
    selectionDirty = caretDirty = true;
}

// With no selection both bounds are the caret, so hasSelection is false; an anchor on either side
// gives the ordered pair.
int OVTextBox::selectionStart() const {
    if (anchor == kAllSelected || anchor == kAllHighlighted) {
        return 0;
    }
    if (anchor == kNoSelection) {
        return caret;
    }
    return std::min(anchor, caret);
}

int OVTextBox::selectionEnd() const {
    if (anchor == kAllSelected || anchor == kAllHighlighted) {
        return static_cast<int>(text.length());
    }
    if (anchor == kNoSelection) {
        return caret;
    }
    return std::max(anchor, caret);
}

// A whole-text marker counts as a selection even on empty text.
bool OVTextBox::hasSelection() const {
    return anchor == kAllSelected || anchor == kAllHighlighted ||
           selectionStart() != selectionEnd();
}

// Leaves 24 pixels for the scroll arrows when they may show, and 5 otherwise.
int OVTextBox::getTextRight() const {
    return config.arrowsAllowed ? rect.right - 24 : rect.right - 5;
}

// --- Layout -------------------------------------------------------------------------------

void OVTextBox::layoutLines() {
    const UITextMetrics& m = metrics();
    const int areaWidth = getTextRight() - getTextLeft();
    lines.clear();
    // There is always at least one line, even for empty text, so lines.back() and lines[0] are
    // valid everywhere.
    lines.push_back(Line{TString(), 0, lineHeight, false, -1, -1});
    maxLineWidth = 0;
    int s = 0, x = 0, h = lineHeight;
    int breakIndex = -1, breakX = 0, rememberedHeight = -1;
    const int length = static_cast<int>(text.length());
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        Line& current = lines.back();
        if (c == 10) {
            maxLineWidth = std::max(maxLineWidth, x);
            current.hardBreak = true;
            // Line text comes from displayText, so a masked box lays out and draws its mask
            // characters.
            current.text = TString(slice(displayText, s, i));
            // 1.2 line heights in integers: a double 1.2 * 15 truncates to 17.
            const int nextY = current.y + current.height + current.height / 5;
            lines.push_back(Line{TString(), nextY, lineHeight, false, -1, -1});
            s = i + 1;
            x = 0;
            h = lineHeight;
            breakIndex = -1;
            rememberedHeight = -1;
            continue;
        }
        const FontExtent extent = m.charExtent(c);
        h = std::max(h, extent.cy);
        x += extent.cx;
        // Spaces and tabs never cause a wrap, so trailing blanks may run past the edge.
        if (c == 32 || c == 9) {
            breakIndex = i + 1;
            breakX = x;
            rememberedHeight = h;
            continue;
        }
        if (!config.wrap || x <= areaWidth) {
            continue;
        }
        // A wrapped line takes the height recorded at its last break, when there was one.
        const int height = rememberedHeight >= 0 ? rememberedHeight : h;
        const int carry = breakIndex >= 0 ? x - breakX : extent.cx;
        const int end = breakIndex >= 0 ? breakIndex : i;
        current.hardBreak = false;
        current.height = height;
        current.text = TString(slice(displayText, s, end));
        maxLineWidth = std::max(maxLineWidth, x - carry);
        const int nextY = current.y + height + height / 5;
        lines.push_back(Line{TString(), nextY, h, false, -1, -1});
        s = end;
        x = carry;
        breakIndex = -1;
        rememberedHeight = h;
    }
    // The rest of the text becomes the last line, which is never a hard break; its bottom sets
    // totalHeight.
    Line& last = lines.back();
    last.hardBreak = false;
    last.text = TString(slice(displayText, s, length));
    totalHeight = last.y + last.height;
    maxLineWidth = std::max(maxLineWidth, x);

    setAllDirty();
    // Arrows show only when allowed and when the content is taller than the text area; hidden
    // arrows are also disabled.
    arrowsShown = config.arrowsAllowed && totalHeight > getTextBottom() - getTextTop();
    for (OVButton* arrow : {upArrow, downArrow}) {
        if (!arrow) {
            continue;
        }
        if (arrowsShown) {
            arrow->show();
            arrow->enable();
        } else {
            arrow->hide();
            arrow->disable();
        }
    }
    // Trimming to maxLines goes back through replaceText, which lays the shorter text out again.
    enforceLineLimit();
    updateScrollThumb();
}

// A maxLines of -1 means no limit. Otherwise it keeps the characters of the first maxLines lines
// and drops the rest.
void OVTextBox::enforceLineLimit() {
    if (config.maxLines == -1 || static_cast<int>(lines.size()) <= config.maxLines) {
        return;
    }
    int keep = 0;
    for (int l = 0; l < config.maxLines; ++l) {
        keep += lines[static_cast<size_t>(l)].span();
    }
    // The break that ended the last kept line goes too.
    if (config.maxLines > 0 && lines[static_cast<size_t>(config.maxLines - 1)].hardBreak) {
        --keep;
    }
    replaceText(text.substr(0, static_cast<size_t>(std::max(0, keep))));
}

// Walks the lines, adding each span to start, and stops at the first line whose end is not before
// the index. An index past every line maps to the end of the last line. preferNext lets a caret at
// a wrap point show either at the end of the upper line or at the start of the lower one.
OVTextBox::LineCol OVTextBox::indexToLineCol(int index, bool preferNext) const {
    const int count = static_cast<int>(lines.size());
    int start = 0;
    for (int l = 0; l < count; ++l) {
        const Line& line = lines[static_cast<size_t>(l)];
        const int span = line.span();
        if (index <= start + span) {
            const int column = index - start;
            // A position after a line break is on the next line whatever the
            // preference; only a soft line end is ambiguous.
            if (column == span && l < count - 1 && (line.hardBreak || preferNext)) {
                return {l + 1, 0};
            }
            return {l, column};
        }
        start += span;
    }
    return {count - 1, static_cast<int>(lines.back().text.length())};
}

// Sums the spans of the lines before line, stopping at the last line, and adds column with no
// check against that line's length.
int OVTextBox::lineColToIndex(int line, int column) const {
    int index = 0;
    for (int l = 0; l < line && l < static_cast<int>(lines.size()); ++l) {
        index += lines[static_cast<size_t>(l)].span();
    }
    return index + column;
}

// Pixel width of the line's first column characters, measured from the line's own start, without
// xOffset or centring.
int OVTextBox::xOfColumn(const LineCol& at) const {
    const Line& line = lines[static_cast<size_t>(at.line)];
    return metrics().textWidth(line.text.view().substr(0, static_cast<size_t>(at.column)));
}

// Picks the column whose edge is nearest x, with ties going right; an x past the last character
// gives the line's end. Example with 10-pixel characters: x 14 falls in character 1 (10..20) and
// gives column 1, while x 16 gives column 2.
void OVTextBox::placeCaretAtX(int line, int x, bool extend) {
    const Line& l = lines[static_cast<size_t>(line)];
    const UITextMetrics& m = metrics();
    const int length = static_cast<int>(l.text.length());
    int column = length;
    int left = 0;
    for (int i = 0; i < length; ++i) {
        const int right = left + m.charWidth(l.text[static_cast<size_t>(i)]);
        if (right > x) {
            column = (x - left < right - x) ? i : i + 1;
            break;
        }
        left = right;
    }
    moveCaret(lineColToIndex(line, column), extend);
}

// --- Keys ---------------------------------------------------------------------------------

void OVTextBox::restartBlink() {
    caretPhase = true;
    blinkStart = gAppTime.load();
}

// 80 % of the text area's height, at least 1. Example: an area of 100 gives 80.
int OVTextBox::pageHeight() const {
    return std::max(1, static_cast<int>(0.8 * (getTextBottom() - getTextTop())));
}

// Keys are ignored while the box holds the mouse capture. The old preferNextLine is passed on
// because moves must start where the caret was shown; the flag is then reset to true. Any key
// other than the vertical ones ends the sticky column, so the next Up or Down measures afresh.
void OVTextBox::onKey(uint32_t code, bool isCharacter) {
    if (hasCapture()) {
        return;
    }
    const bool previousPrefer = preferNextLine;
    if (config.caretEnabled) {
        preferNextLine = true;
        if (code != kKeyPageUp && code != kKeyPageDown && code != kKeyUp && code != kKeyDown) {
            stickyColumnActive = false;
        }
    }
    // Escape only drops the selection and is consumed.
    if (isCharacter && code == kKeyEscape) {
        clearSelection();
        return;
    }
    // Insert has no meaning in a text box, editable or not, and must not
    // reach a dialog behind it.
    const bool insert = !isCharacter && code == kKeyInsert;
    const bool handled =
        insert || (config.caretEnabled ? editableKey(code, isCharacter, previousPrefer)
                                       : readOnlyKey(code, isCharacter));
    if (!handled) {
        OVWidget::onKey(code, isCharacter);
    }
}

// Ctrl letters go to clipboardKey even with the caret off. Other characters are typed only with an
// active caret and Ctrl up, and fall through to the base handler otherwise.
bool OVTextBox::editableKey(uint32_t code, bool isCharacter, bool previousPrefer) {
    if (!isCharacter) {
        return editableVirtualKey(code, previousPrefer);
    }
    switch (code) {
        case kCtrlA:
        case kCtrlC:
        case kCtrlX:
        case kCtrlV:
            return clipboardKey(code);
        default:
            break;
    }
    if (!caretActive || isControlDown()) {
        return false;
    }
    return typedCharacter(code);
}

bool OVTextBox::editableVirtualKey(uint32_t code, bool previousPrefer) {
    switch (code) {
        case kKeyUp:
        case kKeyDown:
            verticalMove(code == kKeyUp ? -1 : 1, previousPrefer);
            return true;
        case kKeyPageUp:
        case kKeyPageDown:
            pageMove(code == kKeyPageUp ? -1 : 1, previousPrefer);
            return true;
        case kKeyRight:
        case kKeyLeft:
            horizontalMove(code == kKeyRight);
            return true;
        case kKeyHome:
        case kKeyEnd:
            lineEdgeMove(code == kKeyEnd, previousPrefer);
            return true;
        case kKeyDelete:
            // Delete works only while the caret is active; otherwise the key goes on to the base
            // handler.
            if (!caretActive) {
                return false;
            }
            deleteForward();
            return true;
        case kKeyInsert:
            return true;
        default:
            return false;
    }
}

// Without Shift, an existing selection collapses to its edge in the arrow's direction: a selection
// of 2..6 and Right leave the caret at 6. With Ctrl the caret moves by words; otherwise it moves
// one character, never past either end.
void OVTextBox::horizontalMove(bool right) {
    const bool shift = isShiftDown();
    const int length = static_cast<int>(text.length());
    if (hasSelection() && !shift) {
        moveCaret(right ? selectionEnd() : selectionStart(), false);
        clearSelection();
    } else if (isControlDown()) {
        right ? wordRight(shift) : wordLeft(shift);
    } else if (right ? caret < length : caret > 0) {
        moveCaret(caret + (right ? 1 : -1), shift);
    }
    restartBlink();
}

// Home and End; with Ctrl the start and the end of the whole text.
void OVTextBox::lineEdgeMove(bool toEnd, bool previousPrefer) {
    const bool shift = isShiftDown();
    const bool ctrl = isControlDown();
    if (!toEnd) {
        moveCaret(ctrl ? 0 : lineColToIndex(indexToLineCol(caret, previousPrefer).line, 0), shift);
    } else if (ctrl) {
        moveCaret(static_cast<int>(text.length()), shift);
        preferNextLine = false;
    } else {
        const int line = indexToLineCol(caret, previousPrefer).line;
        const int lineLength = static_cast<int>(lines[static_cast<size_t>(line)].text.length());
        moveCaret(lineColToIndex(line, lineLength), shift);
        // On a non-empty line the caret shows at this line's end rather than at the start of a
        // wrapped next line; an empty line keeps the next-line preference.
        preferNextLine = lineLength == 0;
    }
    followCaret = true;
    restartBlink();
}

// Removes the selection, or the one character after the caret; the caret stays where it is.
void OVTextBox::deleteForward() {
    if (hasSelection()) {
        deleteSelection();
    } else if (caret < static_cast<int>(text.length())) {
        const TString removed = text.substr(0, static_cast<size_t>(caret)) +
                                text.substr(static_cast<size_t>(caret) + 1);
        replaceText(removed);
        caretDirty = selectionDirty = true;
    }
    clearSelection();
    restartBlink();
}

// False when the box refuses the key (a masked box keeps its text off the
// clipboard).
bool OVTextBox::clipboardKey(uint32_t code) {
    switch (code) {
        case kCtrlA:
            if (!caretActive) {
                return false;
            }
            selectAll();
            return true;
        case kCtrlC:
            if (config.masked) {
                return false;
            }
            copySelection();
            return true;
        // Cut copies even with the caret off, but deletes only while the caret is active.
        case kCtrlX:
            if (config.masked) {
                return false;
            }
            copySelection();
            if (caretActive) {
                deleteSelection();
                clearSelection();
                restartBlink();
            }
            return true;
        case kCtrlV:
            if (!caretActive) {
                return false;
            }
            paste();
            return true;
        default:
            return false;
    }
}

// Backspace removes the selection or the character before the caret. Enter adds a newline except
// in a one-line box, where it is still consumed. Codes above 0xFFFF do not fit in one UTF-16 unit
// and go back to the base handler.
bool OVTextBox::typedCharacter(uint32_t code) {
    if (code == kKeyBackspace) {
        if (hasSelection()) {
            deleteSelection();
        } else if (caret > 0) {
            const int at = caret - 1;
            replaceText(text.substr(0, static_cast<size_t>(at)) +
                        text.substr(static_cast<size_t>(caret)));
            moveCaret(at, false);
        }
        restartBlink();
        return true;
    }
    if (code == kKeyEnter) {
        if (config.maxLines != 1) {
            insertCharacter(10);
        }
        return true;
    }
    if (code > 0xFFFF) {
        return false;
    }
    insertCharacter(static_cast<char16_t>(code));
    return true;
}

// A selection is replaced without a length check, leaving any cut to replaceText. Otherwise the
// character goes in only while there is room. A lengthLimit of -1 converts to the largest
// uint32_t, so an unlimited box always has room. Example: limit 5 with 5 characters ignores the
// key.
void OVTextBox::insertCharacter(char16_t c) {
    if (hasSelection()) {
        const int start = selectionStart(), end = selectionEnd();
        replaceText(text.substr(0, static_cast<size_t>(start)) + c +
                    text.substr(static_cast<size_t>(end)));
        moveCaret(start + 1, false);
    } else if (static_cast<uint32_t>(text.length() + 1) <=
               static_cast<uint32_t>(config.lengthLimit)) {
        replaceText(text.substr(0, static_cast<size_t>(caret)) + c +
                    text.substr(static_cast<size_t>(caret)));
        moveCaret(caret + 1, false);
    }
    restartBlink();
}

// Ctrl+C and Ctrl+X (3 and 24) only copy, and never from a masked box. The scrolling lambdas stop
// the view from following the caret. scrollUp raises yOffset no higher than the text top, and
// scrollDown lowers it until the text's bottom meets the area's bottom. Example: top 5, yOffset
// -30 and Up with line height 15 give -15.
bool OVTextBox::readOnlyKey(uint32_t code, bool isCharacter) {
    const int top = getTextTop(), bottom = getTextBottom();
    if (isCharacter) {
        if ((code == 3 || code == 24) && !config.masked) {
            copySelection();
            return true;
        }
        return false;
    }
    auto scrollUp = [&](int by) {
        followCaret = false;
        if (yOffset < top) {
            yOffset = std::min(top, yOffset + by);
            setAllDirty();
            updateScrollThumb();
        }
    };
    auto scrollDown = [&](int by) {
        followCaret = false;
        if (yOffset + totalHeight > bottom) {
            yOffset = std::max(bottom - totalHeight, yOffset - by);
            setAllDirty();
            updateScrollThumb();
        }
    };
    switch (code) {
        case kKeyUp:
            scrollUp(lineHeight);
            return true;
        case kKeyDown:
            scrollDown(lineHeight);
            return true;
        case kKeyPageUp:
            scrollUp(pageHeight());
            return true;
        case kKeyPageDown:
            scrollDown(pageHeight());
            return true;
        // Sideways scrolling, one character width at a time, happens only when lines do not wrap.
        case kKeyRight:
            followCaret = false;
            if (!config.wrap && xOffset + maxLineWidth > getTextRight()) {
                xOffset = std::max(getTextRight() - maxLineWidth, xOffset - charWidth);
                setAllDirty();
            }
            return true;
        case kKeyLeft:
            followCaret = false;
            if (!config.wrap && xOffset < getTextLeft()) {
                xOffset = std::min(getTextLeft(), xOffset + charWidth);
                setAllDirty();
            }
            return true;
        case kKeyHome:
            moveCaret(0, isShiftDown());
            return true;
        case kKeyEnd:
            moveCaret(static_cast<int>(text.length()), isShiftDown());
            return true;
        default:
            return false;
    }
}

// The caret's x is taken once when a run of vertical keys starts, so passing through a short line
// does not lose the column. Without Shift the selection drops. Landing on an empty line sets the
// next-line preference; otherwise the old one is restored.
void OVTextBox::verticalMove(int direction, bool previousPrefer) {
    const LineCol at = indexToLineCol(caret, previousPrefer);
    followCaret = true;
    if (!stickyColumnActive) {
        stickyX = xOfColumn(at);
        stickyColumnActive = true;
    }
    const bool shift = isShiftDown();
    const int target = at.line + direction;
    if (target >= 0 && target < static_cast<int>(lines.size())) {
        placeCaretAtX(target, stickyX, shift);
    }
    if (!shift) {
        clearSelection();
    }
    restartBlink();
    const int landed = indexToLineCol(caret, true).line;
    preferNextLine = lines[static_cast<size_t>(landed)].text.length() == 0 ? true : previousPrefer;
}

void OVTextBox::pageMove(int direction, bool previousPrefer) {
    const LineCol at = indexToLineCol(caret, previousPrefer);
    if (!stickyColumnActive) {
        stickyX = xOfColumn(at);
        stickyColumnActive = true;
    }
    const bool shift = isShiftDown();
    const int page = pageHeight();
    const int top = getTextTop(), bottom = getTextBottom();
    const int last = static_cast<int>(lines.size()) - 1;
    auto yOf = [&](int l) { return lines[static_cast<size_t>(l)].y; };
    if (direction < 0) {
        const bool atTop = yOffset >= top;
        if (at.line < 1 || atTop) {
            if (atTop) {
                placeCaretAtX(0, stickyX, shift);
            }
        } else {
            int n = 1;
            while (at.line - (n + 1) >= 0 && yOf(at.line) - yOf(at.line - (n + 1)) <= page) {
                ++n;
            }
            placeCaretAtX(at.line - n, stickyX, shift);
            yOffset = std::min(top, yOffset + (yOf(at.line) - yOf(at.line - n)));
            setAllDirty();
            updateScrollThumb();
        }
    } else {
        const bool atBottom = bottom >= yOffset + totalHeight;
        if (at.line >= last || atBottom) {
            if (atBottom) {
                placeCaretAtX(last, stickyX, shift);
            }
        } else {
            int n = 1;
            while (at.line + n + 1 <= last && yOf(at.line + n + 1) - yOf(at.line) <= page) {
                ++n;
            }
            placeCaretAtX(at.line + n, stickyX, shift);
            yOffset = std::max(bottom - totalHeight, yOffset - (yOf(at.line + n) - yOf(at.line)));
            setAllDirty();
            updateScrollThumb();
        }
    }
    if (!shift) {
        clearSelection();
    }
    restartBlink();
    const int landed = indexToLineCol(caret, true).line;
    preferNextLine = lines[static_cast<size_t>(landed)].text.length() == 0 ? true : previousPrefer;
}

// --- Words and editing --------------------------------------------------------------------

bool OVTextBox::isWord(const TString& s, int i) {
    return uichar::isWordCharacter(s[static_cast<size_t>(i)]);
}

// Skips the rest of the current word, then the gap, landing at the start of the next word: "ab
// cd" from 0 gives 4. It reads displayText, so a masked box steps by the class of its mask
// characters.
void OVTextBox::wordRight(bool extend) {
    const int length = static_cast<int>(displayText.length());
    int i = caret;
    while (i < length && isWord(displayText, i)) {
        ++i;
    }
    while (i < length && !isWord(displayText, i)) {
        ++i;
    }
    moveCaret(i, extend);
}

// Skips any gap before the caret, then the word, landing at that word's start.
void OVTextBox::wordLeft(bool extend) {
    int i = caret;
    while (i > 0 && !isWord(displayText, i - 1)) {
        --i;
    }
    while (i > 0 && isWord(displayText, i - 1)) {
        --i;
    }
    moveCaret(i, extend);
}

// Skips any gap, then the word, landing just after its end.
void OVTextBox::wordEnd(bool extend) {
    const int length = static_cast<int>(displayText.length());
    int i = caret;
    while (i < length && !isWord(displayText, i)) {
        ++i;
    }
    while (i < length && isWord(displayText, i)) {
        ++i;
    }
    moveCaret(i, extend);
}

// Right after a word it selects back to the word's start, inside a word it selects all of it, and
// at a word's start it selects to the word's end. Between gaps it selects nothing. Example: "hello
// world" with the caret at 2 selects 0..5.
void OVTextBox::selectWord() {
    const int length = static_cast<int>(displayText.length());
    if (length == 0) {
        return;
    }
    const bool before = caret > 0 && isWord(displayText, caret - 1);
    const bool at = caret < length && isWord(displayText, caret);
    if (before && !at) {
        wordLeft(true);
    } else if (before && at) {
        wordLeft(false);
        wordEnd(true);
    } else if (at) {
        wordEnd(true);
    }
}

// With no selection both bounds are the caret, so the text stays as it is.
void OVTextBox::deleteSelection() {
    const int start = selectionStart(), end = selectionEnd();
    replaceText(text.substr(0, static_cast<size_t>(start)) + text.substr(static_cast<size_t>(end)));
    moveCaret(start, false);
}

void OVTextBox::copySelection() {
    if (!hasSelection() || config.masked) {
        return;
    }
    const int start = selectionStart(), end = selectionEnd();
    copyToClipboard(TString(slice(displayText, start, end)));
}

// The paste is cut to the room left: the limit (kUnlimitedPasteLength for -1) minus the text that
// survives the replaced range. Example: limit 10, 8 characters and 2 selected leave 6, so room 4,
// and "abcdef" pastes as "abcd". A one-line box then keeps only what comes before the first
// newline.
void OVTextBox::paste() {
    TString pasted;
    pasteFromClipboard(pasted);
    if (pasted.length() == 0) {
        return;
    }
    const bool selected = hasSelection();
    const int start = selected ? selectionStart() : caret;
    const int end = selected ? selectionEnd() : caret;
    const uint64_t limit = config.lengthLimit == -1 ? static_cast<uint64_t>(kUnlimitedPasteLength)
                                                    : static_cast<uint64_t>(config.lengthLimit);
    const uint64_t kept = text.length() - static_cast<size_t>(end - start);
    const uint64_t room = kept >= limit ? 0 : limit - kept;
    if (pasted.length() > room) {
        pasted = pasted.substr(0, static_cast<size_t>(room));
    }
    if (config.maxLines == 1) {
        const size_t lineEnd = pasted.view().find(u'\n');
        if (lineEnd != std::u16string_view::npos) {
            pasted = pasted.substr(0, lineEnd);
        }
    }
    replaceText(text.substr(0, static_cast<size_t>(start)) + pasted +
                text.substr(static_cast<size_t>(end)));
    moveCaret(start + static_cast<int>(pasted.length()), false);
}

// --- Widget events ------------------------------------------------------------------------

void OVTextBox::onLeftDoubleClick() {
    selectWord();
}

void OVTextBox::onMouseEnter() {
    state = 2;
}

// A disabled box keeps state 0.
void OVTextBox::onMouseLeave() {
    if (state != 0) {
        state = 1;
    }
    setArrowCursor();
}

void OVTextBox::onFocusGained() {
    state = 2;
    activateCaret(true);
}

// Losing focus hides the caret and drops the selection.
void OVTextBox::onFocusLost() {
    state = 1;
    activateCaret(false);
    clearSelection();
}

void OVTextBox::onEnable() {
    state = 1;
}

void OVTextBox::onDisable() {
    state = 0;
}

void OVTextBox::onRectChanged() {
    setAllDirty();
}

// --- Scroll arrows, thumb and track -------------------------------------------------------

void OVTextBox::oneTimeSceneInit() {
    const UIScrollArrows arrows = addScrollArrows(*this);
    upArrow = arrows.up;
    downArrow = arrows.down;
}

// The room between the arrows less 4 pixels, or 0 without arrows. Example: an up arrow ending at
// 21 and a down arrow starting at 79 leave 54.
int OVTextBox::trackLength() const {
    if (!upArrow || !downArrow) {
        return 0;
    }
    return downArrow->rect.top - upArrow->rect.bottom - 4;
}

// The thumb's length is the track times the visible fraction, at most the whole track. Its offset
// is the track times the scrolled distance over totalHeight. Example: track 54, area 90 and
// totalHeight 180 give length 27, and a scroll of 60 pixels gives offset 18.
void OVTextBox::updateScrollThumb() {
    if (!upArrow || !downArrow) {
        return;
    }
    const int track = trackLength();
    const int area = getTextBottom() - getTextTop();
    int length = track;
    int offset = 0;
    if (totalHeight > 0) {
        length = static_cast<int>(std::min(1.0, static_cast<double>(area) / totalHeight) * track);
        offset = track * (getTextTop() - yOffset) / totalHeight;
    }
    thumbRect.left = upArrow->rect.left + 2;
    thumbRect.right = upArrow->rect.right - 1;
    thumbRect.top = upArrow->rect.bottom + offset + 2;
    thumbRect.bottom = thumbRect.top + length;
    writeThumbVertices();
}

void OVTextBox::writeThumbVertices() {
    const float l = static_cast<float>(thumbRect.left), r = static_cast<float>(thumbRect.right);
    const float t = static_cast<float>(thumbRect.top), b = static_cast<float>(thumbRect.bottom);
    const ShapeVertex thumb[4] = {shapeVertex(l, b, kTrackColour), shapeVertex(l, t, kTrackColour),
                                  shapeVertex(r, b, kTrackColour), shapeVertex(r, t, kTrackColour)};
    writeShapes(vertexBuffer.get(), 12, thumb, 4);
}

// Keeps the text's bottom from rising above the area's bottom, then its top from falling below the
// area's top. The second rule wins, so short text stays at the top. Example: top 5, bottom 95 and
// totalHeight 40 move yOffset to 55, then back to 5. Returns whether yOffset changed.
bool OVTextBox::clampVerticalScroll() {
    const int before = yOffset;
    if (yOffset + totalHeight < getTextBottom()) {
        yOffset = getTextBottom() - totalHeight;
    }
    if (yOffset > getTextTop()) {
        yOffset = getTextTop();
    }
    return yOffset != before;
}

// Thumb pixels become text pixels by totalHeight / track: with track 54 and totalHeight 180, a
// 6-pixel drag scrolls 20. Positive values scroll toward the end.
void OVTextBox::scrollByThumbPixels(int pixels) {
    // A box exactly 45 pixels high has no track to scroll along.
    const int track = trackLength();
    if (track <= 0 || pixels == 0) {
        return;
    }
    yOffset -= pixels * totalHeight / track;
    if (yOffset > getTextTop()) {
        yOffset = getTextTop();
    } else if (yOffset + totalHeight < getTextBottom()) {
        yOffset = getTextBottom() - totalHeight;
    }
    setAllDirty();
    updateScrollThumb();
}

// --- Mouse --------------------------------------------------------------------------------

int OVTextBox::lineX(const Line& line) const {
    if (!config.centreLines) {
        return xOffset;
    }
    const int areaWidth = getTextRight() - getTextLeft();
    const int width = metrics().textWidth(line.text.view());
    return width < areaWidth ? xOffset + (areaWidth - width) / 2 : xOffset;
}

// A point above the text gives 0, and one below gives the end of the last line. Otherwise the line
// is the one whose band, from its y to the next line's y, holds the point, and the column is the
// nearest character edge, with ties going left. The next-line preference is cleared only at the
// end of a non-empty line, so the caret shows on the line that was clicked.
int OVTextBox::indexAtPoint(const UIPoint& point) {
    const int count = static_cast<int>(lines.size());
    int line = count - 1;
    if (point.y <= yOffset) {
        preferNextLine = true;
        return 0;
    }
    if (point.y >= yOffset + totalHeight) {
        const int length = static_cast<int>(lines.back().text.length());
        preferNextLine = length == 0;
        return lineColToIndex(line, length);
    }
    for (int l = 0; l < count; ++l) {
        const int top = yOffset + lines[static_cast<size_t>(l)].y;
        const int next =
            l + 1 < count ? yOffset + lines[static_cast<size_t>(l + 1)].y : yOffset + totalHeight;
        if (point.y >= top && point.y < next) {
            line = l;
            break;
        }
    }
    const Line& l = lines[static_cast<size_t>(line)];
    const int length = static_cast<int>(l.text.length());
    const UITextMetrics& m = metrics();
    const int width = m.textWidth(l.text.view());
    int column = 0;
    if (point.x <= xOffset) {
        column = 0;
    } else if (point.x >= xOffset + width) {
        column = length;
    } else {
        int left = xOffset;
        for (int i = 0; i < length; ++i) {
            const int right = left + m.charWidth(l.text[static_cast<size_t>(i)]);
            if (right >= point.x) {
                column = (point.x - left <= right - point.x) ? i : i + 1;
                break;
            }
            left = right;
        }
    }
    preferNextLine = !(column == length && length > 0);
    return lineColToIndex(line, column);
}

// A press on the thumb starts a drag. A press in the column between the arrows holds the track and
// pages toward the click: below the thumb pages down, anywhere else up. Any other press starts a
// mouse selection, extended with Shift.
void OVTextBox::onLeftMouseDown(const UIPoint& point) {
    if (app) {
        app->input.setKeyboardFocus(this, false);
        app->input.setMouseCapture(this);
    }
    lastMouse = point;
    if (arrowsShown && upArrow && downArrow) {
        if (pointInRect(point, thumbRect)) {
            thumbDragging = true;
            followCaret = false;
            return;
        }
        if (point.x >= upArrow->rect.left && point.x <= upArrow->rect.right &&
            point.y >= upArrow->rect.bottom && point.y <= downArrow->rect.top) {
            trackHeld = true;
            followCaret = false;
            trackDirection = point.y > thumbRect.bottom ? 1 : -1;
            return;
        }
    }
    mouseSelecting = true;
    activateCaret(true);
    moveCaret(indexAtPoint(point), isShiftDown());
}

// While selecting, a pointer past any edge of the text area sets the auto-scroll flag for that
// side, and frameMove turns it into caret steps. During a thumb drag, downward motion while the
// pointer is above the thumb, or upward motion while below it, is ignored, so the thumb waits for
// the pointer. A held track pauses while the pointer is off the track column.
OVWidget* OVTextBox::onMouseMove(const UIPoint& point) {
    const UIPoint previous = lastMouse;
    lastMouse = point;
    autoUp = autoDown = autoLeft = autoRight = false;
    if (mouseSelecting) {
        autoUp = point.y < getTextTop();
        autoDown = point.y > getTextBottom();
        autoLeft = point.x < getTextLeft();
        autoRight = point.x > getTextRight();
        moveCaret(indexAtPoint(point), true);
        if (autoLeft) {
            preferNextLine = true;
        } else if (autoRight) {
            preferNextLine = false;
        }
        setTextCursor();
    } else if (arrowsShown && thumbDragging) {
        int dy = point.y - previous.y;
        if ((dy > 0 && point.y < thumbRect.top) || (dy < 0 && point.y > thumbRect.bottom)) {
            dy = 0;
        }
        scrollByThumbPixels(dy);
        setArrowCursor();
    } else if (arrowsShown && trackDirection != 0 && upArrow && downArrow) {
        trackHeld = point.x >= upArrow->rect.left && point.x <= upArrow->rect.right &&
                    point.y >= upArrow->rect.bottom && point.y <= downArrow->rect.top;
        setArrowCursor();
    } else if (arrowsShown && upArrow && point.x >= upArrow->rect.left && point.x <= rect.right &&
               point.y >= rect.top && point.y <= rect.bottom) {
        setArrowCursor();
    } else {
        setTextCursor();
    }
    return this;
}

// Every drag mode ends on release, whichever one began.
void OVTextBox::onLeftMouseUp(const UIPoint& point) {
    (void)point;
    mouseSelecting = false;
    autoUp = autoDown = autoLeft = autoRight = false;
    trackHeld = false;
    trackDirection = 0;
    if (thumbDragging) {
        thumbDragging = false;
    } else {
        setArrowCursor();
    }
    if (app) {
        app->input.releaseMouseCapture(this);
    }
}

// The caret blinks every half second. Auto-selection moves about 20 lines or columns per second,
// with fractions carried between frames. The column is clamped to the line's length, and while it
// runs the arrows and the track do nothing. A pressed arrow scrolls 40 thumb pixels per second and
// snaps to the end once it gets there. A held track scrolls 100 and stops when the thumb's middle
// passes the pointer or the text reaches its end.
void OVTextBox::frameMove(float seconds) {
    const double now = gAppTime.load();
    if (now - blinkStart > 0.5) {
        caretPhase = !caretPhase;
        blinkStart = now;
    }
    if (autoUp || autoDown || autoLeft || autoRight) {
        LineCol at = indexToLineCol(caret, preferNextLine);
        if (autoUp || autoDown) {
            autoLineCarry += 20.0 * seconds;
        } else {
            autoLineCarry = 0.0;
        }
        if (autoLeft || autoRight) {
            autoColumnCarry += 20.0 * seconds;
        } else {
            autoColumnCarry = 0.0;
        }
        const int lineSteps = static_cast<int>(autoLineCarry);
        const int columnSteps = static_cast<int>(autoColumnCarry);
        autoLineCarry -= lineSteps;
        autoColumnCarry -= columnSteps;
        const int last = static_cast<int>(lines.size()) - 1;
        at.line = std::clamp(at.line + (autoUp ? -lineSteps : autoDown ? lineSteps : 0), 0, last);
        const int length = static_cast<int>(lines[static_cast<size_t>(at.line)].text.length());
        if (autoLeft) {
            at.column = std::max(0, at.column - columnSteps);
        } else if (autoRight) {
            at.column = std::min(length, at.column + columnSteps);
        }
        // The column is kept on a shorter line, so it may run on into the
        // following lines, but never past the text.
        const int index =
            std::min(lineColToIndex(at.line, at.column), static_cast<int>(text.length()));
        if (index != caret) {
            moveCaret(index, true);
        }
        return;
    }
    int speed = 0;
    const int top = getTextTop(), bottom = getTextBottom();
    if (upArrow && upArrow->state == OVButton::eStatePressed) {
        if (yOffset >= top) {
            if (yOffset != top) {
                yOffset = top;
                setAllDirty();
                updateScrollThumb();
            }
            return;
        }
        speed = -40;
    } else if (downArrow && downArrow->state == OVButton::eStatePressed) {
        if (bottom >= yOffset + totalHeight) {
            // The down arrow snaps only when the text is taller than the area, so short text stays
            // at the top.
            if (yOffset != bottom - totalHeight && totalHeight > bottom - top) {
                yOffset = bottom - totalHeight;
                setAllDirty();
                updateScrollThumb();
            }
            return;
        }
        speed = 40;
    } else if (trackHeld) {
        speed = trackDirection * 100;
        const int middle = thumbRect.top + (thumbRect.bottom - thumbRect.top) / 2;
        if (trackDirection > 0 && (lastMouse.y < middle || bottom >= yOffset + totalHeight)) {
            speed = 0;
        } else if (trackDirection < 0 && (middle < lastMouse.y || yOffset >= top)) {
            speed = 0;
        }
    } else {
        scrollCarry = 0.0;
    }
    // scrollCarry keeps the fraction of a pixel between frames and is dropped when nothing is
    // held. Example: speed 40 with 16 ms frames gives 0.64, then 1.28, so one pixel moves on the
    // second frame and 0.28 is carried.
    if (speed != 0) {
        followCaret = false;
        const double d = scrollCarry + seconds * speed;
        const int whole = static_cast<int>(d);
        scrollCarry = d - whole;
        scrollByThumbPixels(whole);
    }
}

// --- Caret and selection geometry ---------------------------------------------------------

void OVTextBox::locateCaret() {
    const LineCol at = indexToLineCol(caret, preferNextLine);
    caretLineY = lines[static_cast<size_t>(at.line)].y;
    caretX = xOfColumn(at);
    caretHeight = lineHeight;
    if (!followCaret) {
        return;
    }
    const int left = getTextLeft(), right = getTextRight();
    const int top = getTextTop(), bottom = getTextBottom();
    const int x = xOffset + caretX, y = yOffset + caretLineY;
    int targetX = x, targetY = y;
    if (x < left) {
        targetX = mouseSelecting ? left : static_cast<int>(left + 0.3 * (right - left));
    } else if (x > right) {
        targetX = mouseSelecting ? right : static_cast<int>(right - 0.3 * (right - left));
    }
    if (y < top) {
        targetY = top;
    } else if (y + caretHeight > bottom) {
        targetY = bottom - caretHeight;
    }
    if (targetX != x || targetY != y) {
        scrollCaretTo(targetX, targetY);
    }
}

// Horizontal scrolling happens only without wrapping. It is clamped so the widest line's end stays
// at or past the area's right and the origin sits no further right than the area's left.
void OVTextBox::scrollCaretTo(int targetX, int targetY) {
    if (!config.wrap && targetX != xOffset + caretX) {
        xOffset = targetX - caretX;
        xOffset = std::max(xOffset, getTextRight() - maxLineWidth);
        xOffset = std::min(xOffset, getTextLeft());
    }
    if (targetY != yOffset + caretLineY) {
        yOffset = targetY - caretLineY;
    }
    clampVerticalScroll();
    selectionDirty = true;
    updateScrollThumb();
}

// Clears every line's range, then finds the first and last lines covered. The start prefers the
// next line and the end the previous one, so a bound at a wrap point covers only the lines it
// touches.
void OVTextBox::buildSelectionQuads() {
    selectionQuadCount = 0;
    for (Line& line : lines) {
        line.selectionStart = line.selectionEnd = -1;
    }
    if (!hasSelection()) {
        return;
    }
    const int left = getTextLeft(), right = getTextRight();
    const int top = getTextTop(), bottom = getTextBottom();
    // Room for quads is what the buffer holds past vertex 18, in fours, capped by
    // kMaxSelectionQuads; quads beyond it are dropped.
    const int capacity = std::min<int>(
        kMaxSelectionQuads, static_cast<int>(vertexCount > kFirstSelectionVertex
                                                 ? (vertexCount - kFirstSelectionVertex) / 4
                                                 : 0));
    std::vector<ShapeVertex> quads;
    auto addQuad = [&](int x0, int y0, int x1, int y1) {
        // Quads wholly outside the text area are skipped, and the rest are clipped to it.
        if (x1 <= left || x0 >= right || y1 <= top || y0 >= bottom ||
            selectionQuadCount >= capacity) {
            return;
        }
        const float l = static_cast<float>(std::max(x0, left));
        const float r = static_cast<float>(std::min(x1, right));
        const float t = static_cast<float>(std::max(y0, top));
        const float b = static_cast<float>(std::min(y1, bottom));
        quads.push_back(shapeVertex(l, b, config.selectionColour));
        quads.push_back(shapeVertex(l, t, config.selectionColour));
        quads.push_back(shapeVertex(r, b, config.selectionColour));
        quads.push_back(shapeVertex(r, t, config.selectionColour));
        ++selectionQuadCount;
    };
    const LineCol a = indexToLineCol(selectionStart(), true);
    LineCol b = indexToLineCol(selectionEnd(), false);
    if (b.line > a.line && b.column == 0) {
        // The selection ends right after a line break: the line before is
        // the last one it covers.
        b.line -= 1;
        b.column = static_cast<int>(lines[static_cast<size_t>(b.line)].text.length());
    }
    for (int l = a.line; l <= b.line; ++l) {
        Line& line = lines[static_cast<size_t>(l)];
        const int length = static_cast<int>(line.text.length());
        int start = l == a.line ? a.column : 0;
        int end = l == b.line ? b.column : length;
        // A start beyond the line's text marks nothing on that line.
        if (start > length) {
            continue;
        }
        start = std::min(start, end);
        line.selectionStart = start;
        line.selectionEnd = end;
    }
    if (anchor == kAllHighlighted) {
        addQuad(rect.left + 3, top, right - 1, bottom);
    } else {
        const UITextMetrics& m = metrics();
        for (const Line& line : lines) {
            if (line.selectionStart < 0) {
                continue;
            }
            const int x = lineX(line);
            int x0, x1;
            // An empty selected line shows a 5-pixel block, so a selected blank line is visible.
            if (line.text.length() == 0) {
                x0 = x - 1;
                x1 = x0 + 5;
            } else {
                const std::u16string_view t = line.text.view();
                x0 = x + m.textWidth(t.substr(0, static_cast<size_t>(line.selectionStart))) - 1;
                x1 = x0 + m.textWidth(t.substr(
                              static_cast<size_t>(line.selectionStart),
                              static_cast<size_t>(line.selectionEnd - line.selectionStart)));
            }
            const int y0 = yOffset + line.y;
            addQuad(x0, y0, x1, y0 + line.height);
        }
    }
    if (!quads.empty()) {
        writeShapes(vertexBuffer.get(), kFirstSelectionVertex, quads.data(),
                    static_cast<uint32_t>(quads.size()));
    }
}

// --- Device objects and drawing -----------------------------------------------------------

void OVTextBox::initDeviceObjects() {
    // Four vertices per allowed line, or 240 when unlimited or above 59 lines. maxLines 3 gives
    // 12, so 30 vertices in all, and 59 gives 236.
    const uint32_t quadVertices = (config.maxLines == -1 || 4 * config.maxLines > 236)
                                      ? 240u
                                      : static_cast<uint32_t>(4 * std::max(0, config.maxLines));
    vertexCount = kFirstSelectionVertex + quadVertices;
    vertexBuffer = createShapeBuffer(device, vertexCount);
    setAllDirty();
}

void OVTextBox::deleteDeviceObjects() {
    vertexBuffer.reset();
}

// Line height and character width come from the letter A, and a zero height keeps the old one. The
// view resets to the start. The arrows take their 18 by 19 size near the right edge, a one-pixel
// track line joins them, and a placeholder thumb is written. layoutLines runs last because it
// needs lineHeight and the arrow positions.
void OVTextBox::restoreDeviceObjects() {
    const FontExtent a = metrics().charExtent(u'A');
    if (a.cy > 0) {
        lineHeight = a.cy;
    }
    charWidth = a.cx;
    setAllDirty();
    yOffset = getTextTop();
    xOffset = getTextLeft();
    if (upArrow && downArrow) {
        for (OVButton* arrow : {upArrow, downArrow}) {
            arrow->setWidth(kArrowWidth);
            arrow->setHeight(kArrowHeight);
        }
        upArrow->setPosition(rect.right - 20, rect.top + 2);
        downArrow->setPosition(rect.right - 20, rect.bottom - 21);
        const float x = static_cast<float>(upArrow->rect.left);
        const float t = static_cast<float>(upArrow->rect.bottom);
        const float b = static_cast<float>(downArrow->rect.top);
        const ShapeVertex track[4] = {
            shapeVertex(x, b, kTrackColour), shapeVertex(x, t, kTrackColour),
            shapeVertex(x + 1, b, kTrackColour), shapeVertex(x + 1, t, kTrackColour)};
        writeShapes(vertexBuffer.get(), 8, track, 4);
        thumbRect = {upArrow->rect.left + 2, upArrow->rect.bottom + 5, upArrow->rect.right - 1,
                     upArrow->rect.bottom + 15};
        writeThumbVertices();
    }
    layoutLines();
}

// The frame and background are rewritten only when backgroundDirty is set. The scroll is clamped
// every frame, as the text may have shrunk. followCaret is cleared once the caret is located, so
// each move scrolls the view at most once.
void OVTextBox::render() {
    if (!device || !vertexBuffer) {
        return;
    }
    gfx::RenderDevice& d = *device;
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    if (backgroundDirty && config.drawFrame) {
        const ShapeVertex shapes[8] = {shapeVertex(l, b, config.frameColour),
                                       shapeVertex(l, t, config.frameColour),
                                       shapeVertex(r, b, config.frameColour),
                                       shapeVertex(r, t, config.frameColour),
                                       shapeVertex(l + 1, b - 1, config.backgroundColour),
                                       shapeVertex(l + 1, t + 1, config.backgroundColour),
                                       shapeVertex(r - 1, b - 1, config.backgroundColour),
                                       shapeVertex(r - 1, t + 1, config.backgroundColour)};
        writeShapes(vertexBuffer.get(), 0, shapes, 8);
        backgroundDirty = false;
    }
    beginShapes(d, true);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ShapeVertex));
    if (config.drawFrame) {
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 4, 2);
    }
    const uint32_t colour = state == 0 ? config.disabledTextColour : config.textColour;
    if (clampVerticalScroll()) {
        selectionDirty = true;
        updateScrollThumb();
    }
    const int left = getTextLeft(), right = getTextRight();
    const int top = getTextTop(), bottom = getTextBottom();
    if (caretDirty) {
        locateCaret();
        caretDirty = false;
        followCaret = false;
    }
    if (selectionDirty) {
        buildSelectionQuads();
        selectionDirty = false;
    }
    for (int q = 0; q < selectionQuadCount; ++q) {
        d.drawPrimitive(gfx::Primitive::TriangleStrip,
                        kFirstSelectionVertex + 4 * static_cast<uint32_t>(q), 2);
    }
    // The caret is drawn only inside the area, while active and in its on phase; it uses the
    // selected text colour when there is a selection.
    const int x = xOffset + caretX, y = yOffset + caretLineY;
    const bool caretVisible = x >= left && x <= right && y >= top && y <= bottom;
    if (caretVisible && caretActive && caretPhase) {
        const uint32_t caretColour = hasSelection() ? config.selectedTextColour : colour;
        const float cx = static_cast<float>(x);
        const ShapeVertex line[2] = {
            shapeVertex(cx, static_cast<float>(std::max(y, top)), caretColour),
            shapeVertex(cx, static_cast<float>(std::min(y + caretHeight, bottom)), caretColour)};
        writeShapes(vertexBuffer.get(), 16, line, 2);
        d.drawPrimitive(gfx::Primitive::LineList, 16, 1);
    }
    if (arrowsShown) {
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 8, 2);
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 12, 2);
    }
    endShapes(d);
    CD3DFont* font = fonts[1];
    if (!font) {
        return;
    }
    const UITextMetrics& m = metrics();
    // Lines outside the area are skipped. A line with a selection is drawn in three pieces, the
    // selected piece last, in selectedTextColour over its quad.
    for (const Line& line : lines) {
        const float lx = static_cast<float>(lineX(line));
        const float ly = static_cast<float>(yOffset + line.y);
        if (ly > bottom || ly + line.height < top) {
            continue;
        }
        if (line.selectionStart < 0) {
            font->drawTextClipped(lx, ly, colour, line.text, left, top, right, bottom, 0);
            continue;
        }
        const std::u16string_view lineText = line.text.view();
        const size_t s = static_cast<size_t>(line.selectionStart);
        const size_t e = static_cast<size_t>(line.selectionEnd);
        const TString before(lineText.substr(0, s)), selected(lineText.substr(s, e - s)),
            after(lineText.substr(e));
        const float beforeWidth = static_cast<float>(m.textWidth(before.view()));
        const float selectedWidth = static_cast<float>(m.textWidth(selected.view()));
        font->drawTextClipped(lx, ly, colour, before, left, top, right, bottom, 0);
        font->drawTextClipped(lx + beforeWidth + selectedWidth, ly, colour, after, left, top, right,
                              bottom, 0);
        font->drawTextClipped(lx + beforeWidth, ly, config.selectedTextColour, selected, left, top,
                              right, bottom, 0);
    }
}
