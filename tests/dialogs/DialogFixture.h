#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/TString.h"
#include "engine/SoundManager.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WidgetTreeFixture.h"

// A widget tree on the recording device with a sound manager that records
// what it plays.
class DialogFixture : public WidgetTreeFixture<> {
protected:
    static std::string soundFile(int id) {
        return TString(SoundManager::getSoundFileName(id)).toUtf8();
    }
    int countPlayed(int id) const {
        int n = 0;
        for (const std::string& s : sounds.played()) {
            n += s == soundFile(id) ? 1 : 0;
        }
        return n;
    }
    // A dialog added to the tree and made ready, as its creators do after
    // start-up.
    template <class D>
    D* add(std::unique_ptr<D> owned) {
        D* raw = owned.get();
        root->addChild(std::move(owned));
        raw->oneTimeSceneInitAll();
        raw->initDeviceObjectsAll();
        raw->restoreDeviceObjectsAll();
        return raw;
    }
    // A press and release at the middle of a widget.
    void click(const OVWidget* w) {
        const UIPoint at{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
        app.input.onMouseMove(at);
        app.input.onLeftMouseDown(at, ++nowMs);
        app.input.onLeftMouseUp(at);
        nowMs += 1000;
    }

    SoundRecorder sounds;
    uint32_t nowMs = 1;
};
