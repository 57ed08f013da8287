#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "tests/support/FixedWidthMetrics.h"
#include "tests/support/ResourceScope.h"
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

class TextControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        gAppTime.store(100.0);
        for (auto& f : fonts) {
            f->initDeviceObjects(&scope.device());
            f->restoreDeviceObjects();
        }
        root = std::make_unique<OVWidget>();
        root->setRect(0, 0, 767, 1023);
        root->setApp(&app);
        root->setDevice(&scope.device());
        root->setSmallBoldFont(fonts[0].get());
        root->setSmallFont(fonts[1].get());
        root->setMediumFont(fonts[2].get());
        root->setLargeFont(fonts[3].get());
        app.input.root = root.get();
    }
    void TearDown() override {
        root.reset();
        gAppTime.store(0.0);
    }

    // Adopts the widget at the rectangle and runs its whole device cycle.
    template <class T>
    T* place(std::unique_ptr<T> widget, UIRect r) {
        widget->applyRect(r);
        T* raw = static_cast<T*>(root->addChild(std::move(widget)));
        raw->oneTimeSceneInitAll();
        raw->initDeviceObjectsAll();
        raw->restoreDeviceObjectsAll();
        return raw;
    }

    std::vector<gfx::RecordingDevice::Draw> drawsOf(OVWidget* widget) {
        scope.recording().forgetCalls();
        widget->renderAll();
        return scope.recording().draws();
    }

    static const ShapeVertex& shapeAt(const gfx::RecordingDevice::Draw& draw, size_t i) {
        return reinterpret_cast<const ShapeVertex*>(draw.vertices.data())[i];
    }

    ResourceScope scope;
    DesktopDouble app;
    FixedWidthMetrics metrics;
    std::unique_ptr<CD3DFont> fonts[4] = {std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 9, 0u),
                                          std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)};
    std::unique_ptr<OVWidget> root;
};
