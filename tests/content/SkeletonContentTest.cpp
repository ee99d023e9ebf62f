// The unit skeletons under content/Skeletons and the unit templates that name their
// animations: both skeletons load cleanly, carry the slots the units dress, keep
// "arm" for the arm bones alone (the arms-only run is cut by that name), and every
// animation a template or the unit code asks for is there with the events it needs.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/RegisterGameTypes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/object/TypeRegistry.h"
#include "engine/loop/Log.h"

namespace {

using engine::Json;

// Checks skeletons and unit templates as data, without building a game object. The suite's set-up
// parses the skeletons once into a static map and keeps what was logged, and the tests share both.
// Before each test the game's types are registered and a new template cache is made, in that
// order. UnitTemplates then reduces each template to its merged unit component and the path of its
// skeleton, and the tests look up the names in the one among the bones, slots, animations and
// events of the other.
const std::vector<std::string> SKELETONS = {"Skeletons/Humanoid", "Skeletons/Giant"};

// Slots the unit dresses or empties by name.
const std::vector<std::string> UNIT_SLOTS = {"root", "Swoosh", "weapon", "helm", "bag", "Quiver1", "Arrow1"};

// Template keys holding a list of animation names, and those holding one name.
const std::vector<std::string> LIST_KEYS = {
    "runAnimations",         "runWhileBlockingAnimations",    "standAnimations",
    "standWhileBlockingAnimations", "attackAnimations",       "attackAnimationsSecondLine",
    "attackWhileBlockingAnimations", "deathAnimations",       "headShotDeathAnimations",
    "headShotSpearDeathAnimations",  "blockAnimations",       "idleAnimations",
    "fallAnimations"};
// An absent key and an empty name are treated alike: the unit has no such animation and nothing is
// looked up.
const std::vector<std::string> NAME_KEYS = {"headShotFrontDeathAnimation", "headShotSpearFrontDeathAnimation",
                                            "neutralAnimationAfterBlocking", "unitSelectedAnimation"};
// These keys also stand in LIST_KEYS. There the animations must exist, here they must also raise
// Hit at the right time.
const std::vector<std::string> ATTACK_KEYS = {"attackAnimations", "attackAnimationsSecondLine",
                                              "attackWhileBlockingAnimations"};

// Animations the unit code plays by name, whatever the templates list, and whether
// each must raise "Hit" (the blow, the shot, the throw, the blast).
struct Named {
    // The path as written in SKELETONS, since it is used as the key into the parsed skeletons.
    std::string skeleton;
    std::string animation;
    // False makes no claim: the animation must exist, but whether it raises Hit is not checked.
    bool hits;
};
const std::vector<Named> NAMED = {
    {"Skeletons/Humanoid", "Cheering", false},
    {"Skeletons/Humanoid", "Control-Unit1", false},
    {"Skeletons/Humanoid", "Death-Headshot", false},
    {"Skeletons/Humanoid", "Death-Headshot-Forward", false},
    {"Skeletons/Humanoid", "Death-Headshot-Vuvivazu-Spear", false},
    {"Skeletons/Humanoid", "Death-Headshot-Spear", false},
    {"Skeletons/Humanoid", "Death-Headshot-Forward-Spear", false},
    {"Skeletons/Humanoid", "Mine", false},
    {"Skeletons/Humanoid", "Walk", false},
    {"Skeletons/Humanoid", "Block-Lower", false},
    {"Skeletons/Humanoid", "Vevozava-Hold", false},
    {"Skeletons/Humanoid", "Vevozava-Run", false},
    {"Skeletons/Humanoid", "Vevozava-Walk", false},
    {"Skeletons/Humanoid", "Vevozava-Walk2", false},
    {"Skeletons/Humanoid", "Vevozava-Attack", true},
    {"Skeletons/Humanoid", "Vuvivazu-Block-Attack2", true},
    {"Skeletons/Humanoid", "Vuvivazu-Throw", true},
    {"Skeletons/Humanoid", "Rivorezura-Jump-Attack", true},
    {"Skeletons/Humanoid", "Veveroro-Stun", true},
    {"Skeletons/Humanoid", "Veveroro-Summon", true},
    {"Skeletons/Giant", "Cheering", false},
    {"Skeletons/Giant", "Control-Unit1", false},
    {"Skeletons/Giant", "Death-Headshot", false},
    {"Skeletons/Giant", "Death-Headshot-Forward", false},
    {"Skeletons/Giant", "Giant-Attack", true},
    {"Skeletons/Giant", "Giant-Attack2", true},
    {"Skeletons/Giant", "Giant-Stomp", true},
};

// "Step" is no group of its own: the event handler turns it into footstep groups.
const std::set<std::string> SOUND_ALIASES = {"Step"};

// A plain, case-sensitive search anywhere in the name: forearm_back and minerarm4 match, and so
// would a bone called armor, while Arm with a capital would not.
bool IsArmBone(const std::string& name) { return name.find("arm") != std::string::npos; }

// Shares the parsed skeletons between tests through static members and gives each test its own
// template cache.
class UnitSkeletonContentTest : public ::testing::Test {
protected:
    // The skeletons are large: parsed once for the suite, read-only afterwards.
    static void SetUpTestSuite() {
        // Starts from an empty cache so the skeletons are parsed here, inside the capture below,
        // and their complaints are not lost to an earlier load.
        engine::SkeletonData::ClearCache();
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT));
        engine::LogCapture capture;
        for (const std::string& path : SKELETONS) {
            // A skeleton that fails to load stays in the map as null, so each test asserts the
            // pointer before using it.
            skeletons[path] = engine::SkeletonData::Load(*index, path);
            // The game reads skins and animations at first use; these checks read them all.
            if (skeletons[path]) skeletons[path]->ReadAll();
        }
        // Copied out before the capture ends. The text is judged in a test of its own, so a
        // complaint does not stop the other tests.
        loadLog = capture.Text();
    }
    static void TearDownTestSuite() {
        // Static members would otherwise keep the large skeletons in memory until the program
        // ends.
        skeletons.clear();
        index.reset();
        engine::SkeletonData::ClearCache();
    }
    void SetUp() override {
        // A kind's class merges over the base template's unit only when the classes are known.
        app::RegisterGameTypes(engine::TypeRegistry::Current());
        // Built on the shared index. The cache goes with the test's fixture, which is destroyed
        // before the suite's tear-down releases the index.
        templates = std::make_unique<engine::Templates>(*index);
    }

    // The merged Unit component of each unit template that has a skeleton, with the
    // skeleton it names.
    struct UnitTemplate {
        std::string path;
        Json unit;
        std::string skeleton;
    };
    // Walks the templates in the Units folder as merged JSON. A template lacking either a unit
    // component or a skeleton is left out without a failure, so tests that loop over the result
    // need a separate check that it is not too short.
    std::vector<UnitTemplate> UnitTemplates() {
        std::vector<UnitTemplate> result;
        for (const std::string& path : index->LoadAll("Units", {"json"})) {
            const Json* tree = templates->Resolve(path);
            if (!tree) {
                // Marks the running test as failed but carries on, so the remaining templates are
                // still collected.
                ADD_FAILURE() << path << " does not resolve";
                continue;
            }
            // A null unit and an empty skeleton stand for not found yet, and both are tested
            // before the entry is kept.
            UnitTemplate entry{path, Json(), ""};
            // The unit component is of the base class or of a kind's own: the one that
            // names the kind.
            for (const Json& component : tree->value("components", Json::array()))
                if (component.value("type", "") == "Unit" || component.contains("unitType")) entry.unit = component;
            // Only the root's direct children are searched for the skeleton. One placed on the
            // root or deeper would not be seen, and if several children had one, the last would
            // win.
            for (const Json& child : tree->value("children", Json::array()))
                for (const Json& component : child.value("components", Json::array()))
                    if (component.value("type", "") == "SkeletonAnimation")
                        entry.skeleton = component.value("skeletonData", "");
            if (!entry.unit.is_null() && !entry.skeleton.empty()) result.push_back(std::move(entry));
        }
        return result;
    }

    // Turns sound file paths into group names by dropping the folder and a numbered ending.
    // Numbered variants of a sound fall together in the set.
    std::set<std::string> SoundGroups() const {
        std::set<std::string> groups;
        for (const std::string& path : index->LoadAll("Sounds", {"wav", "ogg"})) {
            // Cuts after the first slash, so a subfolder would stay part of the name. With no
            // slash, find gives npos, adding 1 wraps to 0, and the whole path is kept.
            std::string name = path.substr(path.find('/') + 1);
            const size_t cut = name.rfind('_');
            // For Hit_03 the cut is at 3 and only digits follow, so the name shrinks to Hit. Hit_a
            // keeps its ending because of the letter, and Hit_ because nothing follows the
            // underscore.
            if (cut != std::string::npos && cut + 1 < name.size() &&
                name.find_first_not_of("0123456789", cut + 1) == std::string::npos)
                name.resize(cut);
            groups.insert(name);
        }
        return groups;
    }

    // Event keys carry an index, not a name, so the name is resolved once and the indices are
    // compared.
    static bool HasEvent(const engine::SkeletonData& data, const engine::Animation& animation, const char* name) {
        const int event = data.FindEvent(name);
        for (const engine::EventKey& key : animation.events)
            if (key.event == event) return true;
        return false;
    }

    static inline std::unique_ptr<engine::ResourceIndex> index;
    // Keyed by content path. Indexing with an unknown path adds a null entry, which the null
    // checks in the tests then report.
    static inline std::map<std::string, std::shared_ptr<const engine::SkeletonData>> skeletons;
    static inline std::string loadLog;
    std::unique_ptr<engine::Templates> templates;
};

