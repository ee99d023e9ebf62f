#pragma once
// The unit-unlocked menu: each showing presents the head of the queue and removes it;
// its close button shows the next, or leaves the match when none is left.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class UnitUnlocked : public engine::Component {
public:
    enum class UnitType : int32_t { ARCHER = 0, CASTLE_ARCHER = 1, RIVOREZURA = 2, VUVIVAZU = 3, VEVERORO = 4, GIANT = 5 };

    /// One child group per kind, named after it ("ARCHER" ...).
    std::vector<engine::ObjectRef<engine::GameObject>> groups;
    static inline std::deque<UnitType> unitsToUnlock;

    static void AddUnitToUnlock(UnitType unit);
    /// Presents the head of the queue (nothing when it is empty).
    void OnEnable() override;
    /// The next kind, or leaves the match (Game::Quit) when none is left.
    void Close();
    /// The kind on show (ARCHER before the first showing).
    UnitType Shown() const { return shown; }
    /// Presents the head of the queue while the menu is still hidden, so that the
    /// showing that follows presents nothing more (and toggles no group from inside
    /// its own activation).
    void PresentBeforeShowing();
    static void Register(engine::TypeRegistry& registry);

private:
    /// Shows only the group of the queue's head and removes it; false when empty.
    bool PresentNext();
    UnitType shown = UnitType::ARCHER;
    bool presentedBeforeShowing = false;
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::UnitUnlocked::UnitType> {
    using E = game::UnitUnlocked::UnitType;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::ARCHER, "ARCHER"}, {E::CASTLE_ARCHER, "CASTLE_ARCHER"}, {E::RIVOREZURA, "RIVOREZURA"},
        {E::VUVIVAZU, "VUVIVAZU"}, {E::VEVERORO, "VEVERORO"}, {E::GIANT, "GIANT"}};
};
} // namespace engine
