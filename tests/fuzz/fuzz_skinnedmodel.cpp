/*
 * Fuzz target for the skinned model loader, which reads from a file: the bytes go to a temporary
 * file, then load, animate and draw.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/AppClock.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/PlatformLog.h"
#include "platform/gfx/RecordingDevice.h"

// Loads the bytes as a character model the way the pool does, then plays
// every animation for a few frames and draws each pose.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::setLogSink([](const char*) {});
    // Static, so one device outlives every run; forgetCalls after each draw keeps its record from
    // growing.
    static gfx::RecordingDevice device(64, 64);
    // Computed once per process; hashing the working directory gives processes started from
    // different directories different files.
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("tt_fuzz_skinnedmodel_" +
          std::to_string(std::hash<std::string>{}(std::filesystem::current_path().string())) +
          ".x"))
            .string();
    {
        // trunc drops any longer earlier input, and the scope closes the stream so the bytes are
        // on disk before load.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SkinnedMeshModel model;
    model.setDevice(&device, &device.caps());
    model.setFileName(u"lizard.x");
    if (model.load(TString::fromUtf8(path))) {
        for (int animation = -1; animation < 8; ++animation) {
            model.setAnimation(animation);
            for (double delta : {0.0, 0.3, 7.0, 1e14}) {
                gFrameDelta = delta;
                model.animate();
            }
            model.render(gfx::rotationY(0.5f), gfx::translation(1, 2, 3));
            device.forgetCalls();
        }
    }
    return 0;
}
