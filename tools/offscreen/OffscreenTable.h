#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/CLIGameInstance.h"
#include "engine/CD3DFont.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "net/CLIServerSession.h"
#include "tools/offscreen/PictureClientApplication.h"

/*
================================================================================
OffscreenTable

A local client game on the offscreen device, set up as the game screen sets
one up (the application stand-in, an idle session, the camera, particles
and the two system fonts), for the picture tools that draw the table.
loadTableResources fills gResourceManager from the data directory beside
the program first; draw renders one frame with the game screen's states
around the table and writes it as a PNG file.

  auto device = openOffscreenDevice("my_pictures", outDir);
  loadTableResources(*device);
  OffscreenTable table(*device);
  if (!table.build(3, GameType::Klondike)) return 1;
  table.step(1.0 / 60.0);
  ok = table.draw("my_pictures", outDir + "/mine.png");
================================================================================
*/
class OffscreenTable {
public:
    explicit OffscreenTable(gfx::RenderDevice& device);
    ~OffscreenTable();
    OffscreenTable(const OffscreenTable&) = delete;
    OffscreenTable& operator=(const OffscreenTable&) = delete;

    // A new game of this many players at the normal level, built by the
    // loader and finished here; false (with a message naming `program`)
    // when the loader does not finish.
    bool build(const char* program, int32_t numPlayers, GameType type);
    // Moves the application clock on and updates the game by that much.
    void step(double seconds);
    // One frame of the table with everything over it, written to `path`.
    bool draw(const char* program, const std::string& path);

    gfx::RenderDevice& device;
    CD3DFont largeFont{u"Arial", 48, kFontBold};
    CD3DFont smallBoldFont{u"Arial", 9, kFontBold};
    PictureClientApplication app{u"cardBack01.png"};
    CLIServerSession session;
    GameCamera camera;
    ParticleManager particles;
    CLIGameInstance game;
};

// The resource manager the client game draws with: the data directory and
// English texts beside the program, on this device.
void loadTableResources(gfx::RenderDevice& device);
