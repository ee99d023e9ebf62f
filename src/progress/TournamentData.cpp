/*
 * Keeps one knockout tournament: it reads avatars, levels and opponents from templates, draws a
 * random bracket and saves progress, crowns and the waiting time as one JSON record. The bracket
 * is a list of levels running from the winner at index 0 to the first round at the end, and tier
 * is the level the user stands on, counting down with each win. Methods that change the record
 * load it first, change the static fields and then save everything; most plain queries read the
 * fields as they are, so Load must have run before them.
 */
#include "progress/TournamentData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "engine/content/Record.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "progress/AchievementsData.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

const char* const RECORD_KEY = "tournament";
const char* const TEMPLATE_PATH = "TournamentData";
const char* const PERSONALITIES_FOLDER = "Personalities";
// The last bracket level is the first round: with five levels, play starts at tier 4 and the final
// is tier 1.
constexpr int32_t FIRST_ROUND_TIER = TournamentData::NUM_ROUNDS - 1;

// When empty, UnixTimeNow uses the system clock.
std::function<std::chrono::system_clock::time_point()> clock;
// A record text that could not be read at all: kept untouched (nothing is written
// back on a read) and not drawn anew at every load while it stays the same.
std::string damagedRecordSeen;

// A null answer has already been logged; callers carry on with the values in memory.
engine::PreferenceStore* Store() {
    auto* store = engine::PreferenceStore::Current();
    if (!store) engine::Log::Warning("TournamentData: no preference store; the tournament is not saved");
    return store;
}

// Decided by the enum name's prefix, so renaming a type or adding one that starts with FILLER
// changes which pool it is drawn from.
bool IsFiller(PersonalityType type) {
    return std::string_view(TournamentData::PersonalityTypeName(type)).starts_with("FILLER");
}

// Shuffles by inserting each item at a random place among those already put out. With two items
// out, the third may land at 0, 1 or 2, so Range must exclude its upper bound. One random number
// is drawn per item, the first included, so the list length affects all later draws of the same
// seed.
template <typename T> std::vector<T> RandomOrder(const std::vector<T>& items) {
    std::vector<T> out;
    out.reserve(items.size());
    for (const T& item : items) {
        const int at = engine::Random::Range(0, static_cast<int>(out.size()) + 1);
        out.insert(out.begin() + at, item);
    }
    return out;
}

bool CoinFlip() { return engine::Random::Value() < 0.5f; }

/// A JSON number as a 32-bit integer, truncated toward zero; nullopt when not a number.
std::optional<int32_t> ReadInt(const engine::Json& value) {
    if (value.is_number_integer()) {
        // Unsigned values are capped before the cast, because one above the int64 range would turn
        // negative and clamp to the wrong end.
        const int64_t v = value.is_number_unsigned()
                              ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT32_MAX))
                              : value.get<int64_t>();
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN and infinity have no integer value and count as a wrong type. Finite numbers are
        // clamped before the cast: 3.9 gives 3, -3.9 gives -3 and 5e9 gives 2147483647.
        if (!std::isfinite(d)) return std::nullopt;
        return static_cast<int32_t>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0));
    }
    return std::nullopt;
}

