#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/TString.h"

class GameApp;

/*
================================================================================
Program entry

runProgram starts the process-wide services in their fixed order (trace,
event log, log, high-score store, resources, settings, news, random seed,
sound, mouse, computer opponents), builds the application, creates its
window and device, runs the message loop and tears everything down in the
reverse order. Its result is the process's exit status: the message loop's,
or 1 when the window or the device could not be made.

The pieces that tests check on their own are below.
================================================================================
*/
int runProgram();

// The same, with the application `makeApplication` builds once the services
// run: a program that drives the game (the demonstration) derives from
// GameApp and goes through every step the game's own start goes through.
using ApplicationMaker = std::function<std::unique_ptr<GameApp>()>;
int runProgram(const ApplicationMaker& makeApplication);

// Exit status of a start that failed before the message loop ran.
inline constexpr int kStartFailedExitCode = 1;

// Seeds the process's random generator with `seconds` (calendar time) and
// returns the event-log line "Random seed: N".
TString seedRandomGenerator(uint32_t seconds);
