/*
 * Ignores the command line and returns runProgram's result as the exit status.
 */
#include "app/ProgramEntry.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return runProgram();
}
