/*
 * Turns a skin id and colour choice into the materials, mesh and scale that a block wears. The
 * BlockDresser overrides that depend on the skin read the current look and pass it to an overload
 * that takes the look explicitly; for blocks that is Dress, which writes all material slots in one
 * go at its end. The skin tables hold shared materials, so a colour set on one shows on every
 * block wearing it, while randomly coloured bodies and stage materials are copies. The random
 * copies are kept by drawn colour alone, not by skin, so StartBoard has to run before a board is
 * dressed in another skin.
 */
#include "skins/skin_dresser.h"

#include <algorithm>

#include "core/block.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "progress/data.h"
#include "skins/skin_meshes.h"

namespace quillow::skins {

namespace {

// Out-of-range ids, negative ones included, give an empty T, which for the material and mesh
// tables is a null pointer; callers test for that and keep what the block already has or use a
// fallback.
template <class T>
T Entry(const std::vector<T>& table, int id) {
    return id >= 0 && id < int(table.size()) ? table[size_t(id)] : T{};
}

}  // namespace

// Read afresh on every call, so a changed selection applies from the next block dressed. Without a
// Data instance the look is skin 0 with colour choice 0.
SkinLook CurrentLook() {
    const Data* data = Data::Instance;
    if (!data) return {};
    const int skin = data->skins.Selected();
    return {skin, data->skins.ColorChoice(skin)};
}

SkinDresser::SkinDresser(std::shared_ptr<const SkinTables> tables, Color defaultBodyColor)
    : tables_(std::move(tables)), defaultBodyColor_(defaultBodyColor) {}

Color SkinDresser::ColorAt(int id, int k) const {
    const std::vector<Color>* colors = tables_->Colors(id);
    if (!colors) return defaultBodyColor_;
    // Colors returns null for an empty collection, so the upper bound is at least 0. With 3
    // colours, k = 5 gives colour 2 and k = -1 gives colour 0.
    return (*colors)[size_t(std::clamp(k, 0, int(colors->size()) - 1))];
}

void SkinDresser::Dress(GameObject& obj, SkinLook look, const BodyDress& dress) {
    const SkinTables& t = *tables_;
    const int s = look.skin;
    std::vector<Renderer*> renderers = obj.GetComponentsInChildren<Renderer>(true);
    // Set before the check for renderers, so a stage block without any still gets its size.
    if (dress.kind == BodyDress::Kind::Stage)
        obj.transform()->SetLocalScale(Vector3(SkinScale(s, 10.f) * dress.stageScale));
    if (renderers.empty()) return;
    Renderer* body = renderers[0];
    // A restyled board block forgets the colours a status tint would return to.
    if (dress.kind != BodyDress::Kind::Stage)
        if (Block* b = obj.GetComponent<Block>()) b->restColors.clear();

    // The skin's mesh, arrow (a slot of the body, see skins/skin_meshes.h) and front sign.
    if (auto* mr = dynamic_cast<MeshRenderer*>(body))
        if (MeshPtr mesh = Entry(t.meshTypes, s)) mr->mesh = mesh;
    // Works on a copy of the slot list, padded with null up to kSkinSlotCount so the slot
    // constants can index it; slots not replaced below keep their old material.
    std::vector<MaterialPtr> slots = body->sharedMaterials();
    slots.resize(std::max(slots.size(), size_t(kSkinSlotCount)));
    if (MaterialPtr arrow = Entry(t.arrowMats, s)) slots[kSkinArrowSlot] = arrow;
    // Skins 15 and 16 keep the template's front sign on a coloured level.
    const bool keepSign = dress.kind == BodyDress::Kind::ColouredCell && (s == 15 || s == 16);
    if (renderers.size() > 1 && !keepSign)
        if (MaterialPtr sign = Entry(t.frontSignMats, s)) renderers[1]->SetSharedMaterials({sign});

    switch (dress.kind) {
        case BodyDress::Kind::ColouredCell:
            // Without a cell material the body keeps the materials it came with.
            if (dress.cellMaterial)
                slots[kSkinBodySlot] = slots[kSkinFrontSlot] = slots[kSkinBackSlot] = dress.cellMaterial;
            break;
        case BodyDress::Kind::Stage: {
            if (MaterialPtr box = Entry(dress.stageMats, 0)) slots[kSkinBodySlot] = box;
            const MaterialPtr front = Entry(dress.stageMats, 1), back = Entry(dress.stageMats, 2);
            // A missing front or back takes whatever the body slot now holds, so the body slot
            // must be settled first.
            slots[kSkinFrontSlot] = front ? front : slots[kSkinBodySlot];
            slots[kSkinBackSlot] = back ? back : slots[kSkinBodySlot];
            break;
        }
        case BodyDress::Kind::Skin: {
            MaterialPtr box = Entry(t.boxMats, s), front = Entry(t.frontMats, s), back = Entry(t.backMats, s);
            // Falls back from the skin's material to the block's own, then to a new one in the
            // default colour, so box, front and back are non-null from here on.
            if (!box) box = slots[kSkinBodySlot] ? slots[kSkinBodySlot] : Material::Create(defaultBodyColor_);
            if (!front) front = box;
            if (!back) back = box;
            if (IsColourSkin(s)) {
                obj.transform()->SetLocalScale(Vector3(10.f));
                const int k = look.colorChoice;
                if (k >= 0 && k < kChoosableColours) {
                    // Shared materials: every block of the board shows the chosen colour at once.
                    const Color color = ColorAt(s, k);
                    for (const MaterialPtr& m : {box, front, back}) m->SetColor(color);
                    slots[kSkinBodySlot] = box;
                    slots[kSkinFrontSlot] = front;
                    slots[kSkinBackSlot] = back;
                } else {
                    // Random colouring: at most one copy of the body material per drawn colour.
                    const int r = Random::Engine().Range(0, kChoosableColours);
                    // After StartBoard this makes four null entries; on later calls it changes
                    // nothing and the copies survive.
                    randomSkinMats_.resize(size_t(kChoosableColours));
                    MaterialPtr& copy = randomSkinMats_[size_t(r)];
                    if (!copy) {
                        // Colouring the shared box itself would repaint every block already
                        // wearing it, so each drawn colour gets its own copy, made when first
                        // drawn.
                        copy = std::make_shared<Material>(*box);
                        copy->SetColor(ColorAt(s, r));
                    }
                    slots[kSkinBodySlot] = slots[kSkinFrontSlot] = slots[kSkinBackSlot] = copy;
                }
            } else {
                // Passes the block's current scale as the fallback for skins without a scale of
                // their own in the table.
                obj.transform()->SetLocalScale(Vector3(SkinScale(s, obj.transform()->localScale().x)));
                box->SetColor(ColorAt(s, 0));
                front->SetColor(ColorAt(s, 1));
                back->SetColor(ColorAt(s, 2));
                slots[kSkinBodySlot] = box;
                slots[kSkinFrontSlot] = front;
                slots[kSkinBackSlot] = back;
            }
            break;
        }
    }
    body->SetSharedMaterials(std::move(slots));
}

Color SkinDresser::BodyColor(SkinLook look) const {
    // Under random colouring (choice 4 and up) this reports colour 0, whichever colour a block
    // actually drew. Special skins also report colour 0, the one Dress gives their body.
    const int k = IsColourSkin(look.skin) ? look.colorChoice : 0;
    return ColorAt(look.skin, k < kChoosableColours ? k : 0);
}

void SkinDresser::Recolor(Renderer& body, SkinLook look) {
    Color color = Color::White();
    if (IsColourSkin(look.skin)) {
        const int k = look.colorChoice;
        // Random colouring draws anew on each call, independently of the copies Dress keeps.
        // Special skins skip this and turn white.
        color = ColorAt(look.skin, k < kChoosableColours ? k : Random::Engine().Range(0, kChoosableColours));
    }
    const std::vector<MaterialPtr>& own = body.materials();
    // The arrow slot is left out, so the arrow keeps its colour.
    for (int slot : {kSkinBodySlot, kSkinFrontSlot, kSkinBackSlot})
        if (slot < int(own.size()) && own[size_t(slot)]) own[size_t(slot)]->SetColor(color);
}

StageMaterials SkinDresser::MakeStageMaterials(SkinLook look, int specialColours) const {
    const SkinTables& t = *tables_;
    const int skin = look.skin;
    // Copies keep later changes to stage materials away from the skin's shared ones; a missing
    // entry becomes a plain white material.
    auto copyOf = [skin](const std::vector<MaterialPtr>& mats) -> MaterialPtr {
        const MaterialPtr m = Entry(mats, skin);
        return m ? std::make_shared<Material>(*m) : Material::Create(Color::White());
    };
    StageMaterials out;
    if (IsColourSkin(skin)) {
        // Every colour of the collection, the colours taken in turn modulo the four choices.
        const std::vector<Color> none;
        const std::vector<Color>& palette =
            skin < int(t.skinColorCollections.size()) ? t.skinColorCollections[size_t(skin)].colors : none;
        for (size_t j = 0; j < palette.size(); ++j) {
            MaterialPtr m = copyOf(t.boxMats);
            // Six colours give six entries coloured 0, 1, 2, 3, 0, 1. Box, front and back of an
            // entry are one material, so recolouring one recolours all three.
            m->SetColor(palette[j % size_t(kChoosableColours)]);
            out.box.push_back(m);
            out.front.push_back(m);
            out.back.push_back(m);
        }
        return out;
    }
    for (int j = 0; j < specialColours; ++j) {
        // Three separate copies per entry, each keeping the colour its table material has at this
        // moment.
        out.box.push_back(copyOf(t.boxMats));
        out.front.push_back(copyOf(t.frontMats));
        out.back.push_back(copyOf(t.backMats));
    }
    return out;
}

int SkinDresser::StageColourCount(SkinLook look, int specialColours) {
    return IsColourSkin(look.skin) ? kChoosableColours : std::max(1, specialColours);
}

void SkinDresser::StartBoard() {
    randomSkinMats_.clear();
}

void SkinDresser::DressBoardBlock(GameObject& obj, bool colouredLevel, const MaterialPtr& cellMaterial) {
    BodyDress dress;
    if (colouredLevel) {
        dress.kind = BodyDress::Kind::ColouredCell;
        dress.cellMaterial = cellMaterial;
    }
    Dress(obj, CurrentLook(), dress);
}

void SkinDresser::DressStageBlock(GameObject& obj, const std::vector<MaterialPtr>& mats, float stageScale) {
    BodyDress dress;
    dress.kind = BodyDress::Kind::Stage;
    dress.stageMats = mats;
    dress.stageScale = stageScale;
    Dress(obj, CurrentLook(), dress);
}

void SkinDresser::RecolorBody(Renderer& body) {
    Recolor(body, CurrentLook());
}

Color SkinDresser::RestBodyColor() const {
    return BodyColor(CurrentLook());
}

std::optional<Color> SkinDresser::Background() const {
    const int s = CurrentLook().skin;
    // The backgrounds are filled in separately from the other tables, so an empty or short list
    // gives no background instead of a read past its end.
    if (s < 0 || s >= int(tables_->ListColorBackground.size())) return std::nullopt;
    return tables_->ListColorBackground[size_t(s)];
}

StageMaterials SkinDresser::MakeStageMaterials(int specialColours) const {
    return MakeStageMaterials(CurrentLook(), specialColours);
}

int SkinDresser::StageColourCount(int specialColours) const {
    return StageColourCount(CurrentLook(), specialColours);
}

}  // namespace quillow::skins
