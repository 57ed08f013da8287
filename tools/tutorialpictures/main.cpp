// tutorial_pictures: starts the Klondike tutorial on a local table offscreen
// through the GL render device with the generated data and the English
// texts, skips to its last lesson (winning the game), plays it as a learner
// would and writes three of its steps with their hint labels as PNG files:
//   tutorial-stock.png         the stock at the window's left edge with
//                              "click the stock"
//   tutorial-double-click.png  the dealt eight of hearts with the waste's
//                              "double-click" label
//   tutorial-drag.png          the two cards to drag with "click and drag"
//                              and the "to here" label on their destination
// It prints each step's goal and labels.
//
//   tutorial_pictures [--out DIR]
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <cstdio>
#include <memory>
#include <string>

#include "core/AppClock.h"
#include "core/TString.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "screens/ScreenTutorial.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "tools/offscreen/OffscreenTable.h"
#include "tutorial/CLITutorial.h"

namespace {

constexpr const char* kProgram = "tutorial_pictures";
constexpr double kFrame = 1.0 / 60.0;

class TutorialPictures {
public:
    explicit TutorialPictures(OffscreenTable& offscreen) : table(offscreen) {
        gTutorial = std::make_unique<CLITutorial>();
        gTutorial->game = &table.game;
        table.game.setTutorial(gTutorial.get());
    }
    ~TutorialPictures() {
        // The lessons go before the game they play on.
        gTutorial->clearLessons();
        table.game.setTutorial(nullptr);
        gTutorial.reset();
    }

    // The Tutorial button on a local Klondike table, then Skip and Yes on
    // every lesson before the last, which starts.
    bool startLastLesson() {
        table.game.enterTutorialMode();
        gTutorial->startTutorial(table.game.getSettingsRef());
        if (gTutorial->getLessonCount() == 0) {
            std::fprintf(stderr, "%s: Klondike has no lessons\n", kProgram);
            return false;
        }
        for (;;) {
            gTutorial->setTutorialState(eTutorialLessonRunning);
            gTutorial->startCurrentLesson();
            if (gTutorial->getLessonIndex() == gTutorial->getLessonCount() - 1) {
                break;
            }
            gTutorial->onSkipDialogOpened();
            gTutorial->nextLesson();
            if (!settle()) {
                return false;
            }
        }
        return settle();
    }

    // Frames until nothing flies; false when something still does after
    // twenty seconds of game time.
    bool settle() {
        for (int i = 0; i < 20 * 60; ++i) {
            CLIGameInstance& game = table.game;
            if (game.animatedMoves.empty() && game.cascadeMoves.empty() && game.turnMoves.empty()) {
                return true;
            }
            frame();
        }
        std::fprintf(stderr, "%s: a move is still in the air\n", kProgram);
        return false;
    }

    void frame() {
        table.step(kFrame);
        gTutorial->updateTutorial(kFrame);
    }

    // Frames until the lesson reaches the step, for at most a minute.
    bool reach(int32_t step) {
        for (int i = 0; i < 60 * 60; ++i) {
            const CLILesson* lesson = gTutorial->getCurrentLesson();
            if (lesson && lesson->step == step) {
                return settle();
            }
            frame();
        }
        std::fprintf(stderr, "%s: the lesson did not reach step %d\n", kProgram, step);
        return false;
    }

    // The learner drags the top card of a pile of the local player onto
    // a common stack, as the table's input hands it to the game.
    bool dragTopCard(CMNCardStack* from, int32_t commonIndex) {
        CLIGameInstance& game = table.game;
        auto* source = dynamic_cast<CLIStack*>(from);
        auto* dest = dynamic_cast<CLIStack*>(game.getCommonStack(commonIndex));
        std::unique_ptr<CMNCardStack> split = source && dest && !source->isEmpty()
                                                  ? source->splitAt(source->getNumCards() - 1)
                                                  : nullptr;
        auto* hand = dynamic_cast<CLIStack*>(split.get());
        if (!hand) {
            std::fprintf(stderr, "%s: no card to drag\n", kProgram);
            return false;
        }
        split.release();
        game.addSceneObject(std::unique_ptr<SceneObject>(hand));
        game.getClientTutorial().onStackLifted(hand);
        game.getClientTutorial().onStackReleased();
        SceneHandMove how;
        how.dragged = true;
        game.animateMove(source, dest, hand, how);
        return settle();
    }

    bool clickStock() {
        CMNPlayer* local = table.game.getLocalPlayer();
        if (!local || !table.game.getClientTutorial().checkStockClick(local)) {
            std::fprintf(stderr, "%s: the lesson refused the stock click\n", kProgram);
            return false;
        }
        table.game.dealFromStock(local, false);
        return settle();
    }

    // A second of frames so the labels have grown in, then the picture.
    bool picture(const std::string& path) {
        for (int i = 0; i < 60; ++i) {
            frame();
        }
        const CLILesson* lesson = gTutorial->getCurrentLesson();
        std::printf("%s: step %d: %s\n", kProgram, lesson ? lesson->step : 0,
                    lesson ? lesson->goal.toUtf8().c_str() : "no lesson");
        for (const CLIGameInstance::SceneEntry& entry : table.game.getSceneObjects()) {
            const auto* label = dynamic_cast<const TextBubbleObject*>(entry.object);
            if (label && !label->dead) {
                std::printf("%s:   label \"%s\"\n", kProgram, label->getText().toUtf8().c_str());
            }
        }
        return table.draw(kProgram, path);
    }

private:
    OffscreenTable& table;
};

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    if (!parsePictureOptions(kProgram, argc, argv, outDir)) {
        return 2;
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    plat::randomSeed(1);
    gAppTime = 100.0;
    loadTableResources(*device);
    bool ok = false;
    {
        OffscreenTable table(*device);
        TutorialPictures tutorial(table);
        ok = table.build(kProgram, 3, GameType::Klondike) && tutorial.startLastLesson() &&
             tutorial.picture(outDir + "/tutorial-stock.png") && tutorial.clickStock() &&
             tutorial.picture(outDir + "/tutorial-double-click.png") &&
             tutorial.dragTopCard(table.game.getLocalPlayer()->getWaste(), 1) &&
             tutorial.reach(4) && tutorial.picture(outDir + "/tutorial-drag.png");
    }
    gResourceManager.reset();
    return ok ? 0 : 1;
}
