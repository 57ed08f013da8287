/*
 * Forwards each preview call to one embedded character object, which holds the game, particle and
 * camera pointers given at construction. On init and restore, the device is set on the character
 * before its device objects are built or rebuilt. place() picks the model type, keeps the figure
 * off the raised areas, scales it, stops it and then sets the position. The remaining calls pass
 * straight through.
 */
#include "dialogs/CharacterObjectPreview.h"

CharacterObjectPreview::CharacterObjectPreview(SceneGame* game, ParticleManager* particles,
                                               GameCamera* camera) {
    character.game = game;
    character.particles = particles;
    character.camera = camera;
    // The preview stands where the panel puts it, not on the table's floor.
    character.followsRaisedAreas = false;
}

void CharacterObjectPreview::initDeviceObjects(gfx::RenderDevice* device) {
    character.device = device;
    // The device field is set just above and is also passed in here; the device objects are built
    // only after init.
    character.init(device);
    character.initDeviceObjects();
}

void CharacterObjectPreview::restoreDeviceObjects(gfx::RenderDevice* device) {
    character.device = device;
    character.restoreDeviceObjects();
}

void CharacterObjectPreview::invalidateDeviceObjects() {
    character.invalidateDeviceObjects();
}

void CharacterObjectPreview::deleteDeviceObjects() {
    character.deleteDeviceObjects();
}

void CharacterObjectPreview::place(int modelType, float x, float y, float z) {
    character.setSkinModelType(modelType);
    // Set again on each placement as well as in the constructor, so every placed figure keeps the
    // height it is given.
    character.followsRaisedAreas = false;
    character.setModelScale(kModelScale);
    // A zero acceleration keeps the figure still at the point where it is placed.
    character.acceleration = {0, 0, 0};
    character.setPosition(x, y, z);
}

void CharacterObjectPreview::setState(int state) {
    character.setState(state, 0);
}

void CharacterObjectPreview::update(float seconds) {
    character.update(seconds);
}

void CharacterObjectPreview::render(gfx::RenderDevice& device) {
    character.render(&device);
}

void CharacterObjectPreview::releaseModel() {
    character.releaseModel();
}
