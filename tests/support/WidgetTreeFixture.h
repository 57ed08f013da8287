#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/ResourceScope.h"
#include "ui/OVWidget.h"
#include "ui/ShapeVertex.h"
#include "ui/UIApplication.h"

// A 1024 x 768 root widget on the recording device, with the application's
// four fonts made and restored, the clock at 100 s, and an application of type
// App whose input state targets the root. Widget tests derive from it and add
// the way they place their controls.
template <class App = UIApplication>
class WidgetTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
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
    void TearDown() override { root.reset(); }

    // The draws the widget and its children make in one frame.
    std::vector<gfx::RecordingDevice::Draw> drawsOf(OVWidget* widget) {
        scope.recording().forgetCalls();
        widget->renderAll();
        return scope.recording().draws();
    }

    static const ShapeVertex& shapeAt(const gfx::RecordingDevice::Draw& draw, size_t i) {
        return reinterpret_cast<const ShapeVertex*>(draw.vertices.data())[i];
    }

    ResourceScope scope;
    App app;
    std::unique_ptr<CD3DFont> fonts[4] = {std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 9, 0u),
                                          std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)};
    std::unique_ptr<OVWidget> root;
    AppClockScope clock{100.0};
};
