/*
 * Presents queued kinds one per enable. OnEnable takes the head of the queue and switches the
 * groups to match; Close turns the screen off and on so that OnEnable runs again, or quits the
 * match when nothing is left. The queue is static, so kinds can be added before a screen exists
 * and are kept when one goes away.
 */
#include "interface/UnitUnlocked.h"

#include <string>

#include "core/Game.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "interface/Hud.h"

namespace game {

namespace {
engine::GameObject* DisplayScreen() { return Hud::instance ? Hud::instance->unitUnlockedMenu.Get() : nullptr; }
} // namespace

void UnitUnlocked::AddUnitToUnlock(UnitType unit) {
    unitsToUnlock.push_back(unit);
    engine::Log::Debug("Unlock unit: ", engine::EnumName(unit));
}

// Fills the defaults on every lookup, so a group can be asked for before the first showing too. A
// value outside the enum gets the archer's group.
UnitUnlocked::Group& UnitUnlocked::GroupOf(UnitType kind) {
    FillDefaultGroups();
    switch (kind) {
    case UnitType::ARCHER: return unlockedArcherStuff;
    case UnitType::CASTLE_ARCHER: return unlockedCastleArcherStuff;
    case UnitType::RIVOREZURA: return unlockedRivorezuraStuff;
    case UnitType::VUVIVAZU: return unlockedVuvivazuStuff;
    case UnitType::VEVERORO: return unlockedVeveroroStuff;
    case UnitType::GIANT: return unlockedGiantStuff;
    }
    return unlockedArcherStuff;
}

void UnitUnlocked::FillDefaultGroups() {
    const std::pair<Group*, UnitType> groups[] = {
        {&unlockedArcherStuff, UnitType::ARCHER},         {&unlockedCastleArcherStuff, UnitType::CASTLE_ARCHER},
        {&unlockedRivorezuraStuff, UnitType::RIVOREZURA}, {&unlockedVuvivazuStuff, UnitType::VUVIVAZU},
        {&unlockedVeveroroStuff, UnitType::VEVERORO},     {&unlockedGiantStuff, UnitType::GIANT}};
    for (auto& [group, kind] : groups) {
        // A filled group is left alone, so repeated calls add no duplicates; one without a
        // matching child stays empty and is searched for again next time.
        if (!group->empty()) continue;
        if (engine::GameObject* child = Owner().FindChild(engine::EnumName(kind))) {
            engine::ObjectRef<engine::GameObject> ref;
            ref.target = child;
            group->push_back(ref);
        }
    }
}

void UnitUnlocked::OnEnable() {
    if (unitsToUnlock.empty()) {
        if (engine::GameObject* screen = DisplayScreen()) screen->SetActive(false);
        engine::Log::Debug("Nothing to unlock so disable");
        return;
    }
    shown = unitsToUnlock.front();
    // Removed when shown, not when closed, so Close sees only what is still to come: with two
    // kinds queued, the first Close shows the second and the second Close quits.
    unitsToUnlock.pop_front();
    // The other groups are hidden before the chosen one is shown, so an object listed in both ends
    // up visible.
    for (const auto& [kind, name] : engine::EnumNames<UnitType>::VALUES)
        for (auto& object : GroupOf(kind))
            if (object && kind != shown) object->SetActive(false);
    for (auto& object : GroupOf(shown))
        if (object) object->SetActive(true);
}

void UnitUnlocked::Close() {
    engine::Log::Debug("Check for more to unlock");
    if (unitsToUnlock.empty()) {
        if (Game::instance) Game::instance->Quit();
        else engine::Log::Warning("UnitUnlocked: closed outside a match");
        return;
    }
    // Shown again, the screen presents the next kind.
    engine::GameObject* screen = DisplayScreen();
    if (!screen) screen = &Owner();
    // OnEnable needs a change from inactive to active; setting true alone on a screen already
    // showing would present nothing new.
    screen->SetActive(false);
    screen->SetActive(true);
}

void UnitUnlocked::Register(engine::TypeRegistry& registry) {
    registry.Add<UnitUnlocked>("UnitUnlocked")
        .Field("unlockedArcherStuff", &UnitUnlocked::unlockedArcherStuff, "shown for the archer")
        .Field("unlockedVuvivazuStuff", &UnitUnlocked::unlockedVuvivazuStuff, "shown for the spearman")
        .Field("unlockedVeveroroStuff", &UnitUnlocked::unlockedVeveroroStuff, "shown for the mage")
        .Field("unlockedGiantStuff", &UnitUnlocked::unlockedGiantStuff, "shown for the giant")
        .Field("unlockedRivorezuraStuff", &UnitUnlocked::unlockedRivorezuraStuff, "shown for the swordsman")
        .Field("unlockedCastleArcherStuff", &UnitUnlocked::unlockedCastleArcherStuff, "shown for the castle archers")
        .Method("Close", &UnitUnlocked::Close);
}

} // namespace game
