#pragma once

#include "dialogs/CharacterPreview.h"
#include "engine/scene/CharacterObject.h"

class GameCamera;
class ParticleManager;
class SceneGame;

/*
================================================================================
CharacterObjectPreview

The options panel's preview as the table's own character object: the same
figure, borrowed from the same model pool, drawn at the preview's smaller
scale and kept at the height it is placed at instead of following the
table's raised areas.

Guarantees:
  - place() borrows the model of the type (giving back one of another type),
    scales it to 0.4, stops any acceleration and puts it at the point.
  - releaseModel() and deleteDeviceObjects() give the model back; the next
    place() borrows one again.
  - Without a model (before place(), or when the pool has none) update and
    render do nothing harmful and draw nothing.

  auto preview = std::make_unique<CharacterObjectPreview>(game, particles, camera);
  optionsPanel->setPreview(std::move(preview));
================================================================================
*/
class CharacterObjectPreview : public CharacterPreview {
public:
    static constexpr float kModelScale = 0.4f;

    // The client game, particles and camera the character object works with;
    // none is owned and any may be null.
    CharacterObjectPreview(SceneGame* game, ParticleManager* particles, GameCamera* camera);

    void initDeviceObjects(gfx::RenderDevice* device) override;
    void restoreDeviceObjects(gfx::RenderDevice* device) override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void place(int modelType, float x, float y, float z) override;
    void setState(int state) override;
    void update(float seconds) override;
    void render(gfx::RenderDevice& device) override;
    void releaseModel() override;

    const CharacterObject& getCharacter() const { return character; }

private:
    CharacterObject character;
};
