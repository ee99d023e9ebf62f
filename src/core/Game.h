#pragma once
// The match controller: one per match scene ("Game"), reachable as Game::instance.
// Starts a match from its level template, drives both sides on every physics step,
// places the mines and the barricade, keeps the camera inside the field, offers the
// field geometry every placed object uses, and ends the match (GameEnd.cpp: the
// delayed win and loss steps, the end screens' exits and the shop over a match).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Level.h"
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"
#include "engine/render/Bounds.h"
#include "progress/CampaignData.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class Barricade;
class Hud;
class Mine;
class Personality;
class Statue;
class Team;

class Game : public engine::Component {
public:
    struct SoundEffect {
        engine::ResourceRef clip;
        float volume = 1.0f;
        static void Describe(engine::FieldTable<SoundEffect>& t);
    };

    // Scene references (set in the scene) and state, in declaration order.
    engine::Handle<engine::GameObject> star, enemyStar;
    engine::ObjectRef<Hud> hud;
    engine::ObjectRef<engine::GameObject> screenEdgeLeft, screenEdgeRight;
    CampaignData::DifficultyModifiers difficultyModifers;
    std::unique_ptr<Team> friendlyTeam, enemyTeam;
    engine::Handle<engine::GameObject> friendlyWall, enemyWall;
    engine::ObjectRef<engine::GameObject> tutorialMessage;
    engine::Handle<Statue> friendlyStatue, enemyStatue;
    std::vector<Mine*> mines;
    int32_t unitId = 0;
    bool hasStarted = false;
    bool hasEnded = false;
    engine::ObjectRef<engine::GameObject> screenSpaceCanvas;
    engine::Handle<engine::AudioSource> backgroundMusic;
    int32_t gemReward = 0;
    Team* winningTeam = nullptr;
    std::vector<Barricade*> barricades;
    engine::ObjectRef<engine::ScrollRect> backgroundScrollRect;
    engine::ObjectRef<engine::RectTransform> backgroundViewPort, backgroundContent;
    engine::ObjectRef<engine::RectTransform> hudBoundary;
    engine::Bounds cameraBounds;
    engine::ObjectRef<engine::Text> endlessDeadsDay;
    engine::ObjectRef<engine::GameObject> endlessDeadsCanNotSaveAndQuit;

    static inline Game* instance = nullptr;
    static constexpr int32_t POPULATION_LIMIT = 40;
    /// Physics layers: a unit's hit box (on a child of the unit, since the unit's own
    /// collider is off after its first frame) meets projectiles and nothing else.
    inline static const std::string UNIT_HITBOX_LAYER = "UnitHitbox";
    inline static const std::string PROJECTILE_LAYER = "Projectile";
    static void ConfigurePhysicsLayers();
    static constexpr float BATTLEFIELD_TOP = -2.2807f;
    static constexpr float BATTLEFIELD_BOTTOM = -4.773f;
    static constexpr float BOTTOM_SCALE = 1.14f;
    static constexpr float TOP_SCALE = 0.76f;
    static constexpr int32_t STARTING_GOLD = 500;
    static inline std::string levelToLoad = "Level1";
    /// The tournament opponent for the next match: its template's resource path
    /// ("Personalities/Pro"), empty for none. The tournament level instantiates it.
    static inline std::string personalityToLoad;

    Game();
    ~Game() override;

    // Engine hooks.
    void Start() override;      ///< the start-up sequence
    void FrameStep() override;  ///< back key and music
    void PhysicsStep() override;///< both sides advance
    void OnDestroy() override;

    // Start-up and the field.
    void LoadLevel();
    void InitMines();
    void InitMinesForATeam(Team* team);
    void InitMinesForGoldRush();
    void InitMine(engine::Vec3 position, Team* team);
    void InitBarricades();
    void InitBarricade(Team* team);
    void SetUpScrollRect();
    void SetCameraPosition(float position, float lerp);
    void ScrollRectMove(engine::Vec2 position);
    void DelayedStartGame();
    void StartGame();
    bool IsPaused() const;
    void StatueFall();
    void Win();
    void Lose();

    // End of match and scene flow (GameEnd.cpp).
    void DelayedWin();
    void DelayedLose();
    void UpdateLevelFinishedEvents();
    void ShowUnlockOrQuit();
    void Quit();
    void CampaignProgressToNextScreen();
    void MainMenu();
    void Restart();
    void AdFinishedStatusCallback();
    void SaveAndQuitForEndlessDeads();
    void OpenShop();
    void CloseShop();
    /// Runs LoadingScreen::LoadLevel on this object.
    void LoadThroughLoadingScreen(const std::string& scene);
    static void PlayRandomSound(const std::vector<SoundEffect>& sounds);

    // Field geometry.
    static float ScreenWidth();
    static bool IsOnScreen(engine::Vec3 position);
    static void SetRenderLayer(engine::GameObject& object, float y);
    static void SetRenderLayer(engine::GameObject& object, const engine::GameObject* reference);
    static engine::GameObject* SpawnEffect(std::string_view effectName, float sortingOrder, engine::Vec3 location,
                                           std::string_view layer);
    static int32_t layerOrder(float y);
    static float BattlefieldScale(float y);
    static std::string FormatTime(int32_t seconds);
    /// The y of a field fraction: 0 the far line, 1 the near line.
    static float FieldY(float fraction);

    static void Register(engine::TypeRegistry& registry);

private:
    bool shopLoading = false; ///< a shop request is on its way
    bool musicStarted = false; ///< the music was started once (a finished one-shot stays finished)
};

} // namespace game
