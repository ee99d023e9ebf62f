#pragma once
// What the armory's scenario tests share: a save slot on disk opened in the scene
// "Armory", stand-ins for the scenes it leads to, and the paths of its parts.
#include <string>

#include <gtest/gtest.h>

#include "core/SoundManager.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "menus/ArmoryMenu.h"
#include "menus/MenuFixture.h"
#include "menus/Shop.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"

namespace armorytest {

using game::AchievementsData;
using game::ArmoryMenu;
using game::CampaignData;

inline const std::string CARDS = "ArmoryCanvas/Cards/Card_";
inline const std::string ARMY = "ArmoryCanvas/Army/";
inline const std::string UPGRADE_BUTTON = "ArmoryCanvas/InfoPanel/UpgradeButton";
inline const std::string READY_BUTTON = "ArmoryCanvas/BottomBar/ReadyButton";
inline const std::string REMINDER = "ArmoryCanvas/PointsLeftReminder";

class ArmoryFixture : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ForgetArmory();
        // Stand-ins for the scenes the armory leads to, so leaving really leaves.
        for (const char* scene : {"Shop", "Map", "Game"})
            if (scene != std::string("Game") || !keepTheMatch)
                Content(std::string("scenes/") + scene + ".json", R"({"objects": [{"name": "StandIn"}]})");
    }
    void TearDown() override {
        ForgetArmory();
        MenuFixture::TearDown();
    }
    /// Set before SetUp to play real matches ("Game" is a stand-in otherwise).
    bool keepTheMatch = false;

    static void ForgetArmory() {
        ArmoryMenu::ResetProcessState();
        AchievementsData::ResetState();
        game::Shop::shouldOpenSkinShop = false;
        game::Shop::isBackButtonRedirectingToMap = false;
    }

    /// A slot's record as an earlier run saved it, made current, then the armory.
    ArmoryMenu& OpenArmory(int slot, int level, int points, const engine::Json& upgrades = engine::Json::object()) {
        const engine::Json record = {{"level", level}, {"upgradePoints", points}, {"upgrades", upgrades}};
        SaveFromEarlierRun({{CampaignData::SaveSlotKey(slot), record.dump()}});
        CampaignData::SetSaveSlot(slot);
        CampaignData::Load();
        OpenScene("Armory");
        game::SoundManager::Init();
        ArmoryMenu* menu = Menu();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    static ArmoryMenu* Menu() {
        engine::GameObject* object = Find("Armory");
        return object ? object->GetComponent<ArmoryMenu>() : nullptr;
    }
    static engine::GameObject* Card(const std::string& key) { return Find(CARDS + key); }
    static float Fill(const std::string& key) {
        engine::GameObject* fill = Find(CARDS + key + "/Gauge/Fill");
        return fill ? fill->GetComponent<engine::Image>()->fillAmount : -1.0f;
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    /// Selects the card and presses the upgrade button, as a player does.
    void Buy(const std::string& key) {
        ClickPath(CARDS + key);
        ClickPath(UPGRADE_BUTTON);
        RunFrames(1); // the animators take their triggers
    }
    void PressKey(engine::KeyCode key) {
        input->InjectKeyDown(key);
        RunFrames(1);
        input->InjectKeyUp(key);
        RunFrames(1);
    }
    static std::string SlotOf(const std::string& preview, const char* slot) {
        engine::GameObject* object = Find(ARMY + preview);
        auto* graphic = object ? object->GetComponent<engine::SkeletonGraphic>() : nullptr;
        engine::Slot* found = graphic && graphic->IsReady() ? graphic->GetSkeleton()->FindSlot(slot) : nullptr;
        return found ? found->AttachmentName() : "<no slot " + preview + "/" + slot + ">";
    }
};

} // namespace armorytest
