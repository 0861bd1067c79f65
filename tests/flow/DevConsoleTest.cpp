#include "dev_tools/DebugConsole.h"
#include "dev_tools/DevToolsSettings.h"
#include "flow/FlowHarness.h"
#include "platform/ui/InputField.h"

using namespace jf;
using namespace jf::flow;

namespace {

void pressKey(Engine& engine, const char* key) {
    engine.input().push({InputEvent::Kind::KeyDown, 0, {}, key});
    engine.frame(1.0f / 60);
    engine.input().push({InputEvent::Kind::KeyUp, 0, {}, key});
    engine.frame(1.0f / 60);
}

TEST(DevConsoleTest, WithTheDevFlagTheConsoleDrivesTheGameManagerAndClearsItsLine) {
    FlowHarness h;
    Engine& engine = h.start();
    engine.service<DevToolsSettings>().consoleEnabled = true;
    h.openGame();
    GameObject* root = engine.activeScene().findRoot("DebugConsole");
    ASSERT_NE(root, nullptr);
    auto* field = root->getComponentInChildren<InputField>();
    ASSERT_NE(field, nullptr);

    pressKey(engine, "escape");
    EXPECT_TRUE(field->isFocused());
    field->setText("next");
    pressKey(engine, "return");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(h.levelName(), "Fixture level 2");
    EXPECT_EQ(h.progression(), (std::vector<Progression>{{"Start", "1"}, {"Fail", "1"}, {"Start", "2"}}));
}

TEST(DevConsoleTest, WithoutTheDevFlagThereIsNoConsole) {
    FlowHarness h;
    h.openGame();
    EXPECT_EQ(h.engine->activeScene().findRoot("DebugConsole"), nullptr);
}

TEST(DevConsoleTest, ALineWithoutAListenerIsLoggedAndCleared) {
    FlowHarness h;
    Engine& engine = h.start();
    GameObject& object = instantiate(*Resources::load("Prefabs/UI/DebugConsole"));
    engine.frame(1.0f / 60);
    ASSERT_NE(object.getComponentInChildren<DebugConsole>(), nullptr);
    auto* field = object.getComponentInChildren<InputField>();
    field->setText("hello there");
    LogCapture log;
    pressKey(engine, "return");
    EXPECT_TRUE(log.contains("Console line without a listener: hello there"));
    EXPECT_EQ(field->text(), "");
}

} // namespace
