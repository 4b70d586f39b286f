#include "core/block.h"

#include <cmath>

#include "core/block_motion.h"
#include "core/board_events.h"
#include "core/fading_object.h"
#include "core/game_flow.h"
#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "progress/data.h"

namespace quillow {

namespace {

// Points count as the same when closer than this squared distance.
constexpr float kSamePointSqr = 1e-10f;

bool SamePoint(const Vector3& a, const Vector3& b) {
    return math::SqrMagnitude(a - b) < kSamePointSqr;
}

// The flow controller's settings, which the scene builder takes from scene.json. A block on a
// board without a flow controller gets none: it does not leave on its own and fades at once.
GameFlow::BlockSettings Settings() {
    return GameFlow::Instance ? GameFlow::Instance->BlockValues() : GameFlow::BlockSettings{};
}

}  // namespace

BoardOcclusion* Block::Occlusion() const {
    LevelController* lc = LevelController::instance;
    if (!lc || endless || id < 0 || id >= int(lc->blockList.size())) return nullptr;
    return lc->blockList[size_t(id)].get() == gameObject() ? &lc->Occlusion() : nullptr;
}

Vector3 Block::Down() const {
    return transform()->localRotation() * Vector3(0.f, -1.f, 0.f);
}

bool Block::OutOfBoundary(const Vector3& pos, float boundary) {
    const float b = boundary;
    return pos.z > b + 5 || pos.y > b || pos.x > b + 5 || pos.y < -b || pos.x < 5 - b || pos.z < 5 - b;
}

Vector3 Block::HomePosition() const {
    if (Settings().endless || !LevelController::instance) return transform()->localPosition();
    return LevelController::instance->GetOriginPos(id);
}

void Block::Update() {
    const float dt = Time::deltaTime();
    Transform* t = transform();

    if (delayTime > 0) {
        delayTime -= dt;
        if (delayTime <= 0) {
            movingToPos = true;
            movingToPosSpeed = 4;
        }
    }

    if (movingToPos) {
        timeMovingCount += dt;
        movingToPosSpeed += 2 * dt;
        const float k = math::Clamp01(movingToPosSpeed * dt);
        // Swirl in: the direction turns about the stack's centre while the length shrinks.
        const Vector3 p = math::Slerp(t->localPosition(), targetPos, k);
        const Quaternion q = math::Slerp(t->localRotation(), math::Euler(targetRot), k);
        t->SetLocalPositionAndRotation(p, q);
        const float tolerance = 0.02f * t->localScale().x;
        if (std::fabs(p.x - targetPos.x) <= tolerance && std::fabs(p.y - targetPos.y) <= tolerance &&
            std::fabs(p.z - targetPos.z) <= tolerance) {
            t->SetLocalPosition(targetPos);
            t->SetLocalEulerAngles(targetRot);
            movingToPos = false;
            canInteract = true;
            // In place on a board still arriving: the blocks it encloses need not be drawn.
            if (BoardOcclusion* o = Occlusion()) o->BlockCovers(id);
        }
    }

    if (movingAway) {
        t->SetLocalPosition(t->localPosition() + Down() * speed * dt);
        speed += acc * dt;
        if (endless) {
            // A block of a stack being rebuilt this frame is no longer the controller's to count.
            if (!hide && !gameObject()->destroyPending() &&
                OutOfBoundary(t->localPosition(), endlessBoundary)) {
                hide = true;
                BoardEvents::Main().stageBlockRemoved.Emit({stageId, id, false});
                StartCoroutine(FadeObjectOut(fading));
            }
        } else if (!hide && math::Distance(originPos, t->localPosition()) >= 10) {
            hide = true;
            StartCoroutine(FadeObjectOut(fading));
        }
    }

    const float moveSpeed = Settings().movingAwaySpeed;
    if (failMove) {
        // Arrival is noticed one frame after the point is reached: the test comes first.
        if (SamePoint(t->localPosition(), failMovetarget)) {
            failMove = false;
            failMoveBack = true;
        }
        t->SetLocalPosition(math::MoveTowards(t->localPosition(), failMovetarget, moveSpeed * dt));
    }
    if (failMoveBack) {
        if (SamePoint(t->localPosition(), originPos)) {
            failMove = false;
            failMoveBack = false;
            sourceObj = nullptr;
            if (BoardOcclusion* o = Occlusion()) o->BlockCovers(id);
        }
        // The return leg runs at 0.8 of the outward speed.
        t->SetLocalPosition(math::MoveTowards(t->localPosition(), originPos, moveSpeed * 0.8f * dt));
    }
}

void Block::MoveAway() {
    LevelController* lc = LevelController::instance;
    if (lc) lc->HideTut();
    if (movingAway) return;
    const GameFlow::BlockSettings s = Settings();
    if (s.editing) {
        // The editor drops it from the shape and keeps the delete for undo.
        BoardEvents::Main().editBlockDeleted.Emit({gameObject()});
        Destroy(gameObject());
        return;
    }
    originPos = HomePosition();
    if (endless) canCollide = true;
    // The advert pacing and the endless stages hear it before the block sets off.
    BoardEvents::Main().blockLeft.Emit({id, stageId, endless, lc ? lc->currentLevel : -1});
    dirMove = Down();
    speed = s.movingAwaySpeed * (transform()->localScale().x / 10.f) * (endless ? 1.4f : 1.f);
    acc = s.movingAwaySpeed / 10.f;
    if (fading) {
        fading->ResetRenderer();
        ChangeColor(1);
    }
    movingAway = true;
    if (BoardOcclusion* o = Occlusion()) o->BlockUncovered(id);
}

void Block::FailMove(const Vector3& targetFailMove) {
    if (failMove || failMoveBack) return;  // one bump at a time
    dirMove = math::Normalized(targetFailMove - transform()->localPosition());
    failMovetarget = targetFailMove;
    failMove = true;
    canCollide = true;
    originPos = HomePosition();
    // Bumped or nudged, it leaves its cell for a moment: what it covered must show meanwhile.
    if (BoardOcclusion* o = Occlusion()) o->BlockUncovered(id);
}

void Block::OnTriggerEnter(Collider& other) {
    GameObject* otherObj = other.gameObject();
    if (!otherObj || !otherObj->CompareTag("Block")) return;
    Block* otherBlock = otherObj->GetComponent<Block>();
    if (!otherBlock) return;
    Transform* t = transform();
    Transform* ot = otherObj->transform();
    const Vector3 here = t->localPosition();
    const Vector3 there = ot->localPosition();
    const Vector3 toOther = math::Normalized(there - here);
    const Vector3 moveDir = failMove ? dirMove : math::Normalized(Down());
    if (!canCollide) return;
    if (sourceObj && sourceObj.get() == otherObj) return;
    if (!SamePoint(toOther, moveDir)) {
        // Blocks of one stage (every block of a numbered level) nudge only straight ahead.
        if (otherBlock->stageId == stageId) return;
        if (math::Angle(toOther, moveDir) >= 45.f) return;
    }
    canCollide = false;
    BoardEvents::Main().blockBumped.Emit({otherBlock->id, otherBlock->stageId, true});
    otherBlock->sourceObj = gameObject();
    otherBlock->FailMove(there + dirMove * 0.1f * t->localScale().x);
    if (endless) {
        // Stop and slide back to rest against the block that was hit.
        movingAway = false;
        failMove = false;
        const float reach = (ot->localScale().x + t->localScale().x) * 0.5f;
        for (int a = 0; a < 3; ++a) {
            const float w = std::fabs(dirMove[a]);
            originPos[a] = w * (there[a] - moveDir[a] * reach) + here[a] * (1.f - w);
        }
        failMoveBack = true;
    }
}

void Block::OnDisable() {
    // A block that is gone no longer hides its neighbours.
    if (BoardOcclusion* o = Occlusion()) o->BlockUncovered(id);
}

void Block::ChangeColor(int status) {
    if (!Settings().changeColor || !fading) return;
    fading->ResetRenderer();
    // The body parts are slots 0, 2 and 3 of the first renderer; slot 1, the arrow, keeps its colour.
    std::vector<Material*> parts;
    for (size_t slot : {size_t(0), size_t(2), size_t(3)})
        if (slot < fading->Materials.size() && fading->Materials[slot])
            parts.push_back(fading->Materials[slot].get());
    if (status == -1) {
        const Color fallback =
            LevelController::instance ? LevelController::instance->SkinBodyColor() : Color::White();
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i]->SetColor(i < restColors.size() ? restColors[i] : fallback);
        restColors.clear();
        return;
    }
    Data* data = Data::Instance;
    if (!data || status < 0 || status >= int(data->blockStatusColors.size())) return;
    // The first tint remembers the skin's colours (random colouring differs per block).
    if (restColors.empty())
        for (Material* m : parts) restColors.push_back(m->color());
    for (Material* m : parts) m->SetColor(data->blockStatusColors[size_t(status)]);
    if (status == 0) StartCoroutine(BackToOriginColor());
}

