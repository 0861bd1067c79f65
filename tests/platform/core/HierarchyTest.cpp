/*
 * Exercises the object tree: creating, attaching, moving and destroying objects in the active
 * scene, in the persistent scene and in trees that no scene owns. The tests write the tree as text
 * to compare its shape, then walk it to see that parents, child lists, sibling indices and scenes
 * agree. They also watch the engine's structure version, which must grow with each tested change
 * of structure and stand still when a call changes nothing. A refused move has to throw and leave
 * both the text and the version as they were.
 */
#include "platform/core/Engine.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace jf;

namespace {

class Marker : public Component {};

// "R1(C1 C2) R2 / P": the active scene's roots with their children, then the persistent scene.
std::string describe(const GameObject& g) {
    // Writes the name and then, in brackets, the children by recursion, such as "R1(C1 C2)". A
    // leaf gets no brackets.
    std::string out = g.name();
    if (g.transform().childCount() == 0)
        return out;
    out += "(";
    bool first = true;
    for (Transform* c : g.transform().children()) {
        out += (first ? "" : " ") + describe(c->gameObject());
        first = false;
    }
    return out + ")";
}

std::string describe(const Scene& scene) {
    std::string out;
    for (GameObject* r : scene.rootObjects())
        out += (out.empty() ? "" : " ") + describe(*r);
    return out;
}

std::string describe(Engine& engine) {
    std::string persistent = describe(engine.persistentScene());
    // The part after the slash is left out while the persistent scene is empty, so tests that do
    // not use that scene compare against the roots alone.
    return describe(engine.activeScene()) + (persistent.empty() ? "" : " / " + persistent);
}

// Every child's parent is the object whose list holds it, and its sibling index is its place there.
void expectLinksAgree(const Transform& t) {
    int i = 0;
    for (Transform* c : t.children()) {
        EXPECT_EQ(c->parent(), &t) << c->gameObject().name();
        EXPECT_EQ(c->siblingIndex(), i) << c->gameObject().name();
        EXPECT_EQ(t.child(i), c);
        expectLinksAgree(*c);
        ++i;
    }
    // After the walk `i` is the number of children seen, so it is also the first index past the
    // end, where `child` must give null as it does for -1.
    EXPECT_EQ(t.childCount(), i);
    EXPECT_EQ(t.child(i), nullptr);
    EXPECT_EQ(t.child(-1), nullptr);
}

void expectLinksAgree(Engine& engine) {
    // Covers both scenes, as a root that moves between them has to leave one list and enter the
    // other. Sibling indices of roots count from 0 in each scene.
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        int i = 0;
        for (GameObject* r : scene->rootObjects()) {
            EXPECT_EQ(r->transform().parent(), nullptr);
            EXPECT_EQ(r->scene(), scene);
            EXPECT_EQ(r->transform().siblingIndex(), i++);
            expectLinksAgree(r->transform());
        }
    }
}

// R1(C1 C2) R2, C1 carrying a Marker.
struct Tree {
    // The only member without an initialiser, so `Tree{engine}` is enough, and the rest are built
    // from it in the order of declaration. They refer to objects the engine owns and must not be
    // used after an action has destroyed them.
    Engine& engine;
    GameObject& r1 = engine.createObject("R1");
    GameObject& c1 = engine.createObject("C1", &r1.transform());
    GameObject& c2 = engine.createObject("C2", &r1.transform());
    GameObject& r2 = engine.createObject("R2");
    Marker& marker = c1.addComponent<Marker>();
};

struct VersionRow {
    const char* name;
    std::function<void(Tree&)> action;
    bool changes;
};

void PrintTo(const VersionRow& row, std::ostream* out) {
    *out << row.name;
}

class StructureVersionTest : public ::testing::TestWithParam<VersionRow> {};

TEST_P(StructureVersionTest, MovesOnEveryChangeOfStructureOfItsOwnEngineOnly) {
    Engine engine;
    Tree tree{engine};
    // Since it is made last, a change wrongly counted on the running engine instead of the
    // object's own would move this version and fail the last check on it.
    Engine other; // the running engine from here on
    [[maybe_unused]] Tree otherTree{other};
    // Gives the row that loads a scene an empty one to load. It is set before the versions are
    // read, so setting it cannot count as a change.
    engine.setSceneLoader([](Engine&, const std::string&) { return Engine::SceneRoots{}; });
    // Read after both trees are built, so that only the row's action can move it.
    const std::uint64_t before = engine.structureVersion();
    const std::uint64_t otherBefore = other.structureVersion();
    GetParam().action(tree);
    // Asks for greater and not for one more, because an action may raise the version several
    // times.
    if (GetParam().changes)
        EXPECT_GT(engine.structureVersion(), before);
    else
        EXPECT_EQ(engine.structureVersion(), before);
    EXPECT_EQ(other.structureVersion(), otherBefore);
    expectLinksAgree(engine);
}

