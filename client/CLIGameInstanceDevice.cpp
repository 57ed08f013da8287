/*
 * Runs the scene's graphics-device lifecycle: one-time setup of the card plane, terrain, one
 * light, the HUD alpha and the skybox, then the init, restore, invalidate and delete passes over
 * the fonts, skybox, HUD quads, terrain, card plane, lights and scene list. The
 * deviceObjectsRestored flag pairs the passes: restore first invalidates if an earlier restore is
 * still in effect, and invalidate does nothing unless a restore came before it. Each restore lays
 * out the HUD again from a fixed start table, then reapplies the player-list and result-panel
 * layouts the current game needs. Scene-list objects are only touched once the game is loaded.
 */
#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneLight.h"

namespace {

// Where the head-up display quads start after every restore (later layouts
// move some of them).
struct HudQuadStart {
    // Texture the quad is drawn from; setQuad receives it unchanged on every layout.
    const char16_t* texture;
    // When true the table's left and right are added to the back-buffer width, so negative values
    // count back from the right edge.
    bool fromRight;  // left and right are offsets from the back buffer's width
    float left, right, top, bottom;
    // The vertical texture range; the horizontal range is always 0 to 1.
    float vFrom, vTo;
    // Passed to setQuad; a quad laid out below this one starts after its height times extraRows +
    // 1.
    int extraRows;
};

// Applies action to each font that exists, with the game's device. Null fonts are skipped. The
// action is a plain function pointer, so only capture-free lambdas can be passed.
void forEachFont(CLIGameInstance& game, void (*action)(CD3DFont&, gfx::RenderDevice*)) {
    for (CD3DFont* font :
         {game.fontF2F.get(), game.fontArial.get(), game.fontArialWhite.get(),
          game.fontMetroblackWhite.get(), game.fontMetroblack.get(), game.fontBauhaus.get()}) {
        if (font != nullptr) {
            action(*font, game.device);
        }
    }
}

}  // namespace

void CLIGameInstance::oneTimeSceneInit() {
    if (cardPlane) {
        cardPlane->game = this;
        cardPlane->camera = camera;
        cardPlane->setPosition(0.0f, -1.0f, 0.0f);
        cardPlane->velocity = {0, 0, 0};
        cardPlane->acceleration = {0, 0, 0};
        cardPlane->particles = particleManager;
    }

    terrain.device = device;
    terrain.camera = camera;
    terrain.setPosition(0.0f, -1.0f, 0.0f);
    terrain.velocity = {0, 0, 0};
    terrain.acceleration = {0, 0, 0};
    terrain.particles = particleManager;
    // Terrain is built here once; later passes only create and restore its device resources.
    terrain.initTerrain();

    auto light = std::make_unique<SceneLight>();
    // The index is the light count before the add, so the first light on an empty list gets index
    // 0.
    light->lightIndex = static_cast<int32_t>(lights.size());
    light->game = this;
    light->camera = camera;
    light->particles = particleManager;
    light->setPosition(0.0f, 250.0f, 0.0f);
    light->facing = {0.0f, 10.0f, 1.0f};
    light->lightColour[0] = light->lightColour[1] = light->lightColour[2] = 1.0f;
    light->buildLight();
    addLight(std::move(light));

    heldHand = nullptr;
    // Covers every quad index from kHudHighScoreTitle through kHudSeriesRows inclusive, so those
    // constants must sit together in that order.
    for (int32_t quad = kHudHighScoreTitle; quad <= kHudSeriesRows; ++quad) {
        hudQuads[static_cast<size_t>(quad)].alpha = 240;
    }

    skybox.camera = camera;
    skybox.game = this;
    skybox.setUp();
}

