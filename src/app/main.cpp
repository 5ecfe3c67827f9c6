#include "ui/startup.h"

int main(int argc, char** argv) {
    return levyline::ui::runProgram(argc, argv);
}
