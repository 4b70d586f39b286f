/*
 * Hands the command line to RunApp and returns its result as the exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) {
    return quillow::RunApp(argc, argv);
}