// The whole text must be one decimal number in range: "12x", " 12", "+12" and an empty text all
// give nullopt.
std::optional<int64_t> ParseInt64(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

/// The component of `type` in a template tree, or the tree itself when it is a plain asset.
const engine::Json* ComponentOf(const engine::Json* tree, std::string_view type) {
    if (!tree || !tree->is_object()) return nullptr;
    auto components = tree->find("components");
    // A tree without a component list is taken as the data itself; one with a list but no matching
    // component gives null, which callers treat as missing.
    if (components == tree->end() || !components->is_array()) return tree;
    for (const auto& component : *components)
        if (component.is_object() && component.value("type", "") == type) return &component;
    return nullptr;
}

const engine::Json* ResolveTemplate(std::string_view path) {
    if (auto* templates = engine::Templates::Current()) return templates->Resolve(path);
    if (auto* index = engine::ResourceIndex::Current()) return index->LoadJson(path);
    return nullptr;
}

// Rebuilds the static data from nothing, so entries of an earlier load do not linger. Problems
// here are logged and skipped, and the draw later copes with whatever was found.
void LoadTemplate() {
    TournamentData::data = TournamentData{};
    const engine::Json* source = ComponentOf(ResolveTemplate(TEMPLATE_PATH), "TournamentData");
    if (!source) {
        engine::Log::Warning("TournamentData: template \"", TEMPLATE_PATH, "\" missing; no avatars or levels");
    } else {
        engine::RecordContext ctx(TEMPLATE_PATH);
        engine::ReadFields(engine::RecordFields<TournamentData>(), &TournamentData::data, *source, ctx, true, "type");
    }

    auto* index = engine::ResourceIndex::Current();
    if (!index) return;
    for (const std::string& path : index->LoadAll(PERSONALITIES_FOLDER)) {
        // For a plain asset this is the resolved tree itself. The choice of type key below
        // compares addresses, so it needs ResolveTemplate to give the same pointer each time for
        // one path.
        const engine::Json* personality = ComponentOf(ResolveTemplate(path), "Personality");
        if (!personality) {
            engine::Log::Warning("TournamentData: ", path, " has no Personality; skipped");
            continue;
        }
        TournamentData::Personality entry;
        entry.path = path;
        // A component's own "type" names its class, so the opponent's type is
        // "personalityType" there ("type" only in a plain asset).
        const char* typeKey = personality == ResolveTemplate(path) ? "type" : "personalityType";
        const engine::Json typeName = personality->value(typeKey, engine::Json());
        if (!typeName.is_string() || !engine::EnumFromName(typeName.get<std::string>(), entry.type)) {
            engine::Log::Warning("TournamentData: ", path, ": \"", typeKey, "\" names no opponent; skipped");
            continue;
        }
        // A missing tier counts as BOTTOM without a warning; only a present but unknown one is
        // logged.
        const engine::Json tierName = personality->value("tier", engine::Json("BOTTOM"));
        if (!tierName.is_string() || !engine::EnumFromName(tierName.get<std::string>(), entry.tier))
            engine::Log::Warning("TournamentData: ", path, ": \"tier\" is not BOTTOM, MID or TOP; BOTTOM kept");
        const engine::Json name = personality->value("name", engine::Json(""));
        if (name.is_string()) entry.name = name.get<std::string>();
        // Entries are keyed by opponent type, so a later file with the same type replaces the
        // earlier one.
        TournamentData::data.personalities[entry.type] = std::move(entry);
    }
}

/// Opponents for the bracket, with the fallbacks that keep a short set of templates
/// from leaving entries empty: the wanted tier, then any named opponent, then a filler,
/// then an unused type without a template (logged once per draw).
class OpponentSupply {
public:
    OpponentSupply(std::vector<TournamentData::Personality> a, std::vector<TournamentData::Personality> b)
        : poolA(std::move(a)), poolB(std::move(b)) {}

    // Named opponents, from which the user's own matches are filled.
    std::vector<TournamentData::Personality> poolA;
    // Entrants for the matches the user is not in, taken from the front, so the order of this list
    // decides who appears in which round.
    std::vector<TournamentData::Personality> poolB;

    // Prefers the wanted tier, then the next named opponent of any tier, then whatever FromB still
    // has.
    PersonalityType FromA(PersonalityTier tier) {
        if (auto p = TournamentData::GetAndRemovePersonalityOfTier(tier, poolA)) return Use(p->type);
        Short(std::string("no ") + std::string(engine::EnumName(tier)) + " opponent left");
        if (!poolA.empty()) return Take(poolA);
        return FromB();
    }
    PersonalityType FromB() {
        if (!poolB.empty()) return Take(poolB);
        Short("no filler left");
        if (!poolA.empty()) return Take(poolA);
        // Reached only when both pools are empty, so used then holds every type handed out.
        // Counting down from the highest value and skipping PLAYER keeps entrants unique, which
        // IsWellFormedBracket demands when the record is read back.
        for (int v = PERSONALITY_TYPE_COUNT - 1; v >= 0; --v) {
            const auto type = static_cast<PersonalityType>(v);
            if (type != PersonalityType::PLAYER && !used.count(type)) return Use(type);
        }
        return PersonalityType::FILLER; // unreachable: 31 types for 15 places
    }

private:
    PersonalityType Take(std::vector<TournamentData::Personality>& pool) {
        const PersonalityType type = pool.front().type;
        pool.erase(pool.begin());
        return Use(type);
    }
    // Every type handed out must pass through here, or the last fallback in FromB could give it a
    // second place.
    PersonalityType Use(PersonalityType type) {
        used.insert(type);
        return type;
    }
    void Short(std::string_view what) {
        if (warned) return;
        warned = true;
        engine::Log::Warning("TournamentData: too few opponent templates (", what,
                             "); the bracket is filled with what exists");
    }
    std::set<PersonalityType> used{PersonalityType::PLAYER};
    bool warned = false;
};

// Draws round levels and bracket and puts the user back at the first round. Crowns, avatar,
// difficulty and hasStarted are not touched. The order of the random draws is fixed (levels, pool
// A, pool B, then the matches), so moving a step changes the bracket a seed produces.
void GenerateInto(bool save) {
    TournamentData::tournamentTree.clear();
    TournamentData::tier = FIRST_ROUND_TIER;

    std::vector<std::string> names;
    for (const auto& level : TournamentData::data.levels) names.push_back(level.levelName);
    names = RandomOrder(names);
    TournamentData::roundLevels.clear();
    if (names.empty()) {
        engine::Log::Warning("TournamentData: the template has no levels; no round levels drawn");
    } else {
        if (names.size() < static_cast<size_t>(TournamentData::NUM_ROUNDS))
            engine::Log::Warning("TournamentData: the template has ", names.size(), " levels (",
                                 TournamentData::NUM_ROUNDS, " wanted); levels repeat");
        // With fewer levels than rounds the shuffled names wrap around: three names A, B, C fill
        // five rounds as A, B, C, A, B.
        for (int i = 0; i < TournamentData::NUM_ROUNDS; ++i) TournamentData::roundLevels.push_back(names[i % names.size()]);
    }

    std::vector<TournamentData::Personality> a;
    std::vector<TournamentData::Personality> b;
    for (const auto& [type, personality] : TournamentData::data.personalities) {
        if (type == PersonalityType::PLAYER) continue;
        (IsFiller(type) ? b : a).push_back(personality);
    }
    // Pool A is ordered before pool B: the draws follow one fixed sequence per seed.
    std::vector<TournamentData::Personality> orderA = RandomOrder(a);
    // Both orders are drawn before any opponent is taken, so the supply itself uses no random
    // numbers.
    std::vector<TournamentData::Personality> orderB = RandomOrder(b);
    OpponentSupply supply(std::move(orderA), std::move(orderB));
    // Each pick goes to the front of pool B, so when all four are found they end up as BOTTOM,
    // MID, MID, TOP ahead of the fillers. With five levels, the BOTTOM one joins at level 2, the
    // other three at level 3, and the fillers at level 4. The named opponents thus turn up in the
    // later rounds of the user's bracket.
    for (PersonalityTier tier : {PersonalityTier::TOP, PersonalityTier::MID, PersonalityTier::MID, PersonalityTier::BOTTOM})
        if (auto p = TournamentData::GetAndRemovePersonalityOfTier(tier, supply.poolA))
            supply.poolB.insert(supply.poolB.begin(), *p);

    // The bracket is built backwards from the winner. Every entry of a level is repeated in the
    // next one beside a new rival, so entry j has its match at 2j and 2j+1 and the level sizes run
    // 1, 2, 4, 8, 16.
    TournamentData::tournamentTree.push_back({PersonalityType::PLAYER});
    for (int i = 1; i < TournamentData::NUM_ROUNDS; ++i) {
        std::vector<PersonalityType> level;
        for (PersonalityType entry : TournamentData::tournamentTree[static_cast<size_t>(i - 1)]) {
            if (entry == PersonalityType::PLAYER) {
                // The user's rivals get harder towards the final: BOTTOM at level 4, MID at levels
                // 3 and 2, TOP at level 1.
                const PersonalityTier tier = i == 1 ? PersonalityTier::TOP : i == 4 ? PersonalityTier::BOTTOM : PersonalityTier::MID;
                const PersonalityType opponent = supply.FromA(tier);
                // The coin decides only who stands first in the pair; GetOpponent and
                // IsWellFormedBracket accept either side.
                if (CoinFlip()) level.insert(level.end(), {PersonalityType::PLAYER, opponent});
                else level.insert(level.end(), {opponent, PersonalityType::PLAYER});
            } else {
                const PersonalityType partner = supply.FromB();
                if (CoinFlip()) level.insert(level.end(), {entry, partner});
                else level.insert(level.end(), {partner, entry});
            }
        }
        TournamentData::tournamentTree.push_back(std::move(level));
    }
    // Load passes false for an unreadable record, so that the stored text is not overwritten by a
    // mere read.
    if (save) TournamentData::Save();
}

void Report(std::string_view name) { KorrathAnalytics::ReportEvent(name); }

} // namespace

