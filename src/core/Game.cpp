// The match controller's start-up, main loop, mines, barricade, camera range and
// field geometry. The end of the match and the scene flow are in GameEnd.cpp.
#include "core/Game.h"

#include <algorithm>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Level.h"
#include "core/Mine.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Templates.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "interface/UserInterface.h"
#include "menus/Shop.h"
#include "modes/EndlessDeadsData.h"
#include "modes/Personality.h"
#include "services/AnalyticsController.h"
#include "services/KorrathAnalytics.h"
#include "services/StringConfig.h"
#include "units/Barricade.h"

namespace game {

namespace {

constexpr const char* LEVEL_TAG = "Level";
constexpr const char* LEVEL_FOLDER = "Levels/";
constexpr const char* STAR_TEMPLATE = "Star";
constexpr const char* ENEMY_STAR_TEMPLATE = "EnemyStar";
constexpr const char* MINE_TEMPLATE = "Mine";
constexpr const char* STATUE_DEATH_EFFECT = "StatueDeath";
constexpr double TOURNAMENT_START_DELAY = 0.01;
// These delays go to Invoke, which counts game time, so a paused match holds them back too.
constexpr double WIN_DELAY = 4.0;
constexpr double LOSE_DELAY = 3.0;

using GameType = Level::GAME_TYPE;
using LevelType = Level::LEVEL_TYPE;
using Layout = Level::GOLD_DISTRIBUTION_TYPE;

// x is a world position before InitMine shifts it for the row. fraction goes to FieldY, where 0 is
// the top of the field and 1 the bottom.
struct MineSpot {
    float x;
    float fraction;
};

void Hide(engine::GameObject* object) {
    if (object) object->SetActive(false);
}

// A missing object counts as standing at 0, so callers that need a real fallback must test for
// null first.
float XOf(const engine::GameObject* object) { return object ? object->GetTransform().Position().x : 0.0f; }

engine::GameObject* InstantiateOrLog(const char* path) {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(path) : nullptr;
    if (!object) engine::Log::Warning("Couldn't load prefab for: ", path);
    return object;
}

/// The world box of an end of the field's box collider (its position when it has none).
engine::Bounds EdgeBounds(const engine::GameObject* edge) {
    if (!edge) return {};
    if (const auto* box = edge->GetComponentInChildren<engine::BoxCollider2D>(true)) return box->GetBounds();
    return {edge->GetTransform().Position(), {}};
}

// The live instance comes before the field set in the scene. Both can be missing, so callers test
// the result.
Hud* TheHud(const Game& game) { return Hud::instance ? Hud::instance : game.hud.Get(); }

} // namespace

void Game::SoundEffect::Describe(engine::FieldTable<SoundEffect>& t) {
    t.Field("clip", &SoundEffect::clip, "resource path of the clip")
        .Field("volume", &SoundEffect::volume, "0 to 1");
}

Game::Game() = default;

Game::~Game() {
    // Clears the pointer only if it is still ours, since another Game may have registered itself
    // in the meantime. OnDestroy does the same for an object that is destroyed before its memory
    // is released.
    if (instance == this) instance = nullptr;
}

// --- Start-up ---------------------------------------------------------------------

void Game::ConfigurePhysicsLayers() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (!physics) return;
    // Hitboxes are there to be struck by projectiles: they ignore the default layer and each
    // other, and projectiles ignore one another. Pairs not named here keep their setting.
    physics->SetLayersCollide(UNIT_HITBOX_LAYER, "Default", false);
    physics->SetLayersCollide(UNIT_HITBOX_LAYER, UNIT_HITBOX_LAYER, false);
    physics->SetLayersCollide(UNIT_HITBOX_LAYER, PROJECTILE_LAYER, true);
    physics->SetLayersCollide(PROJECTILE_LAYER, PROJECTILE_LAYER, false);
}

