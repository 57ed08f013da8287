/*
 * A test fixture that places text controls in a widget tree whose application's shift and control
 * state and clipboard are fields the tests set directly; copies counts clipboard writes.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "tests/support/FixedWidthMetrics.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/WidgetTreeFixture.h"
#include "ui/OVCallback.h"
#include "ui/OVWidget.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"

// An application whose key state and clipboard the test sets.
class DesktopDouble : public UIApplication {
public:
    bool isShiftDown() const override { return shift; }
    bool isControlDown() const override { return control; }
    void copyToClipboard(const TString& text) override {
        clipboard = text;
        ++copies;
    }
    void pasteFromClipboard(TString& text) override { text = clipboard; }

    bool shift = false;
    bool control = false;
    TString clipboard;
    int copies = 0;
};

struct Counter {
    int count = 0;
    void bump() { ++count; }
};

class TextControlTest : public WidgetTreeFixture<DesktopDouble> {
protected:
    // Adopts the widget at the rectangle and runs its whole device cycle.
    template <class T>
    T* place(std::unique_ptr<T> widget, UIRect r) {
        // The rectangle is set before the widget joins the tree, and the three broadcasts then run
        // in the order the device cycle needs. The root owns the widget, so the pointer returned
        // is only valid while it stays attached.
        widget->applyRect(r);
        T* raw = static_cast<T*>(root->addChild(std::move(widget)));
        raw->oneTimeSceneInitAll();
        raw->initDeviceObjectsAll();
        raw->restoreDeviceObjectsAll();
        return raw;
    }

    FixedWidthMetrics metrics;
};