// C1 has index 0 and C2 index 1 under R1, so setting C2 to 0 is a change and setting it to 1 is
// none. Rows with false guard against raising the version, and so losing cached lookups, for
// nothing.
const VersionRow VERSION_ROWS[] = {
    {"CreatingARoot", [](Tree& t) { t.engine.createObject("N"); }, true},
    {"CreatingAChild", [](Tree& t) { t.engine.createObject("N", &t.r2.transform()); }, true},
    {"AddingAChild", [](Tree& t) { t.r2.addChild(std::make_unique<GameObject>("N")); }, true},
    {"AttachingADetachedTree",
     [](Tree& t) {
         auto top = std::make_unique<GameObject>("N");
         top->addComponent<Marker>();
         // Read just before attaching, so the check below shows that attaching counts by itself,
         // whatever building the detached tree did.
         const std::uint64_t built = t.engine.structureVersion();
         t.engine.attach(std::move(top), &t.c2.transform());
         EXPECT_GT(t.engine.structureVersion(), built);
     },
     true},
    {"ReparentingARoot", [](Tree& t) { t.r2.transform().setParent(&t.c1.transform()); }, true},
    {"MakingAChildARoot", [](Tree& t) { t.c1.transform().setParent(nullptr); }, true},
    {"MovingAChildAmongItsSiblings", [](Tree& t) { t.c2.transform().setSiblingIndex(0); }, true},
    {"MovingARootAmongTheRoots", [](Tree& t) { t.r2.transform().setSiblingIndex(0); }, true},
    {"MovingARootToThePersistentScene", [](Tree& t) { t.engine.dontDestroyOnLoad(t.r2); }, true},
    {"AddingAComponent", [](Tree& t) { t.r2.addComponent<Marker>(); }, true},
    {"DisablingAComponent", [](Tree& t) { t.marker.setEnabled(false); }, true},
    {"DeactivatingAnObject", [](Tree& t) { t.r1.setActive(false); }, true},
    {"DeactivatingAnObjectUnderAnInactiveParent",
     [](Tree& t) {
         t.r1.setActive(false);
         // The first deactivation alone would satisfy the row. This reading isolates the second,
         // which must count although C1 was already inactive through its parent.
         const std::uint64_t inactive = t.engine.structureVersion();
         t.c1.setActive(false);
         EXPECT_GT(t.engine.structureVersion(), inactive);
     },
     true},
    {"DestroyingAnObjectAtTheEndOfTheFrame",
     [](Tree& t) {
         t.engine.destroy(t.c1);
         // destroy only asks for the removal. The version moves when the frame ends, and a later
         // row checks that asking alone does not move it.
         t.engine.frame(0.0f);
     },
     true},
    {"DestroyingAComponentAtTheEndOfTheFrame",
     [](Tree& t) {
         t.engine.destroy(t.marker);
         t.engine.frame(0.0f);
     },
     true},
    {"LoadingASceneOverTheTree", [](Tree& t) { t.engine.loadSceneNow("Next"); }, true},
    {"ReparentingUnderTheSameParent", [](Tree& t) { t.c1.transform().setParent(&t.r1.transform()); }, false},
    {"MovingToTheSameIndex", [](Tree& t) { t.c2.transform().setSiblingIndex(1); }, false},
    {"EnablingAnEnabledComponent", [](Tree& t) { t.marker.setEnabled(true); }, false},
    {"ActivatingAnActiveObject", [](Tree& t) { t.r1.setActive(true); }, false},
    {"AskingForDestructionBeforeTheFrameEnds", [](Tree& t) { t.engine.destroy(t.c1); }, false},
    {"RunningAFrameWithoutChanges", [](Tree& t) { t.engine.frame(0.02f); }, false},
    {"ReadingTheTree",
     [](Tree& t) {
         (void)t.engine.walk();
         (void)t.c2.transform().siblingIndex();
         (void)t.r1.getComponentInChildren<Marker>();
         (void)t.r1.transform().find("C2");
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Changes, StructureVersionTest, ::testing::ValuesIn(VERSION_ROWS),
                         [](const ::testing::TestParamInfo<VersionRow>& row) { return std::string(row.param.name); });

struct ReorderRow {
    const char* moved;
    // The index as passed to setSiblingIndex, which may lie outside the list.
    int index;
    const char* order;
};

// The same reordering among the children of one object and among the roots of a scene.
class ReorderTest : public ::testing::TestWithParam<std::tuple<ReorderRow, bool>> {};

TEST_P(ReorderTest, SiblingIndexIsClampedAndEveryViewAgrees) {
    const auto& [row, roots] = GetParam();
    Engine engine;
    // A null parent makes the four objects roots of the active scene. Otherwise they become
    // children of P.
    Transform* parent = roots ? nullptr : &engine.createObject("P").transform();
    std::map<std::string, GameObject*> byName;
    for (const char* name : {"A", "B", "C", "D"})
        byName[name] = &engine.createObject(name, parent);
    // The index is the place after the move: C to 1 takes C out of ABCD, leaving ABD, and puts it
    // back as ACBD. With four siblings, 9 is clamped to 3 and -1 to 0.
    byName.at(row.moved)->transform().setSiblingIndex(row.index);
    std::string order;
    if (roots) {
        for (GameObject* r : engine.activeScene().rootObjects())
            order += r->name();
    } else {
        for (Transform* c : parent->children())
            order += c->gameObject().name();
    }
    EXPECT_EQ(order, row.order);
    expectLinksAgree(engine);
}

// Combine runs the six rows once among children and once among roots, twelve tests in all.
INSTANTIATE_TEST_SUITE_P(Moves, ReorderTest,
                         ::testing::Combine(::testing::Values(ReorderRow{"C", 0, "CABD"}, ReorderRow{"C", 1, "ACBD"},
                                                              ReorderRow{"A", 3, "BCDA"}, ReorderRow{"A", 9, "BCDA"},
                                                              ReorderRow{"D", -1, "DABC"}, ReorderRow{"B", 1, "ABCD"}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ReorderRow, bool>>& p) {
                             const ReorderRow& r = std::get<0>(p.param);
                             // A minus sign is not allowed in a test name, so D moved to -1 among
                             // roots is called "DToMinus1AmongRoots".
                             std::string index =
                                 r.index < 0 ? "Minus" + std::to_string(-r.index) : std::to_string(r.index);
                             return std::string(r.moved) + "To" + index +
                                    (std::get<1>(p.param) ? "AmongRoots" : "AmongChildren");
                         });

// The detached tree is passed as a reference to its owner, so an action can give it away and the
// test can see afterwards whether it still holds it.
struct BadMoveRow {
    const char* name;
    // Tries a move that cannot be made; gets the tree and a detached tree N(N1) to misuse.
    std::function<void(Tree&, std::unique_ptr<GameObject>&)> action;
    const char* message; // a part of the error's text
};

void PrintTo(const BadMoveRow& row, std::ostream* out) {
    *out << row.name;
}

class BadMoveTest : public ::testing::TestWithParam<BadMoveRow> {};

TEST_P(BadMoveTest, IsRefusedWithAClearErrorAndChangesNothing) {
    Engine engine;
    Tree tree{engine};
    auto detached = std::make_unique<GameObject>("N");
    detached->addChild(std::make_unique<GameObject>("N1"));
    // The text and the version together show a refused move that changed something, even one that
    // changed it back but had counted it.
    const std::string before = describe(engine);
    const std::uint64_t version = engine.structureVersion();
    try {
        GetParam().action(tree, detached);
        // Does not leave the test as FAIL would, so the checks of the tree still run when no error
        // came.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
    EXPECT_EQ(describe(engine), before);
    EXPECT_EQ(engine.structureVersion(), version);
    // A row that hands the tree over may leave this null even though the call was refused, so the
    // shape is checked only when it is still there.
    if (detached) {
        EXPECT_EQ(describe(*detached), "N(N1)");
    }
    expectLinksAgree(engine);
}

const BadMoveRow BAD_MOVE_ROWS[] = {
    {"AttachingNoObject", [](Tree& t, auto&) { t.engine.attach(nullptr); }, "no object"},
    {"AddingNoChild", [](Tree& t, auto&) { t.r1.addChild(nullptr); }, "no object"},
    {"AddingNoComponent", [](Tree& t, auto&) { t.r1.addComponent(std::unique_ptr<Component>()); }, "'R1'"},
    {"ParentingARootUnderItsOwnChild", [](Tree& t, auto&) { t.r1.transform().setParent(&t.c1.transform()); }, "'R1'"},
    {"ParentingAnObjectUnderItself", [](Tree& t, auto&) { t.c1.transform().setParent(&t.c1.transform()); }, "'C1'"},
    {"ParentingADetachedObject", [](Tree& t, auto& n) { n->transform().setParent(&t.r1.transform()); },
     "no scene or parent owns: 'N'"},
    {"MakingARootOfAChildOfADetachedTree", [](Tree&, auto& n) { n->transform().child(0)->setParent(nullptr); }, "'N1'"},
    {"AttachingATreeUnderItsOwnChild",
     [](Tree& t, auto& n) {
         // Taken before the call, because `n` may already be moved from when the other argument is
         // evaluated.
         Transform& inner = *n->transform().child(0);
         t.engine.attach(std::move(n), &inner);
     },
     "'N'"},
    {"AddingATreeAsAChildOfItsOwnChild",
     [](Tree&, auto& n) {
         // The reference has to be had before `n` is moved into the call. The object it names
         // belongs to the very tree being added.
         GameObject& inner = n->transform().child(0)->gameObject();
         inner.addChild(std::move(n));
     },
     "'N'"},
};

INSTANTIATE_TEST_SUITE_P(Refused, BadMoveTest, ::testing::ValuesIn(BAD_MOVE_ROWS),
                         [](const ::testing::TestParamInfo<BadMoveRow>& row) { return std::string(row.param.name); });

TEST(HierarchyTest, OperationsOnADetachedObjectLeaveItToItsOwner) {
    Engine engine;
    engine.createObject("A");
    auto detached = std::make_unique<GameObject>("N");
    GameObject& child = detached->addChild(std::make_unique<GameObject>("N1"));
    // Tells whether the object is alive without owning it, which is how the test notices a
    // destruction it did not ask for.
    Ref<GameObject> ref(detached.get());
    EXPECT_EQ(detached->transform().siblingIndex(), 0);
    // A detached top object has no siblings to move among, so this has no effect and must not
    // fail. The only child of a tree stays at 0 for the same reason, even when asked for -2.
    detached->transform().setSiblingIndex(3);
    child.transform().setSiblingIndex(-2);
    EXPECT_EQ(child.transform().siblingIndex(), 0);
    engine.dontDestroyOnLoad(*detached);
    destroy(*detached);
    // Runs the end of a frame, where a destruction wrongly queued for the detached object would
    // take place.
    engine.frame(0.0f);
    EXPECT_TRUE(ref) << "the caller still owns it";
    EXPECT_EQ(describe(engine), "A");
    EXPECT_EQ(describe(*detached), "N(N1)");
}

TEST(HierarchyTest, ChildrenIsAViewThatFollowsTheTree) {
    Engine engine;
    GameObject& p = engine.createObject("P");
    // Taken once while P has no children and never fetched again, so the later sizes show that it
    // reads the live list and is no copy.
    const TransformChildren children = p.transform().children();
    EXPECT_TRUE(children.empty());
    GameObject& a = engine.createObject("A", &p.transform());
    engine.createObject("B", &p.transform());
    EXPECT_EQ(children.size(), 2u);
    a.transform().setParent(nullptr);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ((*children.begin())->gameObject().name(), "B");
    // Builds a vector from the view's iterators, which gives a fixed copy. Code that changes the
    // children while it goes through them can work on such a copy.
    std::vector<Transform*> copy(children.begin(), children.end());
    EXPECT_EQ(copy, (std::vector<Transform*>{p.transform().child(0)}));
}

TEST(HierarchyTest, AMixOfMovesKeepsParentsListsAndScenesInStep) {
    Engine engine;
    Tree tree{engine};
    GameObject& r3 = engine.createObject("R3");
    // The tree is now R1(C1) R2(C2) R3, and the next line makes it R1(C1) R2(C2(R3)).
    tree.c2.transform().setParent(&tree.r2.transform());
    r3.transform().setParent(&tree.c2.transform());
    // Moves R2 before R1 among the roots, so the next step takes a root from the front of the list
    // and the index of R1 has to fall back to 0.
    tree.r2.transform().setSiblingIndex(0);
    engine.dontDestroyOnLoad(r3); // moves r3's root, R2
    // Moves C1 from the active scene to the persistent one by its parent alone, which gives R1 /
    // R2(C2(R3(C1))).
    tree.c1.transform().setParent(&r3.transform());
    // C2 is the only child of R2, so 5 is clamped to 0 and nothing moves.
    tree.c2.transform().setSiblingIndex(5);
    // Takes R3 and C1 along with it, as both are under C2 by now, which leaves R1 / R2.
    destroy(tree.c2);
    engine.frame(0.0f);
    EXPECT_EQ(describe(engine), "R1 / R2");
    // A new object belongs to the scene of its parent, so it shows up after the slash although
    // R1's scene is the active one.
    engine.createObject("C3", &tree.r2.transform());
    EXPECT_EQ(describe(engine), "R1 / R2(C3)");
    expectLinksAgree(engine);
}

} // namespace
