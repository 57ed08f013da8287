#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TString.h"
#include "ui/OVButton.h"
#include "ui/OVWidget.h"
#include "ui/UITextMetrics.h"

inline constexpr uint32_t kKeyPageUp = 33;
inline constexpr uint32_t kKeyPageDown = 34;
inline constexpr uint32_t kKeyEnd = 35;
inline constexpr uint32_t kKeyHome = 36;
inline constexpr uint32_t kKeyInsert = 45;
inline constexpr uint32_t kKeyDelete = 46;

/*
================================================================================
OVTextBox

A framed text area in the small font: read-only (keys scroll the view) or
editable with a blinking caret, mouse and Shift selection, word movement,
clipboard copy, cut and paste, a length limit, a line limit and masking.
Text is laid out into lines after every change (wrapped at the text area's
right edge when `wrap` is set); a wrapped line keeps its trailing space, a
word wider than the area breaks before the character that overflows.

Indices are positions in `text` (0..length). The selection runs between
`anchor` and `caret`; the anchor is an index, kNoSelection, kAllSelected, or
kAllHighlighted (the whole text, drawn as one block over the text area).

Owners set `config` after construction; `config.maxLines` must be final
before initDeviceObjects (it sizes the vertex buffer). The rest of the state
is the box's own, readable through the accessors. The text, caret
and selection survive device resets; a restore returns the view to the top.

  auto box = std::make_unique<OVTextBox>();
  box->config.wrap = true;
  box->config.caretEnabled = false;   // a chat log
  box->appendLine(u"Welcome");
================================================================================
*/
class OVTextBox : public OVWidget {
public:
    static constexpr int kNoSelection = -1;
    static constexpr int kAllSelected = -2;
    static constexpr int kAllHighlighted = -3;
    static constexpr int kMaxSelectionQuads = 60;
    // A box without a length limit still takes no paste that would make its
    // text longer than this.
    static constexpr int kUnlimitedPasteLength = 65535;

    struct Line {
        TString text;
        int y = 0;
        int height = 0;
        bool hardBreak = false;
        int selectionStart = -1;
        int selectionEnd = -1;
        int span() const { return static_cast<int>(text.length()) + (hardBreak ? 1 : 0); }
    };
    struct LineCol {
        int line = 0;
        int column = 0;
    };

    OVTextBox();
    ~OVTextBox() override;

    // Text and caret.
    void setText(const TString& newText, bool caretAtEnd);
    void appendLine(const TString& line);
    void replaceText(const TString& newText);
    void activateCaret(bool on);
    void moveCaret(int index, bool extend);
    void clearSelection();
    void selectAll();
    void highlightAll();
    int selectionStart() const;
    int selectionEnd() const;
    bool hasSelection() const;

    // Text area.
    virtual int getTextRight() const;
    int getTextLeft() const { return rect.left + 5; }
    int getTextTop() const { return rect.top + 4; }
    int getTextBottom() const { return rect.bottom - 4; }

    // Layout and positions.
    void layoutLines();
    void enforceLineLimit();
    LineCol indexToLineCol(int index, bool preferNext) const;
    int lineColToIndex(int line, int column) const;
    void placeCaretAtX(int line, int x, bool extend);
    int xOfColumn(const LineCol& at) const;

    // Words and editing.
    void wordRight(bool extend);
    void wordLeft(bool extend);
    void wordEnd(bool extend);
    void selectWord();
    void deleteSelection();
    void copySelection();
    void paste();

    // Scrolling and drawing helpers.
    void updateScrollThumb();
    bool clampVerticalScroll();
    void locateCaret();
    void scrollCaretTo(int targetX, int targetY);
    void buildSelectionQuads();

    // Measures with these instead of the small font (null: the small font).
    void setTextMetrics(const UITextMetrics* metrics) { customMetrics = metrics; }
    const UITextMetrics& metrics() const;

    OVWidget* onMouseMove(const UIPoint& point) override;
    void onLeftMouseDown(const UIPoint& point) override;
    void onLeftMouseUp(const UIPoint& point) override;
    void onLeftDoubleClick() override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKey(uint32_t code, bool isCharacter) override;
    void onFocusGained() override;
    void onFocusLost() override;
    void onEnable() override;
    void onDisable() override;
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeSceneInit() override;

    const TString& getText() const { return text; }
    const TString& getDisplayText() const { return displayText; }
    const std::vector<Line>& getLines() const { return lines; }
    int getCaret() const { return caret; }
    int getAnchor() const { return anchor; }
    uint32_t vertexCapacity() const { return vertexCount; }
    int getSelectionQuadCount() const { return selectionQuadCount; }
    gfx::VertexBuffer* getVertexBuffer() const { return vertexBuffer.get(); }

