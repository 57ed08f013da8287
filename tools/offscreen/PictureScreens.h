#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/CD3DFont.h"
#include "engine/scene/GameCamera.h"
#include "screens/OVScreen.h"
#include "screens/OVScreenManager.h"
#include "screens/ScreenApplication.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "tools/offscreen/OffscreenTable.h"
#include "ui/UIApplication.h"

/*
================================================================================
Picture screens

What the picture tools that draw whole screens share, over the offscreen
device of OffscreenPictures.h and the resources of loadTableResources: an
application that starts and connects nothing, and the screen manager at the
root with its four fonts, stepped in frames of 0.05 seconds of the
application clock.

  std::string outDir;
  if (!parsePictureOptions("menu_pictures", argc, argv, outDir)) return 2;
  auto device = openOffscreenDevice("menu_pictures", outDir);
  if (!device) return 1;
  loadTableResources(*device);
  PictureScreenApplication screenApp;
  PictureScreenTree tree(*device, screenApp);
  tree.start(std::make_unique<OVScreenMainMenu>(), nullptr);
  ok = tree.draw("menu_pictures", outDir + "/menu-main.png") && ok;
  gResourceManager.reset();
================================================================================
*/

// The application as the screens see it for a picture: nothing starts,
// nothing connects, there is no lobby list and chat is never sent. A tool
// overrides what its picture needs.
class PictureScreenApplication : public ScreenApplication {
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

// The screen manager at the root over the picture device, with the four
// fonts the screens draw in and `screenApp` (which must outlive it) as their
// application. Between construction and start() a tool gives the manager
// what else its screens use (session, client game).
class PictureScreenTree {
public:
    PictureScreenTree(gfx::RenderDevice& device, ScreenApplication& screenApp);
    ~PictureScreenTree();
    PictureScreenTree(const PictureScreenTree&) = delete;
    PictureScreenTree& operator=(const PictureScreenTree&) = delete;

    // Adopts the screens, readies them and the device objects, switches to
    // the main menu and runs one second for the switch and its fade.
    void start(std::unique_ptr<OVScreen> mainMenu, std::unique_ptr<OVScreen> internetMenu);

    // Frames of 0.05 s until `seconds` have passed, each after `beforeFrame`
    // when one is set.
    void run(double seconds);

    // Clears to white, draws the screens and writes the frame to `path`.
    bool draw(const char* program, const std::string& path);

    gfx::RenderDevice& device;
    UIApplication input;
    GameCamera camera;
    std::unique_ptr<CD3DFont> fonts[4];
    std::unique_ptr<OVScreenManager> manager = std::make_unique<OVScreenManager>();
    std::function<void()> beforeFrame;
};
