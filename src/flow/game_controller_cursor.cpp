#include <algorithm>
#include <cmath>
#include <limits>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/cube_cursor.h"
#include "flow/game_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "screens/screen_stack.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

Camera* ViewCamera(const ObjectRef<Camera>& camz) {
    Camera* cam = Camera::main();
    return cam ? cam : camz.get();
}

// The cube's half side in world units (its collider is a unit box under the block's scale).
float HalfSide(const Block& block) {
    return 0.5f * std::fabs(block.transform()->lossyScale().x);
}

}  // namespace

Block* GameController::CursorBlock() const {
    return cursorShown_ ? cursorBlock_.get() : nullptr;
}

void GameController::HideCursor() {
    cursorShown_ = false;
    cursorBlock_ = nullptr;
    if (CubeCursorRing* ring = cursorRing_.get()) ring->screenRect = Rect{};
}

Block* GameController::BlockAtScreenPoint(const Vector3& screen, RaycastHit& hit) const {
    Camera* rayCam = ViewCamera(camz);
    if (!rayCam) return nullptr;
    // Nearest first; a block that is already leaving lets the tap through to the one behind
    // it, so a quick second tap is not swallowed by the block flying past.
    for (const RaycastHit& h : Physics::RaycastAll(rayCam->ScreenPointToRay(screen), 2000.f, blockLayer)) {
        GameObject* hitObject = h.gameObject();
        Block* block = hitObject ? hitObject->GetComponent<Block>() : nullptr;
        if (block && !block->TakesTaps()) continue;
        // A peeled cube is not drawn: the click reaches the cube the player sees behind it.
        if (const LevelController* lc = levelController.get(); block && lc && lc->Peeled(block->id)) continue;
        hit = h;
        return block;
    }
    return nullptr;
}

std::optional<Vector3> GameController::AimAt(Block& block) const {
    Camera* cam = ViewCamera(camz);
    if (!cam || !block.TakesTaps() || !block.gameObject()->activeInHierarchy()) return std::nullopt;
    // The board's occlusion already knows the enclosed cubes: no face of theirs is in sight.
    for (Renderer* r : block.gameObject()->GetComponentsInChildren<Renderer>())
        if (r->hidden) return std::nullopt;
    const Transform* t = block.transform();
    const Vector3 centre = t->position();
    const Vector3 forward = cam->transform()->forward();
    // The middle of each face turned to the player, a little inside it: a click there reaches
    // the cube unless another stands in front of that face.
    const float inset = 0.8f * HalfSide(block);
    std::vector<Vector3> samples{centre};
    for (const Vector3& axis : {t->right(), t->up(), t->forward()})
        for (float sign : {1.f, -1.f}) {
            const Vector3 n = axis * sign;
            if (glm::dot(n, forward) < -0.05f) samples.push_back(centre + n * inset);
        }
    for (const Vector3& world : samples) {
        Vector3 screen = cam->WorldToScreenPoint(world);
        screen.z = 0;
        RaycastHit hit;
        if (BlockAtScreenPoint(screen, hit) == &block) return screen;
    }
    return std::nullopt;
}

std::vector<GameController::CubeInView> GameController::CubesInView() const {
    std::vector<CubeInView> seen;
    Camera* cam = ViewCamera(camz);
    Transform* stack = cubeRotate.get();
    if (!cam || !stack) return seen;
    for (Block* block : stack->gameObject()->GetComponentsInChildren<Block>()) {
        if (!block->gameObject()->GetComponent<Collider>()) continue;  // placeholders
        if (std::optional<Vector3> aim = AimAt(*block)) {
            const Vector3 c = cam->WorldToScreenPoint(block->transform()->position());
            seen.push_back({block, Vector2(c.x, c.y), *aim});
        }
    }
    return seen;
}

void GameController::SelectNearest(Vector2 to) {
    const std::vector<CubeInView> seen = CubesInView();
    const CubeInView* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const CubeInView& c : seen) {
        const float d = glm::length(c.centre - to);
        if (d < bestDistance) {
            bestDistance = d;
            best = &c;
        }
    }
    cursorBlock_ = best ? best->block : nullptr;
    if (best) cursorPoint_ = best->centre;
}

