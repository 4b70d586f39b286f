/*
 * Lays out the shape editor's panels and buttons once, then rewrites the counter and mode label
 * every frame from the edit-mode board and the flow's create/delete state. The builder fills the
 * screen's references before the frame loop needs them, and each button callback goes through an
 * ObjectRef that it tests before use. Taps change the board or the flow, and Update picks the
 * result up by polling, so the button handlers need not refresh the counter. Exporting writes its
 * outcome to the status label itself, because Update leaves that label alone.
 */
#include "modes/editor/shape_editor_screen.h"

#include <filesystem>
#include <fstream>

#include "core/level_controller.h"
#include "generation/level_file_generators.h"
#include "modes/editor/editor_mode.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

// The mode colours: green while creating, red while deleting.
const Color kCreateColor(0.f, 1.f, 0.f, 1.f);
const Color kDeleteColor(1.f, 0.f, 0.f, 1.f);

// Keeps the last path component for the status label: "shapes/new.txt" becomes "new.txt".
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

// Does nothing while either the board or the flow is absent; each label is tested separately, so
// one missing widget does not stop the others from refreshing.
void ShapeEditorScreen::Update() {
    EditorMode* ed = editor.get();
    const GameFlow* gc = flow.get();
    if (!ed || !gc) return;
    const bool deleting = gc->EditDeletes();
    const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    // GetKeyDown gives one undo per press of Z while Ctrl is merely held. It runs ahead of the
    // counter line, so the count shown already includes the undo.
    if (ctrl && Input::GetKeyDown(KeyCode::Z)) OnButtonUndo();
    if (Text* t = counterTxt.get()) t->text = "Blocks: " + std::to_string(ed->EditBlockCount());
    // Dark on the green button, white on the red one.
    if (Text* t = modeTxt.get()) t->color = deleting ? Color::White() : Color(0.1f, 0.2f, 0.1f, 1.f);
    // Plain editing shows the mode as well: a designer needs to see what the next tap does.
    if (!ed->EditWithColor()) {
        // Colour editing skips this block: there Update sets the label's colour but neither its
        // words nor the button's image.
        if (Image* img = modeImg.get()) img->color = deleting ? kDeleteColor : kCreateColor;
        if (Text* t = modeTxt.get()) t->text = deleting ? "Mode: DELETE" : "Mode: CREATE";
    }
}

// Returns false with the status label unchanged when the board is gone; otherwise the label
// reports success or the generator's error.
bool ShapeEditorScreen::OnButtonExport() {
    EditorMode* ed = editor.get();
    if (!ed) return false;
    // With an error_code argument, exists reports a failed lookup through it instead of throwing
    // out of the button callback.
    std::error_code ec;
    // The generator adds to an existing file; a new shape file starts empty. A board with no
    // block is refused by the generator wrapper, and no file is made for it.
    if (ed->EditBlockCount() > 0 && !std::filesystem::exists(shapeFile, ec))
        std::ofstream(shapeFile, std::ios::binary);
    const GeneratorResult r = ed->GenerateShapeData(withColor, shapeFile);
    if (Text* t = statusTxt.get())
        t->text = r.ok ? "Saved to " + FileName(shapeFile) : "Not saved: " + r.error;
    return r.ok;
}

// Shared by the Undo button and the Ctrl+Z shortcut in Update.
void ShapeEditorScreen::OnButtonUndo() {
    if (EditorMode* ed = editor.get()) ed->UndoEdit();
}

void ShapeEditorScreen::OnButtonNew() {
    if (GameFlow* gc = flow.get()) gc->CreateNewShape();
}

