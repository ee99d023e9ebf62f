// Templates: inheritance by "base", instantiation into objects with their fields,
// the loading rules for bad content, references by name path and hook order.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/ContentTestSupport.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"

using contenttest::Stance;
using contenttest::TestBanner;
using contenttest::TestSoldier;
using engine::GameObject;
using engine::Json;
using engine::Vec3;
using testsupport::HookLog;
using testsupport::HooksOf;
using Hooks = std::vector<std::string>;

namespace {

// Turns literal text into JSON for the tests. It uses EXPECT because a fatal ASSERT cannot be used
// in a function that returns a value; on bad text the test is marked failed and goes on with a
// null document.
Json Parse(const std::string& text) {
    auto parsed = engine::ParseJson(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Json());
}

// Adds nothing of its own. Write, Templates(), engine and folder come from ContentTest, and this
// class gives the tests their suite name.
class TemplatesTest : public contenttest::ContentTest {};

TEST_F(TemplatesTest, InstantiateSetsTheObjectAndItsComponentFields) {
    // The component sets one field of each kind: whole number, float, text, flag, enum by name,
    // vector, colour, list, nested object and resource path.
    Write("Units/Archer.json", R"({
        "name": "Archer", "tag": "Unit", "layer": "Units",
        "transform": {"position": [1, 2, 3], "rotation": 45, "scale": [-1, 2]},
        "components": [{"type": "TestSoldier", "health": 80, "speed": 3.5, "title": "Sergeant", "veteran": true,
                        "stance": "ADVANCE", "offset": {"x": 1, "y": 2}, "tint": "#FF000080", "volley": [2, 3],
                        "stats": {"hp": 4}, "sound": "Sounds/Twang"}]
    })");
    GameObject* archer = Templates().Instantiate("Units/Archer");
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->Name(), "Archer");
    EXPECT_EQ(archer->Tag(), "Unit");
    EXPECT_EQ(archer->Layer(), "Units");
    // No parent was given, so the new object lands in the active scene.
    EXPECT_EQ(archer->GetScene(), &engine->Scenes().ActiveScene());
    EXPECT_EQ(archer->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(archer->GetTransform().LocalRotation(), 45);
    EXPECT_EQ(archer->GetTransform().LocalScale(), (Vec3{-1, 2, 1})); // a 2D scale keeps z at 1

    auto* soldier = archer->GetComponent<TestSoldier>();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->health, 80);
    EXPECT_FLOAT_EQ(soldier->speed, 3.5f);
    EXPECT_EQ(soldier->title, "Sergeant");
    EXPECT_TRUE(soldier->veteran);
    EXPECT_EQ(soldier->stance, Stance::ADVANCE);
    // A vector may be written as an object with x and y, as here, or as an array like the
    // transform's position. The missing z becomes 0.
    EXPECT_EQ(soldier->offset, (Vec3{1, 2, 0}));
    // The hex digits are read as red, green, blue and alpha: FF gives 1, and the final 80 is 128
    // of 255.
    EXPECT_EQ(soldier->tint, (engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(soldier->volley, (std::vector<int>{2, 3}));
    // Only hp is in the content, so the second member keeps its default of 1.5.
    EXPECT_EQ(soldier->stats, (contenttest::Stats{4, 1.5f}));
    EXPECT_EQ(soldier->sound.path, "Sounds/Twang");
    EXPECT_EQ(soldier->healthAtCreate, 80); // fields are set before the creation hook
}

TEST_F(TemplatesTest, RootIsNamedAfterTheTemplateUnlessTheTreeNamesIt) {
    // There is no "name" here, so the object is called after the last part of its resource path:
    // Units/Scout gives Scout.
    Write("Units/Scout.json", R"({"components": []})");
    GameObject* parent = GameObject::Create("Army");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    GameObject* scout = Templates().Instantiate("Units/Scout", Vec3{12, 5, 0}, parent);
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(scout->Name(), "Scout");
    EXPECT_EQ(scout->Parent(), parent);
    // The position argument is in world space. With the parent at x = 10, a requested x of 12 is
    // stored as a local x of 2.
    EXPECT_EQ(scout->GetTransform().Position(), (Vec3{12, 5, 0}));
    EXPECT_EQ(scout->GetTransform().LocalPosition(), (Vec3{2, 5, 0}));
}

TEST_F(TemplatesTest, TheHeaderExampleMergesAsDocumented) {
    Write("Units/Archer.json", R"({"name": "Archer", "components": [
        {"type": "Health", "max": 10}, {"type": "Archer", "range": 6, "volley": [1, 2]}],
        "children": [{"name": "Bow", "tag": "Weapon"}]})");
    Write("Units/Veteran.json", R"({"base": "Units/Archer", "name": "Veteran",
        "components": [{"type": "Archer", "volley": [3]}, {"type": "Banner"}],
        "children": [{"name": "Bow", "active": false}, {"name": "Cape"}]})");
    // Resolve stops at the merged JSON and builds no objects, so the merge can be compared as a
    // whole.
    const Json* merged = Templates().Resolve("Units/Veteran");
    ASSERT_NE(merged, nullptr);
    // The merged tree no longer has a "base" member. Archer keeps range 6 while its volley is
    // replaced, Bow keeps its tag and gains "active", and the entries without a partner, Banner
    // and Cape, go to the end of their lists.
    EXPECT_EQ(*merged, Parse(R"({"name": "Veteran", "components": [{"type": "Health", "max": 10},
        {"type": "Archer", "range": 6, "volley": [3]}, {"type": "Banner"}],
        "children": [{"name": "Bow", "tag": "Weapon", "active": false}, {"name": "Cape"}]})"))
        << merged->dump(2);
}