// The order matters: the cache comes before anything that draws from it, the level before the
// teams that take its settings, both teams before mines and barricades, and the scroll range
// before the first camera move.
void Game::Start() {
    ConfigurePhysicsLayers();
    backgroundMusic.Reset(Owner().GetComponent<engine::AudioSource>());
    if (endlessDeadsDay) Hide(&endlessDeadsDay->Owner());
    // The full build is needed, because SpawnEffect and StatueFall take effects from the cache and
    // a light build has none.
    AssetCache::Init(false);
    engine::Application::SetRunInBackground(true);
    instance = this;

    LoadLevel();
    // LoadLevel returns nothing; whether it worked is read from Level::instance.
    Level* level = Level::instance;
    if (!level) {
        engine::Log::Warning("Couldn't load level: ", levelToLoad);
        LoadThroughLoadingScreen("MainMenu");
        // Leaving here means the teams are not created, which is why the later steps test them for
        // null.
        return;
    }

    // The level's rules normally put its music on our source; a variant may not.
    if (engine::AudioSource* music = backgroundMusic.Get(); music && music->clip.Empty())
        music->clip = level->backgroundMusic;

    // Holds the match still behind the briefing. DelayedStartGame sets the scale back to 1;
    // StartGame alone does not.
    engine::Time::SetTimeScale(0.0f);
    Hud* display = TheHud(*this);
    if (display && display->startOfGameScroll) {
        display->startOfGameScroll->Owner().SetActive(true);
        display->startOfGameScroll->Load();
    }

    // The markers wait hidden until the selection code puts them over a unit.
    star.Reset(InstantiateOrLog(STAR_TEMPLATE));
    enemyStar.Reset(InstantiateOrLog(ENEMY_STAR_TEMPLATE));
    Hide(star.Get());
    Hide(enemyStar.Get());

    // Direction is 1 for the left side and -1 for the right, and serves as a mirror factor
    // wherever positions are measured from a castle.
    friendlyTeam = std::make_unique<Team>(screenEdgeLeft.Get(), friendlyWall.Get(), 1, friendlyStatue.Get(),
                                          level->friendlyTeam);
    enemyTeam = std::make_unique<Team>(screenEdgeRight.Get(), enemyWall.Get(), -1, enemyStatue.Get(),
                                       level->enemyTeam);
    if (level->levelType == LevelType::LAST_MAN_STANDING) {
        // The statues are hidden, not destroyed, so their positions still serve the gold rush
        // mines and the barricade. StatueFall skips them because they are inactive.
        if (friendlyStatue) Hide(&friendlyStatue->Owner());
        if (enemyStatue) Hide(&enemyStatue->Owner());
    }
    // Each side needs a pointer to the other, so the link can only be made once both exist.
    // StatueFall relies on it to find the loser.
    friendlyTeam->SetEnemy(enemyTeam.get());
    enemyTeam->SetEnemy(friendlyTeam.get());

    InitMines();
    InitBarricades();
    level->LoadAi();

    Hide(tutorialMessage.Get());
    if (display) display->UpdateHud();

    if (CampaignData::IsInTournamentMode()) {
        if (display && display->startOfGameScroll) Hide(&display->startOfGameScroll->Owner());
        // Delayed calls count game time, so at time scale 0 this one would never come
        // when the scene was loaded directly (no loading screen resetting the scale):
        // time runs from here, as the loading screen would make it.
        engine::Time::SetTimeScale(1.0f);
        Invoke("DelayedStartGame", TOURNAMENT_START_DELAY);
    }

    // Must run before SetCameraPosition, which clamps to the cameraBounds computed here.
    SetUpScrollRect();
    if (backgroundScrollRect)
        backgroundScrollRect->onValueChanged.AddListener(this, [this](engine::Vec2 p) { ScrollRectMove(p); });
    // A lerp of 1 jumps at once. The left edge lies outside the camera's range, so clamping leaves
    // the camera at its leftmost allowed place.
    SetCameraPosition(XOf(screenEdgeLeft.Get()), 1.0f);

    switch (level->GetGameType()) {
    case GameType::CAMPAIGN: KorrathAnalytics::ReportEvent("Play Classic"); break;
    case GameType::ENDLESS_DEADS: KorrathAnalytics::ReportEvent("Play Endless Deads"); break;
    case GameType::TOURNAMENT: KorrathAnalytics::ReportEvent("Play Tournament"); break;
    }
    Hide(endlessDeadsCanNotSaveAndQuit.Get());
    AnalyticsController::LogScene(StringConfig::Scene_Game);
}

