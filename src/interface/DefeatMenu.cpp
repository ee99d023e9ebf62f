/*
 * Chooses the defeat text anew on each enable, so a second showing in a tournament may bring
 * another line. The text widget is resolved first, then an opponent's line is tried, and the tip
 * of the current level is the fallback.
 */
#include "interface/DefeatMenu.h"

#include "core/Level.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "modes/Personality.h"
#include "progress/CampaignData.h"

namespace game {

void DefeatMenu::OnEnable() {
    // Unset in the scene: the screen's child "Tip".
    if (!description)
        if (engine::GameObject* tip = Owner().FindChild("Tip")) description.target = tip->GetComponent<engine::Text>();
    // Null when neither the scene nor a "Tip" child supplies a text; the screen then shows without
    // a chosen line.
    engine::Text* text = description.Get();
    if (!text) return;
    const Level* level = Level::instance;
    if (CampaignData::IsInTournamentMode()) {
        const Personality* opponent = level ? level->personality : nullptr;
        if (opponent && !opponent->aiWon.empty()) {
            // The emptiness test has to come first, because an empty list offers no valid index to
            // pick.
            const int pick = engine::Random::Range(0, static_cast<int>(opponent->aiWon.size()));
            text->SetText(Personality::Line(opponent->aiWon[static_cast<size_t>(pick)]));
            return;
        }
        engine::Log::Warning("DefeatMenu: the tournament opponent has no winning lines; the level's tip is shown");
    }
    if (level) text->SetKey(level->tip);
    // The screen is enabled once as its scene is built, before the match has a level.
    else engine::Log::Debug("DefeatMenu: no level in the match; the description stays as it is");
}

void DefeatMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<DefeatMenu>("DefeatMenu").Field("description", &DefeatMenu::description, "the tip or the opponent's line");
}

} // namespace game
