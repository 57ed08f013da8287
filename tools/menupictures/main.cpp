// menu_pictures: draws the main menu offscreen through the GL render device,
// with the generated data and the English texts, and writes PNG files:
//
//   menu_pictures [--out DIR]
//
//   menu-main.png           the menu as it first shows, clouds and version label
//   menu-play-now.png       with the Play Trellane panel slid in
//   menu-play-solitaire.png with the Play Solitaire panel slid in
//   menu-choose-game.png    the five games revealed and the Klondike panel open,
//                           with its three choices
//   menu-choose-golf.png    the same with the Golf panel, which has no choices
//   menu-options.png        the Options panel as the menu opens it, with the
//                           chosen character in its box
//   menu-busy.png           the busy box of a login, connecting
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <initializer_list>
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
    // A menu entry pressed, and time for its panel to slide in.
    auto open = [&](std::initializer_list<int> items, const std::string& name) {
        MenuTree tree(*device);
        for (int item : items) {
            tree.menu->getMenu()->item(item)->fireOnClick();
            tree.run(1.0);
        }
        ok = tree.draw(outDir + "/" + name) && ok;
    };
    open({0}, "menu-play-now.png");
    open({1}, "menu-play-solitaire.png");
    open({2, 3}, "menu-choose-game.png");
    open({2, 4}, "menu-choose-golf.png");
    open({9}, "menu-options.png");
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
