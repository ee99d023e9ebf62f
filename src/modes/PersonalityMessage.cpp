/*
 * Runs the opponent's bubble from one line to the next. Personality::Say switches the bubble off
 * and on, OnEnable then picks the portrait and zeroes the clock, and FrameStep counts up until it
 * switches its own object off.
 */
#include "modes/PersonalityMessage.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/Game.h"
#include "core/Level.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "modes/Personality.h"

namespace game {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool MessageBoxShown() {
    const Game* game = Game::instance;
    const engine::GameObject* box = game ? game->tutorialMessage.Get() : nullptr;
    return box && box->ActiveInHierarchy();
}

} // namespace

void PersonalityMessage::OnEnable() {
    const Level* level = Level::instance;
    if (!level) return;
    const std::string opponent = level->personality ? level->personality->TypeName() : std::string();
    // Without an opponent the name is empty and every portrait is hidden. Portrait names are
    // lowered first because TypeName returns lower case.
    if (engine::GameObject* images = personalityImages.Get())
        for (engine::GameObject* portrait : images->GetTransform().Children())
            portrait->SetActive(!opponent.empty() && Lower(portrait->Name()) == opponent);
    t = 0.0f;
}

void PersonalityMessage::FrameStep() {
    const bool messageShown = MessageBoxShown();
    if (engine::GameObject* visible = contents.Get(); visible && visible->ActiveSelf() == messageShown)
        visible->SetActive(!messageShown);
    // Returning before the clock advances preserves the remaining time: a line shown for 2 s when
    // the box opens still has 3 s left once it closes.
    if (messageShown) return;
    t += engine::Time::DeltaTime();
    if (t > SHOW_SECONDS) Owner().SetActive(false);
}

void PersonalityMessage::Register(engine::TypeRegistry& registry) {
    registry.Add<PersonalityMessage>("PersonalityMessage")
        .Field("personalityImages", &PersonalityMessage::personalityImages, "portraits named after the opponent kinds")
        .Field("contents", &PersonalityMessage::contents, "the bubble's visible part")
        .Field("t", &PersonalityMessage::t, "seconds shown");
}

} // namespace game
