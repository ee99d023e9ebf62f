/*
 * Runs whole matches without a screen or sound, on a private copy of the content tree and a
 * preference store in the test's own folder. SetUp replaces the current settings and store, adds
 * the engine systems and links the content; a test may then change files before the first scene
 * load indexes them. StartMatch loads the match scene for a level, and the Run methods advance the
 * engine by fixed steps. TearDown closes the scenes first and then puts back what was current
 * before.
 */
#include "support/MatchFixture.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "app/RegisterGameTypes.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/content/Json.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "interface/UnitUnlocked.h"
#include "menus/ArmoryMenu.h"
#include "menus/CampaignMenu.h"
#include "menus/GemShop.h"
#include "menus/ItemShop.h"
#include "menus/MapTrail.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/Shop.h"
#include "menus/TournamentMenu.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "modes/EndlessDeadsNewUnitMenu.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/SaveSlot.h"
#include "progress/SoundSettingsData.h"
#include "progress/TournamentData.h"
#include "services/GooglePlayManager.h"
#include "services/RateMenu.h"
#include "services/RemoteConfigController.h"
#include "services/RemoteTuningVariables.h"
#include "services/ShowForcedAd.h"
#include "progress/ShopData.h"
#include "progress/SkinData.h"
#include "units/Zombie.h"

namespace matchtest {

namespace fs = std::filesystem;

MatchFixture::MatchFixture() = default;
MatchFixture::~MatchFixture() = default;

void MatchFixture::SetUp() {
    StandInFixture::SetUp();
    // The current settings, store, index and templates are process-wide, so the earlier ones are
    // kept for TearDown to restore.
    previousSettings = engine::Settings::Current();
    settings.Set("store.secureKey", "match-test-key", true);
    // Made current before the store is opened below, so the test's key is already in place by
    // then.
    engine::Settings::SetCurrent(settings);
    previousStore = engine::PreferenceStore::Current();
    previousIndex = engine::ResourceIndex::Current();
    previousTemplates = engine::Templates::Current();
    store = engine::PreferenceStore::Open(folders.data / "preferences.sqlite");
    engine::PreferenceStore::SetCurrent(store.get());
    app::RegisterGameTypes(engine::TypeRegistry::Current());
    ForgetProcessState();

    input = std::make_unique<engine::InputSystem>();
    pointers = std::make_unique<engine::EventSystem>();
    physics = std::make_unique<engine::PhysicsWorld>();
    animation = std::make_unique<engine::AnimationSystem>();
    engine::AudioSettings silent;
    silent.silent = true;
    audio = std::make_unique<engine::AudioSystem>(silent);
    engine->AddSystem(input.get());
    engine->AddSystem(pointers.get());
    engine->AddSystem(physics.get());
    engine->AddSystem(animation.get());
    engine->AddSystem(audio.get());

    // The game's content, mirrored file by file so a test may replace any file, with the
    // tests' own content (the plain level "Skirmish") beside it.
    contentRoot = folder.root / "content";
    fs::create_directories(contentRoot);
    for (const char* root : {STATUEFALL_SOURCE_CONTENT, STATUEFALL_TEST_CONTENT}) {
        const fs::path source = root;
        // A directory is visited before its contents, so the folder exists by the time its files
        // are linked. Folders found under both roots are merged, but the same relative file in
        // both would make create_symlink throw.
        for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path target = contentRoot / fs::relative(it->path(), source);
            // The canonical path is absolute; a relative one would be resolved from the link's own
            // folder and miss the source.
            if (it->is_directory()) fs::create_directories(target);
            else fs::create_symlink(fs::canonical(it->path()), target);
        }
    }
}

void MatchFixture::TearDown() {
    // Scenes close while the systems, templates and store still exist, since objects may use them
    // as they are destroyed.
    engine->Scenes().CloseAll();
    ForgetProcessState();
    audio.reset();
    animation.reset();
    physics.reset();
    pointers.reset();
    input.reset();
    // Each current pointer is put back before the object it referred to is destroyed, so it never
    // dangles. The scene source uses the templates and the templates use the index, hence the
    // order of the resets.
    engine::Templates::SetCurrent(previousTemplates);
    engine::ResourceIndex::SetCurrent(previousIndex);
    sceneSource.reset();
    templates.reset();
    index.reset();
    engine::PreferenceStore::SetCurrent(previousStore);
    store.reset();
    engine::Settings::SetCurrent(previousSettings);
    // The time scale is process-wide too, and a match may have left it changed.
    engine::Time::SetTimeScale(1.0f);
    StandInFixture::TearDown();
}

