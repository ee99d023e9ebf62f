#pragma once
// The screen and button labels sent with the backend's screen and button events.
// The texts are data contracts of the analytics dashboards: keep them as they are.
#include <string>

namespace game {

class StringConfig {
public:
    inline static const std::string Scene_Achievements = "Achievements";
    inline static const std::string Scene_Armory = "Armory";
    inline static const std::string Scene_CampaignMenu = "CampaignMenu";
    inline static const std::string Scene_Capture = "Capture";
    inline static const std::string Scene_Credits = "Credits";
    inline static const std::string Scene_Debug = "Debug";
    inline static const std::string Scene_EndlessDeadsIntro = "EndlessDeadsIntro";
    inline static const std::string Scene_EndlessDeadsPlay = "EndlessDeadsPlay";
    inline static const std::string Scene_EndOfDeads = "EndOfDeads";
    inline static const std::string Scene_EndOfGame = "EndOfGame";
    inline static const std::string Scene_Game = "Game";
    inline static const std::string Scene_GameGuide = "GameGuide";
    inline static const std::string Scene_Intro = "Intro";
    inline static const std::string Scene_MainMenu = "MainMenu";
    inline static const std::string Scene_Map = "Map";
    inline static const std::string Scene_PlayMenu = "PlayMenu";
    inline static const std::string Scene_Shop = "Shop";
    inline static const std::string Scene_Tournament = "Tournament";
    inline static const std::string Btn_PlayButton = "PlayButton";
};

} // namespace game