// A level already placed in the scene wins over levelToLoad. If the tagged object has no Level,
// the search goes on to the template instead of giving up.
void Game::LoadLevel() {
    if (engine::GameObject* placed = engine::GameObject::FindWithTag(LEVEL_TAG)) {
        if (Level* level = placed->GetComponent<Level>()) {
            level->LoadLevel();
            return;
        }
        engine::Log::Warning("The object tagged \"Level\" (", placed->Path(), ") has no Level");
    }
    engine::Log::Debug("Load level: ", levelToLoad);
    AnalyticsController::LogLoadLevel(levelToLoad);
    engine::Templates* templates = engine::Templates::Current();
    const std::string path = LEVEL_FOLDER + levelToLoad;
    engine::GameObject* object = templates ? templates->Instantiate(path) : nullptr;
    Level* level = object ? object->GetComponent<Level>() : nullptr;
    if (!level) {
        // The caller reports the missing level and leaves the match.
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    object->SetName(levelToLoad);
    level->LoadLevel();
}

// At most one of the two placing methods adds mines: InitMinesForATeam has no spots for GOLD_RUSH,
// and InitMinesForGoldRush returns for every other layout. The enemy gets castle mines only in a
// STANDARD level.
void Game::InitMines() {
    Level* level = Level::instance;
    if (!level || !friendlyTeam || !enemyTeam) return;
    if (level->goldDistrubtionType == Layout::NONE) return;
    InitMinesForATeam(friendlyTeam.get());
    if (level->levelType == LevelType::STANDARD) InitMinesForATeam(enemyTeam.get());
    InitMinesForGoldRush();
}

void Game::InitMinesForATeam(Team* team) {
    if (!team || !Level::instance) return;
    // Distances are measured from the castle and multiplied by the direction, so one table serves
    // both sides.
    const float c = XOf(team->castle);
    const auto d = static_cast<float>(team->direction);
    std::vector<MineSpot> spots;
    switch (Level::instance->goldDistrubtionType) {
    // With the castle at 20 and direction -1, the four mines stand at 9.5, 9.75, 6 and 2.5 before
    // the row shift.
    case Layout::STANDARD:
        // The second mine's 0.25 is the same for both sides (not mirrored).
        spots = {{c + 10.5f * d, 0.8f}, {c + 10.5f * d + 0.25f, 0.2f}, {c + 14.0f * d, 0.5f}, {c + 17.5f * d, 0.8f}};
        break;
    case Layout::LIMITED: spots = {{c + 12.0f * d, 0.6f}, {c + 22.5f * d, 0.4f}}; break;
    case Layout::GOLD_RUSH:
    case Layout::NONE: break;
    }
    for (const MineSpot& spot : spots) InitMine({spot.x, FieldY(spot.fraction), 0.0f}, team);
}

void Game::InitMinesForGoldRush() {
    if (!Level::instance || Level::instance->goldDistrubtionType != Layout::GOLD_RUSH) return;
    if (!friendlyTeam || !enemyTeam) return;
    // Measured between the statues if they exist, even hidden ones, and otherwise between the ends
    // of the field.
    const float left = friendlyStatue ? XOf(&friendlyStatue->Owner()) : XOf(screenEdgeLeft.Get());
    const float right = enemyStatue ? XOf(&enemyStatue->Owner()) : XOf(screenEdgeRight.Get());
    const float m = (left + right) / 2.0f;
    Team* f = friendlyTeam.get();
    Team* e = enemyTeam.get();
    struct Spot {
        Team* team;
        float dx;
        float fraction;
    };
    // Eight mines for each side, with negative dx for the friendly half and positive for the enemy
    // half. The distances mirror each other but the heights do not always: -5.5 sits at 0.4 and
    // 5.5 at 0.7. With statues at -20 and 24 the middle is 2, so the first mine stands at -8.5.
    const Spot spots[] = {
        {f, -10.5f, 0.2f}, {f, -10.5f, 0.8f}, {e, 10.5f, 0.2f}, {e, 10.5f, 0.8f}, {f, -1.5f, 0.5f}, {e, 1.5f, 0.5f},
        {f, -1.5f, 0.2f},  {e, 1.5f, 0.8f},   {f, -3.5f, 0.8f}, {e, 3.5f, 0.2f},  {f, -3.5f, 0.2f}, {e, 3.5f, 0.8f},
        {f, -5.5f, 0.4f},  {e, 5.5f, 0.7f},   {f, -4.8f, 0.7f}, {e, 4.8f, 0.4f},
    };
    for (const Spot& spot : spots) InitMine({m + spot.dx, FieldY(spot.fraction), 0.0f}, spot.team);
}

void Game::InitMine(engine::Vec3 position, Team* team) {
    // Shifts x according to the row before the mine is created, so the spot tables can ignore the
    // field's slant.
    if (team) position.x += team->GetXOffsetFromY(position.x, position.y);
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(MINE_TEMPLATE, position) : nullptr;
    if (!object) {
        engine::Log::Warning("Couldn't load prefab for: ", MINE_TEMPLATE);
        return;
    }
    SetRenderLayer(*object, position.y);
    Mine* mine = object->GetComponentInChildren<Mine>(true);
    if (!mine) {
        engine::Log::Warning("The template \"Mine\" has no Mine");
        return;
    }
    mine->team = team;
    // Only objects that really carry a Mine are listed, each with its team already set.
    mines.push_back(mine);
}

void Game::InitBarricades() {
    Level* level = Level::instance;
    if (!level) return;
    // Owned until the night it stands in ends (the night spends it): a night left
    // early, or a game killed, keeps it for the next try.
    if (CampaignData::IsInEndlessDeadsMode() && EndlessDeadsData::GetHasBarricade()) level->hasBarricades = true;
    if (level->hasBarricades) InitBarricade(enemyTeam.get());
}

// The team only decides which way the barricade faces, and null faces it like the left side. Init
// receives null instead of that team.
void Game::InitBarricade(Team* team) {
    engine::Log::Debug("Init Barricade");
    engine::GameObject* object = Unit::CreateUnit(UnitType::BARRICADE);
    if (!object) return;
    const float left = friendlyStatue ? XOf(&friendlyStatue->Owner()) : XOf(screenEdgeLeft.Get());
    const float right = enemyStatue ? XOf(&enemyStatue->Owner()) : XOf(screenEdgeRight.Get());
    engine::Transform& transform = object->GetTransform();
    // Halfway between the statues and halfway down the field. If a statue is missing, the end of
    // the field on that side takes its place.
    transform.SetPosition({(left + right) / 2.0f, FieldY(0.5f), 0.0f});
    const float d = team ? static_cast<float>(team->direction) : 1.0f;
    // A direction of -1 mirrors the object horizontally.
    transform.SetLocalScale({d, 1.0f, 1.0f});
    Barricade* barricade = object->GetComponent<Barricade>();
    if (!barricade) {
        engine::Log::Warning("The barricade template has no Barricade");
        return;
    }
    barricade->Init(nullptr);
    barricades.push_back(barricade);
}

// --- The match runs -----------------------------------------------------------------

void Game::DelayedStartGame() {
    // Lets time run before the units are built; in a tournament Start has already done so, and
    // setting it again changes nothing.
    engine::Time::SetTimeScale(1.0f);
    StartGame();
}

void Game::StartGame() {
    // Set before the checks, so the back key is accepted from here on even if no units can be
    // built.
    hasStarted = true;
    engine::Log::Debug("Build starting units");
    Level* level = Level::instance;
    if (!level || !friendlyTeam || !enemyTeam) return;
    for (UnitType kind : level->friendlyTeam.startingUnits) friendlyTeam->BuildUnit(kind, true);
    for (UnitType kind : level->enemyTeam.startingUnits) enemyTeam->BuildUnit(kind, true);
    // Extra miners join the enemy's starting units only in a STANDARD level. A count of zero or
    // less adds none.
    if (level->levelType == LevelType::STANDARD)
        for (int32_t i = 0; i < difficultyModifers.extraMiners; ++i) enemyTeam->BuildUnit(UnitType::MINER, true);
}

// Comparing exactly is fine because Start stops time with exactly 0. A slow but nonzero scale
// counts as running.
bool Game::IsPaused() const { return engine::Time::TimeScale() == 0.0f; }

void Game::FrameStep() {
    // Before the start the briefing holds time at 0; the pause menu would let it run.
    if (engine::Input::BackKeyDown() && !winningTeam && hasStarted) {
        // An open shop takes precedence: the key is ignored rather than opening the pause menu
        // over it.
        if (Shop::instance) {
            engine::Log::Debug("Can't use back key while shop is open");
        } else if (Hud* display = TheHud(*this); display && display->pauseMenu) {
            engine::GameObject* menu = display->pauseMenu.Get();
            menu->SetActive(!menu->ActiveSelf());
        }
    }

    engine::AudioSource* music = backgroundMusic.Get();
    // Ends the whole step when there is no usable music, so work unrelated to music belongs above
    // this line.
    if (!music || !music->IsActiveAndEnabled()) return;
    if (IsPaused()) {
        if (music->IsPlaying()) music->Pause();
    } else if (!music->IsPlaying()) {
        // A paused track resumes where it stopped; one that ran out stays finished.
        if (music->IsPaused()) music->UnPause();
        else if (!musicStarted && music->Clip()) {
            // Without this flag a finished track would look the same as one never started, being
            // neither playing nor paused, and would begin again on the next frame.
            musicStarted = true;
            music->Play();
        }
    }
}

// Either team can be missing, before Start has run or after a level failed to load.
void Game::PhysicsStep() {
    if (friendlyTeam) friendlyTeam->Update();
    if (enemyTeam) enemyTeam->Update();
}

void Game::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// --- End of the match ---------------------------------------------------------------

void Game::Win() {
    // The first result stands: once hasEnded is set, a later Win or Lose changes nothing.
    if (hasEnded) return;
    Invoke("DelayedWin", WIN_DELAY);
    // Must be set before StatueFall, which works out the loser from it. From here on it also
    // blocks the back key and dragging the camera.
    winningTeam = friendlyTeam.get();
    StatueFall();
    hasEnded = true;
}

void Game::Lose() {
    engine::Log::Debug("Lose");
    if (hasEnded) return;
    // Same order as in Win, with a shorter delay before the closing step.
    Invoke("DelayedLose", LOSE_DELAY);
    winningTeam = enemyTeam.get();
    StatueFall();
    hasEnded = true;
    Level* level = Level::instance;
    // Only a tournament opponent with a personality comments on its victory.
    if (level && level->GetGameType() == GameType::TOURNAMENT && level->personality)
        level->personality->Say(level->personality->aiWon);
}

void Game::StatueFall() {
    Level* level = Level::instance;
    if (winningTeam && winningTeam == enemyTeam.get() && level && level->GetGameType() == GameType::ENDLESS_DEADS) {
        engine::Log::Debug("No statue fall if in endless deads mode and has lost");
        return;
    }
    if (!winningTeam || !winningTeam->enemyTeam) return;
    Team* loser = winningTeam->enemyTeam;
    // The handle, not the side's pointer, tells whether the statue was destroyed.
    Statue* statue = loser == friendlyTeam.get() ? friendlyStatue.Get() : enemyStatue.Get();
    // Continues only if the statue still exists, is the one the losing side holds, and is visible.
    // Levels that hide the statues stop here.
    if (!statue || loser->statue != statue || !statue->Owner().ActiveInHierarchy()) return;

    engine::GameObject* effect = AssetCache::GetEffect(STATUE_DEATH_EFFECT);
    if (!effect) return;
    engine::GameObject& statueObject = statue->Owner();
    const engine::Vec3 at = statueObject.GetTransform().Position();
    float x = at.x;
    // Centres the effect on the collider rather than on the statue's origin, which need not be in
    // the middle. Height and depth still come from the statue.
    if (const auto* collider = statueObject.GetComponentInChildren<engine::Collider>(true))
        x = collider->GetBounds().center.x;
    effect->GetTransform().SetPosition({x, at.y, at.z});
    SetRenderLayer(*effect, effect->GetTransform().Position().y);

    auto* death = effect->GetComponentInChildren<StatueDeath>(true);
    engine::GameObject* parent = death ? death->statueParent.Get() : nullptr;
    if (!parent) {
        engine::Log::Warning("The effect \"StatueDeath\" has no statueParent");
        return;
    }
    // The statue now hangs from the effect and moves with it. The effect had to be positioned
    // first, or moving it would drag the statue along.
    statueObject.GetTransform().SetParent(parent, true);
}

// --- Camera range -------------------------------------------------------------------

void Game::SetUpScrollRect() {
    // The field lies between the inner sides of the two end boxes, so the right side of the left
    // box is its left limit.
    const float left = EdgeBounds(screenEdgeLeft.Get()).Right();
    const float right = EdgeBounds(screenEdgeRight.Get()).Left();
    const float width = ScreenWidth();
    cameraBounds.center = {(left + right) / 2.0f, 0.0f, 0.0f};
    // This is the range of the camera's centre, not of the view. A field from -30 to 30 with a
    // view 20 wide leaves 40, so the centre runs from -20 to 20. A field narrower than the view
    // gives 0 and pins the camera to the middle.
    cameraBounds.size = {std::max(0.0f, right - left - width), 0.0f, 0.0f};

    // The viewport fills the screen; the content is the whole field at the same scale.
    engine::RectTransform* viewport = backgroundViewPort.Get();
    engine::RectTransform* content = backgroundContent.Get();
    // The camera range is already set above, so camera limits work even without scroll view parts.
    // A width of 0 means no camera, and the division below needs one.
    if (!viewport || !content || width <= 0.0f) return;
    viewport->anchorMin = {0, 0};
    viewport->anchorMax = {1, 1};
    viewport->sizeDelta = {0, 0};
    viewport->anchoredPosition = {0, 0};
    const engine::Vec2 screen = viewport->Size();
    // Scales the field to screen units: 60 wide, with a view of 20 on an 800 wide viewport, makes
    // the content 2400 wide.
    const engine::Vec2 size{(right - left) * screen.x / width, screen.y};
    if (backgroundScrollRect) backgroundScrollRect->SetContentSize(size);
    else content->sizeDelta = size;
    const engine::Vec3 p = content->GetTransform().LocalPosition();
    content->anchoredPosition = {0, 0};
    // Only the depth of the old position is kept; the content starts from zero on both other axes.
    content->GetTransform().SetLocalPosition({0, 0, p.z});
}

void Game::SetCameraPosition(float position, float lerp) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Transform& transform = camera->Owner().GetTransform();
    engine::Vec3 p = transform.Position();
    // Moves a share of the way to the target: from 0 towards 10 with lerp 0.25 gives 2.5. Values
    // outside 0 to 1 are clamped, so the camera cannot overshoot.
    float x = p.x + (position - p.x) * std::clamp(lerp, 0.0f, 1.0f);
    const float low = cameraBounds.Min().x;
    const float high = cameraBounds.Max().x;
    // std::clamp requires the lower limit not to exceed the upper one, and the inner max
    // guarantees that.
    x = std::clamp(x, low, std::max(low, high));
    if (backgroundScrollRect) {
        const float range = cameraBounds.size.x;
        // The inverse of the formula in ScrollRectMove, so scroll view and camera agree: with a
        // range from -20 to 20, x = 10 becomes 0.75, and 0.75 gives 10 again. A range of 0 would
        // divide by zero, so it maps to 0.
        backgroundScrollRect->SetHorizontalNormalizedPosition(range > 0.0f ? (x - low) / range : 0.0f);
    }
    p.x = x;
    transform.SetPosition(p);
}

