/*
 * Runs the program with no hook before the start.
 */
#include "Ov/Main/Main.h"

int main(int argc, char** argv) {
    return MainProgramRun(argc, argv, nullptr);
}