TEST_F(UnitSkeletonContentTest, BothSkeletonsLoadWithoutAComplaint) {
    for (const std::string& path : SKELETONS) ASSERT_NE(skeletons[path], nullptr) << path;
    EXPECT_EQ(loadLog, "");
}

// A slot is found when its index is not negative, a skin when its pointer is not null.
TEST_F(UnitSkeletonContentTest, CarryTheUnitSlotsAndBothSideSkins) {
    for (const std::string& path : SKELETONS) {
        ASSERT_NE(skeletons[path], nullptr) << path;
        for (const std::string& slot : UNIT_SLOTS) EXPECT_GE(skeletons[path]->FindSlot(slot), 0) << path << " " << slot;
        for (const char* skin : {"Ink", "Crimson"}) EXPECT_NE(skeletons[path]->FindSkin(skin), nullptr) << path << " " << skin;
        // The selection star lives in the root slot.
        const int root = skeletons[path]->FindSlot("root");
        // The stars are sought in the default skin and not in Ink or Crimson, so they belong to
        // neither side.
        for (const char* star : {"Starwdropshadow", "StarEnemy"})
            EXPECT_NE(skeletons[path]->DefaultSkin().Find(root, star), nullptr) << path << " " << star;
    }
}

// Compares whole sets, so it fails both when an arm bone loses the word and when some other bone
// gains it. Either would change which bones the arms-only run takes. The humanoid has one arm bone
// more than the giant, minerarm4.
TEST_F(UnitSkeletonContentTest, ExactlyTheArmBonesContainArm) {
    const std::map<std::string, std::set<std::string>> arms = {
        {"Skeletons/Humanoid", {"upperarm_back", "forearm_back", "minerarm4", "upperarm_front", "forearm_front"}},
        {"Skeletons/Giant", {"upperarm_back", "forearm_back", "upperarm_front", "forearm_front"}}};
    for (const auto& [path, expected] : arms) {
        ASSERT_NE(skeletons[path], nullptr) << path;
        std::set<std::string> found;
        for (const engine::BoneData& bone : skeletons[path]->bones)
            if (IsArmBone(bone.name)) found.insert(bone.name);
        EXPECT_EQ(found, expected) << path;
    }
}

