/*
 * Starts the process-wide services, runs one application and tears everything down again,
 * returning an exit status. runProgram opens the trace and logs first, then ProgramServices::start
 * builds the services the application needs, and only then is the application made.
 * ProgramServices::stop releases the services in the reverse order after the application is gone.
 */
#include "app/ProgramEntry.h"

#include <ctime>
#include <memory>

#include "ai/AISolverManager.h"
#include "app/GameApp.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/OVTrace.h"
#include "core/TextUtils.h"
#include "engine/InputHandler.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "net/NewsManager.h"
#include "platform/Random.h"
#include "rules/CLIHighScoreFile.h"
#include "rules/CLIHighScoreStore.h"
#include "tutorial/CLITutorial.h"

// Returns the line rather than logging it, so the caller picks the log; seconds 42 gives "Random
// seed: 42".
TString seedRandomGenerator(uint32_t seconds) {
    plat::randomSeed(seconds);
    TString line(u"Random seed: ");
    line += uintToTString(seconds);
    return line;
}

namespace {

// The services the entry builds, owned here and torn down in reverse order.
struct ProgramServices {
    // Owned here; gHighScoreStore and gNewsManager only borrow these, so stop nulls each global
    // before freeing its object.
    std::unique_ptr<CLIHighScoreFile> highScores;
    std::unique_ptr<NewsManager> news;

    void start() {
        highScores = std::make_unique<CLIHighScoreFile>();
        gHighScoreStore = highScores.get();
        news = std::make_unique<NewsManager>();
        gNewsManager = news.get();

        gResourceManager = std::make_unique<ResourceManager>();
        gResourceManager->setHighScoreFile(highScores.get());
        gResourceManager->setNewsManager(news.get());
        gResourceManager->setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
        gResourceManager->setDirectories();
        gResourceManager->openResourceFile();

        gConfig.loadConfig();
        gNewsManager->loadNews();

        // Calendar seconds, cut to 32 bits, seed the generator, and the seed goes to the event
        // log.
        const auto now = static_cast<uint32_t>(std::time(nullptr));
        gEventLog.writeLine(seedRandomGenerator(now));

        gSoundManager = std::make_unique<SoundManager>();
        gInputHandler = std::make_unique<InputHandler>();
        createAISolverManager();
        gTutorial = std::make_unique<CLITutorial>();
    }

    void stop() {
        gTutorial.reset();
        destroyAISolverManager();
        gInputHandler.reset();
        gSoundManager.reset();
        gResourceManager.reset();
        gNewsManager = nullptr;
        news.reset();
        // The store outlives every game; it goes with the services.
        gHighScoreStore = nullptr;
        highScores.reset();
    }
};

}  // namespace

int runProgram() {
    return runProgram([] { return std::make_unique<GameApp>(); });
}

int runProgram(const ApplicationMaker& makeApplication) {
    // The trace starts before any other thread can trace.
    gTrace.init();
    gEventLog.startLogging(u"c:\\trellog.txt");
    // If the main log cannot start, the event log already opened is closed and the program exits
    // before any service exists.
    if (!gLog.startLogging()) {
        gEventLog.stopLogging();
        return kStartFailedExitCode;
    }
    connectPlatformLog();

    ProgramServices services;
    services.start();

    int exitCode = 0;
    {
        std::unique_ptr<GameApp> app = makeApplication();
        // The input handler points at the app from before create until after the app is freed, so
        // it never holds a destroyed host.
        gInputHandler->setHost(app.get());
        // A negative result is a failed start: the services and event log are torn down before
        // returning kStartFailedExitCode.
        if (app->create() < 0) {
            // The frame has shown its message; a start that failed is no success.
            gLog.logMessage(eLogLevelStartup,
                            u"runProgram--> the window or device could not be made");
            app.reset();
            gInputHandler->setHost(nullptr);
            services.stop();
            gEventLog.stopLogging();
            return kStartFailedExitCode;
        }
        if (gConfig.getConfigBool(u"cfgIsFullscreen", false)) {
            gInputHandler->createMouse();
        }
        exitCode = app->Run();

        gInputHandler->releaseMouse();
        // Only a run that reached the message loop dumps the trace.
        gTrace.dumpToFile();
        gEventLog.stopLogging();
        app.reset();
        gInputHandler->setHost(nullptr);
    }
    // Runs after the app's scope closes, so the app is destroyed before the services it used.
    services.stop();
    return exitCode;
}