TEST_F(TemplatesTest, BaseInheritanceMergesComponentsByTypeAndChildrenByName) {
    Write("Units/Soldier.json", R"({
        "name": "Soldier", "tag": "Unit", "transform": {"position": [1, 1], "scale": [2, 2]},
        "components": [{"type": "TestSoldier", "health": 50, "title": "Private", "stats": {"hp": 3, "speed": 4}},
                       {"type": "TestBanner", "motto": "Hold"}],
        "children": [{"name": "Shield", "tag": "Gear", "components": [{"type": "TestBanner", "motto": "Block"}]},
                     {"name": "Helmet"}]
    })");
    // Read as a file path, this base would come out at Units/Soldier, which exists. The template
    // is used only at the end of the test, where it must fail.
    Write("Units/Captain.json", R"({
        "base": "Units/Captain/../Soldier",
        "name": "Captain"
    })");
    Write("Units/Veteran.json", R"({
        "base": "Units/Soldier", "name": "Veteran", "transform": {"position": [5, 5]},
        "components": [{"type": "TestSoldier", "title": "Veteran", "stats": {"hp": 9}}, {"type": "Recorder"}],
        "children": [{"name": "Shield", "components": [{"type": "TestBanner", "motto": "Stand"}]}, {"name": "Cape"}]
    })");
    // Elite sits two steps above Soldier and changes one number, so nearly everything checked
    // below has passed through two merges.
    Write("Units/Elite.json", R"({"base": "Units/Veteran", "components": [{"type": "TestSoldier", "health": 99}]})");

    GameObject* elite = Templates().Instantiate("Units/Elite");
    ASSERT_NE(elite, nullptr);
    // The inherited name also goes before the file's own name, so the object is not called Elite.
    EXPECT_EQ(elite->Name(), "Veteran"); // inherited from the chain
    EXPECT_EQ(elite->Tag(), "Unit");
    EXPECT_EQ(elite->GetTransform().LocalPosition(), (Vec3{5, 5, 0}));
    // Veteran sets only the position. The scale of 2 comes from Soldier, and z stays 1 because two
    // numbers were given.
    EXPECT_EQ(elite->GetTransform().LocalScale(), (Vec3{2, 2, 1})); // the transform object merged
    // TestSoldier and TestBanner keep the places they have in Soldier, and Veteran's Recorder
    // follows them. The index 2 used below relies on this order.
    ASSERT_EQ(elite->Components().size(), 3u);
    auto* soldier = elite->GetComponent<TestSoldier>();
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->health, 99);
    EXPECT_EQ(soldier->title, "Veteran");
    // The hp of 9 is Veteran's, while the speed of 4 is still Soldier's.
    EXPECT_EQ(soldier->stats, (contenttest::Stats{9, 4.0f})); // nested objects merge member by member
    EXPECT_EQ(elite->GetComponent<TestBanner>()->motto, "Hold");
    EXPECT_EQ(elite->Components()[2]->TypeName(), "Recorder"); // a new type is appended

    ASSERT_EQ(elite->GetTransform().ChildCount(), 3);
    GameObject* shield = elite->GetTransform().Child(0);
    EXPECT_EQ(shield->Name(), "Shield");
    EXPECT_EQ(shield->Tag(), "Gear");
    // Merging goes on inside a matched child: both Shields have a TestBanner, so the result is one
    // banner with the later motto, not two.
    ASSERT_EQ(shield->Components().size(), 1u);
    EXPECT_EQ(shield->GetComponent<TestBanner>()->motto, "Stand");
    EXPECT_EQ(elite->GetTransform().Child(1)->Name(), "Helmet");
    // Helmet is absent from Veteran and stays where it was. Leaving a child out does not remove
    // it, and the new Cape goes last.
    EXPECT_EQ(elite->GetTransform().Child(2)->Name(), "Cape");

    // A base path is a resource key like any other: ".." names nothing.
    engine::LogCapture log;
    EXPECT_EQ(Templates().Instantiate("Units/Captain"), nullptr);
    EXPECT_TRUE(log.Contains("Template base not found: Units/Captain -> Units/Captain/../Soldier")) << log.Text();
}