TEST_F(UnitSkeletonContentTest, EveryAnimationATemplateNamesExistsInItsSkeleton) {
    const std::vector<UnitTemplate> units = UnitTemplates();
    // Guards against a pass with nothing checked, should the folder or the components not be
    // recognised.
    EXPECT_GE(units.size(), 6u);
    for (const UnitTemplate& entry : units) {
        // Uses find so that a template naming an unknown skeleton fails with its own path in the
        // message and adds nothing to the map.
        const auto found = skeletons.find(entry.skeleton);
        ASSERT_TRUE(found != skeletons.end() && found->second) << entry.path << " names " << entry.skeleton;
        const engine::SkeletonData& data = *found->second;
        // Of all the lists, only this one must be filled. The others may be missing and then count
        // as empty.
        EXPECT_FALSE(entry.unit.value("attackAnimations", Json::array()).empty()) << entry.path;
        for (const std::string& key : LIST_KEYS)
            for (const Json& name : entry.unit.value(key, Json::array()))
                EXPECT_NE(data.FindAnimation(name.get<std::string>()), nullptr)
                    << entry.path << " " << key << " " << name;
        for (const std::string& key : NAME_KEYS) {
            const std::string name = entry.unit.value(key, "");
            if (!name.empty()) {
                EXPECT_NE(data.FindAnimation(name), nullptr) << entry.path << " " << key << " " << name;
            }
        }
    }
}

