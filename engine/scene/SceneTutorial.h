#pragma once

class CMNPlayer;

/*
================================================================================
SceneTutorial

What the 3D objects tell the running tutorial. The tutorial sits far above
the engine, so it implements this interface and the client game hands it out
(SceneGame::getTutorial) while a tutorial runs. The defaults answer as no
lesson would: they do nothing.

  if (game->runsTutorial()) {
      game->getTutorial().onBonusBallClicked();
  }
================================================================================
*/
class SceneTutorial {
public:
    virtual ~SceneTutorial() = default;

    // A bonus ball removed itself without being clicked; reported once per ball.
    virtual void onBonusBallExpired() {}
    // The local player clicked a bonus ball.
    virtual void onBonusBallClicked() {}
    // Whether the lesson lets the player click the stock now; a refusal
    // shows the lesson's try-again box.
    virtual bool checkStockClick(CMNPlayer* player) {
        (void)player;
        return true;
    }
};