TEST_F(TemplatesTest, ListsReplaceExceptComponentsAndChildren) {
    Write("Base.json", R"({"components": [{"type": "TestSoldier", "volley": [1, 2, 3], "offset": [1, 2, 3]}]})");
    Write("Derived.json", R"({"base": "Base", "components": [{"type": "TestSoldier", "volley": [7], "offset": [4, 5]}]})");
    const Json* merged = Templates().Resolve("Derived");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ((*merged)["components"][0]["volley"], Parse("[7]"));
    EXPECT_EQ((*merged)["components"][0]["offset"], Parse("[4, 5]"));
    GameObject* object = Templates().Instantiate("Derived");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<TestSoldier>()->volley, (std::vector<int>{7}));
    // The z of 0 proves the replacement: merging the lists number by number would have kept the 3
    // from Base.
    EXPECT_EQ(object->GetComponent<TestSoldier>()->offset, (Vec3{4, 5, 0}));
}

TEST_F(TemplatesTest, SeveralComponentsOfOneTypeMergeInOrder) {
    Write("Base.json", R"({"components": [{"type": "TestBanner", "motto": "A"}, {"type": "TestSoldier"}, {"type": "TestBanner", "motto": "B"}]})");
    // Entries of one type are paired by their order. The first has no motto and leaves A as it is,
    // the second turns B into B2, and the third finds no partner and is appended as C. A derived
    // template must therefore write an empty entry to reach the second banner.
    Write("Derived.json", R"({"base": "Base", "components": [{"type": "TestBanner"}, {"type": "TestBanner", "motto": "B2"}, {"type": "TestBanner", "motto": "C"}]})");
    GameObject* object = Templates().Instantiate("Derived");
    ASSERT_NE(object, nullptr);
    std::vector<std::string> mottos;
    for (TestBanner* banner : object->GetComponents<TestBanner>()) mottos.push_back(banner->motto);
    EXPECT_EQ(mottos, (std::vector<std::string>{"A", "B2", "C"}));
    // Three banners plus the untouched TestSoldier from Base.
    EXPECT_EQ(object->Components().size(), 4u);
}

