#pragma once
// The endless mode's intro: a short scene of the night falling; when it ends, is
// skipped or the back key is pressed, a new run starts and its first night opens.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class ClipAnimation; class GameObject; class TypeRegistry; }

namespace game {

class EndlessDeadsIntro : public engine::Component {
public:
    engine::ObjectRef<engine::ClipAnimation> introAnimation;
    engine::ObjectRef<engine::GameObject> skipButton;

    void Start() override;
    /// Starts the new run once the animation has stopped or on the back key.
    void FrameStep() override;
    /// Ends the stored run, starts a new one and opens the night; only the first call acts.
    void StartNewGame();
    /// The skip button's own action: none (the scene stops the animation with it).
    void SkipButton() {}

    static void Register(engine::TypeRegistry& registry);

private:
    bool started = false;
};

} // namespace game