TEST_F(UnitSkeletonContentTest, AttackAnimationsRaiseHitAfterTheirWindUp) {
    for (const UnitTemplate& entry : UnitTemplates()) {
        const auto& data = skeletons[entry.skeleton];
        ASSERT_NE(data, nullptr) << entry.skeleton;
        for (const std::string& key : ATTACK_KEYS)
            for (const Json& name : entry.unit.value(key, Json::array())) {
                const engine::Animation* animation = data->FindAnimation(name.get<std::string>());
                if (!animation) continue; // reported by the existence test
                // Needed beside the timing loop below, which would check nothing if the animation
                // had no Hit at all.
                EXPECT_TRUE(HasEvent(*data, *animation, "Hit")) << entry.path << " " << name;
                // After the wind-up, and before 80 % of the swing, where a next swing may
                // already replace it.
                for (const engine::EventKey& key : animation->events)
                    if (key.event == data->FindEvent("Hit")) {
                        // Each Hit is held to the range, not just the first. In a swing of 1 s it
                        // has to fall after 0.3 s and before 0.8 s, with both ends excluded.
                        EXPECT_GT(key.time, 0.3f * animation->duration) << name;
                        EXPECT_LT(key.time, 0.8f * animation->duration) << name;
                    }
            }
    }
}

// Covers names fixed in code, which a look through the templates would miss.
TEST_F(UnitSkeletonContentTest, NamedAnimationsExistWithTheirHit) {
    for (const Named& named : NAMED) {
        const auto& data = skeletons[named.skeleton];
        ASSERT_NE(data, nullptr) << named.skeleton;
        const engine::Animation* animation = data->FindAnimation(named.animation);
        ASSERT_NE(animation, nullptr) << named.skeleton << " " << named.animation;
        if (named.hits) {
            EXPECT_TRUE(HasEvent(*data, *animation, "Hit")) << named.animation;
        }
    }
}

TEST_F(UnitSkeletonContentTest, TheBowShootsOnlyAfterTheDrawIsReleased) {
    // A release jumps to 0.575 s and a cancelled draw to 0.98 s: the shot lies between.
    const auto& data = skeletons["Skeletons/Humanoid"];
    ASSERT_NE(data, nullptr);
    const engine::Animation* bow = data->FindAnimation("Vevozava-Attack");
    ASSERT_NE(bow, nullptr);
    // With no Hit key this loop checks nothing. That the event exists is covered by the bow's
    // entry in NAMED.
    for (const engine::EventKey& key : bow->events)
        if (key.event == data->FindEvent("Hit")) {
            EXPECT_GT(key.time, 0.575f);
            EXPECT_LT(key.time, 0.98f);
        }
}