// Brings the static state of the game's classes back to its starting point, as if the process had
// just begun. It runs before and after each test and when an earlier run is imitated; a class that
// gains static state needs a line here, or its values leak into the next test.
void MatchFixture::ForgetProcessState() {
    game::AssetCache::ResetProcessState();
    game::SoundManager::ResetProcessState();
    game::LoadingScreen::ResetProcessState();
    game::UnitUnlocked::unitsToUnlock.clear();
    game::Game::levelToLoad = "Level1";
    game::Game::personalityToLoad.clear();
    game::CampaignData::ResetProcessState();
    game::SkinData::Unload();
    game::ShopData::Unload();
    game::SoundSettingsData::ResetProcessState();
    game::AchievementsData::ResetState();
    game::GooglePlayManager::ResetProcessState();
    game::RateMenu::ResetProcessState();
    game::CampaignMenu::ResetProcessState();
    game::SaveSlot::ResetProcessState();
    game::Shop::ResetProcessState();
    game::MapTrail::ResetProcessState();
    game::ArmoryMenu::ResetProcessState();
    game::ItemShop::ResetProcessState();
    game::GemShop::ResetProcessState();
    game::ShowForcedAd::ResetProcessState();
    game::OpenLootBoxScreen::ResetProcessState();
    game::TournamentMenu::ResetProcessState();
    game::TournamentData::ResetForTests();
    game::EndlessDeads::ResetProcessState();
    game::EndlessDeadsData::ResetProcessState();
    game::EndlessDeadsNewUnitMenu::ResetProcessState();
    game::Zombie::riserSpawner = nullptr;
    game::RemoteConfigController::ResetProcessState();
    game::RemoteTuningVariables::ResetProcessState();
    engine::Application::SetEditor(false);
    engine::Application::SetMobilePlatform(false);
}

// Imitates a restart with saved data: the records are written through a separate store on the same
// file, which is closed before the test's store opens it again.
void MatchFixture::SaveFromEarlierRun(const std::vector<std::pair<std::string, std::string>>& records) {
    const fs::path file = folders.data / "preferences.sqlite";
    // Cleared first, so nothing can reach the store through the current pointer while it is being
    // closed.
    engine::PreferenceStore::SetCurrent(nullptr);
    store.reset();
    {
        std::unique_ptr<engine::PreferenceStore> earlier = engine::PreferenceStore::Open(file);
        ASSERT_NE(earlier, nullptr);
        for (const auto& [key, text] : records) earlier->SetString(key, text);
        earlier->Flush();
    }
    store = engine::PreferenceStore::Open(file);
    engine::PreferenceStore::SetCurrent(store.get());
    // Comes after the new store is current, so anything loaded from now on reads the saved records
    // and not values kept in memory.
    ForgetProcessState();
}

// Replaces or adds one file in the test's content tree. Call it before the first LoadScene,
// because the index is built from the folder at that point.
void MatchFixture::Content(const std::string& relative, const std::string& text) {
    const fs::path target = contentRoot / relative;
    fs::create_directories(target.parent_path());
    // The target may be a link into the real content, and writing through it would change the
    // source file. Removing it drops just the link; a missing file is no error.
    fs::remove(target);
    folder.Write("content/" + relative, text);
}

// Rewrites a template so that components of types derived from Unit become plain Units, which
// keeps special behaviour out of a test.
void MatchFixture::UsePlainUnit(const std::string& relative) {
    std::ifstream in(contentRoot / relative);
    std::optional<engine::Json> document = engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(document && document->is_object()) << relative;
    const engine::TypeInfo* unitType = engine::TypeRegistry::Current().Find("Unit");
    ASSERT_NE(unitType, nullptr);
    // These two keys belong to the component entry and are not among the type's fields, so they
    // are added by hand.
    std::set<std::string> known = {"type", "enabled"};
    for (const engine::FieldInfo& field : unitType->AllFields()) known.insert(field.key);
    for (engine::Json& component : (*document)["components"]) {
        const engine::TypeInfo* type = engine::TypeRegistry::Current().Find(component.value("type", ""));
        // Unregistered types, Unit itself and components unrelated to Unit stay as they are.
        if (!type || type == unitType || !type->IsA(*unitType)) continue;
        engine::Json plain = engine::Json::object();
        // Keeps only what Unit itself knows: a component with "enabled", one Unit field and one
        // field of its subclass loses the last. The copied type name is then overwritten.
        for (auto it = component.begin(); it != component.end(); ++it)
            if (known.contains(it.key())) plain[it.key()] = it.value();
        plain["type"] = "Unit";
        component = plain;
    }
    Content(relative, document->dump());
}

