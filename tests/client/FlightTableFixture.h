/*
 * Sets up a client table for input and motion tests. InputRecordingApp logs restart and back
 * requests as strings, and FlightTestGame opens the rules' clocks and series results.
 * FlightTableTest fixes the clock, random seed and a top-down camera in SetUp. Each test then
 * calls makeGame before any helper, because game stays null until then. The helpers empty and fill
 * piles, move them, step the clock with game updates, and build pick rays and held hands. TearDown
 * destroys the game before zeroing the clock.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "net/CLIServerSession.h"
#include "platform/Random.h"
#include "rules/CMNGameSettings.h"
#include "rules/CMNPlayer.h"
#include "tests/support/TempHome.h"

// An application that records the calls the client game's table input makes.
class InputRecordingApp : public CLIApplication {
public:
    void setUndoEnabled(bool) override {}
    void setHintEnabled(bool) override {}
    void setGameMenuOpen(bool) override {}
    void setChatEnabled(bool) override {}
    void setTutorialEnabled(bool) override {}
    void setHintButtonVisible(bool) override {}
    void setUndoButtonVisible(bool) override {}
    // true logs "restart" and false logs "-", so calls keeps the order of both.
    void setRestartPending(bool pending) override { calls.push_back(pending ? "restart" : "-"); }
    void disableGameMenuButton() override {}
    void enableGameMenuButton() override {}
    void hideThinkingBox() override {}
    void showHintResult(bool) override {}
    void showHoldButtonCountdown(double) override {}
    void hideHoldButtonCountdown() override {}
    void setLessonDialogLeft(bool) override {}
    void showHighScoreEntry() override {}
    void hideHighScoreEntry() override {}
    void goBack() override { calls.push_back("goBack"); }
    void getPickRay(ScenePointer&) override {}
    int32_t getBackBufferWidth() override { return 800; }
    int32_t getBackBufferHeight() override { return 600; }
    // A non-empty texture name is returned for card setup, unlike the other fixture.
    TString getCardBackTexture() override { return u"back.png"; }
    void toggleMusicStyle() override {}

    std::vector<std::string> calls;
};

// The client game with the rules' clocks and series open to the tests.
class FlightTestGame : public CLIGameInstance {
public:
    using CMNGameInstance::gameEndTime;
    using CMNGameInstance::seriesResults;
    using CMNGameInstance::shotClockDeadline;
};

// A client game of a local session (a server session that is not logged in)
// dealt by the rules, every pile in the scene, looked at by a camera straight
// above the table. Piles start far apart, one row per seat; tests move the
// piles they use. The clock is gAppTime, stepped by frame().
class FlightTableTest : public ::testing::Test {
protected:
    // A fixed seed makes the rules' deal the same every run. The camera's current and reference
    // eye and look-at are set alike, high above the table origin.
    void SetUp() override {
        gAppTime = 100.0;
        plat::randomSeed(11);
        CameraSlot& view = camera.slots[0];
        view.eye = view.referenceEye = {0, 800, 0.5f};
        view.lookAt = view.referenceLookAt = {0, 0, 0};
        camera.currentSlot = 0;
    }
    void TearDown() override {
        game.reset();
        gAppTime = 0.0;
    }

    // Unlike ClientTable, stock clicks turn three cards here. Seats after the first get a true
    // fourth addPlayer argument only when computers is set. The local player is set directly to
    // seat 0. enter skips anything that is not a CLIStack. column advances only for entered piles,
    // so a null pile leaves no gap. The x position is column times 120 and z is row times 2000.
    // For example, player 1's third pile sits at row 2, x = 240, z = 4000. Common piles, frog
    // common piles and the frog deck go in rows -1, -2 and -3.
    void makeGame(GameType type, int32_t numPlayers, bool computers = true) {
        game = std::make_unique<FlightTestGame>();
        game->session = &session;
        game->camera = &camera;
        game->app = &app;
        CMNGameSettings settings;
        settings.numCardsPerStockClick = 3;
        setupGameSettings(type, settings);
        settings.numPlayers = numPlayers;
        settings.numOpponents = numPlayers - 1;
        settings.difficulty = eDifficultyNormal;
        settings.duration = eDurationOneGame;
        game->setSettings(settings);
        game->applyDifficulty();
        for (int32_t i = 0; i < numPlayers; ++i) {
            TString name = u"Player ";
            name += static_cast<char16_t>(u'0' + i);
            game->addPlayer(100 + i, name, i, computers && i > 0, 0);
        }
        game->createSpeedFrogStacks();
        game->localPlayer = static_cast<CLIPlayer*>(game->getPlayer(0));
        int32_t column = 0;
        auto enter = [&](CMNCardStack* stack, int32_t row) {
            CLIStack* visual = dynamic_cast<CLIStack*>(stack);
            if (visual == nullptr) {
                return;
            }
            visual->setPosition(static_cast<float>(column++) * 120.0f, 0.0f,
                                static_cast<float>(row) * 2000.0f);
            visual->restoreDeviceObjects();  // the cards' boxes, as the table build does
            game->addSceneObject(static_cast<SceneObject*>(visual));
        };
        for (int32_t i = 0; i < numPlayers; ++i) {
            CMNPlayer* player = game->getPlayer(i);
            column = 0;
            for (CMNCardStack* stack : {player->getStock(), player->getWaste(),
                                        player->getThirteenPile(), player->getSpiderStock()}) {
                enter(stack, i + 1);
            }
            for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
                enter(player->getTableau(t), i + 1);
            }
            for (int32_t f = 0; f < player->getNumFreeCells(); ++f) {
                enter(player->getFreeCell(f), i + 1);
            }
        }
        column = 0;
        for (int32_t c = 0; c < game->getNumCommonStacks(); ++c) {
            enter(game->getCommonStack(c), -1);
        }
        for (int32_t c = 0; c < game->getNumSpeedFrogCommonStacks(); ++c) {
            enter(game->getSpeedFrogCommonStack(c), -2);
        }
        enter(game->getSpeedFrogDeck(), -3);
        game->setState(GameState::Playing);
        // The shot clock is pushed 1000 seconds past now; frames shorter than that never reach it.
        game->shotClockDeadline = gAppTime.load() + 1000.0;
    }

    CMNPlayer* player(int32_t index) const { return game->getPlayer(index); }
    // Yields null for a pile that is not a CLIStack.
    static CLIStack* pile(CMNCardStack* stack) { return dynamic_cast<CLIStack*>(stack); }
    CLIStack* tableau(int32_t playerIndex, int32_t t) const {
        return pile(player(playerIndex)->getTableau(t));
    }
    CLIStack* common(int32_t index) const { return pile(game->getCommonStack(index)); }

    void clearPile(CLIStack& stack) {
        while (CMNCard* card = stack.removeTopCard(true)) {
            game->releaseCard(card);
        }
    }
    // Every pile of the player empty.
    void clearPlayer(int32_t index) {
        CMNPlayer* p = player(index);
        for (CMNCardStack* stack :
             {p->getStock(), p->getWaste(), p->getThirteenPile(), p->getSpiderStock()}) {
            if (CLIStack* visual = pile(stack)) {
                clearPile(*visual);
            }
        }
        for (int32_t t = 0; t < p->getNumTableaus(); ++t) {
            clearPile(*pile(p->getTableau(t)));
        }
        for (int32_t f = 0; f < p->getNumFreeCells(); ++f) {
            clearPile(*pile(p->getFreeCell(f)));
        }
    }
    // The card is made by the pile itself, and its device objects are restored before it is added.
    CLICard* deal(CLIStack& stack, int32_t rank, Suit suit, bool faceUp) {
        CLICard* card = static_cast<CLICard*>(stack.createCard());
        card->setRank(rank);
        card->setSuit(suit);
        card->setFaceUp(faceUp);
        card->restoreDeviceObjects();
        stack.addCard(card);
        return card;
    }
    static void place(CLIStack& stack, float x, float z) {
        stack.setPosition(x, 0.0f, z);
        // The cards are laid out again so they follow the pile to its new place.
        stack.layoutCards(false);
    }
    // One frame of the given length.
    void frame(double seconds = 1.0 / 60.0) {
        // The clock moves before update, so the update sees the new time.
        gAppTime = gAppTime.load() + seconds;
        game->update(seconds);
    }
    void frames(double seconds) {
        // Steps sixtieths of a second until the clock reaches end, which can overshoot by less
        // than one frame.
        const double end = gAppTime.load() + seconds;
        while (gAppTime.load() < end) {
            frame();
        }
    }
    // A pick ray straight down onto (x, z).
    static ScenePointer rayAt(float x, float z) {
        ScenePointer pointer;
        // The origin is at height 700, below the camera's eye, and points straight down.
        pointer.origin = {x, 700, z};
        pointer.direction = {0, -1, 0};
        return pointer;
    }
    // A hand of the pile's top `count` cards, in the scene, as the stacks
    // and the rules make one.
    CLIStack* splitHand(CLIStack& source, int32_t count) {
        // Splitting at getNumCards() - count takes the top count cards, so count may not exceed
        // the pile. Releasing the result hands ownership to the scene, which then owns the
        // returned hand.
        std::unique_ptr<CMNCardStack> split = source.splitAt(source.getNumCards() - count);
        CLIStack* hand = dynamic_cast<CLIStack*>(split.release());
        game->addSceneObject(std::unique_ptr<SceneObject>(hand));
        return hand;
    }

    // A temporary home keeps high-score files written at a game's end out of the real one.
    TempHome home;  // the end of a game writes the high scores
    GameCamera camera;
    CLIServerSession session;
    InputRecordingApp app;
    std::unique_ptr<FlightTestGame> game;
};
