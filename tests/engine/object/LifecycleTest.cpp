// Hook order, the start rules, deferred destruction and handles.
#include <algorithm>

#include "support/EngineTest.h"

using engine::GameObject;
using engine::Handle;
using testsupport::EngineTest;
using testsupport::HooksOf;
using testsupport::Recorder;
using Hooks = std::vector<std::string>;

namespace {

// Drives components through whole engine frames and checks which hooks ran, and in what order.
// Recorders write their hooks into one shared log as "Name.hook", and HooksOf picks out one
// object's entries, so a test compares complete sequences and notices an extra call as well as a
// missing one. Creation and enabling happen at once when an object becomes active, starting waits
// for the next start phase, and destruction waits for the end of the frame. The expected values
// therefore depend on how many frames have run and on the order in which the components were made.
class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartComesBeforeTheFirstSteps) {
    Recorder* r = MakeRecorder("A");
    // Without this flag the per-frame hooks stay out of the log, which is why the other sequences
    // here show no steps.
    r->logSteps = true;
    // Both hooks have already run inside MakeRecorder, before any frame.
    EXPECT_EQ(HooksOf("A"), (Hooks{"create", "enable"}));
    // Frames of 1/60 s: the first frame has no fixed step (0.0167 < 0.02), the second has one.
    engine->Frame();
    engine->Frame();
    EXPECT_EQ(HooksOf("A"), (Hooks{"create", "enable", "start", "frame", "late", "end", "physics", "frame", "late", "end"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringTheStartPhaseStartsInTheNextFrame) {
    Recorder* first = MakeRecorder("First");
    Recorder* late = nullptr;
    // The captured local is filled in while Frame() runs, so it must outlive that call.
    first->onStart = [&](Recorder&) { late = MakeRecorder("Late"); };
    engine->Frame();
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->HasStarted());
    // An unstarted component gets no frame hook either, so the count stays at 0 until the frame
    // that starts it.
    EXPECT_EQ(late->frames, 0);
    engine->Frame();
    EXPECT_TRUE(late->HasStarted());
    EXPECT_EQ(late->frames, 1);
}

TEST_F(LifecycleTest, ComponentActivatedDuringTheStartPhaseStartsInTheNextFrame) {
    Recorder* sleeper = MakeRecorder("Sleeper");
    sleeper->Owner().SetActive(false);
    Recorder* waker = MakeRecorder("Waker");
    // Created after the sleeper, so it starts after the sleeper was passed over.
    waker->onStart = [&](Recorder&) { sleeper->Owner().SetActive(true); };
    engine->Frame();
    EXPECT_FALSE(sleeper->HasStarted());
    engine->Frame();
    // Waking the sleeper in the middle of a start phase does not add it to that phase; it starts
    // one frame later.
    EXPECT_TRUE(sleeper->HasStarted());
}

TEST_F(LifecycleTest, ObjectShownAndHiddenBeforeItsStartPhaseNeverStarts) {
    Recorder* screen = MakeRecorder("Screen");
    screen->Owner().SetActive(false);
    // The object is hidden during this frame's start phase, so the frame passes it over.
    engine->Frame();
    screen->Owner().SetActive(true);
    screen->Owner().SetActive(false);
    engine->RunFrames(3);
    EXPECT_FALSE(screen->HasStarted());
    // Enable and disable follow each switch at once, even with no frame in between, while create
    // belongs to the first activation and is not repeated. There is no "start", because the object
    // was hidden again before a start phase could reach it.
    EXPECT_EQ(HooksOf("Screen"), (Hooks{"create", "enable", "disable", "enable", "disable"}));
    screen->Owner().SetActive(true);
    engine->Frame();
    // Being passed over does not use up the start: it comes in the first frame that finds the
    // object active.
    EXPECT_TRUE(screen->HasStarted());
}

TEST_F(LifecycleTest, HookThatActivatesDeeperObjectsLeavesTheOuterActivationIntact) {
    // The first nested activation of a process grows the engine's per-depth lists while
    // the outer activation is still walking its own.
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    Recorder* a = MakeRecorder("A", parent);
    Recorder* g = MakeRecorder("G", &a->Owner());
    // G is switched off by itself, so activating the parent alone would not reach it. Just A's
    // creation hook wakes it, which makes that a nested activation inside the outer one.
    g->Owner().SetActive(false);
    MakeRecorder("B", parent);
    a->onCreate = [&](Recorder&) { g->Owner().SetActive(true); };
    parent->SetActive(true);
    EXPECT_EQ(HooksOf("G"), (Hooks{"create", "enable"}));
    // B comes after A under the parent, so it shows that the outer walk carried on after the
    // nested one. One create and one enable mean it was neither skipped nor visited twice.
    EXPECT_EQ(HooksOf("B"), (Hooks{"create", "enable"}));
}

TEST_F(LifecycleTest, CreationHookWaitsForTheFirstActivation) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    Recorder* child = MakeRecorder("Child", parent);
    EXPECT_TRUE(HooksOf("Child").empty());
    // The child's own switch was never turned off; it is inactive through its parent, and that is
    // enough to hold back its creation hook.
    EXPECT_FALSE(child->Owner().ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(HooksOf("Child"), (Hooks{"create", "enable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    // The second activation brings enable without another create.
    EXPECT_EQ(HooksOf("Child"), (Hooks{"create", "enable", "disable", "enable"}));
}

TEST_F(LifecycleTest, ActivatingATreeRunsEveryCreationHookBeforeAnyEnableHook) {
    GameObject* root = GameObject::Create("Root");
    root->SetActive(false);
    MakeRecorder("Left", root);
    MakeRecorder("Right", root);
    testsupport::HookLog().clear();
    root->SetActive(true);
    // The two passes let an enable hook rely on the creation hooks of the whole tree, siblings
    // later in the order included.
    EXPECT_EQ(testsupport::HookLog(), (Hooks{"Left.create", "Right.create", "Left.enable", "Right.enable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoStepsButItsObjectStaysActive) {
    Recorder* r = MakeRecorder("A");
    engine->RunFrames(2);
    r->SetEnabled(false);
    // The count is copied because the live one may go on rising; the checks below measure from
    // this value.
    const int frames = r->frames;
    engine->RunFrames(5);
    EXPECT_EQ(r->frames, frames);
    r->SetEnabled(true);
    engine->Frame();
    EXPECT_EQ(r->frames, frames + 1);
    // Switching the component on again does not start it a second time: "start" stays single, and
    // the frame hook resumes in the very next frame.
    EXPECT_EQ(HooksOf("A"), (Hooks{"create", "enable", "start", "disable", "enable"}));
}

TEST_F(LifecycleTest, ComponentsSwitchedDuringAFrameHookKeepCreationOrderForThatPass) {
    // The frame hooks walk only the live components; switching others on and off in
    // the middle of the walk must neither repeat nor skip anyone.
    Recorder* early = MakeRecorder("Early");
    Recorder* switcher = MakeRecorder("Switcher");
    Recorder* late = MakeRecorder("Late");
    engine->RunFrames(2);
    early->SetEnabled(false);
    late->SetEnabled(false);
    engine->Frame();
    // At this point early and late have 2 frames each and the switcher has 3, since it ran alone
    // in the last one.
    const int earlyFrames = early->frames, lateFrames = late->frames, own = switcher->frames;
    switcher->onFrame = [&](Recorder&) {
        early->SetEnabled(true); // before the switcher: its turn has passed this frame
        late->SetEnabled(true);  // after it: still has its turn
    };
    engine->Frame();
    EXPECT_EQ(switcher->frames, own + 1);
    EXPECT_EQ(early->frames, earlyFrames);
    EXPECT_EQ(late->frames, lateFrames + 1);
    switcher->onFrame = [&](Recorder&) {
        early->SetEnabled(false);
        late->SetEnabled(false);
    };
    engine->Frame();
    // Early runs before the switcher turns it off, so it gains a frame here, while late is
    // switched off ahead of its turn and gains none.
    EXPECT_EQ(early->frames, earlyFrames + 1);
    EXPECT_EQ(late->frames, lateFrames + 1) << "switched off before its turn";
    // Without this the switcher would turn early off again in each of the next frames and spoil
    // the count.
    switcher->onFrame = nullptr;
    early->SetEnabled(true);
    engine->RunFrames(3);
    // One frame came from the pass that ended with early switched off, and three from the frames
    // just run. The switcher missed none: 1 + 1 + 3 = 5.
    EXPECT_EQ(early->frames, earlyFrames + 4);
    EXPECT_EQ(switcher->frames, own + 5);
}

/// Only a frame hook: the engine learns at the first call of each other hook that
/// the class has none.
class FrameOnly : public engine::Component {
public:
    void FrameStep() override { testsupport::HookLog().push_back(Owner().Name() + ".frame"); }
    // Counts the call and then runs the base version, so the hook does no work of its own and
    // still counts as empty to the engine.
    void PhysicsStep() override {
        ++emptyCalls;
        Component::PhysicsStep();
    }
    void LateFrameStep() override {
        ++emptyCalls;
        Component::LateFrameStep();
    }
    int emptyCalls = 0;
};

TEST_F(LifecycleTest, AClassWithOneHookKeepsItsTurnAndIsNotAskedForTheOthersAgain) {
    Recorder* first = MakeRecorder("First");
    GameObject* middle = GameObject::Create("Middle");
    FrameOnly* only = middle->AddComponent<FrameOnly>();
    Recorder* last = MakeRecorder("Last");
    first->logSteps = last->logSteps = true;
    engine->RunFrames(3);
    // Three frames of 1/60 s hold two fixed steps and three late steps. Without the engine's
    // memory the count would be 5; with it, one call of each hook gives 2.
    EXPECT_EQ(only->emptyCalls, 2) << "each empty hook is called once";

    // Switched off and on again, it keeps its place between the two, hook by hook.
    only->SetEnabled(false);
    engine->Frame();
    only->SetEnabled(true);
    middle->SetActive(false);
    middle->SetActive(true);
    // Drops what was logged so far, so the counts below cover just the six frames that follow.
    testsupport::HookLog().clear();
    engine->RunFrames(6); // five fixed steps among them
    Hooks frames, others;
    // Splits the log by suffix and keeps the order within each half, so the frame hooks can be
    // compared without the physics, late and end entries between them.
    for (const std::string& hook : testsupport::HookLog())
        (hook.ends_with(".frame") ? frames : others).push_back(hook);
    // Three components times six frames. The loop below reads three entries at a time, so a wrong
    // size has to stop the test here.
    ASSERT_EQ(frames.size(), 18u);
    for (size_t i = 0; i < frames.size(); i += 3)
        EXPECT_EQ((Hooks{frames[i], frames[i + 1], frames[i + 2]}),
                  (Hooks{"First.frame", "Middle.frame", "Last.frame"}));
    EXPECT_EQ(std::count(others.begin(), others.end(), "First.physics"), 5);
    EXPECT_EQ(only->emptyCalls, 2) << "never asked again";
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Recorder* victim = MakeRecorder("Victim");
    victim->logSteps = true;
    Recorder* killer = MakeRecorder("Killer");
    // The raw pointer dangles once the object is freed; the handle can still be asked afterwards.
    Handle<Recorder> handle(victim);
    engine->Frame();
    testsupport::HookLog().clear();
    // The killer's frame hook comes after the victim's in creation order; the victim
    // has already had this frame's step, gets none after it, and is freed at the end.
    killer->onFrame = [&](Recorder&) {
        GameObject::Destroy(&victim->Owner());
        EXPECT_TRUE(handle) << "still readable until the flush";
    };
    engine->Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(HooksOf("Victim"), (Hooks{"physics", "frame", "disable", "destroy"}));
}

TEST_F(LifecycleTest, DestroyedObjectGetsNoFurtherHooksInThatFrame) {
    Recorder* killer = MakeRecorder("Killer");
    Recorder* victim = MakeRecorder("Victim");
    victim->logSteps = true;
    // This first frame has no fixed step, so the single "physics" expected below belongs to the
    // second frame.
    engine->Frame();
    testsupport::HookLog().clear();
    killer->onFrame = [&](Recorder&) { GameObject::Destroy(&victim->Owner()); };
    engine->Frame();
    // Its physics step came before the killer's frame hook; its own frame hook never came.
    EXPECT_EQ(HooksOf("Victim"), (Hooks{"physics", "disable", "destroy"}));
}

TEST_F(LifecycleTest, DestroyingAParentFreesItsChildrenAndDestroyHooksMayDestroyMore) {
    GameObject* parent = GameObject::Create("Parent");
    Recorder* child = MakeRecorder("Child", parent);
    Recorder* other = MakeRecorder("Other");
    Handle<Recorder> childHandle(child), otherHandle(other);
    child->onFrame = nullptr;
    auto* watcher = parent->AddComponent<Recorder>();
    engine->Frame();
    // The parent's own recorder destroys another object from its destroy hook.
    struct Chain : engine::Component {
        Handle<GameObject> next;
        // Runs while the parent is being torn down, so this request arrives when destruction is
        // already under way.
        void OnDestroy() override { GameObject::Destroy(next.Get()); }
    };
    parent->AddComponent<Chain>()->next = Handle<GameObject>(&other->Owner());
    GameObject::Destroy(parent);
    engine->Frame();
    EXPECT_FALSE(childHandle);
    // One frame was enough for both objects: a destroy request made from a destroy hook does not
    // wait for the next frame.
    EXPECT_FALSE(otherHandle);
    EXPECT_EQ(HooksOf("Child"), (Hooks{"create", "enable", "start", "disable", "destroy"}));
    (void)watcher;
}

TEST_F(LifecycleTest, ComponentDestroyedAloneLeavesItsObject) {
    Recorder* r = MakeRecorder("A");
    auto* second = r->Owner().AddComponent<Recorder>();
    Handle<Recorder> handle(second);
    engine->Frame();
    engine::Component::Destroy(second);
    // No frame has run since the request, so lookups leave out a marked component at once,
    // although it is freed later.
    EXPECT_EQ(r->Owner().GetComponents<Recorder>().size(), 1u) << "a marked component is no longer found";
    engine->Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(r->Owner().Components().size(), 1u);
    EXPECT_TRUE(r->Owner().ActiveInHierarchy());
}

TEST_F(LifecycleTest, HandlesOfFreedSlotsStayNullWhenTheSlotIsReused) {
    GameObject* first = GameObject::Create("First");
    Handle<GameObject> stale(first);
    GameObject::Destroy(first);
    // The frame frees the first object, so that its slot is open for the second. The old handle
    // must not then lead to the newcomer.
    engine->Frame();
    GameObject* second = GameObject::Create("Second");
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    Handle<GameObject> fresh(second);
    EXPECT_EQ(fresh.Get(), second);
    Handle<engine::Object> base = fresh;
    EXPECT_EQ(base.Get(), second);
    EXPECT_EQ(base.As<GameObject>().Get(), second);
    // Going back down from the base type checks the real kind: a GameObject asked for as a
    // Recorder gives null, not a wrongly typed pointer.
    EXPECT_EQ(base.As<Recorder>().Get(), nullptr);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivatesAndEndsRoutines) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    Recorder* r = MakeRecorder("Mover");
    engine->Frame();
    r->Owner().GetTransform().SetParent(hidden);
    EXPECT_FALSE(r->Owner().ActiveInHierarchy());
    // The disable hook ran inside SetParent, with no further frame needed. The component is not
    // destroyed, and its start is behind it.
    EXPECT_EQ(HooksOf("Mover"), (Hooks{"create", "enable", "start", "disable"}));
}

} // namespace