Coroutine Block::BackToOriginColor() {
    co_await WaitForSeconds{1.f};
    ChangeColor(-1);
}

void Block::Remove() {
    // A block already counted (it left the play area) is not counted a second time.
    if (hide) return;
    hide = true;
    StartCoroutine(FadeObjectOutRemove(fading));
}

void Block::PuzzleBlockDisappear() {
    // The shrink is a puzzle block's fade-out.
    hide = true;
    Tween::Scale(transform(), 0.f, 0.3f);
    BoardEvents::Main().fragmentPickedUp.Emit({id, transform()->position()});
    if (BoardOcclusion* o = Occlusion()) o->BlockUncovered(id);
}

Coroutine Block::FadeObjectOut(FadingObject* fadingobject) {
    return FadeRoutine(fadingobject, false);
}

Coroutine Block::FadeObjectOutRemove(FadingObject* fadingobject) {
    return FadeRoutine(fadingobject, true);
}

Coroutine Block::FadeRoutine(FadingObject* fadingobject, bool removing) {
    const GameFlow::BlockSettings s = Settings();
    const float wait = s.FadeFPS > 0 ? 1.f / float(s.FadeFPS) : 0.f;
    int ticks = 1;
    if (!fadingobject) co_return;
    auto& materials = fadingobject->Materials;
    for (size_t i = 0; i < materials.size(); ++i) {
        Material* m = materials[i].get();
        if (!m) continue;
        m->SetInt("_SrcBlend", int(BlendFactor::SrcAlpha));
        m->SetInt("_DstBlend", int(BlendFactor::OneMinusSrcAlpha));
        m->SetInt("_ZWrite", 0);
        m->DisableKeyword("_ALPHATEST_ON");
        m->EnableKeyword("_ALPHABLEND_ON");
        m->DisableKeyword("_ALPHAPREMULTIPLY_ON");
        m->renderQueue = removing ? 3000 : 3000 * int(i + 1);
    }
    // A material without a colour cannot fade: the block stays as it is.
    if (materials.empty() || !materials[0] || !materials[0]->HasProperty("_Color")) co_return;
    while (materials[0]->color().a > s.FadedAlpha) {
        const float progress = wait > 0.f ? math::Clamp(s.FadeSpeed * wait * float(ticks), 0.f, 1.f) : 1.f;
        const float alpha =
            fadingobject->InitialAlpha + progress * (s.FadedAlpha - fadingobject->InitialAlpha);
        for (const MaterialPtr& m : materials) {
            if (!m || !m->HasProperty("_Color")) continue;
            Color c = m->color();
            c.a = alpha;
            m->SetColor(c);
        }
        ++ticks;
        co_await WaitForSeconds{wait};
        // The last step lands on the faded alpha; rounding must not keep the loop alive.
        if (progress >= 1.f) break;
    }
    if (!removing) {
        LevelController* lc = LevelController::instance;
        if (lc && lc->playTut) lc->ShowTut();
    }
    if (removing && endless && !gameObject()->destroyPending())
        BoardEvents::Main().stageBlockRemoved.Emit({stageId, id, true});
    gameObject()->SetActive(false);
}

}  // namespace quillow