// Each object is built from the one before it, so the order is fixed: index, templates, scene
// source.
void MatchFixture::UseContent() {
    index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(contentRoot));
    engine::ResourceIndex::SetCurrent(index.get());
    templates = std::make_unique<engine::Templates>(*index);
    engine::Templates::SetCurrent(templates.get());
    sceneSource = std::make_unique<engine::ContentSceneSource>(*templates);
    engine->Scenes().SetSource(sceneSource.get());
}

void MatchFixture::LoadScene(const std::string& scene) {
    // Later loads reuse the first index, so a test that needs its own must call UseContent
    // beforehand.
    if (!index) UseContent();
    engine->Scenes().LoadScene(scene);
    RunFrames(1);
}

// `unitTypes` is pasted into the level as it stands, so it must be JSON text, for example []. Both
// teams get the same block, with no gold and no starting units.
game::Game& MatchFixture::StartQuietMatch(const std::string& unitTypes) {
    const std::string side = R"("startingGold": 0, "unitTypes": )" + unitTypes +
                             R"(, "startingUnits": [], "customUnits": [], "buildTargets": [], "spawnGroups": [])";
    Content("Levels/Quiet.json",
            R"({"name": "Quiet", "tag": "Level", "components": [{"type": "Level", "levelType": "STANDARD",
  "goldDistrubtionType": "NONE",
  "friendlyTeam": {"statue": "Statues/Statue", "statueHealth": 1500, )" + side + R"(},
  "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1500, "aiAttackMilitaryPopulationTarget": 100, )" +
                side + R"(},
  "backgroundPrefab": "LevelBackgrounds/Sun/Background", "middlegroundPrefab": "LevelBackgrounds/Sun/Middleground",
  "foregroundPrefab": "LevelBackgrounds/Sun/Foreground", "hasBarricades": false}]})");
    return StartMatch("Quiet");
}

game::Game& MatchFixture::StartMatch(const std::string& level, bool closeBriefing) {
    // Set before the scene loads, because the match takes its level from this static field.
    game::Game::levelToLoad = level;
    LoadScene("Game");
    EXPECT_NE(game::Game::instance, nullptr) << "the scene \"Game\" has no match controller";
    // Skipped if the match has already started. Otherwise the opening scroll is closed where the
    // Hud has one; without it, time is set to normal speed and the match started directly.
    if (closeBriefing && game::Game::instance && !game::Game::instance->hasStarted) {
        game::Hud* hud = game::Hud::instance;
        if (hud && hud->startOfGameScroll) hud->startOfGameScroll->Close();
        else {
            engine::Time::SetTimeScale(1.0f);
            game::Game::instance->StartGame();
        }
    }
    return *game::Game::instance;
}

void MatchFixture::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine->Frame(engine::Engine::HEADLESS_DELTA);
}

// Measures game time rather than frames, and maxFrames ends the loop should that time stand still.
// The small tolerance absorbs rounding: with an end of 12, a clock at 11.9999999995 counts as
// arrived and costs no extra frame.
void MatchFixture::RunGameSeconds(double seconds, int maxFrames) {
    const double end = engine::Time::time() + seconds;
    for (int i = 0; i < maxFrames && engine::Time::time() < end - 1e-9; ++i) engine->Frame(engine::Engine::HEADLESS_DELTA);
}

// Tests the condition before each frame and once more after the last. With maxFrames 3 that is up
// to four checks and three frames; a condition that already holds runs none.
bool MatchFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine->Frame(engine::Engine::HEADLESS_DELTA);
    }
    return done();
}

} // namespace matchtest
