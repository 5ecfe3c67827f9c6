/*
 * Hands the command line to runProgram and returns its result as the process's exit code.
 */
#include "app/program.h"

int main(int argc, char** argv) {
    return levyline::app::runProgram(argc, argv);
}
