#pragma once
// The endless match's pause panel that describes a kind of dead the user has just
// met: its name, what it does, how to beat it and a large picture. Showing it stops
// the match; its close button lets time run again as it ran before.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class Image; class Text; class TypeRegistry; }

namespace game {

class EndlessDeadsNewUnitMenu : public engine::Component {
public:
    /// One kind's entry (scene content).
    struct UnitData {
        UnitType type = UnitType::ZOMBIE;
        std::string title;       ///< shown as written
        std::string description; ///< localization key
        std::string points;      ///< localization key
        engine::ResourceRef notificationImage; ///< the alert's picture
        engine::ResourceRef actionImage;       ///< the panel's picture
        static void Describe(engine::FieldTable<UnitData>& t);
    };

    /// The panel of the current match scene, or null.
    static inline EndlessDeadsNewUnitMenu* instance = nullptr;

    std::vector<UnitData> units;
    engine::ObjectRef<engine::Text> title, description, points;
    engine::ObjectRef<engine::Image> preview;

    /// Becomes `instance` and hides the panel (the scene keeps it active for this).
    void OnCreate() override;
    /// The pop-in starts from nothing on the first frame after the panel shows.
    void OnEnable() override;
    void FrameStep() override;
    void OnDestroy() override;

    /// Fills and shows the panel for `kind` and stops time; a kind without an entry
    /// does nothing.
    void Show(UnitType kind);
    /// The close button: hides the panel and gives back the time scale it found.
    void Hide();
    /// The entry for `kind`, or one with every field empty.
    UnitData GetNewUnitData(UnitType kind) const;

    static void ResetProcessState() { instance = nullptr; }
    static void Register(engine::TypeRegistry& registry);

private:
    float timeScaleWhenShown = 1.0f;
};

} // namespace game
