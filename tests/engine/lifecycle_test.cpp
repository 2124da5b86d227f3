/*
 * Runs small object trees through a World and checks which component hooks fire, in what order,
 * and when a destroy, clone or scene load takes effect. Probe writes its hooks to the shared gLog,
 * so a test builds objects, flips flags or steps frames, then compares the log or a probe's update
 * count. A destroy asked for with Destroy waits for the end of the frame, which is why checks come
 * both before and after a StepFixed. The remaining tests cover Event registrations, component
 * look-ups by type and the active state through the hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {
// One log for the whole process: probes in other tests write to it as well, so a test that
// compares it clears it first.
std::vector<std::string> gLog;

// Records its hooks in gLog as tag.Hook. Update is counted instead of logged, so the number of
// frames stepped does not lengthen the expected list; onUpdate lets a test act from inside the
// frame.
class Probe : public ComponentOf<Probe> {
public:
    std::string tag;
    int updates = 0;
    std::function<void(Probe&)> onUpdate;
    void Awake() override { gLog.push_back(tag + ".Awake"); }
    void OnEnable() override { gLog.push_back(tag + ".OnEnable"); }
    void Start() override { gLog.push_back(tag + ".Start"); }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { gLog.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(tag + ".OnDestroy"); }
};

Probe* AddProbe(Object* o, const std::string& tag) {
    auto* p = o->AddComponent<Probe>();
    // The tag is set after AddComponent, so a probe put on an active object logs its first two
    // hooks with an empty tag, as ".Awake" and ".OnEnable". To see them under the tag, the object
    // must be inactive at this point.
    p->tag = tag;
    gLog.push_back(tag + ".added");  // Awake/OnEnable of an active object happen inside AddComponent
    return p;
}
}  // namespace

TEST(Lifecycle, HooksFollowParentActivation) {
    gLog.clear();
    World w;
    Object* parent = w.CreateObject("parent");
    parent->SetActive(false);
    Object* child = w.CreateObject("child", parent);
    AddProbe(child, "c");
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.added"})) << "an inactive object's component is not woken";

    parent->SetActive(true);
    w.StepFixed();
    parent->SetActive(false);
    w.StepFixed();  // no update while inactive
    child->SetActive(false);
    parent->SetActive(true);  // the child stays inactive by its own flag
    // Both flags are on only now, which gives the second OnEnable. Awake and Start are not
    // repeated: each stands once in the expected list.
    child->SetActive(true);
    w.Destroy(parent);
    // The destroy is still pending, so child can be read here but not after the next step. Of the
    // two steps so far only the first found the child active, hence 1.
    EXPECT_EQ(child->GetComponent<Probe>()->updates, 1);
    w.StepFixed();
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.added", "c.Awake", "c.OnEnable", "c.Start", "c.OnDisable",
                                              "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
}

TEST(Lifecycle, DestroyDuringUpdateKeepsObjectUntilFrameEnds) {
    World w;
    Object* par = w.CreateObject("par");
    Object* victim = w.CreateObject("victim", par);
    Ref<Object> ref(victim);
    // No count here can be 99, so the check below also fails if the callback never ran.
    std::size_t childrenSeen = 99;
    bool refSeen = false;
    auto* killer = w.CreateObject("killer")->AddComponent<Probe>();
    killer->onUpdate = [&](Probe&) {
        if (ref) {
            // This destroy comes from inside the frame, so the child count and the Ref are read
            // back at once to show that neither has changed yet.
            w.Destroy(ref.Get());
            childrenSeen = par->ChildCount();
            refSeen = static_cast<bool>(ref);
        }
    };
    w.StepFixed();
    EXPECT_EQ(childrenSeen, 1u) << "still a child of its parent until the frame ends";
    EXPECT_TRUE(refSeen);
    EXPECT_EQ(par->ChildCount(), 0u);
    EXPECT_FALSE(ref) << "a Ref reads as empty once the destroy is carried out";
}

TEST(Lifecycle, StartRunsOnceBeforeFirstUpdateAndNewObjectsWaitAFrame) {
    gLog.clear();
    World w;
    Object* root = w.CreateObject("root");
    Probe* spawned = nullptr;
    auto* spawner = AddProbe(root, "s");
    spawner->onUpdate = [&](Probe& self) {
        // Only the first update spawns; without the test for null the second step would add
        // another probe and log n.Start again.
        if (!spawned) spawned = AddProbe(w.CreateObject("new"), "n");
        (void)self;
    };
    w.StepFixed();
    ASSERT_NE(spawned, nullptr);
    // The probe was made during the first frame, so its count is 0 after that frame and 1 after
    // the next.
    EXPECT_EQ(spawned->updates, 0);
    w.StepFixed();
    EXPECT_EQ(spawned->updates, 1);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "n.Start"), 1);
}

TEST(Lifecycle, CloneCopiesComponentsAndRemapsInnerRefs) {
    struct Holder : ComponentOf<Holder> {
        Ref<Object> label;
        Ref<Object> outside;
        // The copied Refs still point where the template's did. Remap swaps a target that was
        // cloned along for its copy and leaves any other alone: label becomes the copy's own
        // child, outside stays at elsewhere.
        void OnCloned(const CloneMap& m) override {
            label = m.Remap(label);
            outside = m.Remap(outside);
        }
    };
    World w;
    Object* templates = w.CreateObject("templates");
    // The switched-off parent makes the template inactive while its own flag stays on, so the copy
    // is active once it hangs under par.
    templates->SetActive(false);
    Object* tmpl = w.CreateObject("block", templates);
    Object* lab = w.CreateObject("label", tmpl);
    lab->AddComponent<TextMesh>()->text = "2";
    Object* elsewhere = w.CreateObject("elsewhere");
    auto* h = tmpl->AddComponent<Holder>();
    h->label = Ref<Object>(lab);
    h->outside = Ref<Object>(elsewhere);

    Object* par = w.CreateObject("par");
    Object* copy = w.Instantiate(tmpl, par);
    ASSERT_EQ(copy->parent(), par);
    ASSERT_TRUE(copy->ActiveInHierarchy());
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->label.Get(), copy->GetChild(0));
    EXPECT_EQ(ch->outside.Get(), elsewhere);
    EXPECT_EQ(copy->GetChild(0)->GetComponent<TextMesh>()->text, "2");
    copy->GetChild(0)->GetComponent<TextMesh>()->text = "4";
    EXPECT_EQ(lab->GetComponent<TextMesh>()->text, "2") << "the template is untouched";
}

TEST(Lifecycle, LoadSceneKeepsSurvivors) {
    World w;
    Object* keep = w.CreateObject("bridge");
    keep->dontDestroyOnLoad = true;
    Ref<Object> gone(w.CreateObject("board"));
    bool built = false;
    // Unlike Destroy, LoadScene is done when it returns: the builder has run and board is gone
    // without a step in between.
    w.LoadScene([&](World& ww) { built = ww.CreateObject("board2") != nullptr; });
    EXPECT_TRUE(built);
    EXPECT_FALSE(gone);
    EXPECT_EQ(w.Find("bridge"), keep);
    EXPECT_NE(w.Find("board2"), nullptr);
}

// The self-removing handlers sit on either side of a plain one, so a list that shifted during
// Invoke could skip a neighbour. The first Invoke reaches all three, the second only the plain
// one: 5 + 7 = 12.
TEST(Events, HandlerRemovingItselfWhileCalled) {
    struct R {
        Event<int>* ev = nullptr;
        int calls = 0;
        void Once(int) {
            ++calls;
            ev->Remove(this, &R::Once);
        }
    };
    Event<int> ev;
    R a{&ev}, b{&ev};
    int plain = 0;
    ev.Add(&a, &R::Once);
    ev.Add([&](int v) { plain += v; });
    ev.Add(&b, &R::Once);
    ev.Invoke(5);
    ev.Invoke(7);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(plain, 12);
    EXPECT_EQ(ev.Count(), 1u);
}

// Adding the same handler twice makes two registrations, and each Remove takes one. Two adds less
// one leave a single call for Invoke(1); the last Invoke finds none, so the list stays {1}.
TEST(Events, RemoveTakesTheLastRegistration) {
    struct R {
        std::vector<int>* out;
        void H(int v) { out->push_back(v); }
    };
    std::vector<int> out;
    R r{&out};
    Event<int> ev;
    ev.Add(&r, &R::H);
    ev.Add(&r, &R::H);
    ev.Remove(&r, &R::H);
    ev.Invoke(1);
    EXPECT_EQ(out, (std::vector<int>{1}));
    ev.Remove(&r, &R::H);
    ev.Remove(&r, &R::H);  // removing what is not there is harmless
    ev.Invoke(2);
    EXPECT_EQ(out, (std::vector<int>{1}));
}

namespace {
// A second base reached through multiple inheritance, and a chain of derived components.
struct Tagged {
    virtual ~Tagged() = default;
    int tagValue = 7;
};
class Base : public ComponentOf<Base> {
public:
    int base = 1;
};
class Derived : public Base, public Tagged {
public:
    // ComponentOf is given Base, not Derived, so the copy is made here from the full type. Copied
    // as a Base it would lose derived and the Tagged part.
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<Derived>(*this); }
    int derived = 2;
};
class Other : public ComponentOf<Other> {};
}  // namespace

// Look-ups are answered from remembered casts after the first one: each pair of a component's
// type and an asked-for type must still give dynamic_cast's answer, in any order of asking.
TEST(Lifecycle, ComponentLookupsFindDerivedTypesAndSecondBases) {
    World w;
    Object* a = w.CreateObject("a");
    Object* b = w.CreateObject("b");
    // Other goes in first, so look-ups for Base and Tagged must pass over a component that does
    // not match.
    auto* other = a->AddComponent<Other>();
    auto* d = a->AddComponent<Derived>();
    auto* base = b->AddComponent<Base>();
    // The second round repeats the questions of the first, so hits and misses alike are also
    // checked as remembered answers.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->GetComponent<Base>(), static_cast<Base*>(d));
        EXPECT_EQ(a->GetComponent<Derived>(), d);
        ASSERT_NE(a->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(a->GetComponent<Tagged>(), static_cast<Tagged*>(d)) << "the second base sits at an offset";
        EXPECT_EQ(a->GetComponent<Tagged>()->tagValue, 7);
        EXPECT_EQ(a->GetComponent<Other>(), other);
        EXPECT_EQ(b->GetComponent<Base>(), base);
        EXPECT_EQ(b->GetComponent<Derived>(), nullptr) << "a plain base is not the derived type";
        EXPECT_EQ(b->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(b->GetComponent<Other>(), nullptr);
        // Derived counts once, though it is both a Base and a Tagged.
        EXPECT_EQ(a->GetComponents<Component>().size(), 2u);
    }
    w.Destroy(d);
    w.StepFixed();
    EXPECT_EQ(a->GetComponent<Base>(), nullptr) << "a destroyed component is not found";
}

// Whether an object is active in the hierarchy is remembered between changes; every change of
// an active flag or a parent anywhere above must be seen.
TEST(Lifecycle, ActiveInHierarchyFollowsFlagsAndParents) {
    World w;
    Object* off = w.CreateObject("off");
    off->SetActive(false);
    Object* on = w.CreateObject("on");
    Object* mid = w.CreateObject("mid", on);
    Object* leaf = w.CreateObject("leaf", mid);
    // Asked before anything changes, so there is a remembered answer that could go stale.
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    mid->SetParent(off);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "moved under an inactive parent";
    off->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    on->SetActive(false);
    EXPECT_TRUE(leaf->ActiveInHierarchy()) << "the old parent no longer matters";
    // Back under on, which was switched off meanwhile: leaf is inactive though its own flag and
    // mid's are on.
    mid->SetParent(on);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    auto* p = AddProbe(leaf, "l");
    w.StepFixed();
    EXPECT_EQ(p->updates, 0);
    on->SetActive(true);
    w.StepFixed();
    EXPECT_EQ(p->updates, 1);
}
