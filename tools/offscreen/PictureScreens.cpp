/*
 * Builds the screen manager for whole-screen pictures and drives it on the offscreen device. The
 * constructor readies four fonts and wires the manager to the device, camera, input root and
 * screen application; start() adopts the screens and initialises them; run() advances the shared
 * application clock alongside the manager; draw() renders one frame and saves it. Device objects
 * are torn down in the destructor before the manager and fonts go.
 */
#include "tools/offscreen/PictureScreens.h"

#include "core/AppClock.h"

PictureScreenTree::PictureScreenTree(gfx::RenderDevice& d, ScreenApplication& screenApp)
    : device(d),
      fonts{std::make_unique<CD3DFont>(u"Arial", 9, kFontBold),
            std::make_unique<CD3DFont>(u"Arial", 9, 0u),
            std::make_unique<CD3DFont>(u"Arial", 10, kFontBold),
            std::make_unique<CD3DFont>(u"Arial", 48, kFontBold)} {
    // Each font needs its device objects before the manager is given raw pointers to it.
    for (auto& f : fonts) {
        f->initDeviceObjects(&device);
        f->restoreDeviceObjects();
    }
    camera.device = &device;
    manager->setRect(0, 0, kPictureHeight - 1, kPictureWidth - 1);
    manager->setApp(&input);
    manager->setDevice(&device);
    manager->setCamera(&camera);
    manager->setSmallBoldFont(fonts[0].get());
    manager->setSmallFont(fonts[1].get());
    manager->setMediumFont(fonts[2].get());
    manager->setLargeFont(fonts[3].get());
    manager->screenApp = &screenApp;
    // Makes the manager the root that input is routed to.
    input.input.root = manager.get();
}

PictureScreenTree::~PictureScreenTree() {
    // The screens' device objects go first, then the manager, and the fonts last, because the
    // manager holds raw pointers to the fonts.
    manager->deleteDeviceObjectsAll();
    manager.reset();
    for (auto& f : fonts) {
        f->deleteDeviceObjects();
    }
}

void PictureScreenTree::start(std::unique_ptr<OVScreen> mainMenu,
                              std::unique_ptr<OVScreen> internetMenu) {
    // The first slot gets a plain empty screen and the fourth is left null; either menu may itself
    // be null, as the header's example passes nullptr for the internet menu.
    manager->setScreens(std::make_unique<OVScreen>(), std::move(mainMenu), std::move(internetMenu),
                        nullptr);
    // One-time scene setup runs on every child before any device objects are created.
    for (const auto& screen : manager->getChildren()) {
        screen->oneTimeSceneInitAll();
    }
    manager->initDeviceObjectsAll();
    manager->restoreDeviceObjectsAll();
    manager->switchToMainMenu(true);
    // One second at 0.05 s per frame is about twenty frames, enough for the switch to the main
    // menu and its fade.
    run(1.0);
}

void PictureScreenTree::run(double seconds) {
    // The loop count comes from summing 0.05 in floating point, so it is approximate; for example
    // run(0.1) gives two frames.
    for (double t = 0; t < seconds; t += 0.05) {
        if (beforeFrame) {
            beforeFrame();
        }
        // The clock moves before the frame so screens that read gAppTime during frameMoveAll see
        // the new time.
        gAppTime.store(gAppTime.load() + 0.05);
        manager->frameMoveAll(0.05f);
    }
}

bool PictureScreenTree::draw(const char* program, const std::string& path) {
    // Colour 0xFFFFFFFF is opaque white, depth clears to the far value 1.0 and stencil to 0.
    device.clear(gfx::clear::kTarget | gfx::clear::kDepth | gfx::clear::kStencil, 0xFFFFFFFFu, 1.0f,
                 0);
    device.beginScene();
    manager->renderAll();
    device.endScene();
    return saveFrame(program, device, path);
}
