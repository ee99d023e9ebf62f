// Component lookups, tags and name paths.
#include <utility>
#include <vector>

#include "support/EngineTest.h"

using engine::GameObject;
using testsupport::EngineTest;
using testsupport::Recorder;

namespace {

// Checks how objects and components are found: by type through the hierarchy, by name path, and by
// tag, and how transforms behave under their parents. Most of the lookup tests share one small
// tree whose first branch is inactive, because the kinds of lookup differ in whether they see
// inactive objects. The order of results follows the order in which the objects were created, so
// the build order of the tree is part of the expected values.
class LookupTest : public EngineTest {};

// The id tells which of several markers a lookup returned.
struct Marker : engine::Component {
    int id = 0;
};

// root
// ├── a (inactive)
// │   └── a1 [Marker 1]
// └── b
//     ├── b1 [Marker 2]
//     └── b2 [Marker 3]
struct Tree {
    GameObject* root;
    GameObject* a;
    GameObject* b;
};

// Creates a before b, so that a depth-first walk meets the markers as 1, 2, 3. Switching a off
// leaves a1's own switch on: a1 is inactive through its parent.
Tree BuildTree() {
    Tree t;
    t.root = GameObject::Create("root");
    t.a = GameObject::Create("a", t.root);
    GameObject* a1 = GameObject::Create("a1", t.a);
    t.b = GameObject::Create("b", t.root);
    GameObject* b1 = GameObject::Create("b1", t.b);
    GameObject* b2 = GameObject::Create("b2", t.b);
    a1->AddComponent<Marker>()->id = 1;
    b1->AddComponent<Marker>()->id = 2;
    b2->AddComponent<Marker>()->id = 3;
    t.a->SetActive(false);
    return t;
}

TEST_F(LookupTest, ComponentInChildrenIsDepthFirstPreOrder) {
    Tree t = BuildTree();
    EXPECT_EQ(t.root->GetComponentInChildren<Marker>()->id, 2) << "inactive branches are skipped";
    // With inactive objects included, the walk enters a first and meets a1 before anything under
    // b.
    EXPECT_EQ(t.root->GetComponentInChildren<Marker>(true)->id, 1);
    std::vector<int> ids;
    for (Marker* m : t.root->GetComponentsInChildren<Marker>(true)) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.root->GetComponentsInChildren<Marker>().size(), 2u);
    // GetComponent looks at the object itself and does not descend, and root carries no marker.
    EXPECT_EQ(t.root->GetComponent<Marker>(), nullptr);
    GameObject* b1 = t.b->FindChild("b1");
    // The search upwards begins with the object itself: b1 has a marker of its own, while neither
    // b nor root has one.
    EXPECT_EQ(b1->GetComponentInParent<Marker>()->id, 2);
    // An inactive root finds nothing unless asked to include inactive objects.
    t.root->SetActive(false);
    EXPECT_EQ(t.root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(t.root->GetComponentInChildren<Marker>(true)->id, 1);
}

TEST_F(LookupTest, NamePathsFindInactiveObjectsToo) {
    Tree t = BuildTree();
    EXPECT_EQ(GameObject::Find("root/a/a1"), t.a->FindChild("a1"));
    // A leading slash is accepted when searching, but Path() gives its result without one.
    EXPECT_EQ(GameObject::Find("/root/b"), t.b);
    EXPECT_EQ(t.root->FindChild("b/b2")->Path(), "root/b/b2");
    EXPECT_EQ(GameObject::Find("root/c"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);
    // A path that runs past the last existing object gives null, not the deepest match.
    EXPECT_EQ(t.root->FindChild("b/b2/deeper"), nullptr);
}

TEST_F(LookupTest, TagsFindActiveObjectsOnlyInCreationOrder) {
    Tree t = BuildTree();
    t.a->SetTag("Level");
    t.b->SetTag("Level");
    GameObject* later = GameObject::Create("later");
    later->SetTag("Level");
    // Object a has the tag and is older than b, but it is inactive and so passed over.
    EXPECT_EQ(GameObject::FindWithTag("Level"), t.b);
    EXPECT_EQ(GameObject::FindAllWithTag("Level"), (std::vector<GameObject*>{t.b, later}));
    GameObject::Destroy(t.b);
    // No frame has run since the Destroy call; the mark alone hides b from the tag search.
    EXPECT_EQ(GameObject::FindWithTag("Level"), later) << "an object being destroyed is not found";
    EXPECT_EQ(GameObject::FindWithTag("None"), nullptr);
}

TEST_F(LookupTest, TransformComposesAndMirrors) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    parent->GetTransform().SetLocalPosition({10, 2, 2});
    parent->GetTransform().SetLocalScale({-2, 2, 1});
    child->GetTransform().SetLocalPosition({1, 1, 0.5f});
    const engine::Vec3 world = child->GetTransform().Position();
    EXPECT_NEAR(world.x, 8, 1e-5);  // mirrored: one unit to the left, doubled
    EXPECT_NEAR(world.y, 4, 1e-5);
    EXPECT_NEAR(world.z, 2.5f, 1e-5);
    EXPECT_EQ(child->GetTransform().LossyScale(), (engine::Vec3{-2, 2, 1}));
    parent->GetTransform().SetLocalRotation(90);
    parent->GetTransform().SetLocalScale({1, 1, 1});
    const engine::Vec3 rotated = child->GetTransform().Position();
    // A quarter turn takes the local (1, 1) to (-1, 1), and the parent at (10, 2) then gives (9,
    // 3). The scale was set back to 1 so that it plays no part.
    EXPECT_NEAR(rotated.x, 9, 1e-5);
    EXPECT_NEAR(rotated.y, 3, 1e-5);
    // Setting a world position and re-parenting keep what the world sees.
    child->GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child->GetTransform().Position().x, 0, 1e-5);
    const uint64_t before = child->GetTransform().Version();
    child->GetTransform().SetParent(nullptr);
    // The version rises on re-parenting although the child stays where it was in the world.
    EXPECT_GT(child->GetTransform().Version(), before);
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, 0, 1e-5);
    // The child had no rotation of its own; the parent's 90 degrees become its local rotation once
    // the parent is gone.
    EXPECT_NEAR(child->GetTransform().Rotation(), 90, 1e-5);
    EXPECT_EQ(child->Parent(), nullptr);
    // An object that loses its parent joins the active scene's roots at the end.
    EXPECT_EQ(engine->Scenes().ActiveScene().Roots().back(), child);
    // No cycles.
    engine::LogCapture log;
    parent->GetTransform().SetParent(child);
    // The parent has just become the child's child, so this call would close a loop. It is refused
    // with a log entry, and both keep the parents they had.
    child->GetTransform().SetParent(parent);
    EXPECT_EQ(parent->Parent(), child);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_TRUE(log.Contains("cannot become a child of its own descendant"));
}

