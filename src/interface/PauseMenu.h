#pragma once
// The pause screen of a match: while it is shown the match is paused (time scale 0,
// set again every frame in case something else lifts it); hiding it gives back the
// time scale that held when it opened, so a pause over the briefing or a
// slow-motion lesson returns to it and never starts the match early. It shows the
// saved music and effects switches and the buttons of the match's game type.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Toggle; class TypeRegistry; }

namespace game {

class PauseMenu : public engine::Component {
public:
    engine::ObjectRef<engine::Toggle> toggleMusic, toggleSound;
    /// The mixer resource whose snapshots express the sound settings; taken by the
    /// audio system when its mixer lacks the snapshot.
    engine::ResourceRef audioMixer;
    /// Shown only in their game type.
    engine::ObjectRef<engine::GameObject> campaignMenu, tournamentMenu, endlessDeadMenu;
    engine::ObjectRef<engine::GameObject> areyouSure; ///< the confirmation, hidden on opening


    /// Binds the two toggles.
    void OnCreate() override;
    void OnEnable() override;
    void FrameStep() override;
    void OnDisable() override;

    void MusicToggle();
    void SoundToggle();
    /// Shows the confirmation (a tournament's forfeit asks first).
    void AskAreYouSure();

    static void Register(engine::TypeRegistry& registry);

private:
    void ApplySnapshot() const;
    float scaleWhenOpened = 1.0f;
    bool opened = false;
};

} // namespace game