int32_t TournamentData::crownsNormal = 0;
int32_t TournamentData::crownsHard = 0;
int32_t TournamentData::crownsInsane = 0;
std::string TournamentData::avatar = "Miner";
// Matches no round in GetTournamentRound; a drawn bracket or a saved record replaces it.
int32_t TournamentData::tier = 5;
bool TournamentData::isLoaded = false;
bool TournamentData::hasStarted = false;
int64_t TournamentData::lastTournamentFinishTime = 0;
bool TournamentData::shouldShowWinLoss = false;
int32_t TournamentData::difficulty = 0;
std::vector<std::vector<PersonalityType>> TournamentData::tournamentTree;
std::vector<std::string> TournamentData::roundLevels;
TournamentData TournamentData::data;

// These strings are the keys looked up in the template, so renaming one here without the template
// loses its value.
void TournamentData::AvatarData::Describe(engine::FieldTable<AvatarData>& t) {
    t.Field("crownsRequired", &AvatarData::crownsRequired)
        .Field("name", &AvatarData::name)
        .Field("description", &AvatarData::description);
}

void TournamentData::LevelData::Describe(engine::FieldTable<LevelData>& t) {
    t.Field("levelTitle", &LevelData::levelTitle)
        .Field("levelName", &LevelData::levelName)
        .Field("upgradePoints", &LevelData::upgradePoints)
        .Field("levelDescription", &LevelData::levelDescription);
}