TEST_F(TemplatesTest, AComponentOfADerivedClassTakesItsBaseClassesPlace) {
    // A kind's template names its own class over the base template's general one:
    // one component results, of the derived class, with the base's fields kept.
    Write("Base.json", R"({"components": [{"type": "Recorder", "enabled": false}, {"type": "TestSoldier", "health": 7}]})");
    // TestBanner is a kind of Recorder, so this entry is matched with Base's Recorder entry and
    // changes its type instead of adding a component.
    Write("Derived.json", R"({"base": "Base", "components": [{"type": "TestBanner", "motto": "Onward"}]})");
    GameObject* object = Templates().Instantiate("Derived");
    ASSERT_NE(object, nullptr);
    // Three components here would mean that the Recorder entry was kept beside the banner.
    ASSERT_EQ(object->Components().size(), 2u);
    auto* banner = object->GetComponent<TestBanner>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->motto, "Onward");
    EXPECT_FALSE(banner->Enabled()) << "the base entry's fields stay";
    EXPECT_EQ(object->GetComponent<TestSoldier>()->health, 7) << "an unrelated class keeps its own entry";
}

TEST_F(TemplatesTest, ChildNodesMayNameABase) {
    Write("Gear/Shield.json", R"({"name": "Shield", "components": [{"type": "TestBanner", "motto": "Block"}]})");
    // The first child has no name and takes Shield from its base, adding only a tag. The second
    // overrides the name. Both start from the same template without affecting each other.
    Write("Units/Guard.json", R"({"children": [{"base": "Gear/Shield", "tag": "Left"}, {"base": "Gear/Shield", "name": "Spare"}]})");
    GameObject* guard = Templates().Instantiate("Units/Guard");
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(guard->GetTransform().ChildCount(), 2);
    EXPECT_EQ(guard->GetTransform().Child(0)->Name(), "Shield");
    EXPECT_EQ(guard->GetTransform().Child(0)->Tag(), "Left");
    EXPECT_EQ(guard->GetTransform().Child(1)->Name(), "Spare");
    // Renaming the child does not lose the components it gets from its base.
    EXPECT_EQ(guard->FindChild("Spare")->GetComponent<TestBanner>()->motto, "Block");

    // The same through a tree built in code.
    GameObject* built = Templates().InstantiateTree(Parse(R"({"name": "Built", "children": [{"base": "Gear/Shield"}]})"), nullptr, "test tree");
    ASSERT_NE(built, nullptr);
    // The child is found by the name its base supplies, so bases are also resolved in a tree that
    // came from no file.
    EXPECT_NE(built->FindChild("Shield"), nullptr);
}

// One broken set of files: the file texts to write, the template to ask for, and a piece of the
// log text that must appear.
struct BrokenCase {
    // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* instantiate;
    const char* logged;
};

