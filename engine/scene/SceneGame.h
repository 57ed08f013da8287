#pragma once

/*
================================================================================
SceneGame

The client game as the 3D objects see it. The client game sits above the
engine, so the objects reach it only through this interface, which it
implements; each object borrows it through its `game` field. The base scene
object asks nothing of it yet: the cards, stacks and bonus objects add the
questions they ask (dropping a hand, picking up a hand, a caught bonus) as
they are built.
================================================================================
*/
class SceneGame {
public:
    virtual ~SceneGame() = default;
};