    // What the box shows and how far it has scrolled.
    int getState() const { return state; }
    OVButton* getUpArrow() const { return upArrow; }
    OVButton* getDownArrow() const { return downArrow; }
    bool areArrowsShown() const { return arrowsShown; }
    const UIRect& getThumbRect() const { return thumbRect; }
    bool isThumbDragging() const { return thumbDragging; }
    bool isTrackHeld() const { return trackHeld; }
    int getTrackDirection() const { return trackDirection; }
    bool isCaretActive() const { return caretActive; }
    int getCaretX() const { return caretX; }
    int getCaretLineY() const { return caretLineY; }
    bool prefersNextLine() const { return preferNextLine; }
    bool isFollowingCaret() const { return followCaret; }
    bool isMouseSelecting() const { return mouseSelecting; }
    bool isAutoScrollingUp() const { return autoUp; }
    int getXOffset() const { return xOffset; }
    int getYOffset() const { return yOffset; }
    int getTotalHeight() const { return totalHeight; }
    int getLineHeight() const { return lineHeight; }

    // How the box behaves and looks; owners set it before the box is used.
    struct Config {
        bool caretEnabled = true;  // false: read-only, keys scroll the view
        bool arrowsAllowed = false;
        bool wrap = false;
        int maxLines = -1;     // -1: no limit; final before initDeviceObjects
        int lengthLimit = -1;  // -1: no limit
        bool masked = false;
        char16_t maskChar = u'*';
        bool drawFrame = true;
        bool centreLines = false;
        uint32_t textColour = 0xFF000000u;
        uint32_t disabledTextColour = 0xFF969600u;
        uint32_t selectedTextColour = 0xFFFFFFFFu;
        uint32_t selectionColour = 0xFF49ACDEu;
        uint32_t backgroundColour = 0xFFDADADAu;
        uint32_t frameColour = 0xFF004966u;
    };
    Config config;

protected:
    bool editableKey(uint32_t code, bool isCharacter, bool previousPrefer);
    bool editableVirtualKey(uint32_t code, bool previousPrefer);
    void horizontalMove(bool right);
    void lineEdgeMove(bool toEnd, bool previousPrefer);
    void deleteForward();
    bool clipboardKey(uint32_t code);
    bool typedCharacter(uint32_t code);
    bool readOnlyKey(uint32_t code, bool isCharacter);
    void verticalMove(int direction, bool previousPrefer);
    void pageMove(int direction, bool previousPrefer);
    void insertCharacter(char16_t c);
    void restartBlink();
    void setAllDirty() { caretDirty = selectionDirty = backgroundDirty = true; }
    int pageHeight() const;
    int trackLength() const;
    int lineX(const Line& line) const;
    int indexAtPoint(const UIPoint& point);
    void writeThumbVertices();
    void scrollByThumbPixels(int pixels);
    const CD3DFont* smallFont() const { return fonts[1]; }
    static bool isWord(const TString& s, int i);

private:
    int state = 1;
    OVButton* upArrow = nullptr;    // owned as a child
    OVButton* downArrow = nullptr;  // owned as a child
    bool arrowsShown = false;
    UIRect thumbRect{0, 0, 0, 0};
    bool thumbDragging = false;
    bool trackHeld = false;
    int trackDirection = 0;
    bool caretActive = false;
    bool caretPhase = false;
    double blinkStart = 0.0;
    int caretX = 0;
    int caretLineY = 0;
    int caretHeight = 0;
    bool preferNextLine = true;
    int yOffset = 0;
    int xOffset = 0;
    bool stickyColumnActive = false;
    int stickyX = 0;
    int maxLineWidth = 0;
    int totalHeight = 0;
    bool followCaret = false;
    bool mouseSelecting = false;
    bool autoUp = false, autoDown = false, autoLeft = false, autoRight = false;
    int lineHeight = 15;
    int charWidth = 0;
    bool caretDirty = true;
    bool selectionDirty = true;
    bool backgroundDirty = true;

    TString text;
    TString displayText;
    int caret = 0;
    int anchor = kNoSelection;
    std::vector<Line> lines;
    UIPoint lastMouse{0, 0};
    double autoLineCarry = 0.0;
    double autoColumnCarry = 0.0;
    double scrollCarry = 0.0;
    int selectionQuadCount = 0;
    uint32_t vertexCount = 0;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    const UITextMetrics* customMetrics = nullptr;  // not owned
    FontTextMetrics fontMetrics;
};