// The guard is laid over whatever the legs and body are doing, so a key on another bone, a slot or
// the like would disturb the animation beneath it.
TEST_F(UnitSkeletonContentTest, GuardAnimationsMoveOnlyTheArms) {
    for (const UnitTemplate& entry : UnitTemplates()) {
        const auto& data = skeletons[entry.skeleton];
        ASSERT_NE(data, nullptr) << entry.skeleton;
        // Gathers the block animations and the single one played after blocking, since the same
        // rule holds for both.
        std::vector<std::string> overlay;
        for (const Json& name : entry.unit.value("blockAnimations", Json::array())) overlay.push_back(name.get<std::string>());
        if (const std::string lower = entry.unit.value("neutralAnimationAfterBlocking", ""); !lower.empty())
            overlay.push_back(lower);
        for (const std::string& name : overlay) {
            const engine::Animation* animation = data->FindAnimation(name);
            if (!animation) continue; // reported by the existence test
            // An animation with no timelines would pass the loop below without moving an arm.
            EXPECT_FALSE(animation->timelines.empty()) << name;
            for (const auto& timeline : animation->timelines) {
                // Fatal because the next line uses the target as an index into the bones, which is
                // only right for a bone timeline.
                ASSERT_TRUE(timeline->IsBoneTimeline()) << name;
                EXPECT_TRUE(IsArmBone(data->bones[static_cast<size_t>(timeline->target)].name))
                    << entry.path << " " << name << " keys " << data->bones[static_cast<size_t>(timeline->target)].name;
            }
        }
    }
}

TEST_F(UnitSkeletonContentTest, SoundEventsNameExistingGroups) {
    const std::set<std::string> groups = SoundGroups();
    // One group known to exist shows that the folder was read and the names were cut as expected,
    // before the events are held against the set.
    ASSERT_TRUE(groups.count("StrikeGeneric")) << "no sound groups found";
    for (const std::string& path : SKELETONS) {
        const auto& data = skeletons[path];
        ASSERT_NE(data, nullptr) << path;
        const int sound = data->FindEvent("Sound");
        for (const auto& animation : data->animations)
            for (const engine::EventKey& key : animation->events) {
                // Other events, such as Hit, name no sound and are skipped.
                if (key.event != sound) continue;
                EXPECT_FALSE(key.stringValue.empty()) << path << " " << animation->name;
                // Step has no files under that name, so it is accepted through the aliases.
                EXPECT_TRUE(groups.count(key.stringValue) || SOUND_ALIASES.count(key.stringValue))
                    << path << " " << animation->name << " plays " << key.stringValue;
            }
    }
}

// A loop jumps from its last moment back to its first, so any difference between the two would
// show as a jerk each time round.
TEST_F(UnitSkeletonContentTest, LoopingAnimationsCloseSeamlesslyAndEase) {
    // Stand, run, walk and guard loops end where they start, with eased keys.
    const std::vector<std::pair<std::string, std::string>> loops = {
        {"Skeletons/Humanoid", "Stand"},        {"Skeletons/Humanoid", "Run"},
        {"Skeletons/Humanoid", "Walk"},         {"Skeletons/Humanoid", "Block"},
        {"Skeletons/Humanoid", "Vuvivazu-Block"}, {"Skeletons/Humanoid", "Vevozava-Hold"},
        {"Skeletons/Humanoid", "Stand-Guard"},  {"Skeletons/Giant", "Giant-Stand"},
        {"Skeletons/Giant", "Giant-Run"},       {"Skeletons/Giant", "Cheering"}};
    for (const auto& [path, name] : loops) {
        const auto& data = skeletons[path];
        ASSERT_NE(data, nullptr) << path;
        const engine::Animation* animation = data->FindAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        for (const auto& timeline : animation->timelines) {
            // Only bone movement has to meet end to end. Other timelines are left alone.
            if (!timeline->IsBoneTimeline()) continue;
            // Room for four values, of which ValueCount says how many this timeline uses. A kind
            // of timeline with more would need larger arrays.
            float first[4] = {}, last[4] = {};
            timeline->Evaluate(0, first);
            timeline->Evaluate(animation->duration, last);
            for (int i = 0; i < timeline->ValueCount(); ++i) EXPECT_NEAR(first[i], last[i], 1e-3f) << path << " " << name;
            // The last key has nothing after it to ease towards, so its curve is skipped: with
            // three curves only 0 and 1 are checked. Writing k + 1 < size keeps an empty list from
            // wrapping round, as size - 1 would.
            for (size_t k = 0; k + 1 < timeline->curves.size(); ++k)
                EXPECT_EQ(timeline->curves[k].type, engine::Curve::Type::BEZIER) << name << " key " << k;
        }
    }
}

} // namespace
