/*
 * Builds a grid of level buttons from a template and offers test shortcuts for campaign progress,
 * gems and scene changes. Start makes one copy of the template per entry in levelNames, and a
 * click on a copy ends in LoadLevel. The methods that change the scene share the flag loading, so
 * the first press wins and later ones do nothing. The chosen level and opponent reach the next
 * scene through static fields of Game, which are set before the load is requested.
 */
#include "menus/DebugController.h"

#include <algorithm>

#include "core/Game.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/HackGems.h"
#include "menus/MenuFlow.h"
#include "menus/SceneObjectCopy.h"
#include "progress/CampaignData.h"

namespace game {

namespace {
constexpr float BUTTON_GAP = 16.0f;

} // namespace

// "Chapter/Boss" becomes "Level Chapter-Boss". Only the object's name changes; the label and the
// level that is loaded keep the slash.
std::string DebugController::ButtonName(std::string level) {
    // A '/' would split the object's name path.
    std::replace(level.begin(), level.end(), '/', '-');
    return "Level " + level;
}

std::vector<std::string> DebugController::AllLevelNames() {
    std::vector<std::string> names;
    engine::ResourceIndex* index = engine::ResourceIndex::Current();
    if (!index) return names;
    // The slash belongs to the prefix, so a path in a folder whose name merely begins the same way
    // is dropped. What remains keeps its subfolders: the folder followed by "/a/b" gives "a/b".
    const std::string prefix = LEVELS_FOLDER + "/";
    for (const std::string& path : index->LoadAll(LEVELS_FOLDER, {"json"}))
        if (path.rfind(prefix, 0) == 0) names.push_back(path.substr(prefix.size()));
    return names;
}

void DebugController::Start() {
    engine::GameObject* content = levelContent.Get();
    engine::GameObject* pattern = buttonPrefab.Get();
    if (!content || !pattern) {
        engine::Log::Warning("Debug: no level list or level button; no level buttons");
        return;
    }
    // The list is copied first, so destroying children cannot disturb the loop. Child 0 is kept
    // because it is the template.
    const std::vector<engine::GameObject*> children = content->GetTransform().Children();
    for (size_t i = 1; i < children.size(); ++i) engine::GameObject::Destroy(children[i]);
    pattern->SetActive(true);

    auto* patternRect = pattern->GetComponent<engine::RectTransform>();
    // A column count of zero or less falls back to one, since it is used as a divisor below.
    const int32_t perRow = columns > 0 ? columns : 1;
    for (size_t i = 0; i < levelNames.size(); ++i) {
        engine::GameObject* copy = CopySceneObject(*pattern, pattern->Parent());
        if (!copy) {
            engine::Log::Warning("Debug: the level button \"", pattern->Path(), "\" is not in the scene's file");
            // Leaving the loop rather than the method still lets the template be hidden at the
            // end.
            break;
        }
        // The click handler captures this copy by value, because FrameStep can replace levelNames
        // while the buttons are alive.
        const std::string name = levelNames[i];
        copy->SetName(ButtonName(name));
        copy->GetTransform().SetLocalScale({1, 1, 1});
        if (auto* label = copy->GetComponentInChildren<engine::Text>()) label->SetText(name);
        if (auto* rect = copy->GetComponent<engine::RectTransform>(); rect && patternRect) {
            const engine::Vec2 size = patternRect->sizeDelta;
            // Places fill row by row from the template's own position, with rows going down. With
            // 4 columns and a 100 by 40 button, index 5 is column 1, row 1, and is shifted by
            // (116, -56).
            const auto column = static_cast<float>(static_cast<int32_t>(i) % perRow);
            const auto row = static_cast<float>(static_cast<int32_t>(i) / perRow);
            rect->anchoredPosition = patternRect->anchoredPosition +
                                     engine::Vec2{column * (size.x + BUTTON_GAP), -row * (size.y + BUTTON_GAP)};
        }
        if (auto* button = copy->GetComponent<engine::Button>())
            button->onClick.AddListener(this, [this, name] { LoadLevel(name); });
    }
    pattern->SetActive(false);
}

void DebugController::FrameStep() {
    // Only the field is refreshed; the buttons Start has made stay as they are.
    if (engine::Application::IsEditor()) levelNames = AllLevelNames();
}

void DebugController::LoadLevel(const std::string& name) {
    if (loading) return;
    loading = true;
    Game::levelToLoad = name;
    menuflow::LoadScene(*this, "Game", true);
}

void DebugController::ResetCampaign() { CampaignData::Reset(); }

void DebugController::NextLevel() { CampaignData::NextLevel(); }

void DebugController::AddGems() {
    HackGems::GiveInDevelopment(GEMS_PER_PRESS, "AddGems");
}

void DebugController::BackToMainMenu() {
    if (loading) return;
    loading = true;
    menuflow::LoadScene(*this, "MainMenu", false);
}

void DebugController::TestGamerPersonality() {
    if (!HackGems::InDevelopment("the test opponent") || loading) return;
    engine::Templates* templates = engine::Templates::Current();
    // The personality is resolved before it is handed over, so a missing one is noticed here and
    // not in the level.
    if (templates && templates->Resolve(TEST_PERSONALITY)) {
        engine::Log::Info("Debug: test opponent ", TEST_PERSONALITY);
        Game::personalityToLoad = TEST_PERSONALITY;
    } else {
        // The level's own opponent plays instead.
        engine::Log::Warning("Debug: no personality \"", TEST_PERSONALITY, "\"; the level's own opponent plays");
        // Clearing also removes a personality left by an earlier test.
        Game::personalityToLoad.clear();
    }
    // Set after both branches, since the test level loads with or without the test opponent.
    loading = true;
    Game::levelToLoad = TEST_LEVEL;
    menuflow::LoadScene(*this, "Game", true);
}

// Unlike LoadLevel, this leaves Game::levelToLoad at its current value.
void DebugController::PlayIntro() {
    if (loading) return;
    loading = true;
    menuflow::LoadScene(*this, "Intro", false);
}

void DebugController::Register(engine::TypeRegistry& registry) {
    using D = DebugController;
    registry.Add<D>("DebugController")
        .Field("levelContent", &D::levelContent, "parent of the level buttons; its first child is the template")
        .Field("buttonPrefab", &D::buttonPrefab, "the template level button")
        .Field("levelNames", &D::levelNames, "the levels offered")
        .Field("columns", &D::columns, "level buttons in a row")
        .Method("LoadLevel", &D::LoadLevel)
        .Method("ResetCampaign", &D::ResetCampaign)
        .Method("AddGems", &D::AddGems)
        .Method("NextLevel", &D::NextLevel)
        .Method("BackToMainMenu", &D::BackToMainMenu)
        .Method("TestGamerPersonality", &D::TestGamerPersonality)
        .Method("PlayIntro", &D::PlayIntro);
}

} // namespace game