void Game::ScrollRectMove(engine::Vec2 position) {
    // Dragging is ignored while something is selected and once the match has a winner.
    if (UserInterface::Selected() || winningTeam) return;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Transform& transform = camera->Owner().GetTransform();
    engine::Vec3 p = transform.Position();
    p.x = cameraBounds.Min().x + cameraBounds.size.x * position.x;
    transform.SetPosition(p);
    // The background layers depend on where the camera is, so they are updated after it has moved.
    if (Level::instance) Level::instance->UpdateBackgroundParallax();
}

// --- Field geometry -----------------------------------------------------------------

float Game::ScreenWidth() {
    // The orthographic size is half the view's height: 5 with an aspect of 1.6 gives a width of
    // 16. Without a camera the width is 0, which SetUpScrollRect takes as a reason to skip the
    // layout.
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? 2.0f * camera->orthographicSize * camera->Aspect() : 0.0f;
}

bool Game::IsOnScreen(engine::Vec3 position) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    const float x = camera->Owner().GetTransform().Position().x;
    const float half = ScreenWidth() / 2.0f;
    // Tests x only, and the borders themselves count as outside: a camera at 0 with a width of 16
    // accepts positions strictly between -8 and 8.
    return x - half < position.x && position.x < x + half;
}

void Game::SetRenderLayer(engine::GameObject& object, float y) {
    engine::Transform& transform = object.GetTransform();
    engine::Vec3 p = transform.Position();
    if (p.z == y) return; // every unit asks on every frame; most stand at their depth already
    // Depth follows height on the field, which gives units in different rows a steady drawing
    // order.
    p.z = y;
    transform.SetPosition(p);
}

