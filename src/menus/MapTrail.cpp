/*
 * Builds hidden dots between the map points, then reveals them in timed passes and puts the flag
 * on the current level's point. Start lays everything out. Each frame then glides the flag, runs a
 * reveal pass when one is due and finally places the flag, which waits until the reveal has
 * recorded the newest segment in levelDisplayedTo. That value is static, so it survives scene
 * changes and decides whether a segment is walked or shown at once. In a finished campaign the
 * glide takes over from the placing.
 */
#include "menus/MapTrail.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "menus/SceneObjectCopy.h"
#include "progress/CampaignData.h"

namespace game {

namespace {
constexpr const char* MATCH_SCENE = "Game";
constexpr const char* MAP_SCENE = "Map";
constexpr const char* FLAG_TRIGGER = "FlagArrived";
constexpr const char* CROWN = "Crown";
constexpr float MINIMUM_LOADING_TIME = 0.25f;
// A fraction of 1 covers the whole distance in one call, so the map opens with the flag already at
// its target.
constexpr float START_GLIDE = 1.0f;
// Each frame leaves 70% of the distance. From 1 unit away the flag has 0.7 left, then 0.49, and
// falls below the arrival distance of 0.01 on the 13th frame.
constexpr float FRAME_GLIDE = 0.3f;
// Ending a frame more than this far from the target arms the arrival, and coming under
// ARRIVED_DISTANCE fires it once. The gap between the two keeps a tiny remainder from firing it
// again.
constexpr float GLIDING_DISTANCE = 0.1f;
constexpr float ARRIVED_DISTANCE = 0.01f;
// Above this a segment is no trail but a broken scene: no dots rather than millions.
constexpr int MOST_DOTS_PER_SEGMENT = 1000;

void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
} // namespace

void MapTrail::Reset() { levelDisplayedTo = -1; }

void MapTrail::ResetProcessState() {
    levelDisplayedTo = -1;
    instance = nullptr;
}

// The negated comparisons also turn away NaN, which a plain "less or equal" test would let
// through. With a spacing of 0.4, a length of 3 gives 8 dots, a length of 1 gives 2.5 and so 2
// dots, and a length of 0.15 gives none.
int MapTrail::DotCount(float length, float spacing) {
    if (!(spacing > 0) || !std::isfinite(length) || !std::isfinite(spacing)) return 0;
    // In single precision, as the scene's numbers are: 3 / 0.4 is then 7.5 and rounds to 8.
    const float count = std::nearbyint(length / spacing); // half to even
    if (!(count > 0) || count > MOST_DOTS_PER_SEGMENT) return 0;
    return static_cast<int>(count);
}

int32_t MapTrail::Level() const { return CampaignData::ClampLevel(CampaignData::level); }

void MapTrail::Start() {
    instance = this;
    // Must come before anything that asks for the level or the finished state, as the trail, the
    // crowns and the flag all depend on them.
    if (!CampaignData::isLoaded) CampaignData::Load();
    BuildTrail();
    SetActive(firstDot.Get(), false);
    SetActive(playButton.Get(), false);
    ShowCrowns();
    if (CampaignData::isCampaignFinished) {
        if (engine::AudioSource* march = marchingSound.Get()) march->Stop();
        // Arms the arrival by hand: the full glide at the end of Start leaves no distance, so
        // without this the flag would appear there without its animation and sound.
        isPlayButtonMovingInCampaignFinishedMode = true;
    } else if (levelDisplayedTo != Level() - 1) {
        // Segment i leads to the point of level i + 1, so at level 3 the newest segment is 2.
        // While levelDisplayedTo is anything else that segment is still to be walked, and the
        // sound runs until PlaceFlag stops it.
        if (engine::AudioSource* march = marchingSound.Get()) march->Play();
    }
    Glide(START_GLIDE);
}

void MapTrail::OnDestroy() {
    // Another trail may have started before this one is destroyed; its entry must stay.
    if (instance == this) instance = nullptr;
}

void MapTrail::BuildTrail() {
    campaignPoints.clear();
    trail.clear();
    if (engine::GameObject* points = mapPoints.Get())
        for (int i = 0; i < points->GetTransform().ChildCount(); ++i)
            campaignPoints.push_back(points->GetTransform().Child(i)->GetTransform().Position());
    else engine::Log::Warning("MapTrail (", Owner().Path(), "): no map points; the map shows no trail");

    engine::GameObject* dot = firstDot.Get();
    bool reportedCopy = false;
    for (size_t i = 0; i + 1 < campaignPoints.size(); ++i) {
        const engine::Vec3 a = campaignPoints[i], b = campaignPoints[i + 1];
        const float length = engine::Vec3::Distance(a, b);
        const int count = dot ? DotCount(length, SPACING) : 0;
        // Added before the count is tested, so a segment without dots still takes its place and
        // trail[i] stays the path from point i to point i + 1. RevealPass relies on that index.
        std::vector<engine::Handle<engine::GameObject>>& segment = trail.emplace_back();
        if (count == 0) continue;
        const float step = length / static_cast<float>(count);
        // A count above 0 implies a length above 0, so two points in the same place never reach
        // this division.
        const engine::Vec3 direction = (b - a) / length;
        for (int k = 0; k < count; ++k) {
            engine::GameObject* copy = CopySceneObject(*dot, dot->Parent());
            if (!copy) {
                if (!reportedCopy)
                    engine::Log::Warning("MapTrail: the dot \"", dot->Path(), "\" is not in the scene's file; the trail is bare");
                reportedCopy = true;
                // An empty object stands in for the dot, so the segment keeps its count and the
                // reveal its timing. The warning is given once per build, not once per dot.
                copy = engine::GameObject::Create(dot->Name(), dot->Parent());
            }
            copy->GetTransform().SetLocalScale({1, 1, 1});
            const engine::Vec2 jitter = engine::Random::InsideUnitCircle() * RANDOMNESS;
            // Dots sit in the middle of equal steps, leaving half a step free at both ends. For 3
            // units and 8 dots the step is 0.375, the first dot lies at 0.1875 and the last at
            // 2.8125, before the random offset in x and y.
            engine::Vec3 at = a + direction * (step * 0.5f + step * static_cast<float>(k));
            at.x += jitter.x;
            at.y += jitter.y;
            copy->GetTransform().SetPosition(at);
            copy->SetActive(false);
            segment.emplace_back(copy);
        }
    }
}

// Point k belongs to level k, so at level 3 points 1 and 2 are crowned. Counting starts at 1
// because child 0 is the starting point. Start alone calls this, so the crowns do not follow a
// level stepped by the development keys.
void MapTrail::ShowCrowns() const {
    engine::GameObject* points = mapPoints.Get();
    if (!points) return;
    for (int k = 1; k < points->GetTransform().ChildCount(); ++k)
        if (engine::GameObject* crown = points->GetTransform().Child(k)->FindChild(CROWN))
            SetActive(crown, CampaignData::isCampaignFinished || k < Level());
}

void MapTrail::FrameStep() {
    Glide(FRAME_GLIDE);
    bool stepped = false;
    if (engine::Application::IsEditor()) DevelopmentKeys(stepped);
    // lastDotTime moves only when a dot appears. After the last dot one more interval passes
    // before a pass finds nothing hidden and marks the segment as shown; PlaceFlag, called next,
    // can then act in the same frame.
    if (stepped || shouldSkip || CampaignData::isCampaignFinished || engine::Time::time() - lastDotTime > rate)
        RevealPass();
    PlaceFlag();
}

void MapTrail::DevelopmentKeys(bool& stepped) {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::SPACE)) shouldSkip = true;
    if (Input::GetKeyDown(KeyCode::R)) {
        CampaignData::Reset();
        // The static value outlives the scene load, so it is set here by hand. With 0 the first
        // segment counts as seen and is not walked again, unlike the -1 of Reset.
        levelDisplayedTo = 0;
        engine::Engine::Require().Scenes().LoadScene(MAP_SCENE);
    }
    if (Input::GetKeyDown(KeyCode::N)) {
        CampaignData::NextLevel();
        // Takes back an earlier skip, so the segment of the new level is walked dot by dot.
        shouldSkip = false;
    }
    if (Input::GetKeyDown(KeyCode::P)) {
        // Never below the first level: a level of 0 would have no segment and no point.
        if (CampaignData::level > 1) CampaignData::PreviousLevel();
        shouldSkip = true;
        // Forces a reveal pass in this same frame, so levelDisplayedTo follows the lower level
        // without waiting for the interval.
        stepped = true;
    }
}