// The references and export settings are stored first, because the callbacks below read them from
// the screen when tapped rather than capturing their own copies. The new root is switched on last,
// with its widgets complete.
ShapeEditorScreen* BuildShapeEditorScreen(GameObject* canvas, const UiKit& kit, GameFlow& flow,
                                          EditorMode& editor, bool withColor, const std::string& shapeFile) {
    GameObject* root = UiKit::Layer(canvas->transform(), "ShapeEditor");
    ShapeEditorScreen* screen = root->AddComponent<ShapeEditorScreen>();
    ObjectRef<ShapeEditorScreen> self(screen);
    screen->flow = &flow;
    screen->editor = &editor;
    screen->withColor = withColor;
    screen->shapeFile = shapeFile;
    Transform* t = root->transform();
    const UiStyle& st = kit.style;

    // Top: title, block counter, the export file.
    UiKit::Panel(t, "TopBar", {Vector2(1000, 250), Vector2(0, -40), UiBox::kTop}, st.panel, 40);
    UiKit::Label(t, "Title", {Vector2(940, 90), Vector2(0, -60), UiBox::kTop}, st.headingSize, st.ink,
                 withColor ? "Shape editor (colour)" : "Shape editor");
    screen->counterTxt = UiKit::Label(t, "Counter", {Vector2(940, 70), Vector2(0, -160), UiBox::kTop},
                                      st.bodySize, st.ink, "Blocks: 0");
    screen->statusTxt = UiKit::Label(t, "Status", {Vector2(940, 50), Vector2(0, -225), UiBox::kTop},
                                     st.captionSize, st.ink, "Export adds a line to " + FileName(shapeFile));

    // Bottom: mode, undo, new shape, export.
    Button* mode = kit.PillButton(t, "BtnMode", {Vector2(470, 120), Vector2(-255, 60), UiBox::kBottom},
                                  kCreateColor, "Mode: CREATE", st.smallButtonSize, [self] {
                                      if (ShapeEditorScreen* s = self.get())
                                          if (GameFlow* g = s->flow.get()) g->OnButtonChangeEditMode();
                                  });
    // The button's background image sits on its own object while the label is found among its
    // children, hence the two different lookups.
    screen->modeImg = mode->gameObject()->GetComponent<Image>();
    screen->modeTxt = mode->gameObject()->GetComponentInChildren<Text>();
    kit.PillButton(t, "BtnExport", {Vector2(470, 120), Vector2(255, 60), UiBox::kBottom}, st.go, "Export",
                   st.smallButtonSize, [self] {
                       if (ShapeEditorScreen* s = self.get()) s->OnButtonExport();
                   });
    kit.PillButton(t, "BtnUndo", {Vector2(470, 120), Vector2(-255, 200), UiBox::kBottom}, st.restart, "Undo",
                   st.smallButtonSize, [self] {
                       if (ShapeEditorScreen* s = self.get()) s->OnButtonUndo();
                   });
    kit.PillButton(t, "BtnNew", {Vector2(470, 120), Vector2(255, 200), UiBox::kBottom}, st.again, "New shape",
                   st.smallButtonSize, [self] {
                       if (ShapeEditorScreen* s = self.get()) s->OnButtonNew();
                   });

    if (withColor) {
        // The palette: one disc per colour-mode material, the marker behind the chosen one.
        GameObject* panel = UiKit::Layer(t, "ColorPanel");
        Transform* row = UiKit::Panel(panel->transform(), "Palette",
                                      {Vector2(1000, 140), Vector2(0, 330), UiBox::kBottom}, st.panel, 70)
                             ->transform();
        // Without a level controller the count is 0: the panel and marker are still built, with no
        // discs to choose from.
        const int n = editor.levelController ? int(editor.levelController->baseColorMaterials.size()) : 0;
        // The marker is created before the discs, so it precedes them among the row's children. At
        // 118 across against 96 for a disc, it shows as a rim 11 wide.
        GameObject* marker = UiKit::Disc(row, "Selected", {Vector2(118), Vector2(0)}, st.ink)->gameObject();
        editor.selected = marker;
        ObjectRef<EditorMode> editorRef(&editor);
        for (int j = 0; j < n; ++j) {
            // Centres the row on x = 0 with 120 between disc centres. For 8 colours, j = 0 gives
            // (0 - 3.5) * 120 = -420 and j = 7 gives +420, which fits the 1000-wide panel.
            const float x = (float(j) - float(n - 1) * 0.5f) * 120.f;
            const std::string name = "Color" + std::to_string(j);
            Button* b = kit.RoundButton(row, name.c_str(), {Vector2(96), Vector2(x, 0)}, Color::White(), "",
                                        10, [editorRef, j] {
                                            if (EditorMode* e = editorRef.get()) e->OnButtonSelectColor(j);
                                        });
            // Appended in loop order, so these images follow the order of the materials counted in
            // n.
            editor.colorBtns.push_back(b->gameObject()->GetComponent<Image>());
        }
        screen->palette = panel;
        panel->SetActive(false);  // the game controller shows it at start
        // The discs were made plain white. Both calls wait until colorBtns and the marker are in
        // place, and the second selects the current colour through the same handler a tap uses.
        editor.SetupColorMaterials();
        editor.OnButtonSelectColor(editor.currentColor);
    }
    root->SetActive(true);
    return screen;
}

}  // namespace quillow