void CLIGameInstance::initDeviceObjects() {
    forEachFont(*this, [](CD3DFont& font, gfx::RenderDevice* d) { font.initDeviceObjects(d); });
    skybox.device = device;
    skybox.initDeviceObjects();
    for (int32_t quad : {kHudHighScoreFooter, kHudHighScoreRows, kHudHighScoreTitle, kHudPlayerList,
                         kHudStrip, kHudSeriesTitle, kHudSeriesRows}) {
        UIQuadManager& hud = hudQuads[static_cast<size_t>(quad)];
        hud.device = device;
        hud.initDeviceObjects();
    }
    terrain.device = device;
    terrain.initDeviceObjects();
    if (cardPlane) {
        cardPlane->device = device;
        cardPlane->initDeviceObjects();
    }
    for (const std::unique_ptr<SceneLight>& light : lights) {
        light->device = device;
        light->initDeviceObjects();
        // Lights are switched on here and not when restored.
        light->setEnabled(true);
    }
}

void CLIGameInstance::restoreDeviceObjects() {
    // A second restore with no invalidate between them would otherwise restore over live
    // resources; invalidating first keeps each restore paired with one invalidate.
    if (deviceObjectsRestored) {
        invalidateDeviceObjects();
    }
    preloadTableResources();
    restoreSceneObjects();
    forEachFont(*this, [](CD3DFont& font, gfx::RenderDevice*) { font.restoreDeviceObjects(); });
    if (cardPlane) {
        cardPlane->device = device;
        cardPlane->restoreDeviceObjects();
    }
    terrain.device = device;
    // The table mode must be set before the restore below builds the terrain for it: SpeedFrog
    // games get eTableSpeedFrog, all others eTableNormal.
    terrain.setMode(settings.gameType == GameType::SpeedFrog ? eTableSpeedFrog : eTableNormal);
    terrain.restoreDeviceObjects();
    for (const std::unique_ptr<SceneLight>& light : lights) {
        light->device = device;
        light->restoreDeviceObjects();
    }
    // The HUD is set back to its start layout before the game-dependent layouts below move quads,
    // and before the quads restore, so they restore with the final geometry.
    layoutHudQuads();
    // A reset during a game keeps what the game has laid out since: the
    // player list's row per player once the table is built, the result
    // panels once the results are out.
    if (isLoaded() && getNumPlayers() > 0) {
        layoutPlayerList();
    }
    if (getState() == GameState::Over) {
        layoutResultPanels();
    }
    for (UIQuadManager& hud : hudQuads) {
        hud.device = device;
        hud.restoreDeviceObjects();
    }
    skybox.device = device;
    skybox.restoreDeviceObjects();
    deviceObjectsRestored = true;
}

void CLIGameInstance::layoutHudQuads() {
    // With no application the layout assumes a 1024-pixel back buffer.
    const float width = app ? static_cast<float>(app->getBackBufferWidth()) : 1024.0f;
    static constexpr HudQuadStart kStarts[kHudQuadCount] = {
        {u"ingamehud.png", true, -128, 0, 0, 18, 0.0f, 0.14f, 0},
        {u"ingamehud.png", true, -128, 0, 0, 18, 0.484375f, 0.624375f, 5},
        {u"highscore.png", false, 20, 276, 100, 140, 0.0f, 0.272f, 0},
        {u"highscore.png", false, 20, 276, 140, 170, 0.28f, 0.37f, 0},
        {u"highscore.png", false, 20, 276, 0, 40, 0.0f, 0.272f, 0},
        {u"highscore.png", false, 720, 976, 239, 280, 0.0f, 0.272f, 0},
        {u"highscore.png", false, 400, 656, 500, 530, 0.28f, 0.37f, 0},
    };
    // Worked example: a right-anchored entry with left -128 and right 0 on a 1024-wide buffer
    // spans 896 to 1024.
    for (int32_t index = 0; index < kHudQuadCount; ++index) {
        const HudQuadStart& start = kStarts[index];
        float top = start.top;
        float bottom = start.bottom;
        // The player list hangs below the strip, the footer below the rows
        // panel and all of its extra rows.
        const int32_t above = index == kHudPlayerList        ? kHudStrip
                              : index == kHudHighScoreFooter ? kHudHighScoreRows
                                                             : -1;
        if (above >= 0) {
            const UIQuadManager& upper = hudQuads[static_cast<size_t>(above)];
            const float height = bottom - top;
            // The upper quad's geometry is whatever setQuad last gave it. Example: upper top 140,
            // bottom 170 with 5 extra rows gives top = 140 + 30 × 6 = 320, and this quad keeps its
            // own table height below that.
            top = upper.getTop() + (upper.getBottom() - upper.getTop()) *
                                       static_cast<float>(upper.getExtraRows() + 1);
            bottom = top + height;
        }
        const float shift = start.fromRight ? width : 0.0f;
        UIQuadManager& hud = hudQuads[static_cast<size_t>(index)];
        hud.device = device;
        hud.setQuad(start.texture, shift + start.left, shift + start.right, top, bottom, 0.0f, 1.0f,
                    start.vFrom, start.vTo, start.extraRows);
    }
}

