// quillow-editor: the game with the shape editor's model import (--edit --model FILE --cells N),
// for the designers; the model reader and Assimp are linked here and not into quillow.
#include "app/app.h"

namespace {

quillow::ModelShape ImportModel(const std::string& path, int cells) {
    // The editor opens the line; the preview picture is quillow-levels' alone.
    return quillow::ModelToShape(path, cells, {}, {}, /*withPreview=*/false);
}

}  // namespace

int main(int argc, char** argv) {
    return quillow::RunApp(argc, argv, {"quillow-editor", &ImportModel});
}