// One pass completes the older segments and adds a single dot to the newest. At level 3, segments
// 0 and 1 fill at once and segment 2 gains one dot per pass. A segment counts as displayed only
// when a pass finds nothing left to show in it, so the loop leaves levelDisplayedTo at the last
// such segment. One without dots qualifies immediately.
void MapTrail::RevealPass() {
    const int32_t newest = Level() - 1;
    const bool finished = CampaignData::isCampaignFinished;
    for (size_t i = 0; i < trail.size() && static_cast<int32_t>(i) <= newest; ++i) {
        const auto segment = static_cast<int32_t>(i);
        bool shown = false;
        for (engine::Handle<engine::GameObject>& handle : trail[i]) {
            engine::GameObject* dot = handle.Get();
            if (!dot || dot->ActiveSelf()) continue;
            dot->SetActive(true);
            lastDotTime = engine::Time::time();
            shown = true;
            // Going on shows the whole segment in this pass. Only a newest segment that is neither
            // skipped nor already seen falls through to the break, and only that walk sets
            // hasMarched.
            if (shouldSkip || finished || segment != newest || levelDisplayedTo == newest) continue;
            hasMarched = true;
            break;
        }
        if (!shown) levelDisplayedTo = segment;
    }
}

void MapTrail::PlaceFlag() {
    engine::GameObject* flag = playButton.Get();
    if (!flag) return;
    if (CampaignData::isCampaignFinished) {
        hasMarched = true;
        SetActive(flag, true);
        return;
    }
    const int32_t level = Level();
    // An active flag has already been placed, so the steps below run once per visit. At level 3
    // they wait for segment 2 and use point 3.
    if (levelDisplayedTo != level - 1 || flag->ActiveSelf()) return;
    // With fewer points than levels the flag stays hidden rather than reading past the end.
    if (static_cast<size_t>(level) >= campaignPoints.size()) return;
    flag->SetActive(true);
    const engine::Vec3 point = campaignPoints[static_cast<size_t>(level)];
    flag->GetTransform().SetPosition({point.x, point.y, flag->GetTransform().Position().z});
    // Only a segment walked during this visit earns the arrival; one seen before gets its flag
    // silently.
    if (hasMarched) {
        if (engine::AudioSource* march = marchingSound.Get()) march->Stop();
        FlagArrived();
        hasMarched = false;
    }
}

