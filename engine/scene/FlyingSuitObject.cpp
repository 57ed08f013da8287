/*
 * Runs a bonus suit from spawn to removal. init picks a suit mesh, a size and a random launch.
 * update lets the base class move the suit and turns a fall onto the table's box into a damped
 * bounce. render draws the suit blended, then its stencil shadow, and retires it once its lifetime
 * has passed. The shadow is rebuilt from the current mesh after init and after every update, and a
 * click ends the suit early and pays the local player.
 */
#include "engine/scene/FlyingSuitObject.h"

#include "core/AppClock.h"
#include "core/TFormat.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneGame.h"
#include "engine/scene/SceneTutorial.h"
#include "engine/scene/ShadowVolume.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"

using gfx::RenderState;
using gfx::Vec3;

namespace {

const Vec3 kShadowLight{0, 150, 0};

// Returns a whole number from 0 to n - 1 as a float; n must be above 0.
float randomBelow(int n) {
    return static_cast<float>(plat::randomNext() % n);
}

}  // namespace

FlyingSuitObject::FlyingSuitObject() : creationTime(static_cast<int32_t>(gAppTime.load())) {}

bool FlyingSuitObject::isRed() const {
    return meshFileName == u"Heart.x" || meshFileName == u"Diamond.x";
}

void FlyingSuitObject::init(gfx::RenderDevice* renderDevice) {
    device = renderDevice;
    alpha = 0.9f;
    const char16_t* suit = u"Diamond.x";
    // Each test draws a fresh number, so heart comes 1/4 of the time, spade 3/16, club 9/64 and
    // diamond 27/64.
    if (plat::randomNext() % 4 == 0) {
        suit = u"Heart.x";
    } else if (plat::randomNext() % 4 == 0) {
        suit = u"Spade.x";
    } else if (plat::randomNext() % 4 == 0) {
        suit = u"Club.x";
    }
    setMesh(suit);
    scale = small ? 0.6f : 1.0f;
    computeBoundingBox();
    if (!shadow) {
        createShadowVolume();
    }

    // A large suit starts at x -450 to -351 and height 100 to 199, flying toward +x at 100 to 299
    // units/s and falling at 10 to 209. A small one starts at x -550 to -451 and height 20 to 69,
    // flying at 450 to 549 units/s.
    if (!small) {
        position.z = randomBelow(300);
        position.y = randomBelow(100) + 100;
        position.x = randomBelow(100) - 450;
        velocity.z = randomBelow(400) - 200;
        velocity.y = -(randomBelow(200) + 10);
        velocity.x = randomBelow(200) + 100;
    } else {
        position.z = randomBelow(300);
        position.y = randomBelow(50) + 20;
        position.x = randomBelow(100) - 550;
        velocity.z = randomBelow(400) - 200;
        velocity.y = -(randomBelow(80) + 40);
        velocity.x = randomBelow(100) + 450;
        // Red suits trail red smoke and black ones grey.
        if (particles) {
            if (isRed()) {
                particles->addSmokeTrail(this, 0.5f, 0, 0, 1);
            } else {
                particles->addSmokeTrail(this, 0.25f, 0.25f, 0.25f, 1);
            }
        }
    }
    rebuildShadow();
}

void FlyingSuitObject::rebuildShadow() {
    if (!shadow) {
        return;
    }
    shadow->reset();
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    if (record && record->mesh) {
        // The volume is built against a light fixed 150 units above the origin.
        shadow->build(*record->mesh, kShadowLight);
    }
}

void FlyingSuitObject::releaseMesh() {
    if (shadow) {
        shadow->releaseShadowQuad();
    }
}

int FlyingSuitObject::restoreDeviceObjects() {
    SceneObject::restoreDeviceObjects();
    init(device);
    return 0;
}