void GameController::CubeCursorKeys(bool topFree) {
    cursorUsedSpace_ = false;
    LevelController* lc = levelController.get();
    const bool playing = ((lc && lc->started) || endless) && !editing;
    if (!playing) {
        // A cleared board keeps the cursor for the next one; the editor has keys of its own.
        if (editing) HideCursor();
        return;
    }
    const EventSystem* es = EventSystem::current();
    auto down = [es](KeyCode k) { return Input::GetKeyDown(k) && !(es && es->UsedKey(k)); };
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    Vector2 dir(0.f);
    if (down(KeyCode::L) || (shift && down(KeyCode::RightArrow))) dir.x += 1;
    if (down(KeyCode::J) || (shift && down(KeyCode::LeftArrow))) dir.x -= 1;
    if (down(KeyCode::I) || (shift && down(KeyCode::UpArrow))) dir.y += 1;
    if (down(KeyCode::K) || (shift && down(KeyCode::DownArrow))) dir.y -= 1;
    const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    const bool tap = down(KeyCode::Space) || (down(KeyCode::Return) && !alt);
    // The board's keys wait while a screen covers it; the selection stays for when it closes.
    if (!topFree) return;

    // The selection follows its cube while the stack turns; a cube that left or went out of
    // sight hands it to the nearest one still in view.
    Block* selected = cursorBlock_.get();
    if (cursorShown_ && (!selected || !AimAt(*selected))) {
        SelectNearest(cursorPoint_);
        selected = cursorBlock_.get();
    }
    if (dir != Vector2(0.f)) {
        if (!cursorShown_) {
            // The first cursor key shows the selection on the cube nearest the middle.
            cursorShown_ = true;
            SelectNearest(Vector2(float(Screen::width()), float(Screen::height())) * 0.5f);
        } else if (selected) {
            std::vector<CubeInView> seen = CubesInView();
            std::vector<Vector2> spots;
            for (const CubeInView& c : seen) spots.push_back(c.centre);
            const int next = NextCursorSpot(spots, cursorPoint_, dir);
            if (next >= 0) {
                cursorBlock_ = seen[size_t(next)].block;
                cursorPoint_ = seen[size_t(next)].centre;
            }
        } else {
            SelectNearest(cursorPoint_);
        }
        return;
    }
    if (!tap || !cursorShown_) return;
    if (down(KeyCode::Space)) cursorUsedSpace_ = true;
    Block* block = cursorBlock_.get();
    const std::optional<Vector3> aim = block ? AimAt(*block) : std::nullopt;
    if (!aim) return;
    // The same road as a click on that point: the ray finds the cube, then the move rule.
    RaycastHit hit;
    if (Block* under = BlockAtScreenPoint(*aim, hit); under == block) TapBlock(*block, hit);
}

void GameController::LateUpdate() {
    PlaceCursorRing();
    UpdatePathPreview();
}

void GameController::PlaceCursorRing() {
    CubeCursorRing* ring = cursorRing_.get();
    Block* block = cursorBlock_.get();
    Camera* cam = ViewCamera(camz);
    // A screen over the board hides the ring; the selection comes back with the board.
    const bool covered = ScreenStack::Instance && ScreenStack::Instance->Top();
    const bool show = cursorShown_ && !covered && block && cam && block->TakesTaps() &&
                      block->gameObject()->activeInHierarchy();
    if (!show) {
        if (ring) ring->screenRect = Rect{};
        return;
    }
    if (!ring) {
        // On the canvas, which carries the screen stack; made last, so it is drawn over the HUD.
        Transform* parent = canvas                  ? canvas->transform()
                            : ScreenStack::Instance ? ScreenStack::Instance->transform()
                                                    : nullptr;
        if (!parent) return;
        GameObject* layer = UiKit::Layer(parent, "CubeCursor");
        ring = layer->AddComponent<CubeCursorRing>();
        ring->raycastTarget = false;
        cursorRing_ = ring;
    }
    ring->screenRect = CubeScreenRect(*block, *cam);
}

Rect GameController::CubeScreenRect(const Block& block, const Camera& cam) const {
    const Transform* t = block.transform();
    const float h = HalfSide(block);
    Vector2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (int k = 0; k < 8; ++k) {
        const Vector3 corner = t->position() + t->right() * ((k & 1) ? h : -h) +
                               t->up() * ((k & 2) ? h : -h) + t->forward() * ((k & 4) ? h : -h);
        const Vector3 s = cam.WorldToScreenPoint(corner);
        lo = glm::min(lo, Vector2(s.x, s.y));
        hi = glm::max(hi, Vector2(s.x, s.y));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace quillow