// The second base class is what supplies GetParam() and lets the suite be run once for each
// BrokenCase.
class BrokenTemplateTest : public contenttest::ContentTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplateTest, FailsWithAClearError) {
    // All files are in place before the first request, because templates in a case may refer to
    // each other.
    for (const auto& [file, text] : GetParam().files) Write(file, text);
    engine::LogCapture log;
    EXPECT_EQ(Templates().Instantiate(GetParam().instantiate), nullptr);
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    // A failed template must not leave a half-built object behind.
    EXPECT_EQ(engine->ObjectCount(), 0u);
    // The failure is remembered: no second parse, no second line.
    log.Clear();
    // Instantiate failed first and Resolve is asked now, so the remembered failure has to be
    // shared by both.
    EXPECT_EQ(Templates().Resolve(GetParam().instantiate), nullptr);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

// The logged chain starts at the requested template and names each base in turn, ending at the one
// that fails. For a loop that is the name seen before: A -> B -> A. A base named by a child counts
// as well, and the chain then shows the templates but not the child. The function at the end takes
// each test's name from its case.
INSTANTIATE_TEST_SUITE_P(
    Templates, BrokenTemplateTest,
    testing::Values(
        BrokenCase{"Loop", {{"A.json", R"({"base": "B"})"}, {"B.json", R"({"base": "A"})"}}, "A", "Template base loop: A -> B -> A"},
        BrokenCase{"SelfLoop", {{"A.json", R"({"base": "A"})"}}, "A", "Template base loop: A -> A"},
        BrokenCase{"LoopThroughAChild",
                   {{"A.json", R"({"children": [{"name": "C", "base": "B"}]})"}, {"B.json", R"({"base": "A"})"}},
                   "A", "Template base loop: A -> B -> A"},
        BrokenCase{"MissingBase", {{"Units/Orphan.json", R"({"base": "Units/Nobody"})"}}, "Units/Orphan",
                   "Template base not found: Units/Orphan -> Units/Nobody"},
        BrokenCase{"MissingBaseDownTheChain",
                   {{"A.json", R"({"base": "B"})"}, {"B.json", R"({"base": "C"})"}}, "A", "Template base not found: A -> B -> C"},
        BrokenCase{"MissingBaseOfAChild", {{"A.json", R"({"children": [{"base": "Gone"}]})"}}, "A", "Template base not found: A -> Gone"},
        BrokenCase{"MalformedBase", {{"A.json", R"({"base": "B"})"}, {"B.json", R"({"name": )"}}, "A",
                   "Template base unreadable: A -> B"},
        BrokenCase{"MalformedTemplate", {{"A.json", R"({"name": "A",})"}}, "A", "Resource A: A.json is not valid JSON"},
        BrokenCase{"BaseIsNotAPath", {{"A.json", R"({"base": 5})"}}, "A", "Template A: \"base\" must be a template path"},
        BrokenCase{"NotAnObject", {{"A.json", R"([1, 2])"}}, "A", "Template A: not a JSON object"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(TemplatesTest, ATemplateBuiltOnABrokenOneSaysSo) {
    Write("A.json", R"({"base": "A"})");
    Write("B.json", R"({"base": "A"})");
    engine::LogCapture log;
    // A is resolved first so that its loop is already a known failure when B asks for it. B then
    // reports a broken base, not a loop, since it is not part of the loop itself.
    EXPECT_EQ(Templates().Resolve("A"), nullptr);
    EXPECT_EQ(Templates().Resolve("B"), nullptr);
    EXPECT_TRUE(log.Contains("Template base broken: B -> A")) << log.Text();
}

TEST_F(TemplatesTest, MissingTemplateGivesNullWithoutALogLine) {
    Write("Units/Archer.json", "{}");
    engine::LogCapture log;
    // An unknown template that is asked for directly is a quiet null, unlike an unknown base,
    // which is logged. A caller can therefore try a path without filling the log.
    EXPECT_EQ(Templates().Instantiate("Units/Nobody"), nullptr);
    // Units/Archer exists, but a path with ".." is not a resource path, so it counts as missing.
    // This call also covers the overload that takes a position.
    EXPECT_EQ(Templates().Instantiate("../Units/Archer", Vec3{1, 1, 0}), nullptr);
    EXPECT_EQ(Templates().Resolve(""), nullptr);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    EXPECT_EQ(engine->ObjectCount(), 0u);
}

TEST_F(TemplatesTest, BadContentIsLoggedAndSkipped) {
    // One fault in a tree, the log text it must cause, and a check that the rest of the tree was
    // still built.
    struct Case {
        const char* tree;
        const char* logged;
        // A plain function pointer, so the lambdas below cannot capture anything; they get the
        // built root as their argument.
        void (*check)(GameObject&);
    };
    // Where the place is given, it is the label passed to InstantiateTree with the object's name
    // path in brackets, such as test (Root/Kid). In each case the faulty part is dropped and its
    // neighbours are still read.
    const Case cases[] = {
        {R"({"components": [{"type": "Nope"}, {"type": "TestBanner"}]})", "test (Root): unknown component type \"Nope\" skipped",
         [](GameObject& o) { EXPECT_EQ(o.Components().size(), 1u); }},
        {R"({"components": [{"motto": "x"}]})", "test (Root): a component needs a \"type\"",
         [](GameObject& o) { EXPECT_TRUE(o.Components().empty()); }},
        {R"({"components": [{"type": "TestSoldier", "helth": 5, "health": 7}]})",
         "test (Root): TestSoldier: unknown field \"helth\" skipped",
         [](GameObject& o) { EXPECT_EQ(o.GetComponent<TestSoldier>()->health, 7); }},
        {R"({"components": [{"type": "TestSoldier", "health": "lots", "speed": 3}]})",
         "test (Root): TestSoldier: field \"health\" has the wrong type (string); the default stays",
         [](GameObject& o) {
             // The wrong type leaves the default of 100, and the speed that follows in the same
             // component is still applied.
             EXPECT_EQ(o.GetComponent<TestSoldier>()->health, 100);
             EXPECT_FLOAT_EQ(o.GetComponent<TestSoldier>()->speed, 3);
         }},
        {R"({"components": [{"type": "TestSoldier", "stance": "CHARGE"}]})", "TestSoldier: field \"stance\" has the wrong type",
         [](GameObject& o) { EXPECT_EQ(o.GetComponent<TestSoldier>()->stance, Stance::HOLD); }},
        {R"({"components": [{"type": "TestSoldier", "enabled": "no"}]})", "TestSoldier: field \"enabled\" has the wrong type",
         [](GameObject& o) { EXPECT_TRUE(o.GetComponent<TestSoldier>()->Enabled()); }},
        {R"({"children": [{"name": "Kid", "components": [{"type": "TestSoldier", "tint": "blue"}]}]})",
         "test (Root/Kid): TestSoldier: field \"tint\" has the wrong type",
         [](GameObject& o) { EXPECT_EQ(o.FindChild("Kid")->GetComponent<TestSoldier>()->tint, engine::Color::White()); }},
        {R"({"colour": "red", "tag": "T"})", "test (Root): unknown member \"colour\" skipped",
         [](GameObject& o) { EXPECT_EQ(o.Tag(), "T"); }},
        {R"({"tag": 5, "layer": "L"})", "\"tag\" has the wrong type", [](GameObject& o) {
             // The default tag stays, while the layer next to it is taken from the content.
             EXPECT_EQ(o.Tag(), "Untagged");
             EXPECT_EQ(o.Layer(), "L");
         }},
        {R"({"active": "yes"})", "\"active\" has the wrong type", [](GameObject& o) { EXPECT_TRUE(o.ActiveSelf()); }},
        {R"({"transform": {"position": "here", "rotation": 30}})", "transform \"position\" has the wrong type", [](GameObject& o) {
             EXPECT_EQ(o.GetTransform().LocalPosition(), (Vec3{}));
             EXPECT_FLOAT_EQ(o.GetTransform().LocalRotation(), 30);
         }},
        {R"({"transform": {"spin": 3}})", "unknown transform member \"spin\"", [](GameObject&) {}},
        {R"({"children": [5, {"name": "Ok"}]})", "a child must be an object",
         [](GameObject& o) { EXPECT_EQ(o.GetTransform().ChildCount(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        // The capture is made anew for each case, so a line logged by an earlier tree cannot
        // satisfy a later check.
        engine::LogCapture log;
        Json tree = Parse(c.tree);
        // The name is added here for all cases, because the expected messages contain Root.
        tree["name"] = "Root";
        GameObject* root = Templates().InstantiateTree(tree, nullptr, "test");
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        c.check(*root);
        // The tree is removed before the next case starts, so the cases do not see each other's
        // objects.
        GameObject::Destroy(root);
        engine->Flush();
    }
}

TEST_F(TemplatesTest, ReferencesAreNamePathsFromTheRoot) {
    // The field "target" refers to an object and "buddy" to a TestSoldier component on the named
    // object. A path starts below the root and leaves out its name: Bow/Tip, not Squad/Bow/Tip.
    Write("Units/Squad.json", R"({
        "name": "Squad",
        "components": [{"type": "TestSoldier", "target": "Bow/Tip", "buddy": "Scout"}],
        "children": [
            {"name": "Bow", "children": [{"name": "Tip"}]},
            {"name": "Scout", "components": [{"type": "TestSoldier", "target": ".", "buddy": ""}]},
            {"name": "Lost", "components": [{"type": "TestSoldier", "target": "Tip", "buddy": "Bow"}]}
        ]
    })");
    engine::LogCapture log;
    GameObject* squad = Templates().Instantiate("Units/Squad");
    ASSERT_NE(squad, nullptr);
    auto* leader = squad->GetComponent<TestSoldier>();
    auto* scout = squad->FindChild("Scout")->GetComponent<TestSoldier>();
    auto* lost = squad->FindChild("Lost")->GetComponent<TestSoldier>();
    EXPECT_EQ(leader->target.Get(), squad->FindChild("Bow/Tip"));
    // The path names the Scout object, but the reference holds the TestSoldier found on it.
    EXPECT_EQ(leader->buddy.Get(), scout);
    // A single dot stands for the root itself, even when a child uses it.
    EXPECT_EQ(scout->target.Get(), squad);
    EXPECT_FALSE(scout->buddy); // "" is no reference
    // References resolve before the creation hooks run.
    EXPECT_EQ(leader->targetAtCreate, squad->FindChild("Bow/Tip"));
    // Paths start at the root, not at the referring object.
    EXPECT_FALSE(lost->target);
    EXPECT_FALSE(lost->buddy); // Bow has no TestSoldier
    // The line names the template, the place of the referring object, its component and the path
    // that was not found. Tip exists, but only as Bow/Tip. Here the place does begin with the
    // root's name.
    EXPECT_TRUE(log.Contains("Units/Squad (Squad/Lost): TestSoldier: no object at \"Tip\"")) << log.Text();
    EXPECT_TRUE(log.Contains("no object at \"Bow\"")) << log.Text();

    // A second copy refers within itself.
    GameObject* other = Templates().Instantiate("Units/Squad");
    ASSERT_NE(other, nullptr);
    // The paths are looked up again for each copy. A result kept from the first squad would make
    // the second one point at the first one's Bow.
    EXPECT_EQ(other->GetComponent<TestSoldier>()->target.Get(), other->FindChild("Bow/Tip"));
}

TEST_F(TemplatesTest, CreationHooksOfTheWholeTreeRunBeforeAnyEnableHook) {
    Write("Units/Tree.json", R"({"name": "Root", "components": [{"type": "TestSoldier"}],
        "children": [{"name": "Left", "components": [{"type": "Recorder"}], "children": [{"name": "Leaf", "components": [{"type": "Recorder"}]}]},
                     {"name": "Right", "components": [{"type": "TestBanner"}]}]})");
    GameObject* root = Templates().Instantiate("Units/Tree");
    ASSERT_NE(root, nullptr);
    // Two full passes are made over the tree, each going parent first, then down each child in
    // list order. An enable hook may thus count on the creation hooks of all objects in the tree,
    // even of those after it.
    EXPECT_EQ(HookLog(), (Hooks{"Root.create", "Left.create", "Leaf.create", "Right.create",
                                "Root.enable", "Left.enable", "Leaf.enable", "Right.enable"}));
    engine->Frame();
    // The start hook is not part of instantiation; it comes with the frame that follows.
    EXPECT_EQ(HooksOf("Leaf"), (Hooks{"create", "enable", "start"}));
}

TEST_F(TemplatesTest, InactiveChildGetsNoHooksUntilActivated) {
    Write("Units/Tree.json", R"({"name": "Root", "components": [{"type": "Recorder"}],
        "children": [{"name": "Hidden", "active": false, "components": [{"type": "Recorder"}],
                      "children": [{"name": "Below", "components": [{"type": "Recorder"}]}]},
                     {"name": "Off", "components": [{"type": "Recorder", "enabled": false}]}]})");
    GameObject* root = Templates().Instantiate("Units/Tree");
    ASSERT_NE(root, nullptr);
    GameObject* hidden = root->FindChild("Hidden");
    EXPECT_FALSE(hidden->ActiveSelf());
    // Below is not switched off itself, but it counts as inactive because its parent is.
    EXPECT_FALSE(root->FindChild("Hidden/Below")->ActiveInHierarchy());
    EXPECT_TRUE(HooksOf("Hidden").empty());
    EXPECT_TRUE(HooksOf("Below").empty());
    // A disabled component is created with its object but not enabled.
    EXPECT_EQ(HooksOf("Off"), (Hooks{"create"}));
    EXPECT_FALSE(root->FindChild("Off")->GetComponent<testsupport::Recorder>()->Enabled());
    engine->Frame();
    // Running a frame does not bring the hooks of an inactive object forward.
    EXPECT_TRUE(HooksOf("Hidden").empty());

    // Root and Off have already logged their hooks. Emptying the log leaves just those caused by
    // the activation.
    HookLog().clear();
    hidden->SetActive(true);
    // Activation makes up for both passes on this branch, in the same order: creation for Hidden
    // and Below, then enabling for both.
    EXPECT_EQ(HookLog(), (Hooks{"Hidden.create", "Below.create", "Hidden.enable", "Below.enable"}));
}

TEST_F(TemplatesTest, InactiveRootIsBuiltButNotCreated) {
    Write("Units/Sleeper.json", R"({"name": "Sleeper", "active": false, "components": [{"type": "Recorder"}]})");
    GameObject* sleeper = Templates().Instantiate("Units/Sleeper");
    ASSERT_NE(sleeper, nullptr);
    // The object exists and is returned, but even its creation hook has not run. Code that relies
    // on that hook has to wait for the first activation.
    EXPECT_TRUE(HookLog().empty());
    sleeper->SetActive(true);
    EXPECT_EQ(HooksOf("Sleeper"), (Hooks{"create", "enable"}));
}

TEST_F(TemplatesTest, UnderAnInactiveParentHooksWaitForItsActivation) {
    Write("Units/Archer.json", R"({"components": [{"type": "Recorder"}]})");
    GameObject* barracks = GameObject::Create("Barracks");
    barracks->SetActive(false);
    // The object takes its name from the path, since the template has none. This overload takes a
    // parent without a position.
    GameObject* archer = Templates().Instantiate("Units/Archer", barracks);
    ASSERT_NE(archer, nullptr);
    EXPECT_TRUE(HooksOf("Archer").empty());
    // Only the parent is switched on. Archer was active in itself all along, so this alone makes
    // it active in the tree and releases its hooks.
    barracks->SetActive(true);
    EXPECT_EQ(HooksOf("Archer"), (Hooks{"create", "enable"}));
}

TEST_F(TemplatesTest, InstantiatingAgainReadsNoFile) {
    Write("Units/Base.json", R"({"components": [{"type": "TestSoldier", "health": 5}]})");
    Write("Units/Archer.json", R"({"base": "Units/Base", "name": "Archer"})");
    const Json* first = Templates().Resolve("Units/Archer");
    ASSERT_NE(first, nullptr);
    // The files change or go away: the cached trees are used.
    std::filesystem::remove(folder.root / "Units/Base.json");
    // The new text cannot be parsed, so any attempt to read the file again would fail and show up
    // below.
    Write("Units/Archer.json", "not json");
    // The same address means that the cached tree was handed out, not an equal one built again.
    EXPECT_EQ(Templates().Resolve("Units/Archer"), first);
    for (int i = 0; i < 3; ++i) {
        GameObject* archer = Templates().Instantiate("Units/Archer");
        ASSERT_NE(archer, nullptr);
        // The health of 5 comes from Units/Base, whose file is gone by now, so the cached tree
        // must already contain what was inherited.
        EXPECT_EQ(archer->GetComponent<TestSoldier>()->health, 5);
    }
}

TEST_F(TemplatesTest, InstantiateTreeRefusesWhatIsNotAnObject) {
    engine::LogCapture log;
    // The third argument is only a label. It stands where a template's path would in the messages.
    EXPECT_EQ(Templates().InstantiateTree(Parse("[1]"), nullptr, "popup"), nullptr);
    EXPECT_TRUE(log.Contains("Template popup: not a JSON object")) << log.Text();
    log.Clear();
    // The tree itself is a proper object, but its base is unknown. The chain in the message starts
    // with the label, just as it would start with a template's path.
    EXPECT_EQ(Templates().InstantiateTree(Parse(R"({"base": "Nowhere"})"), nullptr, "popup"), nullptr);
    EXPECT_TRUE(log.Contains("Template base not found: popup -> Nowhere")) << log.Text();
}

TEST_F(TemplatesTest, CurrentIsTheTemplatesSetLast) {
    // Making the fixture's Templates does not set Current; that takes an explicit call. The check
    // also needs earlier tests to have left nothing set.
    EXPECT_EQ(engine::Templates::Current(), nullptr);
    engine::Templates::SetCurrent(&Templates());
    EXPECT_EQ(engine::Templates::Current(), &Templates());
    templates.reset(); // clears Current on destruction
    // If the pointer were not cleared, Current would still lead to the destroyed object.
    EXPECT_EQ(engine::Templates::Current(), nullptr);
}

} // namespace
