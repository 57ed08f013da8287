#pragma once

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/AppClock.h"
#include "engine/CD3DApplication.h"

// Everything the application frame calls of its application and of the
// framework's device objects, in order, from whichever thread called it.
class CallLog {
public:
    void add(std::string entry) {
        std::lock_guard hold(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> take() {
        std::lock_guard hold(mutex);
        return std::exchange(entries, {});
    }
    int count(const std::string& entry) {
        std::lock_guard hold(mutex);
        int n = 0;
        for (const auto& e : entries) {
            n += e == entry;
        }
        return n;
    }

private:
    std::mutex mutex;
    std::vector<std::string> entries;
};

class RecordingFrameObjects : public FrameDeviceObjects {
public:
    explicit RecordingFrameObjects(CallLog& calls) : log(calls) {}
    void createDeviceObjects(gfx::RenderDevice&, const LoadingLayout& l, int, int) override {
        layout = l;
        log.add("frame.create");
    }
    void resetDeviceObjects(gfx::RenderDevice&) override { log.add("frame.reset"); }
    void releaseDeviceObjects() override { log.add("frame.release"); }
    LoadingLayout layout;

private:
    CallLog& log;
};

// A small game: its init build waits for the test to open the gate (or for
// the window to close); every frame advances the clock a quarter second and
// clears the back buffer to a colour of its own.
class FrameTestApp : public CD3DApplication {
public:
    FrameTestApp() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto objects = std::make_unique<RecordingFrameObjects>(log);
        recordingObjects = objects.get();
        setFrameObjects(std::move(objects));
        config.windowTitle = u"Frame test";
        config.creationWidth = 1024;
        config.creationHeight = 768;
    }
    ~FrameTestApp() override {
        // The build must not outlive this object's overrides.
        gate.set();
        waitForInitDone(plat::kWaitForever);
    }

    int32_t initDeviceObjects() override {
        buildStarted.set();
        if (plat::waitAny({&gate, &quitSignal()}, plat::kWaitForever) != 0) {
            log.add("init.stopped");
            return kResultFail;
        }
        log.add("init");
        return 0;
    }
    int32_t restoreDeviceObjects() override {
        log.add("restore");
        return 0;
    }
    int32_t invalidateDeviceObjects() override {
        log.add("invalidate");
        return 0;
    }
    int32_t deleteDeviceObjects() override {
        log.add("delete");
        return 0;
    }
    int32_t finalCleanup() override {
        log.add("finalCleanup");
        return 0;
    }
    int32_t frameMove() override {
        ++frames;
        gAppTime = frames * 0.25;
        log.add("frameMove");
        return 0;
    }
    int32_t render() override {
        log.add(isLoading() ? "render.loading" : "render");
        getDevice()->clear(gfx::clear::kTarget, clearColor, 1.0f, 0);
        return 0;
    }
    void onKey(uint32_t code, bool isCharacter) override {
        log.add((isCharacter ? "char " : "key ") + std::to_string(code));
    }
    void onLeftMouseDown() override { log.add("leftDown"); }
    void onMouseWheel(uint64_t wParam) override {
        log.add("wheel " + std::to_string(plat::wheelDelta(wParam)));
    }
    void onPause() override { log.add("pause"); }
    void onResume() override { log.add("resume"); }
    void loadSounds() override { log.add("sounds"); }
    void openHighScores() override { log.add("highScores"); }
    TString getText(const TString& key) override {
        TString text(u"[");
        text += key;
        text += TString(u"]");
        return text;
    }
    void showMessageBox(const TString& caption, const TString& text) override {
        boxes.push_back(caption.toUtf8() + " | " + text.toUtf8());
    }

    // One pass per message or frame until `n` frames were drawn or the loop
    // has nothing left to do.
    void runFrames(int n) {
        const int target = frames + n;
        for (int guard = 0; frames < target && guard < 10000; ++guard) {
            if (!runOnce()) {
                return;
            }
        }
    }
    // Every message waiting is handled; no frame is drawn.
    void drainMessages() {
        plat::WindowMessage m;
        while (window() && window()->peekMessage(m, false)) {
            runOnce();
        }
    }
    using CD3DApplication::clearResizeAfterLoad;
    void send(plat::Msg message, uint64_t wParam = 0, int64_t lParam = 0) {
        MsgProc(*window(), message, wParam, lParam);
    }

    plat::Event gate{plat::Event::Reset::Manual};
    plat::Event buildStarted{plat::Event::Reset::Manual};
    CallLog log;
    RecordingFrameObjects* recordingObjects = nullptr;
    std::vector<std::string> boxes;
    uint32_t clearColor = 0xFF336699;
    int frames = 0;
};
