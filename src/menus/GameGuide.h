#pragma once
// The game guide (scene "GameGuide"): one panel at a time (objects tagged "Panel"),
// picked by the buttons beside them; the back key returns to the main menu.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class GameGuide : public engine::Component {
public:
    inline static const std::string PANEL_TAG = "Panel";

    /// The panel shown first.
    engine::ObjectRef<engine::GameObject> defaultPanel;

    /// Shows the default panel alone and sends the screen event.
    void Start() override;
    void FrameStep() override;

    /// Hides every shown panel and shows `panel` (none: every panel stays hidden).
    void PickPanel(engine::GameObject* panel);
    /// The buttons' form: the panel by its name path from the scene's roots.
    void PickPanelAt(const std::string& path);
    void BackButton();
    void OpenCredits();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
