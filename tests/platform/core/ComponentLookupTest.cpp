/*
 * Checks which component a lookup finds, for types in the registry and for types that only a C++
 * cast can recognise. The table tests add components in a given order and compare the one found
 * with the one at the expected index. The tree tests go on to parents and children, and to the
 * type entry a component carries once added. A lookup by a base class accepts derived components,
 * and the first match in the order of adding wins.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

using namespace jf;

namespace {

class Part : public Component {
public:
    static void describe(ComponentBuilder<Part>& b) { b.name("LookupPart"); }
};
class Wheel : public Part {
public:
    // The base is named again for the registry, which cannot learn it from the C++ class
    // declaration.
    static void describe(ComponentBuilder<Wheel>& b) { b.name("LookupWheel").inherits<Part>(); }
};
class Bolt : public Component {
public:
    static void describe(ComponentBuilder<Bolt>& b) { b.name("LookupBolt"); }
};
// Test-local types the registry never hears of.
class Spare : public Part {};
class Sticker : public Component {};

void registerLookupTypes() {
    static std::once_flag once;
    std::call_once(once, registerTypes<Part, Wheel, Bolt>);
}

// Makes a component from its name in a table row. Any name not listed, "Sticker" included, gives a
// Sticker.
std::unique_ptr<Component> make(const std::string& kind) {
    if (kind == "Part")
        return std::make_unique<Part>();
    if (kind == "Wheel")
        return std::make_unique<Wheel>();
    if (kind == "Bolt")
        return std::make_unique<Bolt>();
    if (kind == "Spare")
        return std::make_unique<Spare>();
    return std::make_unique<Sticker>();
}

struct LookupCase {
    const char* title;
    std::vector<std::string> components; // in the order they are added
    // getComponent needs its type at compile time, so each row carries a function with the type
    // already fixed.
    std::function<Component*(const GameObject&)> lookup;
    int expected; // index into components, -1 for none
};

// GoogleTest finds this overload by argument lookup and prints the title when a case fails,
// instead of the bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.title;
}

class ComponentLookupTest : public ::testing::TestWithParam<LookupCase> {
protected:
    static void SetUpTestSuite() { registerLookupTypes(); }
    Engine engine;
};

TEST_P(ComponentLookupTest, FindsTheFirstMatchInComponentOrder) {
    const LookupCase& c = GetParam();
    GameObject& g = engine.createObject("Car");
    std::vector<Component*> added;
    for (const std::string& kind : c.components)
        added.push_back(&g.addComponent(make(kind)));
    Component* found = c.lookup(g);
    // Compares addresses, so with two components of a fitting type it matters which one was found.
    // The index is cast only after the negative case has been taken out.
    EXPECT_EQ(found, c.expected < 0 ? nullptr : added[static_cast<size_t>(c.expected)]);
}

template <class T> std::function<Component*(const GameObject&)> first() {
    return [](const GameObject& g) -> Component* { return g.getComponent<T>(); };
}

// With {"Bolt", "Wheel"} a lookup of Part gives 1, as a Bolt is no Part and a Wheel is. With
// {"Part", "Wheel"} a lookup of Wheel also gives 1, as a base does not pass for a derived type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentLookupTest,
    ::testing::Values(LookupCase{"a derived component through its base", {"Bolt", "Wheel"}, first<Part>(), 1},
                      LookupCase{"the base itself before a later derived one", {"Part", "Wheel"}, first<Part>(), 0},
                      LookupCase{"a derived one before a later base", {"Wheel", "Part"}, first<Part>(), 0},
                      LookupCase{"the exact type past its base", {"Part", "Wheel"}, first<Wheel>(), 1},
                      LookupCase{"no base taken for a derived type", {"Part", "Bolt"}, first<Wheel>(), -1},
                      LookupCase{"an unregistered derived component by cast", {"Bolt", "Spare"}, first<Part>(), 1},
                      LookupCase{"an unregistered type by cast", {"Wheel", "Sticker"}, first<Sticker>(), 1},
                      LookupCase{"a missing type", {"Wheel", "Sticker"}, first<Bolt>(), -1}),
    [](const auto& param) {
        // GoogleTest takes only letters, digits and underscores here, so "a missing type" becomes
        // "a_missing_type". Titles must still differ after the change.
        std::string n = param.param.title;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

class ComponentTreeLookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerLookupTypes(); }
    Engine engine;
};

TEST_F(ComponentTreeLookupTest, ListsEveryMatchInOrderAndSearchesSelfBeforeParentsAndChildren) {
    GameObject& car = engine.createObject("Car");
    Wheel& front = car.addComponent<Wheel>();
    car.addComponent<Bolt>();
    Spare& spare = car.addComponent<Spare>();
    Part& body = car.addComponent<Part>();
    std::vector<Part*> parts;
    car.getComponents(parts);
    // The Bolt between them is passed over, and the unregistered Spare keeps its place among the
    // registered ones.
    EXPECT_EQ(parts, (std::vector<Part*>{&front, &spare, &body}));

    GameObject& seat = engine.createObject("Seat", &car.transform());
    Part& cushion = seat.addComponent<Part>();
    EXPECT_EQ(seat.getComponentInParent<Part>(), &cushion);
    // Seat has no Wheel, so the search goes on to the car. The Part above was found on the seat
    // itself and the search stopped there.
    EXPECT_EQ(seat.getComponentInParent<Wheel>(), &front);
    EXPECT_EQ(seat.getComponentInParent<Bolt>(), car.getComponent<Bolt>());
    EXPECT_EQ(car.getComponentInChildren<Part>(), &front);
    // The search downwards covers the object and what is under it, so the Wheel on the parent is
    // not found.
    EXPECT_EQ(seat.getComponentInChildren<Wheel>(), nullptr);
}

TEST_F(ComponentTreeLookupTest, AComponentKnowsItsRegisteredTypeOnceAdded) {
    GameObject& car = engine.createObject("Car");
    Wheel& wheel = car.addComponent<Wheel>();
    Sticker& sticker = car.addComponent<Sticker>();
    ASSERT_NE(wheel.type(), nullptr);
    EXPECT_EQ(wheel.type(), RegisteredType<Wheel>::entry);
    EXPECT_EQ(wheel.typeName(), "LookupWheel");
    // A type that was never registered has no entry even after being added, so code that reads
    // `type()` has to expect null.
    EXPECT_EQ(sticker.type(), nullptr);
    EXPECT_EQ(componentCast<Part>(&wheel), &wheel);
    // The pointer comes from a lookup by Part, yet the cast succeeds because it goes by the
    // component's actual type.
    EXPECT_EQ(componentCast<Wheel>(static_cast<Component*>(car.getComponent<Part>())), &wheel);
    EXPECT_EQ(componentCast<Bolt>(&wheel), nullptr);
    const Component& asConst = sticker;
    EXPECT_EQ(componentCast<Sticker>(&asConst), &sticker);
}

} // namespace
