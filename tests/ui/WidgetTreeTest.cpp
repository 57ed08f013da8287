/*
 * Tests the widget tree and its input dispatcher with Probe widgets that append each event they
 * get to a shared log. The tests compare the log, the dispatcher's focus, hover, capture and modal
 * pointers, and hit-test results with what each scenario expects. This covers hit testing,
 * rectangle helpers, Tab order, modal stacking, double-click timing, hover and capture. They also
 * check that removing or destroying a widget leaves no dangling reference in the dispatcher. A
 * last test covers the member callback wrapper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/CD3DApplication.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"
#include "ui/UIApplication.h"

namespace {

// A widget that writes down what happens to it.
class Probe : public OVWidget {
public:
    // Keeps a reference to the fixture's log, so the log must outlive every probe; order in the
    // log is the order of the calls.
    Probe(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void onLeftMouseDown(const UIPoint&) override { log.push_back(name + " down"); }
    void onLeftMouseUp(const UIPoint&) override { log.push_back(name + " up"); }
    void onLeftDoubleClick() override { log.push_back(name + " double"); }
    void onMouseEnter() override { log.push_back(name + " enter"); }
    void onMouseLeave() override { log.push_back(name + " leave"); }
    void onFocusGained() override { log.push_back(name + " focus"); }
    void onFocusLost() override { log.push_back(name + " blur"); }
    void onCaptureLost() override { log.push_back(name + " captureLost"); }
    void onClickOutsideModal() override { log.push_back(name + " outside"); }
    void onShow() override { log.push_back(name + " show"); }
    void onHide() override { log.push_back(name + " hide"); }
    void oneTimeSceneInit() override { log.push_back(name + " init"); }

    std::string name;
    std::vector<std::string>& log;
};

class ShiftApp : public UIApplication {
public:
    bool isShiftDown() const override { return shift; }
    bool shift = false;
};

class WidgetTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_unique<Probe>("root", log);
        root->setApp(&app);
        // setRect takes top, left, bottom, right, so the root spans x 0..1023 and y 0..767.
        root->setRect(0, 0, 767, 1023);
        // The dispatcher routes from this root, so no event is delivered before SetUp sets it.
        app.input.root = root.get();
    }

    Probe* add(OVWidget* parent, const std::string& name, UIRect r, bool focusable = false,
               bool tabStop = false) {
        auto w = std::make_unique<Probe>(name, log);
        w->applyRect(r);
        w->focusable = focusable;
        w->tabStop = tabStop;
        return static_cast<Probe*>(parent->addChild(std::move(w)));
    }

    std::vector<std::string> log;
    ShiftApp app;
    std::unique_ptr<Probe> root;
};

}  // namespace

// Edges count as inside: {100, 100} hits a, whose right and bottom are both 100.
TEST_F(WidgetTreeTest, HitTestingUsesInclusiveEdgesAndTheLastChildWins) {
    Probe* a = add(root.get(), "a", {0, 0, 100, 100});
    EXPECT_EQ(root->hitTest({100, 100}), a);
    EXPECT_EQ(root->hitTest({101, 50}), root.get());
    EXPECT_EQ(a->hitTest({101, 50}), nullptr);

    Probe* b = add(root.get(), "b", {50, 50, 150, 150});
    // Bringing a to the front does not change the hit order: b, added later, still answers where
    // the two overlap.
    root->bringChildToFront(a);
    EXPECT_EQ(root->hitTest({75, 75}), b);
    // Disabled widgets are skipped, so the press falls through to a and then to the root.
    b->disable();
    EXPECT_EQ(root->hitTest({75, 75}), a);
    a->disable();
    EXPECT_EQ(root->hitTest({75, 75}), root.get());

    // A widget that grabs its children's input answers for them, even beyond its own area.
    Probe* group = add(root.get(), "group", {300, 300, 400, 400});
    Probe* inner = add(group, "inner", {390, 390, 450, 450});
    EXPECT_EQ(root->hitTest({395, 395}), inner);
    group->grabsChildInput = true;
    EXPECT_EQ(root->hitTest({395, 395}), group);
    // 440 lies outside group's own rectangle but inside inner's, and group still answers for it.
    EXPECT_EQ(root->hitTest({440, 440}), group);
}

TEST_F(WidgetTreeTest, RectanglesTakeTopLeftBottomRight) {
    Probe* w = add(root.get(), "w", {0, 0, 0, 0});
    w->setRect(10, 20, 30, 40);
    EXPECT_EQ(w->rect.left, 20);
    EXPECT_EQ(w->rect.top, 10);
    EXPECT_EQ(w->rect.right, 40);
    EXPECT_EQ(w->rect.bottom, 30);
    // Right and bottom are inclusive: a width of 50 from left 20 gives right 69, and a height of 5
    // from top 10 gives bottom 14.
    w->setWidth(50);
    EXPECT_EQ(w->rect.right, 69);
    w->setHeight(5);
    EXPECT_EQ(w->rect.bottom, 14);
    // moveTo takes x then y and keeps the size: right 100 + 49, bottom 200 + 4.
    w->moveTo(100, 200);
    EXPECT_EQ(w->rect.left, 100);
    EXPECT_EQ(w->rect.right, 149);
    EXPECT_EQ(w->rect.bottom, 204);
    // Centring uses the spans right - left and bottom - top, not pixel counts: left = 1023 / 2 -
    // 49 / 2 = 487.
    w->centerInParent();
    EXPECT_EQ(w->rect.left, 1023 / 2 - 49 / 2);
    EXPECT_EQ(w->rect.top, 767 / 2 - 4 / 2);
}

// box can take the focus but is no Tab stop, so Tab passes through it to inside. The hidden probe
// is skipped by Tab in both directions.
TEST_F(WidgetTreeTest, TabAndShiftTabWrapOverTheTree) {
    Probe* first = add(root.get(), "first", {0, 0, 10, 10}, true, true);
    Probe* box = add(root.get(), "box", {0, 20, 100, 100}, true, false);
    Probe* inside = add(box, "inside", {0, 20, 10, 30}, true, true);
    Probe* hidden = add(root.get(), "hidden", {0, 0, 5, 5}, true, true);
    hidden->visible = false;
    Probe* last = add(root.get(), "last", {0, 200, 10, 210}, true, true);

    app.input.setKeyboardFocus(first, false);
    const struct {
        bool shift;
        OVWidget* expected;
    } steps[] = {{false, inside}, {false, last},  {false, first},  // wraps to the first stop
                 {true, last},    {true, inside}, {true, first},  {true, last}};
    for (const auto& step : steps) {
        app.shift = step.shift;
        app.input.onKey(kKeyTab, true);
        EXPECT_EQ(app.input.focus, step.expected) << static_cast<Probe*>(step.expected)->name;
    }
    // A container without a stop inside is focused itself.
    inside->disable();
    app.shift = false;
    app.input.setKeyboardFocus(first, false);
    app.input.onKey(kKeyTab, true);
    EXPECT_EQ(app.input.focus, box);
}

TEST_F(WidgetTreeTest, HidingAScreenPopsTheModalDialogItHolds) {
    Probe* screen = add(root.get(), "screen", {0, 0, 1023, 767});
    Probe* dialog = add(screen, "dialog", {100, 100, 300, 300}, true);
    Probe* button = add(dialog, "button", {110, 110, 150, 130}, true, true);
    Probe* other = add(root.get(), "other", {0, 0, 10, 10}, true, true);
    app.input.setKeyboardFocus(other, false);
    // showModal makes the dialog the top modal, gives it the focus and makes it the front child of
    // its parent.
    dialog->showModal();
    EXPECT_EQ(app.input.topModal, dialog);
    EXPECT_EQ(app.input.focus, dialog);
    EXPECT_EQ(screen->frontChild, dialog);

    // Focus cannot leave the modal dialog.
    app.input.setKeyboardFocus(other, false);
    // Focus that is asked for outside the modal dialog stays on the dialog, while a child of the
    // dialog can take it.
    EXPECT_EQ(app.input.focus, dialog);
    app.input.setKeyboardFocus(button, false);
    EXPECT_EQ(app.input.focus, button);

    log.clear();
    screen->hide();
    EXPECT_EQ(app.input.topModal, nullptr);
    EXPECT_FALSE(dialog->visible);
    // The dialog leaves the modal stack first, so the focus goes straight to
    // the hidden screen's parent and never back into the dialog.
    EXPECT_EQ(app.input.focus, root.get());
    // The focus moves before any hide callback runs, and the dialog is hidden after its screen.
    EXPECT_EQ(
        log, (std::vector<std::string>{"button blur", "root focus", "screen hide", "dialog hide"}));

    log.clear();
    screen->show();
    // Showing the screen again brings back no child; screen show is logged on each call, even when
    // the screen is already shown.
    screen->show();
    EXPECT_EQ(log, (std::vector<std::string>{"screen show", "screen show"}));
}

// A box closed while its button has the focus gives the focus outside itself:
// to its parent, or to the box still open below it. A hidden box's button
// that kept the focus would go on answering Enter and Space.
TEST_F(WidgetTreeTest, HidingAModalBoxTakesTheFocusOutOfIt) {
    for (bool boxBelow : {false, true}) {
        SCOPED_TRACE(boxBelow ? "over another box" : "the only box");
        Probe* screen = add(root.get(), "screen", {0, 0, 1023, 767});
        Probe* below = add(screen, "below", {50, 50, 400, 400}, true);
        Probe* box = add(screen, "box", {100, 100, 300, 300}, true);
        Probe* button = add(box, "button", {110, 110, 150, 130}, true, true);
        app.input.setKeyboardFocus(screen, false);
        if (boxBelow) {
            below->showModal();
        }
        box->showModal();
        app.input.setKeyboardFocus(button, false);
        ASSERT_EQ(app.input.focus, button);

        box->hide();
        EXPECT_FALSE(box->visible);
        EXPECT_EQ(app.input.topModal, boxBelow ? below : nullptr);
        EXPECT_EQ(app.input.focus, boxBelow ? static_cast<OVWidget*>(below) : screen);
        // The screen is removed at the end of each pass so that the second pass starts with no
        // widgets left from the first.
        root->removeChild(screen);
    }
}

TEST_F(WidgetTreeTest, ModalDialogsTakeEveryPress) {
    Probe* under = add(root.get(), "under", {0, 0, 500, 500});
    Probe* dialog = add(root.get(), "dialog", {100, 100, 200, 200});
    dialog->showModal();
    log.clear();
    // The press outside goes to the dialog's onClickOutsideModal and never to under; the press
    // inside reaches the dialog normally.
    app.input.onLeftMouseDown({10, 10}, 1000);
    app.input.onLeftMouseDown({150, 150}, 2000);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog outside", "dialog down"}));
    (void)under;

    // A key that bubbles out of the dialog counts as a click outside it.
    Probe* field = add(dialog, "field", {110, 110, 120, 120}, true);
    app.input.setKeyboardFocus(field, false);
    log.clear();
    // field does not handle Escape, so it bubbles up, and leaving the dialog it is reported as a
    // click outside.
    app.input.onKey(kKeyEscape, true);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog outside"}));
}

// Times are in milliseconds. 400 is 300 after 100 on the same spot and counts as a double click;
// 600 does not, since a third press never does. 1700 is exactly 500 after 1200 and 4 pixels off in
// each axis, and still counts. 2800 is 5 pixels below 2700 and does not.
TEST_F(WidgetTreeTest, ASecondPressWithinHalfASecondOnTheSameSpotIsADoubleClickAndAThirdIsNot) {
    add(root.get(), "w", {0, 0, 100, 100});
    const struct {
        uint32_t at;
        UIPoint point;
        bool doubleClick;
    } presses[] = {
        {100, {5, 5}, false},
        {400, {5, 5}, true},
        {600, {5, 5}, false},
        {1200, {5, 5}, false},
        {1700, {9, 1}, true},
        {2500, {5, 5}, false},
        // Elsewhere on the same widget, however soon, is a press of its own.
        {2700, {60, 5}, false},
        {2800, {60, 10}, false},
        {2900, {64, 14}, true},
    };
    for (const auto& press : presses) {
        log.clear();
        app.input.onLeftMouseDown(press.point, press.at);
        const bool sawDouble = std::find(log.begin(), log.end(), "w double") != log.end();
        EXPECT_EQ(sawDouble, press.doubleClick) << press.at;
    }
}

TEST_F(WidgetTreeTest, HoverFollowsTheCursorAndCaptureKeepsTheEvents) {
    Probe* a = add(root.get(), "a", {0, 0, 100, 100});
    Probe* b = add(root.get(), "b", {200, 0, 300, 100});
    app.input.onMouseMove({50, 50});
    app.input.onMouseMove({250, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a leave", "b enter"}));
    EXPECT_EQ(app.input.hovered, b);
    // While a holds the capture, only a gets enter and leave, and the mouse up over b goes to a.
    app.input.setMouseCapture(a);
    log.clear();
    app.input.onMouseMove({50, 50});
    app.input.onMouseMove({250, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a leave"}));
    app.input.onLeftMouseUp({250, 50});
    EXPECT_EQ(log.back(), "a up");
}

TEST_F(WidgetTreeTest, DestroyedOrRemovedWidgetsLeaveNoReferenceBehind) {
    Probe* dialog = add(root.get(), "dialog", {0, 0, 100, 100}, true);
    Probe* child = add(dialog, "child", {0, 0, 50, 50}, true);
    Probe* second = add(root.get(), "second", {200, 200, 300, 300}, true);
    second->showModal();
    dialog->showModal();  // the chain: dialog, then second
    app.input.onMouseMove({10, 10});
    app.input.setKeyboardFocus(child, false);
    // Before the removal, child is at once hovered, focused, capturing and the last pressed
    // widget, so every reference can be checked.
    app.input.setMouseCapture(child);
    app.input.onLeftMouseDown({10, 10}, 5);
    EXPECT_EQ(app.input.hovered, child);

    // Removing and destroying the dialog takes every reference with it.
    std::unique_ptr<OVWidget> removed = root->removeChild(dialog);
    ASSERT_TRUE(removed);
    EXPECT_EQ(app.input.focus, nullptr);
    EXPECT_EQ(app.input.capture, nullptr);
    EXPECT_EQ(app.input.lastPressed, nullptr);
    removed.reset();
    EXPECT_EQ(app.input.hovered, nullptr);
    EXPECT_EQ(app.input.topModal, second);
    EXPECT_EQ(root->childCount(), 1u);
    // These events must not touch the freed widgets.
    app.input.onMouseMove({20, 20});
    app.input.onKey(kKeyEnter, true);

    // Removing what is not a child still drops the references to it.
    Probe* loose = add(second, "loose", {210, 210, 220, 220}, true);
    app.input.setKeyboardFocus(loose, false);
    // removeChild returns nullptr for a grandchild yet still clears the focus that pointed at it.
    EXPECT_EQ(root->removeChild(loose), nullptr);
    EXPECT_EQ(app.input.focus, nullptr);

    // A modal widget in the middle of the chain leaves it too.
    Probe* third = add(root.get(), "third", {0, 0, 10, 10});
    third->showModal();
    // Removing second from the middle of the chain unlinks it, so third no longer points back at
    // it.
    root->removeChild(second).reset();
    EXPECT_EQ(app.input.topModal, third);
    EXPECT_EQ(third->previousModal, nullptr);
}

TEST_F(WidgetTreeTest, BroadcastsInitialiseOnceAndCountLoadingSteps) {
    Probe* a = add(root.get(), "a", {0, 0, 10, 10});
    add(a, "a1", {0, 0, 5, 5});
    root->oneTimeSceneInitAll();
    add(root.get(), "late", {0, 0, 1, 1});
    // A second broadcast initialises only the widget added since the first, so each widget logs
    // init once.
    root->oneTimeSceneInitAll();
    EXPECT_EQ(log, (std::vector<std::string>{"root init", "a init", "a1 init", "late init"}));

    const int32_t before = gLoadingProgressCount.load();
    root->initDeviceObjectsAll();
    root->restoreDeviceObjectsAll();
    root->invalidateDeviceObjectsAll();
    // The three device broadcasts over the four widgets advance the loading counter by 8.
    EXPECT_EQ(gLoadingProgressCount.load() - before, 8);
}

namespace {

struct Counter {
    int clicks = 0;
    void click() { ++clicks; }
};

// Sets the flag it was given when destroyed, to show that deleting through an OVCallback pointer
// runs this destructor.
class TrackedCallback : public OVCallback {
public:
    explicit TrackedCallback(bool& gone) : destroyed(gone) {}
    ~TrackedCallback() override { destroyed = true; }
    void invoke() override {}
    bool& destroyed;
};

}  // namespace

TEST(Callback, BindsAMemberAndIsFreedThroughTheBase) {
    Counter counter;
    // The callback keeps a pointer to counter and each invoke calls click on it.
    std::unique_ptr<OVCallback> callback = makeCallback(&counter, &Counter::click);
    callback->invoke();
    callback->invoke();
    EXPECT_EQ(counter.clicks, 2);

    bool destroyed = false;
    std::unique_ptr<OVCallback> tracked = std::make_unique<TrackedCallback>(destroyed);
    tracked.reset();
    EXPECT_TRUE(destroyed);
}