// Opponents are not in this table, as LoadTemplate collects them from their own folder.
void TournamentData::Describe(engine::FieldTable<TournamentData>& t) {
    t.Field("avatars", &TournamentData::avatars).Field("levels", &TournamentData::levels);
}

void TournamentData::SetClock(std::function<std::chrono::system_clock::time_point()> c) { clock = std::move(c); }

int64_t TournamentData::UnixTimeNow() {
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

// Templates are read on the first load only, and before the record, because the level check and a
// redraw both use them. A repeated call reads the record again over the current fields. A missing
// bracket, bad shape or bad level list leads to a fresh draw, while crowns, avatar and the other
// plain fields keep what was read.
void TournamentData::Load() {
    if (!isLoaded) LoadTemplate();

    engine::PreferenceStore* store = Store();
    const bool present = store && store->HasKey(RECORD_KEY);
    const std::string text = present ? store->GetString(RECORD_KEY) : std::string();
    // Without this check each further call would draw a different bracket for the same unreadable
    // text.
    if (present && !damagedRecordSeen.empty() && text == damagedRecordSeen) {
        isLoaded = true; // the same unreadable text: keep what was drawn for it
        return;
    }

    // An absent or unreadable record stays an empty object: the plain fields keep their current
    // values and the missing lists ask for a draw.
    engine::Json record = engine::Json::object();
    bool readable = true;
    if (present) {
        std::string error;
        std::optional<engine::Json> parsed = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
        if (!parsed || !parsed->is_object()) {
            engine::Log::Warning("TournamentData: record \"", RECORD_KEY, "\" is unreadable (",
                                 parsed ? "not an object" : error, "); kept as it is, a bracket drawn for now");
            readable = false;
        } else {
            record = std::move(*parsed);
        }
    }

    const auto wrongType = [](std::string_view key) {
        engine::Log::Warning("TournamentData: record \"", RECORD_KEY, "\": \"", key, "\" has the wrong type; ignored");
    };
    // A missing key keeps the current value silently; a value of the wrong type keeps it too, but
    // is logged.
    const auto readInt = [&](const char* key, int32_t& field) {
        auto it = record.find(key);
        if (it == record.end()) return;
        if (auto v = ReadInt(*it)) field = *v;
        else wrongType(key);
    };
    const auto readBool = [&](const char* key, bool& field) {
        auto it = record.find(key);
        if (it == record.end()) return;
        if (it->is_boolean()) field = it->get<bool>();
        else wrongType(key);
    };
    readInt("tier", tier);
    // -1 is the lowest tier that ProgressToNextRound can reach.
    tier = std::max(tier, -1);
    readInt("crownsNormal", crownsNormal);
    readInt("crownsHard", crownsHard);
    readInt("crownsInsane", crownsInsane);
    readInt("difficulty", difficulty);
    if (auto it = record.find("avatar"); it != record.end()) {
        if (it->is_string()) avatar = it->get<std::string>();
        else wrongType("avatar");
    }
    readBool("hasStarted", hasStarted);
    if (auto it = record.find("lastTournamentFinishTime"); it != record.end()) {
        // Save writes the time as text, so a JSON number here counts as a wrong type and is
        // ignored.
        std::optional<int64_t> time = it->is_string() ? ParseInt64(it->get<std::string>()) : std::nullopt;
        if (time) lastTournamentFinishTime = *time;
        else wrongType("lastTournamentFinishTime");
    }
    readBool("shouldShowWinLoss", shouldShowWinLoss);

    bool redraw = false;
    if (auto it = record.find("roundLevels"); it != record.end() && it->is_array()) {
        roundLevels.clear();
        for (const auto& name : *it) {
            if (name.is_string()) roundLevels.push_back(name.get<std::string>());
            else redraw = true;
        }
        // Each round indexes its level by bracket level; a drawing always makes NUM_ROUNDS
        // (unless the template has no levels at all, which no redraw would mend).
        if (roundLevels.size() != static_cast<size_t>(NUM_ROUNDS) && !data.levels.empty()) redraw = true;
    } else {
        redraw = true;
    }
    if (auto it = record.find("tournamentLadder"); it != record.end() && it->is_array()) {
        tournamentTree.clear();
        for (const auto& level : *it) {
            if (!level.is_array()) {
                redraw = true;
                continue;
            }
            std::vector<PersonalityType> entries;
            for (const auto& entry : level)
                entries.push_back(personalityTypeFromString(entry.is_string() ? entry.get<std::string>() : std::string()));
            tournamentTree.push_back(std::move(entries));
        }
        // The shape is checked only while nothing else is wrong. Unknown names have become FILLER
        // by now, so two of them in the first round fail the uniqueness test and cause a redraw.
        if (!redraw && !IsWellFormedBracket(tournamentTree)) redraw = true;
    } else {
        redraw = true;
    }
    // A first run has no record, so its draw is not worth a warning.
    if (redraw && present && readable)
        engine::Log::Warning("TournamentData: record \"", RECORD_KEY,
                             "\": the bracket or its round levels are missing or malformed; drawn anew");

    if (!readable) {
        // The bracket lives in memory only; the damaged text stays stored until some later change
        // calls Save.
        GenerateInto(false);
        damagedRecordSeen = text;
    } else if (redraw) {
        damagedRecordSeen.clear();
        // This also returns tier to the first round, since the old progress belonged to the
        // bracket being replaced.
        GenerateInto(true);
    } else {
        damagedRecordSeen.clear();
    }
    isLoaded = true;
}

// Writes the whole record every time, so the fields must have been loaded before, or process-start
// values would replace the saved ones.
void TournamentData::Save() {
    engine::Json ladder = engine::Json::array();
    for (const auto& level : tournamentTree) {
        engine::Json names = engine::Json::array();
        for (PersonalityType type : level) names.push_back(PersonalityTypeName(type));
        ladder.push_back(std::move(names));
    }
    engine::Json levels = engine::Json::array();
    for (const std::string& name : roundLevels) {
        engine::Log::Debug("Round level: ", name);
        levels.push_back(name);
    }
    engine::Json record = engine::Json::object();
    record["tier"] = tier;
    record["crownsNormal"] = crownsNormal;
    record["crownsHard"] = crownsHard;
    record["crownsInsane"] = crownsInsane;
    record["avatar"] = avatar;
    record["difficulty"] = difficulty;
    record["shouldShowWinLoss"] = shouldShowWinLoss;
    record["hasStarted"] = hasStarted;
    record["lastTournamentFinishTime"] = std::to_string(lastTournamentFinishTime);
    record["tournamentLadder"] = std::move(ladder);
    record["roundLevels"] = std::move(levels);
    // Invalid UTF-8 in a name is replaced in the output; the default handler would throw instead.
    const std::string text = record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    engine::Log::Debug("Tournament record: ", text);
    engine::PreferenceStore* store = Store();
    if (!store) return;
    store->SetString(RECORD_KEY, text);
    store->Flush();
    // The unreadable text has just been overwritten, so there is nothing left to remember.
    damagedRecordSeen.clear();
}

void TournamentData::StartTournament(int32_t newDifficulty) {
    // Loading after the assignments below would let the record overwrite them.
    if (!isLoaded) Load();
    hasStarted = true;
    difficulty = newDifficulty;
    // Its save also carries the two fields set above, so one write covers the start.
    GenerateTournament();
}

void TournamentData::GenerateTournament() {
    if (!isLoaded) Load();
    GenerateInto(true);
}

void TournamentData::Reset() { GenerateTournament(); }

void TournamentData::ProgressToNextRound() {
    if (!isLoaded) Load();
    engine::Log::Info("Progress to next round: ", tier);
    // A win at tier 1, the final, gives 0, which HasWonTournament takes as won.
    tier = std::max(tier - 1, -1);
    Save();
}

void TournamentData::FinishTournament() {
    if (!isLoaded) Load();
    engine::Log::Info("Finish Tournament");
    // A crown and the achievements it unlocks are one commit with the finished record.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    // Finishing without a running tournament awards nothing and leaves the waiting time alone; it
    // only saves.
    if (hasStarted) {
        if (HasWonTournament()) {
            KorrathAnalytics::ReportEvent("Win Tournament", "");
            using A = AchievementsData::AchievementType;
            switch (difficulty) {
            case 0:
                ++crownsNormal;
                AchievementsData::Unlock(A::WIN_NORMAL_CROWN);
                KorrathAnalytics::ReportEvent("Win Normal Crown", "");
                break;
            case 1:
                ++crownsHard;
                AchievementsData::Unlock(A::WIN_HARD_CROWN);
                KorrathAnalytics::ReportEvent("Win Hard Crown", "");
                break;
            case 2:
                ++crownsInsane;
                AchievementsData::Unlock(A::WIN_INSANE_CROWN);
                KorrathAnalytics::ReportEvent("Win Insane Crown", "");
                break;
            default: break;
            }
            // Summed after the switch, so the crown just won already counts towards the avatars.
            const int32_t total = TotalCrowns();
            bool allReached = true;
            for (const AvatarData& entry : data.avatars) {
                if (entry.crownsRequired > total) {
                    allReached = false;
                    // The loop goes on after an avatar that is out of reach, so the template need
                    // not be sorted by crowns.
                    continue;
                }
                if (entry.name == "Vevozava") {
                    AchievementsData::Unlock(A::UNLOCK_VEVOZAVA_AVATAR);
                    Report("Unlock Vevozava Avatar");
                } else if (entry.name == "Vuvivazu") {
                    AchievementsData::Unlock(A::UNLOCK_VUVIVAZU_AVATAR);
                    Report("Unlock Vuvivazu Avatar");
                } else if (entry.name == "Veveroro") {
                    AchievementsData::Unlock(A::UNLOCK_VEVERORO_AVATAR);
                    Report("Unlock Veveroro Avatar");
                } else if (entry.name == "Giant") {
                    AchievementsData::Unlock(A::UNLOCK_GIANT_AVATAR);
                    Report("Unlock Giant Avatar");
                }
            }
            if (allReached) {
                AchievementsData::Unlock(A::UNLOCK_ALL_AVATARS);
                Report("Unlock All Avatars");
            }
        }
        lastTournamentFinishTime = UnixTimeNow();
        shouldShowWinLoss = true;
    }
    hasStarted = false;
    Save();
}

// Leaves bracket and tier alone, so play resumes in the same round and the state goes from
// WIN_LOSS to IN_PROGRESS.
void TournamentData::ContinueTournament() {
    if (!isLoaded) Load();
    hasStarted = true;
    shouldShowWinLoss = false;
    Save();
}

bool TournamentData::HasWonTournament() { return tier <= 0; }

// The order matters: a result not yet shown hides everything else, and the waiting time counts
// only when no tournament runs. A finish time of 0, as at process start, lies far enough back to
// be ready at once.
TournamentData::STATE TournamentData::GetTournamentState() {
    if (shouldShowWinLoss) return STATE::WIN_LOSS;
    if (hasStarted) return STATE::IN_PROGRESS;
    if (UnixTimeNow() - lastTournamentFinishTime >= SECONDS_TO_WAIT) return STATE::READY_TO_START;
    return STATE::WAITING;
}

int64_t TournamentData::SecondsToWait() {
    // The upper limit matters when the device clock was set back: a finish time in the future
    // still shows no more than the full wait.
    return std::clamp<int64_t>(lastTournamentFinishTime + SECONDS_TO_WAIT - UnixTimeNow(), 0, SECONDS_TO_WAIT);
}

// One gem per full minute left: 150 seconds cost 2, and under a minute costs 0.
int32_t TournamentData::GemCostToSkip() { return static_cast<int32_t>(SecondsToWait() / 60); }

// Moves the finish time back by exactly the full wait, which GetTournamentState already accepts as
// ready. No gems are taken here; that is up to the caller.
void TournamentData::SkipWaiting() {
    if (!isLoaded) Load();
    lastTournamentFinishTime = UnixTimeNow() - SECONDS_TO_WAIT;
    Save();
}

// Finds the user's rival at tier plus offset: 0 is the current round, -1 the next one. Level 0
// holds only the winner and so has no match. The answer is null outside the bracket or for a type
// without a template, and otherwise points into data, so it must not be kept across a template
// reload.
const TournamentData::Personality* TournamentData::GetOpponent(int32_t offset) {
    const int64_t level = static_cast<int64_t>(tier) + offset;
    if (level <= 0 || level >= static_cast<int64_t>(tournamentTree.size())) return nullptr;
    const auto& entries = tournamentTree[static_cast<size_t>(level)];
    for (size_t i = 0; i + 1 < entries.size(); i += 2) {
        PersonalityType other;
        if (entries[i] == PersonalityType::PLAYER) other = entries[i + 1];
        else if (entries[i + 1] == PersonalityType::PLAYER) other = entries[i];
        else continue;
        auto it = data.personalities.find(other);
        return it == data.personalities.end() ? nullptr : &it->second;
    }
    return nullptr;
}

std::string TournamentData::GetTournamentRound() {
    // The text serves both as the translation key and as the answer when no localization is
    // present.
    const char* key = nullptr;
    switch (tier) {
    case 4: key = "First Round"; break;
    case 3: key = "Quater Finals"; break;
    case 2: key = "Semi Finals"; break;
    case 1: key = "Finals"; break;
    case 0: key = "Finished"; break;
    default: return "";
    }
    if (auto* localization = engine::Localization::Current()) return localization->Translate(key);
    return key;
}

int32_t TournamentData::TotalCrowns() { return crownsNormal + crownsHard + crownsInsane; }

// The avatar must be in the template as well as in the table below; otherwise the answer is NONE.
TournamentData::AvatarType TournamentData::GetAvatarType() {
    const bool isAvatar = std::any_of(data.avatars.begin(), data.avatars.end(),
                                      [](const AvatarData& entry) { return entry.name == avatar; });
    if (!isAvatar) return AvatarType::NONE;
    static constexpr std::pair<const char*, AvatarType> NAMES[] = {
        {"Miner", AvatarType::MINER},       {"Rivorezura", AvatarType::RIVOREZURA},
        {"Vevozava", AvatarType::VEVOZAVA}, {"Vuvivazu", AvatarType::VUVIVAZU},
        {"Veveroro", AvatarType::VEVERORO}, {"Giant", AvatarType::GIANT},
    };
    for (const auto& [name, type] : NAMES)
        if (avatar == name) return type;
    return AvatarType::NONE;
}

const TournamentData::AvatarData* TournamentData::GetAvatarData(std::string_view name) {
    engine::Log::Debug("Get avatar data for: ", name, " ", data.avatars.size());
    for (const AvatarData& entry : data.avatars)
        if (entry.name == name) return &entry;
    return nullptr;
}

bool TournamentData::IsAvatarUnlocked(std::string_view name) {
    const int32_t total = TotalCrowns();
    return std::any_of(data.avatars.begin(), data.avatars.end(),
                       [&](const AvatarData& entry) { return entry.name == name && entry.crownsRequired <= total; });
}

// Only the presence of the name in the template is checked; whether enough crowns were won is
// answered by IsAvatarUnlocked. An unknown name changes and saves nothing.
void TournamentData::SetAvatar(std::string_view name) {
    if (!isLoaded) Load();
    const bool known = std::any_of(data.avatars.begin(), data.avatars.end(),
                                   [&](const AvatarData& entry) { return entry.name == name; });
    if (!known) {
        engine::Log::Info("Avatar set failed");
        return;
    }
    avatar = std::string(name);
    for (const char* reported : {"Miner", "Rivorezura", "Vevozava", "Vuvivazu", "Veveroro", "Giant"})
        if (avatar == reported) KorrathAnalytics::ReportEvent("Avatar " + avatar + " Select", "");
    Save();
}

PersonalityType TournamentData::personalityTypeFromString(std::string_view text) {
    // Set beforehand so that text naming no type still yields a usable value.
    PersonalityType type = PersonalityType::FILLER;
    engine::EnumFromName(text, type);
    return type;
}

const char* TournamentData::PersonalityTypeName(PersonalityType type) {
    std::string_view name = engine::EnumName(type);
    // The result is used as a C string, so the names behind EnumName must be null-terminated.
    return name.empty() ? "FILLER" : name.data();
}

// Takes the first match in list order; the lists were shuffled beforehand, so that is a random
// pick within the tier. The entry is copied before erase, which invalidates the iterator.
std::optional<TournamentData::Personality> TournamentData::GetAndRemovePersonalityOfTier(PersonalityTier wanted,
                                                                                         std::vector<Personality>& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->tier != wanted) continue;
        Personality found = *it;
        list.erase(it);
        return found;
    }
    return std::nullopt;
}

