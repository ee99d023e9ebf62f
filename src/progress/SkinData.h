#pragma once
// The skin store: the catalogue of skin assets (every file under "Skins") grouped by
// the unit that wears them, the skins the user owns beyond the free ones and the skin
// each unit wears, saved as the record "skinData"; and the attachment lookup that the
// unit kinds and every skin preview use.
//
// Every skinnable unit has its own catalogue, ownership and current skin: the record
// names them by unit ("MINER", "ARCHER", …, "CASTLE_ARCHER", "GIANT", "STATUE"),
// which for the kinds of the build bar are also their unit-kind names. The forms that
// take a UnitType serve MINER, RIVOREZURA, ARCHER, VUVIVAZU, VEVERORO, GIANT and
// STATUE; other kinds have no skins.
//
// Loads once per process. A name that is not in the unit's catalogue can be neither
// bought nor equipped (false, nothing changes); a stored name that left the catalogue
// reads as the built-in "Default" skin. Damaged records: unparsable text is an empty
// record, a wrong-typed or missing member keeps the current value, one log line names
// what was ignored, and the record stays on disk as it is until a real save (a
// purchase or a skin chosen): neither a read nor the first dressing of a unit with
// its free skin writes it back.
// Limits: main thread only; uses the process's current preference store, templates
// and resource index. Lists answered by GetSkins are the catalogue's own (the skin
// shop sorts them in place); the skins they point at live until Unload.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/Skin.h"

namespace game {

class SkinData {
public:
    using SkinList = std::vector<const Skin*>;

    inline static const std::string RECORD_KEY = "skinData";
    inline static const std::string TEMPLATE_PATH = "SkinData";
    inline static const std::string SKINS_FOLDER = "Skins";
    inline static const std::string DEFAULT_SKIN_NAME = "Default";
    /// Previews ask for this level to show each slot's last look.
    static constexpr int32_t PREVIEW_LEVEL = 10;

    // --- Process-wide state ---
    /// Every skin of the catalogue, in loading order (sorted resource paths).
    static inline std::vector<std::unique_ptr<Skin>> skins;
    static inline std::map<Skin::SkinableUnit, SkinList> skinsForUnit;
    /// Owned skins beyond the free ones, in purchase order.
    static inline std::map<Skin::SkinableUnit, std::vector<std::string>> purchasedSkins;
    static inline std::map<Skin::SkinableUnit, std::string> currentSkinForEachUnit;
    static inline bool isLoaded = false;

    // --- Operations ---
    static void Load();
    /// Writes "skinData" and flushes.
    static void Save();

    /// The kind's catalogue; null for kinds without skins.
    static SkinList* GetSkins(UnitType unitType);
    /// The unit's catalogue; null when it has no skins.
    static SkinList* GetSkins(Skin::SkinableUnit unit);
    /// The first skin of `skins` with that name, else None (also for a null list).
    static const Skin& GetSkinFromName(const SkinList* skins, std::string_view name);
    /// True when the skin is free or bought; false for a name not in the catalogue.
    static bool IsPurchased(UnitType unit, std::string_view skinName);
    static bool IsPurchased(Skin::SkinableUnit unit, std::string_view skinName);
    static bool IsPurchased(const Skin& skin);
    /// Buys (or, `isFree`, gives) the skin; true when owned afterwards. False, changing
    /// nothing, for a name not in the catalogue or when gems are short.
    static bool Purchase(UnitType unit, std::string_view skinName, bool isFree);
    static bool Purchase(Skin::SkinableUnit unit, std::string_view skinName, bool isFree);
    static bool Purchase(const Skin& skin, bool isFree);
    /// Equips an owned skin of the catalogue and saves; false otherwise.
    static bool SetSkin(UnitType unit, std::string_view skinName, bool isUserAction);
    static bool SetSkin(Skin::SkinableUnit unit, std::string_view skinName, bool isUserAction);
    /// The skin worn; a kind without a choice gets its first free skin equipped (saved,
    /// no event). Never null: None when nothing applies.
    static const Skin& GetCurrentSkin(UnitType unit);
    static const Skin& GetCurrentSkin(Skin::SkinableUnit unit);
    /// The attachment for a slot at an upgrade level (levels past the last show the
    /// last look). nullopt when the unit has no catalogue or no mapping has the slot;
    /// "" when the skin has no names for the slot.
    static std::optional<std::string> GetAttachment(Skin::SkinableUnit unit, std::string_view skin,
                                                    std::string_view slot, int32_t level);
    /// The built-in "Default" skin: cost 0, no attachments, no perks.
    static const Skin& None();

    /// Forgets the catalogue and the record (tests).
    static void Unload();
};

} // namespace game