void Game::SetRenderLayer(engine::GameObject& object, const engine::GameObject* reference) {
    engine::Transform& transform = object.GetTransform();
    engine::Vec3 p = transform.Position();
    // Takes the height of the reference, so an attached object can share its depth. Without one it
    // uses its own height, like the other overload.
    const float y = reference ? reference->GetTransform().Position().y : p.y;
    if (p.z == y) return;
    p.z = y;
    transform.SetPosition(p);
}

engine::GameObject* Game::SpawnEffect(std::string_view effectName, float /*sortingOrder*/, engine::Vec3 location,
                                      std::string_view layer) {
    // Tested before asking the cache, so an effect nobody would see takes no copy from the pool.
    // Callers must expect null.
    if (!IsOnScreen(location)) return nullptr;
    engine::GameObject* effect = AssetCache::GetEffect(effectName);
    if (!effect) return nullptr;
    // Only the first renderer found gets the layer; further ones in the effect keep theirs.
    if (auto* renderer = effect->GetComponentInChildren<engine::Renderer>(true)) renderer->sortingLayer = layer;
    effect->GetTransform().SetPosition(location);
    return effect;
}

// Lower on the field gives a higher number: y = -0.5 gives 50 and y = 1.25 gives -125.
int32_t Game::layerOrder(float y) { return static_cast<int32_t>(std::nearbyint(-100.0f * y)); }

