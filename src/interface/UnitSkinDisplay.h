#pragma once
// The preview of a unit wearing a skin (the skin shop's figures and cards): Init
// dresses the display's interface skeleton as the skin's own kind, at the preview
// upgrade level, standing in its first stand animation from a random moment.
//
// Each skinnable unit previews as its own figure: the five build kinds and the
// giant as themselves, the castle archer as an archer in the wall archers' helm and
// quiver, and the statue as the statue's picture with the skin's sash, shown in
// `statuePicture` in place of the skeleton. A display whose skeleton was set up
// for another kind takes on the kind's skeleton.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

#include <vector>

#include "engine/render/VectorShape.h"

namespace engine {
class Image;
class SkeletonGraphic;
class SpriteRenderer;
class TypeRegistry;
} // namespace engine

namespace game {

class MainStatue;
class Unit;

class UnitSkinDisplay : public engine::Component {
public:
    /// The statue's template, whose picture and sashes a statue skin shows.
    static constexpr const char* STATUE_TEMPLATE = "Statues/Statue";

    engine::ObjectRef<engine::SkeletonGraphic> skeleton;
    engine::ObjectRef<engine::GameObject> selectedStar;
    /// Where a statue skin shows; may be unset where no statue skin is shown.
    engine::ObjectRef<engine::Image> statuePicture;
    Skin::SkinableUnit unitType = Skin::SkinableUnit::MINER;

    void Init(const Skin& skin);
    /// Shows `selectedStar` exactly when `value`.
    void SetSelected(bool value);

    /// The kind whose template previews a skinnable unit (the castle archer: the
    /// archer; the statue has no unit template and answers STATUE).
    static UnitType PreviewKind(Skin::SkinableUnit unit);
    /// Appends a vector sprite's shapes in world units (nothing for null): a world
    /// picture taken into the interface.
    static void AddWorldShapes(const engine::SpriteRenderer* renderer, std::vector<engine::VectorShape>& out);
    /// Appends what a statue shows now: its body, the crown shown and the sash shown.
    static void AddStatueShapes(const MainStatue& statue, std::vector<engine::VectorShape>& out);
    /// Shows `shapes` in `picture`, standing on the middle of its rect's bottom edge,
    /// `share` of the largest size that fits; false (nothing changed) without a rect
    /// or without shapes.
    static bool ShowStanding(engine::Image& picture, const std::vector<engine::VectorShape>& shapes, float share);
    static void Register(engine::TypeRegistry& registry);

private:
    void ShowSkeleton(Unit& prefab, const Skin& skin);
    void ShowStatue(const Skin& skin);
};

} // namespace game
