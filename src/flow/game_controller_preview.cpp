#include <cmath>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/cube_cursor.h"
#include "flow/game_controller.h"
#include "flow/game_controller_internal.h"
#include "flow/path_preview.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"
#include "progress/player_settings.h"
#include "rules/move_rule.h"
#include "screens/screen_stack.h"
#include "screens/ui_kit.h"

namespace quillow {

using namespace game_controller_detail;

namespace {

// Half the distance between two cell centres in the stack's own space (GetOriginPos).
constexpr float kHalfCell = 5.f;

}  // namespace

Block* GameController::PreviewBlock() const {
    return previewBlock_.get();
}

Block* GameController::PreviewBlocker() const {
    return previewBlocker_.get();
}

void GameController::StepPeel() {
    LevelController* lc = levelController.get();
    if (!lc || !lc->started || endless || editing) return;
    lc->StepPeel();
}

void GameController::ClearPathPreview() {
    previewBlock_ = nullptr;
    previewBlocker_ = nullptr;
    if (PathPreviewLine* line = previewLine_.get()) line->Clear();
    if (CubeCursorRing* ring = previewRing_.get()) ring->screenRect = Rect{};
}

void GameController::UpdatePathPreview() {
    LevelController* lc = levelController.get();
    Camera* cam = Camera::main() ? Camera::main() : camz.get();
    Transform* stack = cubeRotate.get();
    // A challenge and the daily puzzle count wrong taps: showing the blocker would take the risk
    // out of them.
    const bool wanted = lc && cam && stack && lc->started && !lc->challenge && !lc->daily && !endless &&
                        !editing && !Input::touchSupported() && !hold && !Input::GetMouseButton(0) &&
                        !(ScreenStack::Instance && ScreenStack::Instance->Top()) && !PointerOnInterface();
    const Vector3 pointer = Input::mousePosition();
    PreviewKey key;
    key.wanted = wanted;
    if (wanted) {
        key.pointer = Vector2(pointer.x, pointer.y);
        key.boardRevision = lc->BoardRevision();
        key.stack = stack->rotation();
        key.zoom = cam->orthographicSize;
    }
    // The pick runs again only when something it depends on changed.
    if (key != previewKey_) {
        previewKey_ = key;
        previewBlock_ = nullptr;
        previewBlocker_ = nullptr;
        // The switch is read here, not each frame: the settings screen covers the board while
        // it changes, and its closing changes the key.
        if (wanted && PlayerSettings::PathPreview()) {
            RaycastHit hit;
            Block* block = BlockAtScreenPoint(pointer, hit);
            const int id = block ? block->id : -1;
            const bool onGrid = block && id >= 0 && id < int(lc->blocks.size()) &&
                                id < int(lc->blockList.size()) &&
                                lc->blockList[size_t(id)].get() == block->gameObject();
            if (onGrid && IsArrow(lc->blocks[size_t(id)])) {
                previewBlock_ = block;
                const MoveCheck check = lc->CheckMove(id, lc->blocks[size_t(id)]);
                if (!check.free && check.blocker < int(lc->blockList.size()))
                    if (GameObject* b = lc->blockList[size_t(check.blocker)].get())
                        previewBlocker_ = b->GetComponent<Block>();
            }
        }
    }
    Block* block = previewBlock_.get();
    if (!block || !block->TakesTaps()) {
        ClearPathPreview();
        return;
    }
    if (!previewLine_) {
        // On the canvas, as the cube cursor's ring: drawn over the board and the HUD.
        Transform* parent = canvas                  ? canvas->transform()
                            : ScreenStack::Instance ? ScreenStack::Instance->transform()
                                                    : nullptr;
        if (!parent) return;
        GameObject* layer = UiKit::Layer(parent, "PathPreview");
        PathPreviewLine* line = layer->AddComponent<PathPreviewLine>();
        line->raycastTarget = false;
        previewLine_ = line;
        GameObject* ringLayer = UiKit::Layer(parent, "PathPreviewBlocker");
        CubeCursorRing* ring = ringLayer->AddComponent<CubeCursorRing>();
        ring->raycastTarget = false;
        ring->ink = Color(0.95f, 0.25f, 0.22f, 1.f);
        previewRing_ = ring;
    }
    // In the stack's own space, from the cube's face along its way out: to the near face of the
    // blocker, or one cell past the grid's edge.
    const int id = block->id;
    const int type = lc->blocks[size_t(id)];
    const Vector3 dir = block->Down();
    const Vector3 centre = lc->GetOriginPos(id);
    const MoveLine path = LineOf(lc->xSize, lc->ySize, lc->height, id, type);
    Block* blocker = previewBlocker_.get();
    const Vector3 end = blocker ? lc->GetOriginPos(blocker->id) - dir * kHalfCell
                                : centre + dir * (2.f * kHalfCell * float(path.count + 1));
    const Matrix4x4& toWorld = stack->localToWorldMatrix();
    auto onScreen = [&](const Vector3& local) {
        const Vector3 s = cam->WorldToScreenPoint(Vector3(toWorld * glm::vec4(local, 1.f)));
        return Vector2(s.x, s.y);
    };
    PathPreviewLine* line = previewLine_.get();
    line->from = onScreen(centre + dir * kHalfCell);
    line->to = onScreen(end);
    line->blocked = blocker != nullptr;
    if (CubeCursorRing* ring = previewRing_.get())
        ring->screenRect = blocker ? CubeScreenRect(*blocker, *cam) : Rect{};
}

}  // namespace quillow
