// The shape editor's screen: the block counter, the mode button and label, undo, a new shape,
// export to the shape file, and in colour editing the palette panel. Built by the scene builder
// when the game runs as the editor (quillow --edit), shown for the whole run; reads Ctrl+Z and
// refreshes its labels once per frame.
#pragma once
#include <string>

#include "core/game_flow.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Image;
class EditorMode;
class Text;
class UiKit;

class ShapeEditorScreen final : public UiScreen {
public:
    FlowRef flow;                   // the editor's flow: its create/delete mode and a new shape
    ObjectRef<EditorMode> editor;   // the edit-mode board: counter, undo, export, palette
    ObjectRef<Image> modeImg;       // the mode button's image (the flow recolours it too)
    ObjectRef<Text> modeTxt;        // the mode button's label
    ObjectRef<GameObject> palette;  // the colour palette panel, colour editing only
    ObjectRef<Text> counterTxt;     // "Blocks: N"
    ObjectRef<Text> statusTxt;      // the file exports go to, or what the last export did
    bool withColor = false;         // exports coloured shape lines
    std::string shapeFile;          // where exports go; created empty when missing

    void Update() override;
    // The editor is the whole scene: back has nothing to close here.
    bool OnBack() override { return false; }

    // Appends the board as one shape line to shapeFile; true when it was written. A board with
    // no block is refused, and the status line says why.
    bool OnButtonExport();
    void OnButtonUndo();
    void OnButtonNew();
};

// Builds the screen (and in colour editing the palette panel) under the canvas and shows it;
// the scene builder hands the mode button, its label and the palette to the game controller.
ShapeEditorScreen* BuildShapeEditorScreen(GameObject* canvas, const UiKit& kit, GameFlow& flow,
                                          EditorMode& editor, bool withColor, const std::string& shapeFile);

}  // namespace quillow
