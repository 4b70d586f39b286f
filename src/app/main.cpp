// quillow, the game a player installs: no model import, so no Assimp (see editor_main.cpp).
#include "app/app.h"

int main(int argc, char** argv) {
    return quillow::RunApp(argc, argv);
}