TEST_F(LookupTest, SiblingOrder) {
    GameObject* parent = GameObject::Create("p");
    GameObject* x = GameObject::Create("x", parent);
    GameObject* y = GameObject::Create("y", parent);
    GameObject* z = GameObject::Create("z", parent);
    z->GetTransform().SetAsFirstSibling();
    // From x, y, z, moving z to the front gives z, x, y; moving x to the end below then gives z,
    // y, x.
    EXPECT_EQ(parent->GetTransform().Children(), (std::vector<GameObject*>{z, x, y}));
    x->GetTransform().SetAsLastSibling();
    EXPECT_EQ(parent->GetTransform().Children(), (std::vector<GameObject*>{z, y, x}));
    EXPECT_EQ(y->GetTransform().SiblingIndex(), 1);
}

// Lookups remember each kind's cast: a kind whose component part is not at its start
// still comes back whole, a base finds every kind derived from it, and more kinds
// than are remembered at once still answer right.
struct Extra {
    // The virtual destructor and the field give this base a part of its own, which pushes the
    // component part of Mixed away from the start of the object.
    virtual ~Extra() = default;
    int padding = 7;
};
// A Mixed pointer and its Component pointer hold different addresses, so a lookup that merely
// relabelled the pointer would return a wrong one.
struct Mixed : Extra, engine::Component {
    int id = 0;
};
// Each N is a distinct type, which makes many kinds cheaply while all of them remain markers.
template <int N> struct Kind : Marker {};

// The fold adds the kinds from left to right, so component i on the object is Kind<i>.
template <int... N> void AddKinds(GameObject* object, std::integer_sequence<int, N...>) {
    (object->AddComponent<Kind<N>>(), ...);
}

TEST_F(LookupTest, ComponentLookupsAnswerAsACastWouldForEveryKind) {
    GameObject* mixedOwner = GameObject::Create("mixed");
    Mixed* mixed = mixedOwner->AddComponent<Mixed>();
    // The first round meets each kind anew; the later ones repeat the question, so a remembered
    // answer is tested too, a remembered "no" included.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(mixedOwner->GetComponent<Mixed>(), mixed);
        EXPECT_EQ(mixedOwner->GetComponent<Marker>(), nullptr);
    }
    GameObject* many = GameObject::Create("many");
    AddKinds(many, std::make_integer_sequence<int, 40>{});
    for (int round = 0; round < 3; ++round) {
        const std::vector<Marker*> markers = many->GetComponents<Marker>();
        ASSERT_EQ(markers.size(), 40u);
        for (size_t i = 0; i < markers.size(); ++i)
            EXPECT_EQ(markers[i], static_cast<Marker*>(many->Components()[i].get()));
        // Kind<39> was added last, so the exact type must match just the final component, although
        // all 40 answer to Marker.
        EXPECT_EQ(many->GetComponent<Kind<39>>(), markers.back());
        EXPECT_EQ(many->GetComponent<Mixed>(), nullptr);
    }
}

} // namespace
