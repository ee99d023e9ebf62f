#pragma once
// The debug scene ("Debug", opened from the main menu in development runs): a button
// per level name, the campaign's reset and step, free gems and a test opponent. The
// gems and the test opponent act only in development runs, so an ordinary run that
// somehow reaches this scene gets nothing from it.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class DebugController : public engine::Component {
public:
    inline static const std::string LEVELS_FOLDER = "Levels";
    inline static const std::string TEST_LEVEL = "Tournament/_StandardTemplate";
    inline static const std::string TEST_PERSONALITY = "Personalities/Gamer";
    static constexpr int32_t GEMS_PER_PRESS = 200;

    /// Parent of the level buttons; its first child is the template.
    engine::ObjectRef<engine::GameObject> levelContent;
    engine::ObjectRef<engine::GameObject> buttonPrefab;
    /// The levels offered, as `Game::levelToLoad` names them.
    std::vector<std::string> levelNames;
    /// Buttons in a row before the next row starts.
    int32_t columns = 4;

    /// Builds the level buttons from `levelNames`.
    void Start() override;
    /// In development runs: `levelNames` follows the level templates in the content.
    void FrameStep() override;

    void LoadLevel(const std::string& name);
    void ResetCampaign();
    void AddGems();
    void NextLevel();
    void BackToMainMenu();
    void TestGamerPersonality();
    /// The intro comic, which then starts `Game::levelToLoad` as it stands.
    void PlayIntro();

    /// Every level template's name under "Levels", sorted.
    static std::vector<std::string> AllLevelNames();
    /// The object name of a level's button ("Level Tournament-Arena").
    static std::string ButtonName(std::string level);
    static void Register(engine::TypeRegistry& registry);

private:
    bool loading = false;
};

} // namespace game
