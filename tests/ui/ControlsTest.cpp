/*
 * Exercises the UI controls against a recording device. Each test places widgets under the
 * fixture's root, drives them through app.input or direct calls, and checks their state,
 * callbacks, played sounds and recorded draws. place applies the rectangle, hands ownership to
 * root and creates and restores device objects, so a widget has its geometry before any event
 * arrives. drawsOf and shapeAt expose the primitives, vertex formats and shape vertices that a
 * widget issues. Callbacks are counted through Counter objects bound with makeCallback, and
 * gAppTime is set by hand wherever an animation depends on time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WidgetTreeFixture.h"
#include "ui/OVButton.h"
#include "ui/OVCheckBox.h"
#include "ui/OVImage.h"
#include "ui/OVLabel.h"
#include "ui/OVLinkButton.h"
#include "ui/OVMenu.h"
#include "ui/OVPanel.h"
#include "ui/OVSlider.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"

namespace {

// Target for makeCallback: count is the number of times a control fired its click or change
// callback.
struct Counter {
    int count = 0;
    void bump() { ++count; }
};

class ControlsTest : public WidgetTreeFixture<> {
protected:
    // The returned pointer stays valid only while root owns the widget. The static_cast gives back
    // the concrete type, and device objects are initialised before they are restored.
    template <class T>
    T* place(std::unique_ptr<T> widget, UIRect r) {
        widget->applyRect(r);
        T* raw = static_cast<T*>(root->addChild(std::move(widget)));
        raw->initDeviceObjects();
        raw->restoreDeviceObjects();
        return raw;
    }

    // Collects the names of sounds played while the fixture lives; the button test compares the
    // whole list after each press.
    SoundRecorder sounds;
};

}  // namespace

// --- Buttons ------------------------------------------------------------------------

TEST_F(ControlsTest, ButtonClicksOnlyWhenReleasedInsideAndFollowsADragOutAndBack) {
    Counter clicks;
    auto created = std::make_unique<OVButton>(1);
    created->setOnClick(makeCallback(&clicks, &Counter::bump));
    OVButton* button = place(std::move(created), {100, 100, 399, 145});

    app.input.onMouseMove({150, 120});
    EXPECT_EQ(button->state, OVButton::eStateHighlighted);
    EXPECT_EQ(button->pictureQuad.getTextureName().toUtf8(), "menubuttonhighlight.png");
    // The press plays click.wav and takes the mouse capture, so later moves reach the button even
    // outside its rectangle.
    app.input.onLeftMouseDown({150, 120}, 1000);
    EXPECT_EQ(button->state, OVButton::eStatePressed);
    EXPECT_EQ(app.input.capture, button);
    EXPECT_EQ(sounds.played(), (std::vector<std::string>{"click.wav"}));

    app.input.onMouseMove({500, 500});  // dragged out
    // While captured, leaving the button shows it highlighted, not normal, and coming back makes
    // it pressed again and plays the click a second time.
    EXPECT_EQ(button->state, OVButton::eStateHighlighted);
    app.input.onMouseMove({150, 120});  // and back in
    EXPECT_EQ(button->state, OVButton::eStatePressed);
    EXPECT_EQ(sounds.played(), (std::vector<std::string>{"click.wav", "click.wav"}));
    app.input.onMouseMove({500, 500});
    // Releasing outside gives no click, resets the button to normal and drops the capture.
    app.input.onLeftMouseUp({500, 500});
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(button->state, OVButton::eStateNormal);
    EXPECT_EQ(app.input.capture, nullptr);

    app.input.onMouseMove({150, 120});
    app.input.onLeftMouseDown({150, 120}, 3000);
    // A press and release inside fire once and leave the button highlighted, because the pointer
    // is still over it.
    app.input.onLeftMouseUp({150, 120});
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(button->state, OVButton::eStateHighlighted);

    // Keys: Enter and Space click, Tab moves the focus on.
    app.input.onKey(kKeyEnter, true);
    app.input.onKey(kKeySpace, true);
    // One click from the mouse plus one each for Enter and Space makes 3.
    EXPECT_EQ(clicks.count, 3);
    // Placed after the first button, so it is the stop that Tab reaches next.
    OVButton* next = place(std::make_unique<OVButton>(1), {100, 200, 399, 245});
    app.input.onKey(kKeyTab, true);
    EXPECT_EQ(app.input.focus, next);

    button->disable();
    EXPECT_EQ(button->state, OVButton::eStateDisabled);
    button->enable();  // under the cursor: highlighted at once
    EXPECT_EQ(button->state, OVButton::eStateHighlighted);
}

TEST_F(ControlsTest, DrawnStylesFillWithTheirStateColours) {
    // For each style: the fill colour expected in the normal and highlighted states, and how many
    // line-strip or line-list draws the style adds.
    const struct {
        int style;
        uint32_t normal, highlighted;
        uint32_t lineDraws;
    } looks[] = {{2, 0xFF004966u, 0xFF105E7Du, 2},
                 {3, 0xFF667B85u, 0xFF49ACDEu, 1},
                 {4, 0xFF49ACDEu, 0xFF33CCFFu, 0}};
    for (const auto& look : looks) {
        OVButton* button = place(std::make_unique<OVButton>(look.style), {10, 10, 309, 55});
        for (int state : {OVButton::eStateNormal, OVButton::eStateHighlighted}) {
            button->state = state;
            const auto draws = drawsOf(button);
            uint32_t lines = 0;
            const gfx::RecordingDevice::Draw* fill = nullptr;
            // Counts the line draws and keeps the last triangle strip in the shape vertex format
            // as the fill; the fill's first vertex carries the state colour.
            for (const auto& d : draws) {
                lines += d.primitive == gfx::Primitive::LineStrip ||
                         d.primitive == gfx::Primitive::LineList;
                if (d.primitive == gfx::Primitive::TriangleStrip &&
                    d.vertexFormat == kShapeVertexFormat) {
                    fill = &d;
                }
            }
            ASSERT_NE(fill, nullptr) << look.style;
            EXPECT_EQ(shapeAt(*fill, 0).color,
                      state == OVButton::eStateNormal ? look.normal : look.highlighted)
                << look.style;
            EXPECT_EQ(lines, look.lineDraws) << look.style;
        }
        // Removed before the next style is placed over the same rectangle.
        root->removeChild(button);
    }
}

TEST_F(ControlsTest, FocusDotsOutlineTheButtonAndNeverOverrunTheBuffer) {
    OVButton* button = place(std::make_unique<OVButton>(1), {0, 0, 299, 45});
    // Inset by 3: 293 × 39 pixels around, a dot on every second one.
    EXPECT_EQ(button->getFocusDotCount(), (2u * (293 + 39)) / 2);
    // Without the focus the button issues at most two draws. Once it is focused, the dots come
    // last as a point list with one primitive per dot.
    EXPECT_TRUE(drawsOf(button).size() <= 2u);
    app.input.setKeyboardFocus(button, false);
    const auto draws = drawsOf(button);
    ASSERT_FALSE(draws.empty());
    const auto& dots = draws.back();
    EXPECT_EQ(dots.primitive, gfx::Primitive::PointList);
    EXPECT_EQ(dots.primitiveCount, button->getFocusDotCount());
    // Dots start at the inset corner (3, 3) and step 2 pixels along the top edge, in one fixed
    // colour.
    EXPECT_EQ(shapeAt(dots, 0).x, 3.0f);
    EXPECT_EQ(shapeAt(dots, 0).y, 3.0f);
    EXPECT_EQ(shapeAt(dots, 1).x, 5.0f);
    EXPECT_EQ(shapeAt(dots, 0).color, 0xC8969696u);

    // At 700 × 900 the uncapped count would be 694 + 894 = 1588; the test expects it clamped to
    // exactly kMaxFocusDots.
    button->setRect(0, 0, 700, 900);
    EXPECT_EQ(button->getFocusDotCount(), OVButton::kMaxFocusDots);
}

TEST_F(ControlsTest, PressedCaptionsMoveOnePixelAndLinksUseTheirScheme) {
    auto created = std::make_unique<OVButton>(1);
    created->caption = u"Play";
    OVButton* button = place(std::move(created), {0, 0, 299, 45});
    // Finds the caption draw by its pretransformed, coloured, single-texture vertex format and the
    // caption font's texture, then returns the position of vertex 1. A zero vector means no
    // caption was drawn.
    auto captionX = [&](OVButton* b) {
        for (const auto& d : drawsOf(b)) {
            if (d.vertexFormat == (gfx::vf::kXyzRhw | gfx::vf::kDiffuse | gfx::vf::kTex1) &&
                d.state.textures[0] == b->captionFont()->getTexture()) {
                return gfx::RecordingDevice::position(d, 1);
            }
        }
        return gfx::Vec3{};
    };
    const gfx::Vec3 normal = captionX(button);
    button->state = OVButton::eStatePressed;
    const gfx::Vec3 pressed = captionX(button);
    // A pressed caption is offset by exactly one pixel right and one pixel down.
    EXPECT_EQ(pressed.x - normal.x, 1.0f);
    EXPECT_EQ(pressed.y - normal.y, 1.0f);

    auto linkMade = std::make_unique<OVLinkButton>(true);
    linkMade->caption = u"Terms";
    OVLinkButton* link = place(std::move(linkMade), {0, 100, 199, 120});
    const auto draws = drawsOf(link);
    ASSERT_EQ(draws.size(), 2u);  // no picture: caption and underline
    // In the normal state the caption and its underline share one colour; highlighting changes the
    // caption's vertex colour.
    EXPECT_EQ(gfx::RecordingDevice::diffuse(draws[0], 0), 0xC8FFFFFFu);
    EXPECT_EQ(draws[1].primitive, gfx::Primitive::LineList);
    EXPECT_EQ(shapeAt(draws[1], 0).color, 0xC8FFFFFFu);
    link->state = OVButton::eStateHighlighted;
    EXPECT_EQ(gfx::RecordingDevice::diffuse(drawsOf(link)[0], 0), 0xC8B9C3FFu);
}

// --- Menus --------------------------------------------------------------------------

namespace {

// Builds a menu of main items with no callbacks. Duplicate captions are accepted, and the next
// test relies on two items both captioned Same.
std::unique_ptr<OVMenu> menuOf(std::initializer_list<const char16_t*> captions) {
    auto menu = std::make_unique<OVMenu>();
    menu->setRect(100, 50, 145, 349);
    for (const char16_t* c : captions) {
        menu->addItem(c, nullptr, kMenuItemMain);
    }
    return menu;
}

}  // namespace

TEST_F(ControlsTest, MenuItemsStackAndAreFoundByCaption) {
    OVMenu* menu = static_cast<OVMenu*>(root->addChild(menuOf({u"Play", u"Same", u"Same"})));
    // Items stack 45 pixels apart from 100, each top equal to the previous bottom, and the menu's
    // bottom follows the last item to 235.
    EXPECT_EQ(menu->item(0)->rect.top, 100);
    EXPECT_EQ(menu->item(1)->rect.top, 145);
    EXPECT_EQ(menu->item(2)->rect.top, 190);
    EXPECT_EQ(menu->rect.bottom, 235);

    // Each call changes one matching item. Disabling picks item 1 and then item 2, which was still
    // enabled, and enabling turns item 1 back on.
    menu->disableItem(u"Same");
    EXPECT_FALSE(menu->item(1)->enabled);
    EXPECT_TRUE(menu->item(2)->enabled);
    menu->disableItem(u"Same");
    EXPECT_FALSE(menu->item(2)->enabled);
    menu->enableItem(u"Same");
    EXPECT_TRUE(menu->item(1)->enabled);
    menu->disableItem(u"Sam");  // captions compare whole
    EXPECT_TRUE(menu->item(1)->enabled);

    // Hiding closes the gap, so the third item moves up to the first item's bottom; showing puts
    // it back below the second.
    menu->hideItem(u"Same");
    EXPECT_EQ(menu->item(2)->rect.top, menu->item(0)->rect.bottom);
    menu->showItem(u"Same");
    EXPECT_EQ(menu->item(2)->rect.top, menu->item(1)->rect.bottom);
    menu->renameItem(u"Play", u"Go");
    EXPECT_EQ(menu->item(0)->caption.toUtf8(), "Go");
}

TEST_F(ControlsTest, MenuArrowsWrapAndStayPutWithoutAnotherItem) {
    OVMenu* menu = static_cast<OVMenu*>(root->addChild(menuOf({u"A", u"B", u"C", u"D"})));
    // Giving an item the focus also makes it the menu's current item.
    app.input.setKeyboardFocus(menu->item(3), false);
    EXPECT_EQ(menu->currentItem, menu->item(3));
    // Down from the last item wraps to the first, and Up wraps back.
    app.input.onKey(kKeyDown, false);
    EXPECT_EQ(app.input.focus, menu->item(0));
    app.input.onKey(kKeyUp, false);
    EXPECT_EQ(app.input.focus, menu->item(3));
    menu->item(0)->disable();
    // Right and Left step like Down and Up and skip the disabled first item in both directions.
    app.input.onKey(kKeyRight, false);
    EXPECT_EQ(app.input.focus, menu->item(1));
    app.input.onKey(kKeyLeft, false);
    EXPECT_EQ(app.input.focus, menu->item(3));

    // With the other three hidden, Down finds no other item and the focus stays on the last.
    for (int i : {0, 1, 2}) {
        menu->item(i)->hide();
    }
    app.input.setKeyboardFocus(menu->item(3), false);
    app.input.onKey(kKeyDown, false);
    EXPECT_EQ(app.input.focus, menu->item(3));
}

TEST_F(ControlsTest, SubItemsAreRevealedWhileTheNextItemSlidesAt900PixelsASecond) {
    auto made = std::make_unique<OVMenu>();
    made->setRect(0, 0, 45, 299);
    made->addItem(u"Options", nullptr, kMenuItemMain);
    made->addItem(u"Sound", nullptr, kMenuItemSub);
    made->addItem(u"Cards", nullptr, kMenuItemSub);
    made->addItem(u"Quit", nullptr, kMenuItemMain);
    OVMenu* menu = static_cast<OVMenu*>(root->addChild(std::move(made)));
    OVMenuItem* options = menu->item(0);
    OVMenuItem* quit = menu->item(3);
    // Sub-items start hidden and 29 pixels tall, and Quit sits directly under Options.
    EXPECT_FALSE(menu->item(1)->visible);
    EXPECT_EQ(menu->item(1)->rect.bottom - menu->item(1)->rect.top, 29);
    EXPECT_EQ(quit->rect.top, options->rect.bottom);

    // Reveals the first sub-item after item 0 at once and starts sliding the items below it; later
    // sub-items appear as the slide passes them.
    menu->expandAfter(0);
    EXPECT_TRUE(menu->item(1)->visible);
    EXPECT_FALSE(menu->item(2)->visible);
    gAppTime.store(100.01);  // 9 pixels
    menu->frameMove(0.01f);
    // The slide counts from one pixel above the bottom of Options, so 9 pixels put Quit's top at
    // that bottom + 8.
    EXPECT_EQ(quit->rect.top, options->rect.bottom - 1 + 9);
    gAppTime.store(100.04);  // past the first sub-item's bottom
    // 0.04 s gives 36 pixels, more than the 29-pixel first sub-item, so the second sub-item is
    // revealed and Quit rests one pixel above the first sub-item's bottom.
    menu->frameMove(0.03f);
    EXPECT_TRUE(menu->item(2)->visible);
    EXPECT_EQ(quit->rect.top, menu->item(1)->rect.bottom - 1);
    // After a second the slide is over: Quit rests against the last sub-item and the menu's bottom
    // follows Quit.
    gAppTime.store(101.0);
    menu->frameMove(1.0f);
    EXPECT_FALSE(menu->isExpanding());
    EXPECT_EQ(quit->rect.top, menu->item(2)->rect.bottom - 1);
    EXPECT_EQ(menu->rect.bottom, quit->rect.bottom);

    // Nothing below the last item: nothing happens.
    menu->expandAfter(3);
    EXPECT_FALSE(menu->isExpanding());
    // An index past the item count is ignored in the same way.
    menu->expandAfter(17);
    EXPECT_FALSE(menu->isExpanding());
}

// --- Sliders ----------------------------------------------------------------------------

TEST_F(ControlsTest, SliderThumbFollowsThePercentageAndClicksStepByATenth) {
    Counter changes;
    auto made = std::make_unique<OVSlider>(u"Music");
    made->setOnChange(makeCallback(&changes, &Counter::bump));
    made->percent = 0;
    OVSlider* slider = place(std::move(made), {20, 40, 30, 150});
    // The thumb is 12 pixels wide and travels from x 30 at 0 % to 129 at 100 %. Placing moves the
    // slider's right edge to 140 and its bottom to the thumb's bottom at 89.
    EXPECT_EQ(slider->thumbRect.left, 30);
    EXPECT_EQ(slider->thumbRect.right, 41);
    EXPECT_EQ(slider->thumbRect.top, 61);
    EXPECT_EQ(slider->thumbRect.bottom, 89);
    EXPECT_EQ(slider->rect.right, 140);
    EXPECT_EQ(slider->rect.bottom, 89);
    slider->percent = 100;
    // The thumb is recomputed from percent by restoreDeviceObjects, which the test calls after
    // each assignment.
    slider->restoreDeviceObjects();
    EXPECT_EQ(slider->thumbRect.left, 129);
    EXPECT_EQ(slider->thumbRect.right, 140);

    // A click right of a thumb at 95 % steps to the end. The thumb then
    // reaches the track's end, so a second click there lands on the thumb:
    // a drag that does not move, which reports once and changes nothing.
    slider->percent = 95;
    slider->restoreDeviceObjects();
    app.input.onLeftMouseDown({139, 75}, 1000);
    app.input.onLeftMouseUp({139, 75});
    EXPECT_EQ(slider->thumbRect.left, 129);
    EXPECT_FLOAT_EQ(slider->percent, 100.0f);
    EXPECT_EQ(changes.count, 1);
    app.input.onLeftMouseDown({139, 75}, 3000);
    app.input.onLeftMouseUp({139, 75});
    EXPECT_FLOAT_EQ(slider->percent, 100.0f);
    EXPECT_EQ(changes.count, 2);
    app.input.onLeftMouseDown({32, 75}, 5000);  // left of the thumb
    app.input.onLeftMouseUp({32, 75});
    // Stepping down a tenth from 100 % puts the thumb's left at 118 and fires once more.
    EXPECT_EQ(slider->thumbRect.left, 118);
    EXPECT_EQ(changes.count, 3);

    app.input.setKeyboardFocus(slider, false);
    // Space on the focused slider fires the change callback as well.
    app.input.onKey(kKeySpace, true);
    EXPECT_EQ(changes.count, 4);
}

TEST_F(ControlsTest, DraggingPinsTheThumbAtTheEndsAndFiresOnceOnRelease) {
    Counter changes;
    auto made = std::make_unique<OVSlider>(u"Effects");
    made->setOnChange(makeCallback(&changes, &Counter::bump));
    made->percent = 50;
    OVSlider* slider = place(std::move(made), {0, 0, 10, 110});
    // Five pixels inside the thumb, so the press starts a drag rather than a step.
    const int grab = slider->thumbRect.left + 5;
    app.input.onLeftMouseDown({grab, 40}, 0);
    EXPECT_TRUE(slider->dragging);
    // Moves far past either end pin percent at 100 or at 0, and at 0 the thumb's left is the track
    // start at 10. No change is reported while the drag lasts.
    app.input.onMouseMove({grab + 1000, 40});
    EXPECT_FLOAT_EQ(slider->percent, 100.0f);
    app.input.onMouseMove({grab - 1000, 40});
    EXPECT_FLOAT_EQ(slider->percent, 0.0f);
    EXPECT_EQ(slider->thumbRect.left, 10);
    EXPECT_EQ(changes.count, 0);
    // The release reports the whole drag once and ends it.
    app.input.onLeftMouseUp({grab - 1000, 40});
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(slider->dragging);

    // A drag that never moves still reports once.
    app.input.onLeftMouseDown({slider->thumbRect.left + 2, 40}, 10000);
    app.input.onLeftMouseUp({slider->thumbRect.left + 2, 40});
    EXPECT_EQ(changes.count, 2);
}

// --- Check boxes -------------------------------------------------------------------------

TEST_F(ControlsTest, CheckBoxesToggleOnReleaseAndReportEverySet) {
    Counter changes;
    auto made = std::make_unique<OVCheckBox>(false);
    made->setOnChange(makeCallback(&changes, &Counter::bump));
    made->setTextures(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                      u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
    EXPECT_EQ(changes.count, 1);  // setTextures reports too
    OVCheckBox* box = place(std::move(made), {10, 10, 27, 28});

    // A press alone does not toggle. The release inside does: it swaps the box texture to the
    // checked image and reports.
    app.input.onLeftMouseDown({15, 15}, 0);
    EXPECT_FALSE(box->checked);
    app.input.onLeftMouseUp({15, 15});
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(box->boxQuad.getTextureName().toUtf8(), "checkboxCheckedN.jpg");
    EXPECT_EQ(changes.count, 2);
    // With false as the second argument, setChecked reports even when the state is unchanged. With
    // true it changes the state silently, which the later Space toggle back to checked confirms.
    box->setChecked(true, false);
    EXPECT_EQ(changes.count, 3);
    box->setChecked(false, true);
    EXPECT_EQ(changes.count, 3);

    // The stipple shows only with the focus, three pixels outside the box.
    app.input.setKeyboardFocus(root.get(), false);
    EXPECT_EQ(drawsOf(box).size(), 1u);
    app.input.setKeyboardFocus(box, false);
    const auto draws = drawsOf(box);
    ASSERT_EQ(draws.size(), 2u);
    // Vertices 1 and 2 of the stipple sit at 10 − 3 − 0.5 = 6.5 and 27 + 3 − 0.5 = 29.5: three
    // pixels outside the box, shifted half a pixel.
    EXPECT_FLOAT_EQ(gfx::RecordingDevice::position(draws[1], 1).x, 10 - 3 - 0.5f);
    EXPECT_FLOAT_EQ(gfx::RecordingDevice::position(draws[1], 2).x, 27 + 3 - 0.5f);
    app.input.onKey(kKeySpace, true);
    EXPECT_TRUE(box->checked);

    // With clickable false the box ignores both keys and the mouse: Tab does not move the focus to
    // the newly placed box, and a release does not toggle it.
    box->clickable = false;
    OVCheckBox* other = place(std::make_unique<OVCheckBox>(false), {10, 40, 27, 58});
    app.input.onKey(kKeyTab, true);
    EXPECT_EQ(app.input.focus, box);  // even Tab is swallowed
    app.input.onLeftMouseUp({15, 15});
    EXPECT_TRUE(box->checked);
    (void)other;
}

// --- Labels, panels and images ------------------------------------------------------------

TEST_F(ControlsTest, LabelsSizeToTheirTextAndAnEmptyOneKeepsTheSizeOfS) {
    auto made = std::make_unique<OVLabel>(0);
    made->hasBox = true;
    // An empty label takes the size of s in fonts[0] and keeps its left at 1.
    OVLabel* label = place(std::move(made), {1, 0, 50, 20});
    FontExtent s;
    fonts[0]->getTextExtent(u"s", s);
    EXPECT_EQ(label->rect.right, 1 + s.cx);
    EXPECT_EQ(label->rect.bottom, s.cy);
    EXPECT_TRUE(drawsOf(label).empty());  // nothing, not even the box

    // setText resizes the label to its text width from the same left edge.
    label->setText(u"Player name");
    FontExtent text;
    fonts[0]->getTextExtent(u"Player name", text);
    EXPECT_EQ(label->rect.right, 1 + text.cx);
    const auto draws = drawsOf(label);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(shapeAt(draws[0], 0).x, 0.0f);  // clipped to the window's edge
    EXPECT_EQ(shapeAt(draws[0], 1).y, 0.0f);
    // The box reaches three pixels past the label's right edge.
    EXPECT_EQ(shapeAt(draws[0], 2).x, static_cast<float>(label->rect.right + 3));
    EXPECT_EQ(shapeAt(draws[0], 0).color, 0xC8000000u);
    EXPECT_FALSE(label->hitTestable);

    // Without a device, setText leaves the applied right edge at 6.
    OVLabel* noDevice = static_cast<OVLabel*>(root->addChild(std::make_unique<OVLabel>(1)));
    noDevice->setDevice(nullptr);
    noDevice->applyRect({5, 5, 6, 6});
    noDevice->setText(u"later");
    EXPECT_EQ(noDevice->rect.right, 6);
}

TEST_F(ControlsTest, PanelsAndImagesDrawTheirFramesInFixedColours) {
    OVPanel* panel = place(std::make_unique<OVPanel>(), {10, 20, 110, 80});
    // The fill comes first as a blended triangle strip, then the frame as a four-segment line
    // strip whose third vertex lies on the right edge at 110.
    auto draws = drawsOf(panel);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitive, gfx::Primitive::TriangleStrip);
    EXPECT_EQ(shapeAt(draws[0], 0).color, 0x644B4B4Bu);
    EXPECT_EQ(draws[0].state.get(gfx::RenderState::AlphaBlend), 1u);
    EXPECT_EQ(draws[1].primitive, gfx::Primitive::LineStrip);
    EXPECT_EQ(draws[1].primitiveCount, 4u);
    EXPECT_EQ(shapeAt(draws[1], 2).x, 110.0f);
    EXPECT_EQ(shapeAt(draws[1], 2).color, OVPanel::kFrameColour);
    // Clearing filled drops the fill draw and leaves the frame.
    panel->filled = false;
    EXPECT_EQ(drawsOf(panel).size(), 1u);

    auto image = std::make_unique<OVImage>(true);
    image->setImage(u"globeicon.png");
    OVImage* placed = place(std::move(image), {200, 200, 298, 273});
    // The image quad is drawn with white vertex colour and followed by an outline in
    // kOutlineColour.
    draws = drawsOf(placed);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(gfx::RecordingDevice::diffuse(draws[0], 0), 0xFFFFFFFFu);
    EXPECT_EQ(shapeAt(draws[1], 0).color, OVImage::kOutlineColour);
    placed->moveTo(300, 300);
    draws = drawsOf(placed);
    // After moveTo, vertex 1 of the quad sits half a pixel left of the new left edge at 300.
    EXPECT_FLOAT_EQ(gfx::RecordingDevice::position(draws[0], 1).x, 299.5f);
}
