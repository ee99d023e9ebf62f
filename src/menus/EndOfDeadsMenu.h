#pragma once
// The end screen of a lost endless run: the nights the run lasted, a trumpet a
// second after it opens and the end music two seconds later (game time).
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class AudioSource; class Text; class TypeRegistry; }

namespace game {

class EndOfDeadsMenu : public engine::Component {
public:
    engine::ObjectRef<engine::Text> endOfDeadText;
    engine::ObjectRef<engine::AudioSource> trumpet, music;

    static constexpr double TRUMPET_DELAY = 1.0; ///< seconds of game time
    static constexpr double MUSIC_DELAY = 3.0;

    void Start() override;
    void StartTrumpet();
    void StartMusic();
    /// The back key leads to the main menu.
    void FrameStep() override;
    void MainMenuButton();
    void ShowLeaderboard();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
