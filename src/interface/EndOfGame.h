#pragma once
// The summary of the scene "EndOfGame", shown once the campaign is completed: the
// difficulty, the campaign's time and, when the slot tracks it, the total play
// time (revealed by the panel's "DoesHaveTotalPlayTime" trigger). Escape and the
// main-menu button go to "MainMenu", the other button to "Map", both directly.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Animator; class Text; class TypeRegistry; }

namespace game {

class EndOfGame : public engine::Component {
public:
    engine::ObjectRef<engine::Text> timeToFinish, totalTimeToFinish, difficlty;
    engine::ObjectRef<engine::Animator> panelAnimator;

    /// Time runs again, the texts are filled, the fade overlay fades out and the
    /// screen is reported to analytics.
    void Start() override;
    /// The back key acts as BackToMainMenu.
    void FrameStep() override;
    void BackToMainMenu();
    void BackToMap();

    /// Whole minutes, ":", whole seconds, each with a leading "0" up to nine (59.9 s
    /// reads 00:59); negative or non-finite times read 00:00.
    static std::string FormatTime(float seconds);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
