// menu_pictures: draws the main menu offscreen through the GL render device,
// with the generated data and the English texts, and writes PNG files:
//
//   menu_pictures [--out DIR]
//
//   menu-main.png         the menu as it first shows, clouds and version label
//   menu-play-now.png     with the Play Trellane panel slid in
//   menu-choose-game.png  the five games revealed and the Golf panel open
//   menu-busy.png         the busy box of a login, connecting
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "engine/scene/GameCamera.h"
#include "net/CMNLobbyMessages.h"
#include "platform/Places.h"
#include "platform/gfx/GlRenderDevice.h"
#include "screens/OVScreenMainMenu.h"
#include "screens/OVScreenManager.h"
#include "screens/ScreenApplication.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "ui/OVMenu.h"
#include "ui/UIApplication.h"

namespace {

using namespace gfx;

constexpr uint32_t kWidth = kPictureWidth, kHeight = kPictureHeight;

// The application as far as the main menu needs one for a picture: nothing
// connects, nothing starts.
class PictureApp : public ScreenApplication {
public:
    void setInterfaceStarted() override {}
    bool isStatisticsShown() const override { return false; }
    TString getStatisticsLine() const override { return TString(); }
    void getPickRay(gfx::Vec3& origin, gfx::Vec3& direction, gfx::Vec3& cursor) override {
        origin = direction = cursor = gfx::Vec3{};
    }
    void exitGameEntirely() override {}
    DialogHost* getDialogHost() override { return nullptr; }
    void requestLogin(const TString&, const TString&) override {}
    void requestPasswordReminder(const TString&) override {}
    void requestCreateAccount(const TString&, const TString&, const TString&) override {}
    bool connectToLobby(const TString&, int32_t) override { return false; }
    const CMNLobbyListMessage* getLobbyList() const override { return nullptr; }
    bool isRegisteredUser() const override { return false; }
    bool allowChatSend() override { return false; }
    void filterChatText(TString&) override {}
};

// The screen manager at the root with the main menu current, over the device.
struct MenuTree {
    explicit MenuTree(RenderDevice& d) : device(d) {
        for (auto& f : fonts) {
            f->initDeviceObjects(&device);
            f->restoreDeviceObjects();
        }
        camera.device = &device;
        manager->setRect(0, 0, kHeight - 1, kWidth - 1);
        manager->setApp(&input);
        manager->setDevice(&device);
        manager->setCamera(&camera);
        manager->setSmallBoldFont(fonts[0].get());
        manager->setSmallFont(fonts[1].get());
        manager->setMediumFont(fonts[2].get());
        manager->setLargeFont(fonts[3].get());
        manager->screenApp = &screenApp;
        input.input.root = manager.get();
        auto owned = std::make_unique<OVScreenMainMenu>();
        menu = owned.get();
        manager->setScreens(std::make_unique<OVScreen>(), std::move(owned), nullptr, nullptr);
        for (const auto& screen : manager->getChildren()) {
            screen->oneTimeSceneInitAll();
        }
        manager->initDeviceObjectsAll();
        manager->restoreDeviceObjectsAll();
        manager->switchToMainMenu(true);
        run(1.0);  // the switch and its fade from white
    }
    ~MenuTree() {
        manager->deleteDeviceObjectsAll();
        manager.reset();
        for (auto& f : fonts) {
            f->deleteDeviceObjects();
        }
    }

    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            gAppTime.store(gAppTime.load() + 0.05);
            manager->frameMoveAll(0.05f);
        }
    }

    bool draw(const std::string& path) {
        device.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFFFFFFFFu, 1.0f, 0);
        device.beginScene();
        manager->renderAll();
        device.endScene();
        return saveFrame("menu_pictures", device, path);
    }

    RenderDevice& device;
    UIApplication input;
    PictureApp screenApp;
    GameCamera camera;
    std::unique_ptr<CD3DFont> fonts[4] = {std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 9, 0u),
                                          std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
                                          std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)};
    std::unique_ptr<OVScreenManager> manager = std::make_unique<OVScreenManager>();
    OVScreenMainMenu* menu = nullptr;  // owned by the manager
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
            std::fprintf(stderr, "usage: menu_pictures [--out DIR]\n");
            return 2;
        }
    }
    auto device = openOffscreenDevice("menu_pictures", outDir);
    if (!device) {
        return 1;
    }
    gAppTime.store(10.0);
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(exeDir.string(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = device.get();
    gResourceManager->deviceCaps = &device->caps();

    bool ok = true;
    {
        MenuTree tree(*device);
        ok = tree.draw(outDir + "/menu-main.png") && ok;
    }
    {
        MenuTree tree(*device);
        tree.menu->getMenu()->item(0)->fireOnClick();
        tree.run(1.0);
        ok = tree.draw(outDir + "/menu-play-now.png") && ok;
    }
    {
        MenuTree tree(*device);
        tree.menu->getMenu()->item(2)->fireOnClick();
        tree.run(1.0);
        tree.menu->getMenu()->item(4)->fireOnClick();
        tree.run(1.0);
        ok = tree.draw(outDir + "/menu-choose-game.png") && ok;
    }
    {
        MenuTree tree(*device);
        tree.menu->login(u"ann", u"secret");
        tree.menu->onConnecting(u"192.0.2.10");
        tree.run(0.2);
        ok = tree.draw(outDir + "/menu-busy.png") && ok;
    }
    gResourceManager.reset();
    return ok ? 0 : 1;
}
