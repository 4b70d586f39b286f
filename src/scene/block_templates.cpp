#include "scene/block_templates.h"

#include "core/block.h"
#include "core/fading_object.h"
#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/renderer.h"

namespace quillow {

namespace {

// Body edge in mesh units: a little under the 1-unit cell so neighbours read as separate cubes.
constexpr float kBodySize = 0.94f;
constexpr float kBodyRadius = 0.14f;
constexpr int kBodySteps = 3;  // per rounded edge at full size; far blocks use fewer
// The trigger volume stays clear of its neighbours at rest, so only a real move touches one.
constexpr float kTriggerSize = 0.96f;
constexpr float kBlockScale = 10.f;

MaterialPtr NamedMaterial(const char* name, Color color) {
    MaterialPtr m = Material::Create(color);
    m->name = name;
    return m;
}

GameObject* Child(GameObject* root, const char* name, std::shared_ptr<Mesh> mesh,
                  std::vector<MaterialPtr> materials) {
    GameObject* child = GameObject::Create(name, root->transform());
    child->SetLayer(kBlockLayer);
    auto* r = child->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterials(std::move(materials));
    return child;
}

// Root of a cell object: Block, FadingObject and, for real blocks, the colliders.
GameObject* Root(Transform* parent, const char* name, bool solid) {
    GameObject* root = GameObject::Create(name, parent);
    root->transform()->SetLocalScale(Vector3(kBlockScale));
    auto* block = root->AddComponent<Block>();
    block->fading = root->AddComponent<FadingObject>();
    if (solid) {
        root->tag = kBlockTag;
        root->SetLayer(kBlockLayer);
        root->AddComponent<BoxCollider>();
        auto* trigger = root->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = Vector3(kTriggerSize);
    }
    return root;
}

}  // namespace

BlockTemplates MakeBlockTemplates() {
    BlockTemplates t;
    BlockLook& look = t.look;
    look.blockMesh = MeshFactory::Block(kBodySize, kBodyRadius, kBodySteps);
    look.puzzleMarkMesh = MeshFactory::StarDecal(kBodySize, kBodySize * 0.012f);
    look.bodyMaterial = NamedMaterial("BlockBody", Color(0.98f, 0.62f, 0.55f));
    look.arrowMaterial = NamedMaterial("BlockArrow", Color(1.f, 0.98f, 0.94f));
    look.signMaterial = NamedMaterial("BlockSign", Color(1.f, 1.f, 1.f));
    look.puzzleMaterial = NamedMaterial("PuzzleBody", Color(1.f, 0.82f, 0.30f));
    look.puzzleMarkMaterial = NamedMaterial("PuzzleMark", Color(1.f, 1.f, 1.f));

    t.nullObject = Template([](Transform* parent) { return Root(parent, "Empty", false); });

    t.baseBlock = Template([look](Transform* parent) {
        GameObject* root = Root(parent, "Block", true);
        Child(root, "Body", look.blockMesh, {look.bodyMaterial, look.arrowMaterial});
        Child(root, "Sign", nullptr, {look.signMaterial});
        return root;
    });

    // An edit block never moves, fades or is tinted: no trigger volume and no FadingObject, and
    // no sign part (it holds a skin's sign material and draws nothing). A model opens tens of
    // thousands of them.
    t.editBlock = Template([look](Transform* parent) {
        GameObject* root = GameObject::Create("Block", parent);
        root->transform()->SetLocalScale(Vector3(kBlockScale));
        root->AddComponent<Block>();
        root->tag = kBlockTag;
        root->SetLayer(kBlockLayer);
        root->AddComponent<BoxCollider>();
        Child(root, "Body", look.blockMesh, {look.bodyMaterial, look.arrowMaterial});
        return root;
    });

    // Endless stages: the arrow block marked as endless; the endless controller dresses it.
    t.baseEndless = Template([look](Transform* parent) {
        GameObject* root = Root(parent, "EndlessBlock", true);
        root->GetComponent<Block>()->endless = true;
        Child(root, "Body", look.blockMesh, {look.bodyMaterial, look.arrowMaterial});
        Child(root, "Sign", nullptr, {look.signMaterial});
        return root;
    });

    t.basePuzzleBlock = Template([look](Transform* parent) {
        GameObject* root = Root(parent, "PuzzleBlock", true);
        root->GetComponent<Block>()->puzzle = true;
        // No arrow slot: the decal part is skipped, and the box stand-in paints none. The star
        // on every face tells the puzzle block from a plain one.
        Child(root, "Body", look.blockMesh, {look.puzzleMaterial});
        Child(root, "Mark", look.puzzleMarkMesh, {look.puzzleMarkMaterial});
        Child(root, "Sign", nullptr, {look.puzzleMarkMaterial});
        return root;
    });
    return t;
}

void AssignBlockTemplates(LevelController& levelController, const BlockTemplates& templates) {
    levelController.nullObject = templates.nullObject;
    levelController.baseBlock = templates.baseBlock;
    levelController.basePuzzleBlock = templates.basePuzzleBlock;
}

}  // namespace quillow
