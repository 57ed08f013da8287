#pragma once

#include <string>
#include <vector>

namespace plat {

/*
================================================================================
ProgramLauncher

Starts another program beside the game: the first argument names it (looked
up on PATH when it holds no '/'), the rest are handed to it one by one,
exactly as given. No shell ever sees them, so blanks, quotes, '$' or ';' in
an argument reach the program as they stand.

launch() returns as soon as the program has started; the game does not wait
for it. It is false, with the system's error number, when the list is empty
or the program could not be started (not found, not executable).

The application holds one launcher; tests give it a fake that records the
argument lists instead of starting anything.

  plat::SpawnLauncher launcher;
  int error = 0;
  launcher.launch({"xdg-open", "https://example.org/"}, error);
================================================================================
*/
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool launch(const std::vector<std::string>& arguments, int& error) = 0;
};

// Starts the program with posix_spawnp. A background waiter collects the
// program when it ends, so a finished program leaves no zombie behind.
class SpawnLauncher : public ProgramLauncher {
public:
    bool launch(const std::vector<std::string>& arguments, int& error) override;
};

// The lower steps, for callers that want to wait: startProgram gives the
// process id (or -1 and the error), waitForProgram waits for that process to
// end and gives its exit status (-1 when it did not exit normally or was not
// a child of ours).
int startProgram(const std::vector<std::string>& arguments, int& error);
int waitForProgram(int processId);

}  // namespace plat