int CLIGameInstance::invalidateDeviceObjects() {
    // Without a prior restore there is nothing to release, so a repeated call does nothing. The
    // result is 0 on every path.
    if (!deviceObjectsRestored) {
        return 0;
    }
    invalidateSceneObjects();
    forEachFont(*this, [](CD3DFont& font, gfx::RenderDevice*) { font.invalidateDeviceObjects(); });
    terrain.invalidateDeviceObjects();
    if (cardPlane) {
        cardPlane->invalidateDeviceObjects();
    }
    for (const std::unique_ptr<SceneLight>& light : lights) {
        light->invalidateDeviceObjects();
    }
    for (int32_t quad :
         {kHudStrip, kHudHighScoreTitle, kHudHighScoreFooter, kHudHighScoreRows, kHudPlayerList}) {
        hudQuads[static_cast<size_t>(quad)].invalidateDeviceObjects();
    }
    skybox.invalidateDeviceObjects();
    hudQuads[kHudSeriesRows].invalidateDeviceObjects();
    hudQuads[kHudSeriesTitle].invalidateDeviceObjects();
    deviceObjectsRestored = false;
    return 0;
}

// Not guarded by deviceObjectsRestored, unlike invalidate. Scene-list objects are deleted only
// when the game is loaded, and the result is always 0.
int CLIGameInstance::deleteDeviceObjects() {
    if (isLoaded()) {
        for (SceneEntry& entry : sceneObjects) {
            entry.object->deleteDeviceObjects();
        }
    }
    forEachFont(*this, [](CD3DFont& font, gfx::RenderDevice*) { font.deleteDeviceObjects(); });
    if (cardPlane) {
        cardPlane->deleteDeviceObjects();
    }
    terrain.deleteDeviceObjects();
    skybox.deleteDeviceObjects();
    for (const std::unique_ptr<SceneLight>& light : lights) {
        light->deleteDeviceObjects();
    }
    for (int32_t quad : {kHudStrip, kHudHighScoreTitle, kHudHighScoreFooter, kHudHighScoreRows,
                         kHudPlayerList, kHudSeriesRows, kHudSeriesTitle}) {
        hudQuads[static_cast<size_t>(quad)].deleteDeviceObjects();
    }
    return 0;
}

void CLIGameInstance::restoreSceneObjects() {
    // While a build runs the scene list is the loader's; the build restores
    // what it made when it ends.
    if (isLoaded()) {
        restoreSceneList();
    }
}

// Unlike restoreSceneObjects, this makes no load check, so callers must know the list is ready.
// Each object is also re-enabled.
void CLIGameInstance::restoreSceneList() {
    for (SceneEntry& entry : sceneObjects) {
        entry.object->device = device;
        entry.object->restoreDeviceObjects();
        entry.object->setEnabled(true);
    }
}

void CLIGameInstance::invalidateSceneObjects() {
    if (!isLoaded()) {
        return;
    }
    for (SceneEntry& entry : sceneObjects) {
        entry.object->invalidateDeviceObjects();
    }
}

// Lights are taken from the front one at a time and handed, as owning scene entries, to
// disposeSceneObject until the list is empty.
void CLIGameInstance::destroyLights() {
    while (!lights.empty()) {
        std::unique_ptr<SceneLight> light = std::move(lights.front());
        lights.erase(lights.begin());
        SceneEntry entry;
        entry.object = light.get();
        entry.owned = std::move(light);
        disposeSceneObject(std::move(entry));
    }
}

// The table box is the terrain's world box; the result is always true.
bool CLIGameInstance::getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) {
    terrain.getWorldBox(boxMin, boxMax);
    return true;
}