float Game::BattlefieldScale(float y) {
    // Linear between the two edges: TOP_SCALE at the top, BOTTOM_SCALE at the bottom and their
    // average halfway. Heights outside the field are not clamped and continue the same line.
    return TOP_SCALE + (BOTTOM_SCALE - TOP_SCALE) * (BATTLEFIELD_TOP - y) / (BATTLEFIELD_TOP - BATTLEFIELD_BOTTOM);
}

// Minutes get a leading zero below 600 seconds: 75 gives "01:15" and 600 gives "10:00". There is
// no hour part, so 3600 gives "60:00". Expects a count that is not negative.
std::string Game::FormatTime(int32_t seconds) {
    const int32_t minutes = seconds / 60;
    const int32_t s = seconds % 60;
    std::string text;
    if (seconds < 600) text += "0";
    text += std::to_string(minutes);
    text += ":";
    if (s <= 9) text += "0";
    text += std::to_string(s);
    return text;
}

// 0 gives the top edge, 1 the bottom edge and 0.5 the middle.
float Game::FieldY(float fraction) { return BATTLEFIELD_TOP + (BATTLEFIELD_BOTTOM - BATTLEFIELD_TOP) * fraction; }

// Start, Win and Lose pass method names to Invoke as strings, so a method renamed here must be
// renamed in those calls as well.
void Game::Register(engine::TypeRegistry& registry) {
    registry.Add<Game>("Game")
        .Field("hud", &Game::hud, "the in-match display")
        .Field("screenEdgeLeft", &Game::screenEdgeLeft, "left end of the field (box collider); the user's castle")
        .Field("screenEdgeRight", &Game::screenEdgeRight, "right end of the field (box collider); the computer's castle")
        .Field("tutorialMessage", &Game::tutorialMessage, "the match's message box")
        .Field("screenSpaceCanvas", &Game::screenSpaceCanvas, "canvas for floating texts and effects")
        .Field("backgroundScrollRect", &Game::backgroundScrollRect, "the scroll view that drags the camera")
        .Field("backgroundViewPort", &Game::backgroundViewPort, "its viewport")
        .Field("backgroundContent", &Game::backgroundContent, "its content")
        .Field("hudBoundary", &Game::hudBoundary, "the display's screen area")
        .Field("endlessDeadsDay", &Game::endlessDeadsDay, "the endless mode's night counter")
        .Field("endlessDeadsCanNotSaveAndQuit", &Game::endlessDeadsCanNotSaveAndQuit,
               "notice that the night can no longer be left by saving")
        .Method("DelayedStartGame", &Game::DelayedStartGame)
        .Method("StartGame", &Game::StartGame)
        .Method("Win", &Game::Win)
        .Method("Lose", &Game::Lose)
        .Method("DelayedWin", &Game::DelayedWin)
        .Method("DelayedLose", &Game::DelayedLose)
        .Method("ShowUnlockOrQuit", &Game::ShowUnlockOrQuit)
        .Method("Quit", &Game::Quit)
        .Method("MainMenu", &Game::MainMenu)
        .Method("Restart", &Game::Restart)
        .Method("SaveAndQuitForEndlessDeads", &Game::SaveAndQuitForEndlessDeads)
        .Method("OpenShop", &Game::OpenShop)
        .Method("CloseShop", &Game::CloseShop);
}

} // namespace game
