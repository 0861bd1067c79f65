/*
 * Checks that a component lookup through a cache keeps giving the right answer while the object
 * tree changes around it. The tests read once to fill the cache, then reparent, add, destroy or
 * deactivate, and read again through the same cache. Destruction takes effect at the end of a
 * frame, so a frame is run before the result is checked.
 */
#include "platform/core/CachedComponent.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace jf;

namespace {

class Anchor : public Component {
public:
    static void describe(ComponentBuilder<Anchor>& b) { b.name("CacheAnchor"); }
};

// Reads its nearest Anchor (own object or above) and the Anchor on its own object through caches.
class Rider : public Component {
public:
    Anchor* above() { return above_.get(*this); }
    Anchor* own() { return own_.get(*this); }

private:
    CachedComponent<Anchor, Search::Parents> above_;
    CachedComponent<Anchor> own_;
};

class CachedComponentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::once_flag once;
        std::call_once(once, registerTypes<Anchor>);
    }
    void endFrame() { engine.frame(1.0f / 60); }

    // The order of these members builds the tree: the engine first, then Left and Right with an
    // Anchor each, then Rider under Left.
    Engine engine;
    GameObject& left = engine.createObject("Left");
    Anchor& leftAnchor = left.addComponent<Anchor>();
    GameObject& right = engine.createObject("Right");
    Anchor& rightAnchor = right.addComponent<Anchor>();
    GameObject& rider = engine.createObject("Rider", &left.transform());
    Rider& r = rider.addComponent<Rider>();
};

TEST_F(CachedComponentTest, FollowsAReparent) {
    EXPECT_EQ(r.above(), &leftAnchor);
    rider.transform().setParent(&right.transform());
    EXPECT_EQ(r.above(), &rightAnchor);
    rider.transform().setParent(nullptr);
    EXPECT_EQ(r.above(), nullptr);
}

TEST_F(CachedComponentTest, FollowsComponentsAddedAndRemoved) {
    EXPECT_EQ(r.above(), &leftAnchor);
    EXPECT_EQ(r.own(), nullptr);
    Anchor& mine = rider.addComponent<Anchor>();
    // The search through the parents begins at the object itself, so the new Anchor is nearer than
    // the one on Left, although the cache held that one.
    EXPECT_EQ(r.above(), &mine);
    EXPECT_EQ(r.own(), &mine);
    engine.destroy(mine);
    endFrame();
    EXPECT_EQ(r.own(), nullptr);
    // With its own Anchor gone, the search has to reach Left again.
    EXPECT_EQ(r.above(), &leftAnchor);
    engine.destroy(leftAnchor);
    endFrame();
    EXPECT_EQ(r.above(), nullptr);
}

TEST_F(CachedComponentTest, KeepsItsAnswerWhenOnlyActivityChanges) {
    // Lookups ignore activity, so a cached answer stays equal to a fresh one.
    EXPECT_EQ(r.above(), &leftAnchor);
    left.setActive(false);
    leftAnchor.setEnabled(false);
    EXPECT_EQ(r.above(), &leftAnchor);
    EXPECT_EQ(rider.getComponentInParent<Anchor>(), &leftAnchor);
}

} // namespace