void FlyingSuitObject::update(float seconds) {
    SceneObject::update(seconds);
    Vec3 tableMin, tableMax;
    // All of these must hold: a table box exists, the suit is over it in x and z, it is below
    // height 2, and it is still falling. The falling test stops a suit that has just bounced from
    // bouncing again while it is still low.
    if (game && game->getTableBox(tableMin, tableMax) && position.x >= tableMin.x &&
        position.x <= tableMax.x && position.z >= tableMin.z && position.z <= tableMax.z &&
        position.y < kBounceHeight && velocity.y < 0.0f) {
        // A suit falling at -100 leaves at +50 with 70% of its horizontal speed, and +50 is above
        // 30, so that bounce is loud.
        velocity = {velocity.x * 0.7f, velocity.y * -0.5f, velocity.z * 0.7f};
        if (velocity.y > kLoudBounceSpeed || velocity.y < -kLoudBounceSpeed) {
            if (particles) {
                particles->addSmokePuff(position.x, position.y, position.z);
            }
            if (gSoundManager) {
                gSoundManager->playEffect(eSoundBounce);
            }
        }
    }
    rebuildShadow();
}

void FlyingSuitObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return;
    }
    gfx::RenderDevice* own = device ? device : renderDevice;
    if (game) {
        game->onSuitRendered(small);
    }
    renderDevice->setRenderState(RenderState::Ambient, kSuitAmbient);
    renderDevice->setRenderState(RenderState::AlphaBlend, true);
    own->setRenderState(RenderState::SrcBlend, static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    own->setRenderState(RenderState::DestBlend, static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
    SceneObject::render(renderDevice);
    renderDevice->setRenderState(RenderState::Ambient, 0xFF000000u);

    // This is checked only while the suit is drawn. The creation time was cut to whole seconds, so
    // a suit made at 10.7 s expires once the clock passes 14.0 s, 3.3 s later.
    if (gAppTime.load() - creationTime > kLifetimeSeconds) {
        expire();
    }

    own->setRenderState(RenderState::AlphaBlend, true);
    own->setRenderState(RenderState::SrcBlend, static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    own->setRenderState(RenderState::DestBlend, static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
    if (shadow) {
        shadow->renderVolume(*own, *this);
        shadow->renderShadow(*own);
    }
}

void FlyingSuitObject::expire() {
    // A dead suit may be drawn again before the client game removes it (a
    // paused game keeps it): the tutorial counts balls in flight, so it hears
    // of each ball once.
    if (expiryReported) {
        return;
    }
    expiryReported = true;
    if (game && game->runsTutorial()) {
        game->getTutorial().onBonusBallExpired();
    }
    if (particles) {
        particles->removeByOwner(this);
    }
    dead = true;
}

void FlyingSuitObject::onLeftMouseDown(const ScenePointer& pointer) {
    (void)pointer;
    // Without a local player the click is ignored and the suit lives on.
    CMNPlayer* player = game ? game->getLocalPlayer() : nullptr;
    if (!player) {
        return;
    }
    if (particles) {
        particles->addFire(position.x, position.y, position.z);
        particles->removeByOwner(this);
    }
    dead = true;

    const int32_t streak = player->getStreak();
    // With a streak of 2, a large suit pays 400 and shows " (x3)", and a small one pays 1200.
    const int32_t bonus = small ? 300 * streak + 600 : 100 * streak + 200;
    const TString suffix = streak < 1 ? TString() : tFormat(u" (x%d)", streak + 1);

    // The bonus and suffix were taken from the streak before this catch raises it.
    player->setStreak(streak + (small ? 3 : 1));
    player->setProgress(player->getProgress() + (small ? 2 : 1), false);
    player->setPoints(player->getPoints() + bonus);
    if (gSoundManager) {
        gSoundManager->playEffect(eSoundExplosion2);
    }
    game->showFloatingPoints(bonus, position, suffix);
    if (game->runsTutorial()) {
        game->getTutorial().onBonusBallClicked();
    }
    game->onSuitCaught(small);
    // The end of the game is requested only after this catch's points and progress are recorded.
    if (player->hasGoneOut()) {
        game->requestEndGame(kEndReasonWinnerWentOut);
    }
}
