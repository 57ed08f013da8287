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

#include <memory>
#include <string>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "screens/OVScreenMainMenu.h"
#include "tools/offscreen/PictureScreens.h"
#include "ui/OVMenu.h"

namespace {

constexpr const char* kProgram = "menu_pictures";

// The screen manager at the root with the main menu current, over the device.
struct MenuTree {
    explicit MenuTree(gfx::RenderDevice& device) : tree(device, screenApp) {
        auto owned = std::make_unique<OVScreenMainMenu>();
        menu = owned.get();
        tree.start(std::move(owned), nullptr);
    }

    void run(double seconds) { tree.run(seconds); }
    bool draw(const std::string& path) { return tree.draw(kProgram, path); }

    PictureScreenApplication screenApp;
    PictureScreenTree tree;
    OVScreenMainMenu* menu = nullptr;  // owned by the manager
};

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    if (!parsePictureOptions(kProgram, argc, argv, outDir)) {
        return 2;
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    gAppTime.store(10.0);
    loadTableResources(*device);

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
