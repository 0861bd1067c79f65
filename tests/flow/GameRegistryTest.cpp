#include "game_registry.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace jf {
namespace {

// Lookups by id find a component through its type's registered bases only, so every game type must
// name each registered type it derives from; the compiler's cast is the reference.
TEST(GameRegistry, EveryTypeNamesEachRegisteredTypeItDerivesFrom) {
    registerAllComponents();
    Engine engine;
    const auto types = TypeRegistry::global().all();
    int made = 0;
    for (const ComponentType* t : types) {
        if (!t->create)
            continue;
        std::unique_ptr<Component> c = t->create();
        ++made;
        for (const ComponentType* other : types)
            EXPECT_EQ(other->isInstance(*c), t->isA(*other)) << t->name << " and " << other->name;
    }
    EXPECT_EQ(made, static_cast<int>(TypeRegistry::global().names().size()));
}

TEST(GameRegistry, CanBeAskedForAgainByEveryEngineOfAProcess) {
    EXPECT_NO_THROW(registerAllComponents());
    EXPECT_NO_THROW(registerAllComponents());
}

} // namespace
} // namespace jf