void MapTrail::FlagArrived() {
    engine::GameObject* flag = playButton.Get();
    if (!flag) return;
    // The object is activated first, so that the trigger and the sound reach a live object.
    SetActive(flag, true);
    if (auto* animator = flag->GetComponent<engine::Animator>()) animator->SetTrigger(FLAG_TRIGGER);
    if (auto* sound = flag->GetComponent<engine::AudioSource>()) sound->Play();
}

void MapTrail::Glide(float fraction) {
    engine::GameObject* flag = playButton.Get();
    if (!CampaignData::isCampaignFinished || !flag || campaignPoints.empty()) return;
    const int32_t last = static_cast<int32_t>(campaignPoints.size()) - 1;
    // The upper bound cannot fall below 0, because an empty list has already returned; std::clamp
    // needs its bounds in order.
    const int32_t picked = std::clamp(CampaignData::finishedCampaignLevelSelected, 0, std::min(last, CampaignData::CAMPAIGN_LEVEL_COUNT));
    engine::Transform& transform = flag->GetTransform();
    const engine::Vec3 from = transform.Position();
    const engine::Vec3 point = campaignPoints[static_cast<size_t>(picked)];
    // Takes the flag's own z, so the flag keeps its depth and the remaining distance is measured
    // in x and y only.
    const engine::Vec3 target{point.x, point.y, from.z};
    const engine::Vec3 to = engine::math::Lerp(from, target, fraction);
    transform.SetPosition(to);
    const float left = engine::Vec3::Distance(to, target);
    if (left > GLIDING_DISTANCE) isPlayButtonMovingInCampaignFinishedMode = true;
    else if (isPlayButtonMovingInCampaignFinishedMode && left < ARRIVED_DISTANCE) {
        FlagArrived();
        isPlayButtonMovingInCampaignFinishedMode = false;
    }
}

void MapTrail::PlayButton() {
    const int32_t level = CampaignData::isCampaignFinished
                              ? CampaignData::ClampLevel(CampaignData::finishedCampaignLevelSelected)
                              : CampaignData::ClampLevel(CampaignData::level);
    // Written before the load begins, since it carries the choice into the match scene; level 3
    // gives "Level3".
    Game::levelToLoad = "Level" + std::to_string(level);
    StartRoutine(LoadingScreen::LoadLevel(MATCH_SCENE, true, MINIMUM_LOADING_TIME));
}

void MapTrail::Register(engine::TypeRegistry& registry) {
    registry.Add<MapTrail>("MapTrail")
        .Field("firstDot", &MapTrail::firstDot, "the template dot; copies go under its parent")
        .Field("SPACING", &MapTrail::SPACING, "wanted distance between two dots, world units")
        .Field("RANDOMNESS", &MapTrail::RANDOMNESS, "radius of each dot's random offset, world units")
        .Field("rate", &MapTrail::rate, "seconds between two dots of the walked segment")
        .Field("playButton", &MapTrail::playButton, "the flag: an Animator (\"FlagArrived\") and an AudioSource")
        .Field("marchingSound", &MapTrail::marchingSound, "plays while a segment is walked")
        .Field("mapPoints", &MapTrail::mapPoints, "parent of the start point and one point per level")
        .Field("shouldSkip", &MapTrail::shouldSkip, "show every dot at once")
        .Method("PlayButton", &MapTrail::PlayButton);
}

} // namespace game
