/*
 * Registers small component types and enums in the process-wide registry and checks what it
 * stores, what it refuses and what a refusal leaves behind. The registry outlives each test, so
 * types that do get registered go through once flags, and the refusal cases compare its state
 * before and after. Those cases need Walker in place first, because several of them clash with its
 * name or its fields. The enum tests use the field codec directly, which turns names into values
 * through a table registered per enum.
 */
#include "platform/content/ComponentRegistry.h"

#include "platform/content/ContentError.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>

using namespace jf;

namespace {

// The one type here that the refusal cases expect to find registered: they try to take its name,
// rename it or derive from it. Its steps member is left out of describe, so the registry does not
// know it.
class Walker : public Component {
public:
    static void describe(ComponentBuilder<Walker>& b) {
        b.name("RegistryWalker").field("speed", &Walker::speed).method("stop", &Walker::stop);
    }
    float speed = 1.0f;
    int steps = 0;
    void stop() { speed = 0.0f; }
};

// Never registered successfully: every case below tries and fails.
class Runner : public Walker {
public:
    float sprint = 2.0f;
};
// Has members with the same names as Walker's but no relation to it, so a clash seen with this
// type comes from its own registration and not from a base.
class Stranger : public Component {
public:
    float speed = 0.0f;
    void stop() {}
};
// The pure virtual function means no object of this class can be made, which a type registered
// with name() must allow.
class Abstract : public Component {
public:
    virtual void act() = 0;
};
class LateBase : public Component {
public:
    static void describe(ComponentBuilder<LateBase>& b) { b.name("RegistryLateBase"); }
};
// Registered in one call ahead of LateBase. The refusal has to come at this type, before LateBase
// is reached, since the test also expects LateBase to have no entry afterwards.
class EarlyChild : public LateBase {
public:
    static void describe(ComponentBuilder<EarlyChild>& b) { b.name("RegistryEarlyChild").inherits<LateBase>(); }
};

// Test names in gtest may hold only letters, digits and underscores, so "a field given twice"
// becomes a_field_given_twice. Two titles that differ only in punctuation would give the same
// name, which gtest rejects.
std::string caseName(const char* title) {
    std::string n = title;
    // The cast below is needed because isalnum is undefined for a negative char value.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// Several tests need Walker and may run alone or in any order. The first caller registers it and
// later calls do nothing; if the registration throws, the flag stays unset and the next caller
// tries again.
void registerWalker() {
    static std::once_flag once;
    std::call_once(once, registerTypes<Walker>);
}

struct RegistrationCase {
    const char* title;
    std::function<void()> registration;
    // Looked for anywhere in the message, so the text around it may change freely.
    const char* expectedWords;
    // Must not be found after the refusal. In the first case the clashing name belongs to Walker
    // and is rightly found, so that case gives a name that nobody holds.
    const char* nameThatMustStayFree;
};

// gtest finds this by argument-dependent lookup and prints the title for a failing case in place
// of the raw bytes of the struct.
void PrintTo(const RegistrationCase& c, std::ostream* os) {
    *os << c.title;
}

class RegistrationErrorTest : public ::testing::TestWithParam<RegistrationCase> {
protected:
    static void SetUpTestSuite() { registerWalker(); }
};

TEST_P(RegistrationErrorTest, IsRefusedWithTheTypeNamedAndLeavesTheRegistryAsItWas) {
    const RegistrationCase& c = GetParam();
    // Taken at run time, since the number of types depends on which tests ran earlier in the same
    // process.
    const size_t before = TypeRegistry::global().all().size();
    try {
        c.registration();
        // FAIL returns from the test, so the checks after the try block run only once a
        // logic_error was caught.
        FAIL() << "registration was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.expectedWords), std::string::npos) << e.what();
    }
    EXPECT_EQ(TypeRegistry::global().all().size(), before);
    EXPECT_EQ(TypeRegistry::global().find(std::string_view(c.nameThatMustStayFree)), nullptr);
    // These entries are per type and shared by the whole process. One left behind would make a
    // later case with the same type fail as already registered, hiding the error that case is
    // about.
    EXPECT_EQ(RegisteredType<Runner>::entry, nullptr);
    EXPECT_EQ(RegisteredType<Stranger>::entry, nullptr);
    EXPECT_EQ(RegisteredType<LateBase>::entry, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationErrorTest,
    ::testing::Values(
        RegistrationCase{
            "a name taken by another type",
            [] { registerType<Stranger>([](ComponentBuilder<Stranger>& b) { b.name("RegistryWalker"); }); },
            "'RegistryWalker' is registered twice", "RegistryWalker2"},
        RegistrationCase{"a type registered under a second name",
                         [] { registerType<Walker>([](ComponentBuilder<Walker>& b) { b.name("RegistryWalker2"); }); },
                         "already registered as 'RegistryWalker'", "RegistryWalker2"},
        RegistrationCase{
            "a field given twice",
            [] {
                registerType<Stranger>([](ComponentBuilder<Stranger>& b) {
                    b.name("RegistryStranger").field("speed", &Stranger::speed).field("speed", &Stranger::speed);
                });
            },
            "declares field 'speed' twice", "RegistryStranger"},
        RegistrationCase{"a field the base already has",
                         [] {
                             registerType<Runner>([](ComponentBuilder<Runner>& b) {
                                 // Runner gets speed from Walker in C++ as well, so this names the
                                 // very same member. It is refused because inherits has already
                                 // brought in a field of that name.
                                 b.name("RegistryRunner").inherits<Walker>().field("speed", &Runner::speed);
                             });
                         },
                         "redeclares field 'speed' of its base 'RegistryWalker'", "RegistryRunner"},
        RegistrationCase{
            "an operation given twice",
            [] {
                registerType<Stranger>([](ComponentBuilder<Stranger>& b) {
                    b.name("RegistryStranger").method("stop", &Stranger::stop).method("stop", &Stranger::stop);
                });
            },
            "declares operation 'stop' twice", "RegistryStranger"},
        RegistrationCase{"the base named after the type's own fields",
                         [] {
                             registerType<Runner>([](ComponentBuilder<Runner>& b) {
                                 // Base fields come first in a type's list, so inherits has to be
                                 // called before the first field of the type itself.
                                 b.name("RegistryRunner").field("sprint", &Runner::sprint).inherits<Walker>();
                             });
                         },
                         "names its base after its own fields", "RegistryRunner"},
        RegistrationCase{"a derived type registered before its base", [] { registerTypes<EarlyChild, LateBase>(); },
                         "not registered yet", "RegistryEarlyChild"},
        RegistrationCase{
            "a type described without a name",
            [] { registerType<Stranger>([](ComponentBuilder<Stranger>& b) { b.field("speed", &Stranger::speed); }); },
            "without a name", "RegistryStranger"},
        RegistrationCase{
            "an abstract type that templates could name",
            [] { registerType<Abstract>([](ComponentBuilder<Abstract>& b) { b.name("RegistryAbstract"); }); },
            "has no way to be made", "RegistryAbstract"}),
    [](const auto& param) { return caseName(param.param.title); });

TEST(ComponentRegistry, InheritsCopiesTheBaseFieldsFirstAndPlacesTheTypeBelowItsBase) {
    registerWalker();
    class Jogger : public Walker {
    public:
        int laps = 0;
    };
    // Keeps a repeated run of this test in one process from registering Jogger again.
    static std::once_flag once;
    std::call_once(once, [] {
        // The description is passed in as a lambda because the describe that Jogger inherits takes
        // a ComponentBuilder<Walker> and does not fit.
        registerType<Jogger>([](ComponentBuilder<Jogger>& b) {
            b.name("RegistryJogger").inherits<Walker>().field("laps", &Jogger::laps);
        });
    });
    const ComponentType* walker = RegisteredType<Walker>::entry;
    const ComponentType* jogger = RegisteredType<Jogger>::entry;
    ASSERT_TRUE(walker && jogger);
    EXPECT_EQ(TypeRegistry::global().find("RegistryJogger"), jogger);
    // Walker declares speed but not steps, so one field is copied, and laps makes two.
    ASSERT_EQ(jogger->fields.size(), 2u);
    EXPECT_EQ(jogger->fields[0].name, "speed");
    EXPECT_EQ(jogger->fields[1].name, "laps");
    EXPECT_TRUE(jogger->methods.count("stop"));
    EXPECT_EQ(jogger->base, walker);
    EXPECT_TRUE(jogger->isA(*walker));
    EXPECT_FALSE(walker->isA(*jogger));
    EXPECT_NE(jogger->id(), walker->id());
}

TEST(ComponentRegistry, ABaseOnlyTypeIsKnownByTypeButNotToTemplates) {
    class Shape : public Component {
    public:
        // With baseName the type can be found by its C++ type while a lookup by name gives null.
        // This is also what lets an abstract class be registered, as no way to make one is asked
        // for.
        static void describe(ComponentBuilder<Shape>& b) { b.baseName("RegistryShape"); }
        virtual float area() const = 0;
    };
    static std::once_flag once;
    std::call_once(once, registerTypes<Shape>);
    EXPECT_EQ(TypeRegistry::global().find("RegistryShape"), nullptr);
    const ComponentType* shape = TypeRegistry::global().find(std::type_index(typeid(Shape)));
    ASSERT_NE(shape, nullptr);
    // An empty create function marks a type that cannot be placed from a template.
    EXPECT_FALSE(shape->create);
    const auto names = TypeRegistry::global().names();
    EXPECT_EQ(std::find(names.begin(), names.end(), "RegistryShape"), names.end());
    // The name stays taken, so no placeable type can be confused with the base.
    EXPECT_THROW(registerType<Stranger>([](ComponentBuilder<Stranger>& b) { b.name("RegistryShape"); }),
                 std::logic_error);
}

TEST(ComponentRegistry, ADerivedTypeThatDoesNotNameItsBaseIsCaughtWhenFirstAdded) {
    registerWalker();
    class Sneaky : public Walker {};
    static std::once_flag once;
    // There is no inherits<Walker>() here, and registration itself goes through. The mistake comes
    // out when the component is added to an object.
    std::call_once(once, [] { registerType<Sneaky>([](ComponentBuilder<Sneaky>& b) { b.name("RegistrySneaky"); }); });
    Engine engine;
    GameObject& g = engine.createObject("Holder");
    try {
        g.addComponent<Sneaky>();
        FAIL() << "the component was added";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'RegistrySneaky' derives from registered type 'RegistryWalker'"),
                  std::string::npos)
            << e.what();
    }
    // The refusal must not leave a half-added component on the object.
    EXPECT_TRUE(g.components().empty());
}

// The gap between 1 and 5 gives the tests a number, 3, that matches no listed value.
enum class Gait { Walk = 0, Trot = 1, Gallop = 5 };
enum class Unnamed { A, B };

struct EnumCase {
    const char* title;
    nlohmann::json value;
    // Refused cases fill this with Walk, which is not read for them.
    Gait expected;          // when accepted
    const char* errorWords; // when refused; null when accepted
};

void PrintTo(const EnumCase& c, std::ostream* os) {
    *os << c.title;
}

class EnumFieldTest : public ::testing::TestWithParam<EnumCase> {
protected:
    static void SetUpTestSuite() {
        static std::once_flag once;
        // A second table for the same enum is an error, so a repeated run of the suite must not
        // register this one again.
        std::call_once(once, [] {
            registerEnum<Gait>({{Gait::Walk, "Walk"}, {Gait::Trot, "Trot"}, {Gait::Gallop, "Gallop"}});
        });
    }
};

TEST_P(EnumFieldTest, AcceptsOnlyTheRegisteredNames) {
    const EnumCase& c = GetParam();
    FieldContext ctx;
    ctx.file = "Horse.json";
    ctx.jsonPath = "/components/0/gait";
    // Starts at a value that no accepted case expects, so a successful read shows as a change and
    // a refused one as none.
    Gait out = Gait::Trot;
    if (!c.errorWords) {
        FieldCodec<Gait>::read(c.value, out, ctx);
        EXPECT_EQ(out, c.expected);
        return;
    }
    try {
        FieldCodec<Gait>::read(c.value, out, ctx);
        FAIL() << "accepted " << c.value.dump();
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Horse.json: /components/0/gait"), std::string::npos) << what;
        EXPECT_NE(what.find(c.errorWords), std::string::npos) << what;
    }
    // A refused value must leave the target as it was.
    EXPECT_EQ(out, Gait::Trot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnumFieldTest,
    ::testing::Values(
        EnumCase{"a listed name", "Gallop", Gait::Gallop, nullptr},
        EnumCase{"an unknown name", "Canter", Gait::Walk, "unknown value \"Canter\" (one of: Walk, Trot, Gallop)"},
        EnumCase{"the number of a listed value", 1, Gait::Walk, "expected a name (one of: Walk, Trot, Gallop)"},
        EnumCase{"a number outside the list", 3, Gait::Walk, "expected a name (one of: Walk, Trot, Gallop)"},
        EnumCase{"a name in the wrong case", "gallop", Gait::Walk, "unknown value \"gallop\""}),
    [](const auto& param) { return caseName(param.param.title); });

TEST(EnumNames, AnEnumWithoutNamesAndASecondTableAreErrors) {
    FieldContext ctx;
    ctx.file = "X.json";
    Unnamed out = Unnamed::A;
    // Has to come before the table is registered below: without names there is nothing to match
    // "B" against.
    EXPECT_THROW(FieldCodec<Unnamed>::read("B", out, ctx), ContentError);
    static std::once_flag once;
    std::call_once(once, [] { registerEnum<Unnamed>({{Unnamed::A, "A"}, {Unnamed::B, "B"}}); });
    // Refused even though its single entry agrees with the first table.
    EXPECT_THROW(registerEnum<Unnamed>({{Unnamed::A, "A"}}), std::logic_error);
    // "B" is in the first table only, so reading it also shows that the refused table replaced
    // nothing.
    FieldCodec<Unnamed>::read("B", out, ctx);
    EXPECT_EQ(out, Unnamed::B);
}

} // namespace
