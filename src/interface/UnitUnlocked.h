#pragma once
// The unit-unlocked screen of a match. Each showing presents the kind at the head of
// the process-wide queue (its group of objects shown, the other five hidden) and
// removes it; its close button shows the next kind by hiding and showing the screen
// again, or leaves the match once the queue is empty. Shown with nothing queued, the
// screen hides itself again.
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
    using Group = std::vector<engine::ObjectRef<engine::GameObject>>;

    /// The objects shown for each kind. A group left empty in the scene is the
    /// child named after its kind ("ARCHER", "CASTLE_ARCHER" ...), when there is one.
    Group unlockedArcherStuff, unlockedVuvivazuStuff, unlockedVeveroroStuff, unlockedGiantStuff,
        unlockedRivorezuraStuff, unlockedCastleArcherStuff;
    /// Belongs to the process: filled by the win screen's continue, emptied here.
    static inline std::deque<UnitType> unitsToUnlock;

    /// Appends a kind and logs "Unlock unit: " and its name.
    static void AddUnitToUnlock(UnitType unit);
    /// Presents the head of the queue; with nothing queued, hides the display's
    /// unit-unlocked screen again ("Nothing to unlock so disable").
    void OnEnable() override;
    /// The close button: the next kind, or Game::Quit when none is left.
    void Close();
    /// The kind on show (ARCHER before the first showing).
    UnitType Shown() const { return shown; }
    /// The group of a kind, after the defaults by name are filled in.
    Group& GroupOf(UnitType kind);
    static void Register(engine::TypeRegistry& registry);

private:
    void FillDefaultGroups();
    UnitType shown = UnitType::ARCHER;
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
