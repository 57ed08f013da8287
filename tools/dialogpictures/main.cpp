// dialog_pictures: draws a message box and the main menu's options panel
// offscreen through the GL render device, with the generated data and the
// English texts, and writes them as PNG files:
//
//   dialog_pictures [--out DIR]
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/OVConfig.h"
#include "dialogs/DialogText.h"
#include "dialogs/MessageBoxDlg.h"
#include "dialogs/OptionsDlg.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "platform/Places.h"
#include "platform/gfx/GlRenderDevice.h"
#include "ui/UIApplication.h"

namespace {

using namespace gfx;

constexpr uint32_t kWidth = 1024, kHeight = 768;

bool writePng(const std::string& path, const Image& frame) {
    std::vector<uint8_t> rgba(frame.pixels.size() * 4);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const uint32_t p = frame.pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = 0xFF;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = frame.width;
    image.height = frame.height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The application's widget root with its four fonts, over the device.
struct Tree {
    explicit Tree(RenderDevice& d) : device(d) {
        for (auto& f : fonts) {
            f->initDeviceObjects(&device);
            f->restoreDeviceObjects();
        }
        root->setRect(0, 0, kHeight - 1, kWidth - 1);
        root->setApp(&app);
        root->setDevice(&device);
        root->setSmallBoldFont(fonts[0].get());
        root->setSmallFont(fonts[1].get());
        root->setMediumFont(fonts[2].get());
        root->setLargeFont(fonts[3].get());
        app.input.root = root.get();
    }
    ~Tree() {
        root.reset();
        for (auto& f : fonts) {
            f->deleteDeviceObjects();
        }
    }

    bool draw(const std::string& path) {
        device.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF2E5F78u, 1.0f, 0);
        device.beginScene();
        root->renderAll();
        device.endScene();
        Image frame;
        if (!device.readBackBuffer(frame) || !writePng(path, frame)) {
            std::fprintf(stderr, "dialog_pictures: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
        return true;
    }

    RenderDevice& device;
    UIApplication app;
    std::unique_ptr<CD3DFont> fonts[4] = {std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 9, 0u),
                                          std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)};
    std::unique_ptr<OVWidget> root = std::make_unique<OVWidget>();
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path exeDir = plat::executableDirectory();
    std::string outDir = (exeDir / ".." / "pictures").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: dialog_pictures [--out DIR]\n");
            return 2;
        }
    }
    std::filesystem::create_directories(outDir);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Logs and settings stay beside the pictures, away from the user's own.
    setenv("XDG_STATE_HOME", (outDir + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (outDir + "/config").c_str(), 1);

    GlDeviceSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    auto device = GlRenderDevice::create(settings);
    if (!device) {
        std::fprintf(stderr, "dialog_pictures: no GL device\n");
        return 1;
    }
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(exeDir.string(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = device.get();
    gResourceManager->deviceCaps = &device->caps();

    bool ok = true;
    {
        Tree tree(*device);
        showMessageBox(u"Connection lost",
                       u"The connection to the game server was lost. Your game has been saved "
                       u"and you can continue it later from the main menu.",
                       tree.root.get(), nullptr, MessageBoxDlg::eIconExclamation, nullptr);
        ok = tree.draw(outDir + "/dialog-message-box.png") && ok;
    }
    {
        Tree tree(*device);
        auto owned = std::make_unique<OptionsDlg>(dialogText(u"mainMenu.options"));
        OptionsDlg* panel = owned.get();
        tree.root->addChild(std::move(owned));
        panel->oneTimeSceneInitAll();
        panel->initDeviceObjectsAll();
        panel->restoreDeviceObjectsAll();
        panel->show();
        ok = tree.draw(outDir + "/dialog-options.png") && ok;
    }
    gResourceManager.reset();
    return ok ? 0 : 1;
}
