/*
 * Shows a skin either by dressing an interface skeleton from a unit prefab or by drawing a
 * statue's vector shapes into an image. Init chooses the path by the skin's unit. Each path
 * switches its own widget on and the other off only once it has something to show, so a failure
 * before that leaves both enabled states as they were. The static helpers gather shapes in world
 * units, and ShowStanding scales them into the picture's rect.
 */
#include "interface/UnitSkinDisplay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/AssetCache.h"
#include "core/MainStatue.h"
#include "core/Unit.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progress/SkinData.h"

namespace game {

namespace {

/// The share of the picture's rect the statue fills (a margin for its outline).
constexpr float STATUE_FILL = 0.95f;

void LogNoPrefab(const Skin& skin) { engine::Log::Warning("Couldn't load prefab for: ", skin.name); }

/// The skins of kinds off the build bar have no dressing of their kind's own: they
/// put on every slot their asset names, at the preview level.
void DressFromSkin(engine::SkeletonGraphic& graphic, const Skin& skin) {
    // Used without a null check: ShowSkeleton calls this only after the graphic has reported that
    // it is ready.
    engine::Skeleton* rig = graphic.GetSkeleton();
    for (const Skin::SlotMapping& mapping : skin.GetAllSlotMappings()) {
        const auto attachment = SkinData::GetAttachment(skin.unit, skin.name, mapping.slotName, SkinData::PREVIEW_LEVEL);
        std::string error;
        // A mapping without an attachment is skipped silently; one the rig refuses is logged, and
        // the remaining slots are still dressed.
        if (attachment && !rig->SetAttachment(mapping.slotName, *attachment, &error))
            engine::Log::Warning("UnitSkinDisplay: ", skin.name, ": ", error);
    }
}

// Works on its own copy, so the source's shapes stay unchanged. Widths and radius are lengths and
// grow with the map's scale; a negative widthEnd is not treated as a length and passes through as
// it is.
engine::VectorShape Mapped(engine::VectorShape shape, const engine::Affine2& map) {
    for (engine::Vec2& point : shape.points) point = map.Apply(point);
    const float scale = map.Scale();
    shape.width *= scale;
    if (shape.widthEnd >= 0) shape.widthEnd *= scale;
    shape.radius *= scale;
    return shape;
}

} // namespace

void UnitSkinDisplay::AddWorldShapes(const engine::SpriteRenderer* renderer, std::vector<engine::VectorShape>& out) {
    if (!renderer) return;
    const engine::Affine2 map = renderer->LocalToWorld();
    for (const engine::VectorShape& shape : renderer->shapes) out.push_back(Mapped(shape, map));
}

// Goes by the statue's present state, active crowns and enabled sash sprites, whereas ShowStatue
// picks the sash by the skin's style. A body renderer that is no SpriteRenderer casts to null and
// adds nothing.
void UnitSkinDisplay::AddStatueShapes(const MainStatue& statue, std::vector<engine::VectorShape>& out) {
    AddWorldShapes(dynamic_cast<const engine::SpriteRenderer*>(statue.renderer.Get()), out);
    for (const auto& crown : statue.crowns)
        if (crown && crown->ActiveSelf()) AddWorldShapes(crown->GetComponent<engine::SpriteRenderer>(), out);
    for (const MainStatue::SashSkin& sash : statue.sashSkins)
        if (const engine::SpriteRenderer* sprite = sash.sprite.Get(); sprite && sprite->Enabled()) AddWorldShapes(sprite, out);
}

bool UnitSkinDisplay::ShowStanding(engine::Image& picture, const std::vector<engine::VectorShape>& shapes, float share) {
    engine::Bounds bounds;
    const auto* rect = picture.Owner().GetComponent<engine::RectTransform>();
    if (!rect || !engine::ShapesBounds(shapes, engine::Affine2{}, bounds)) return false;
    const engine::Rect area = rect->LocalRect();
    // The lower limit keeps the divisions below finite for shapes without width or height, such as
    // a single upright line.
    const float width = std::max(bounds.size.x, 1e-3f), height = std::max(bounds.size.y, 1e-3f);
    // The smaller ratio makes both directions fit: shapes 2 wide and 4 high in an area of 100 by
    // 100 with a share of 0.95 give 0.95 * min(50, 25) = 23.75.
    const float scale = share * std::min(area.width / width, area.height / height);
    // The shift puts the shapes' centre on the area's middle and their lowest point on area.y.
    // With area.x = -50, width 100, scale 23.75 and a centre at x = 1 the shift is -23.75, which
    // brings that centre to 0.
    const engine::Affine2 fit{scale, 0, 0, scale, area.x + area.width / 2 - scale * bounds.center.x,
                              area.y - scale * bounds.Min().y};
    picture.shapes.clear();
    for (const engine::VectorShape& shape : shapes) picture.shapes.push_back(Mapped(shape, fit));
    return true;
}

UnitType UnitSkinDisplay::PreviewKind(Skin::SkinableUnit unit) {
    switch (unit) {
    case Skin::SkinableUnit::CASTLE_ARCHER: return UnitType::ARCHER;
    case Skin::SkinableUnit::GIANT: return UnitType::GIANT;
    case Skin::SkinableUnit::STATUE: return UnitType::STATUE;
    default: return Skin::GetTypeFromSkinnableUnit(unit);
    }
}

void UnitSkinDisplay::Init(const Skin& skin) {
    engine::Log::Info("Setup: ", skin.name);
    // Set before ShowSkeleton runs, which reads it to choose how to dress the rig.
    unitType = skin.unit;
    if (unitType == Skin::SkinableUnit::STATUE) {
        ShowStatue(skin);
        return;
    }
    Unit* prefab = AssetCache::GetUnitPrefab(PreviewKind(unitType));
    if (!prefab) {
        LogNoPrefab(skin);
        return;
    }
    ShowSkeleton(*prefab, skin);
}

void UnitSkinDisplay::ShowSkeleton(Unit& prefab, const Skin& skin) {
    engine::SkeletonGraphic* graphic = skeleton.Get();
    if (!graphic || !graphic->IsReady()) {
        engine::Log::Warning("Skeleton is not ready");
        return;
    }
    const auto* figure = prefab.Owner().GetComponentInChildren<engine::SkeletonAnimation>(true);
    // The skeleton is rebuilt only when its data differs from the prefab's. A prefab without a
    // figure leaves the display on the skeleton it already has.
    if (figure && figure->skeletonData.path != graphic->skeletonData.path) {
        graphic->skeletonData = figure->skeletonData;
        graphic->Initialize(true);
        if (!graphic->IsReady()) return; // the rebuild logged the missing data
    }
    graphic->SetEnabled(true);
    if (engine::Image* picture = statuePicture.Get()) picture->SetEnabled(false);

    // Fetched after the possible rebuild, so that no pointer from before it is used.
    engine::Skeleton* rig = graphic->GetSkeleton();
    if (figure) rig->SetSkin(figure->initialSkin);
    // Comes before the dressing, so that pieces of a skin shown earlier do not linger under the
    // new one.
    rig->SetToSetupPose();
    // The kind's own weapon and pieces first (a bare skeleton holds none), the skin's over them.
    prefab.SetSlots(graphic);
    // The castle archer borrows the archer's prefab through PreviewKind, so what sets it apart has
    // to come from the skin's own slots.
    if (unitType == Skin::SkinableUnit::CASTLE_ARCHER || unitType == Skin::SkinableUnit::GIANT)
        DressFromSkin(*graphic, skin);
    else prefab.SetSlotsForSkinSelect(graphic, skin, SkinData::PREVIEW_LEVEL);

    if (prefab.StandAnimations().empty()) return;
    // The random track time keeps several previews on one screen from moving in step.
    if (engine::TrackEntry* entry = graphic->State()->SetAnimation(0, prefab.StandAnimations().front(), true))
        entry->SetTrackTime(engine::Random::Value());
}

void UnitSkinDisplay::ShowStatue(const Skin& skin) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* holder = engine::GameObject::Create("StatuePreviewSource");
    holder->SetActive(false); // the copy's hooks never run: it is only read
    engine::GameObject* copy = templates ? templates->Instantiate(STATUE_TEMPLATE, holder) : nullptr;
    const MainStatue* statue = copy ? copy->GetComponent<MainStatue>() : nullptr;
    // Covers missing templates, a failed copy and a copy without a MainStatue alike; the holder is
    // destroyed in each case.
    if (!statue) {
        engine::GameObject::Destroy(holder);
        LogNoPrefab(skin);
        return;
    }
    std::vector<engine::VectorShape> shapes;
    AddWorldShapes(dynamic_cast<const engine::SpriteRenderer*>(statue->renderer.Get()), shapes);
    const std::string style = skin.GetType();
    // The sash is matched by name, without regard to whether its sprite is enabled in the
    // template. A style that matches none leaves the bare statue.
    for (const MainStatue::SashSkin& sash : statue->sashSkins)
        if (sash.name == style) AddWorldShapes(sash.sprite.Get(), shapes);
    // The list holds mapped copies of the shapes, so the statue can go before they are drawn.
    engine::GameObject::Destroy(holder);

    engine::Image* picture = statuePicture.Get();
    if (!picture || !ShowStanding(*picture, shapes, STATUE_FILL)) {
        engine::Log::Warning("UnitSkinDisplay: no picture to show ", skin.name, " in");
        return;
    }
    if (engine::SkeletonGraphic* graphic = skeleton.Get()) graphic->SetEnabled(false);
    picture->SetEnabled(true);
}

void UnitSkinDisplay::SetSelected(bool value) {
    if (engine::GameObject* star = selectedStar.Get()) star->SetActive(value);
}

void UnitSkinDisplay::Register(engine::TypeRegistry& registry) {
    registry.Add<UnitSkinDisplay>("UnitSkinDisplay")
        .Field("skeleton", &UnitSkinDisplay::skeleton, "the interface skeleton dressed as the skin's kind")
        .Field("selectedStar", &UnitSkinDisplay::selectedStar, "shown while the skin is the selected one")
        .Field("statuePicture", &UnitSkinDisplay::statuePicture, "image showing a statue skin in place of the skeleton")
        .Field("unitType", &UnitSkinDisplay::unitType, "the skinnable unit shown; set by Init");
}

} // namespace game