// Accepts exactly what GenerateInto builds: level k has 2^k entries with the user once in each,
// and every entry comes from its own match one level further out. For example, entry 1 of level 1
// must appear at index 2 or 3 of level 2.
bool TournamentData::IsWellFormedBracket(const std::vector<std::vector<PersonalityType>>& tree) {
    if (tree.size() != static_cast<size_t>(NUM_ROUNDS)) return false;
    for (size_t k = 0; k < tree.size(); ++k) {
        if (tree[k].size() != (size_t{1} << k)) return false;
        if (std::count(tree[k].begin(), tree[k].end(), PersonalityType::PLAYER) != 1) return false;
    }
    if (tree[0][0] != PersonalityType::PLAYER) return false;
    for (size_t k = 0; k + 1 < tree.size(); ++k)
        for (size_t j = 0; j < tree[k].size(); ++j)
            if (tree[k][j] != tree[k + 1][2 * j] && tree[k][j] != tree[k + 1][2 * j + 1]) return false;
    const auto& first = tree.back();
    // A set drops duplicates, so equal sizes mean that no entrant starts twice in the first round.
    return std::set<PersonalityType>(first.begin(), first.end()).size() == first.size();
}

// The stored record is left alone. Clearing isLoaded makes the next Load read the templates again,
// which data needs after being emptied here.
void TournamentData::ResetForTests() {
    crownsNormal = crownsHard = crownsInsane = 0;
    avatar = "Miner";
    tier = 5;
    isLoaded = false;
    hasStarted = false;
    lastTournamentFinishTime = 0;
    shouldShowWinLoss = false;
    difficulty = 0;
    tournamentTree.clear();
    roundLevels.clear();
    data = TournamentData{};
    damagedRecordSeen.clear();
    clock = nullptr;
}

} // namespace game
