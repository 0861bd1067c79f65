/*
 * Drives a Button's onClick by calling press() and compares the order in which handlers wrote to
 * one shared list. Two kinds of handler meet there: bindings that come with a template, which
 * write "bound", and listeners added at run time. The fixture registers the component types and
 * empties the list before a test, then instantiateScreen() builds the screen and hands back its
 * button. The second fixture reuses that setup with small templates built in memory, whose faulty
 * bindings must make instantiate() throw and leave the scene empty.
 */
#include "platform/ui/Button.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>

namespace jf {
namespace {

// Records the order in which click handlers ran.
std::vector<std::string>& calls() {
    // The list is static, so it outlives a test and its engine. That is why SetUp() clears it;
    // otherwise the comparisons would see entries of an earlier test.
    static std::vector<std::string> c;
    return c;
}

class ClickRecorder : public Component {
public:
    // The name given here is what a template writes as "component", and the method name is what it
    // writes as "method". The bad binding cases depend on both spellings.
    static void describe(ComponentBuilder<ClickRecorder>& b) {
        b.name("ClickRecorder").method("record", &ClickRecorder::record);
    }
    void record() { calls().push_back("bound"); }
};

class ButtonListeners : public ::testing::Test {
protected:
    void SetUp() override {
        registerRenderComponents();
        registerUiComponents();
        static std::once_flag once;
        // SetUp() runs again for each test, but the flag is static, so the recorder type is
        // registered once per process.
        std::call_once(once, registerTypes<ClickRecorder>);
        calls().clear();
    }

    // Call it after SetUp() has registered the types the template names. The returned reference
    // belongs to the engine's scene and is valid as long as the button object lives.
    Button& instantiateScreen() {
        auto tmpl = Resources::load("ui/ButtonScreen");
        EXPECT_TRUE(tmpl);
        GameObject& screen = instantiate(*tmpl);
        return *screen.transform().find("Panel/AdvanceButton")->gameObject().getComponent<Button>();
    }

    // A new engine comes with each test, so objects of one test do not show up in the scene of the
    // next.
    Engine engine{EngineConfig{test::fixturesDir(), test::fixturesDir()}};
};

TEST_F(ButtonListeners, TemplateBoundCallsSurviveRemovingTheRunTimeListeners) {
    Button& button = instantiateScreen();
    ASSERT_EQ(button.onClick.bindings().size(), 1u);
    button.onClick.addListener([] { calls().push_back("run-time"); });

    button.press();
    // The bound call comes before the run-time listener, although both belong to the same click.
    EXPECT_EQ(calls(), (std::vector<std::string>{"bound", "run-time"}));

    // Removal reaches the run-time listeners alone. The binding is still counted and still called
    // by the second press.
    button.onClick.removeAllListeners();
    calls().clear();
    button.press();
    EXPECT_EQ(calls(), (std::vector<std::string>{"bound"}));
    EXPECT_EQ(button.onClick.bindings().size(), 1u);
}

TEST_F(ButtonListeners, AListenerThatRemovesAllListenersActsOnceAndLeavesTheBoundCall) {
    Button& button = instantiateScreen();
    // The game manager's start button: handle the click, then drop its own listener.
    button.onClick.addListener([&button] {
        calls().push_back("start");
        button.onClick.removeAllListeners();
    });
    button.onClick.addListener([] { calls().push_back("second"); });
    button.press();
    button.press();
    // The first press gives "bound", "start" and "second": removing the listeners in the middle of
    // a click does not cut short the round in progress. The second press finds just the binding,
    // which adds the last "bound".
    EXPECT_EQ(calls(), (std::vector<std::string>{"bound", "start", "second", "bound"}));
}

TEST_F(ButtonListeners, RemovingOneListenerKeepsTheOthers) {
    Button& button = instantiateScreen();
    int a = button.onClick.addListener([] { calls().push_back("a"); });
    button.onClick.addListener([] { calls().push_back("b"); });
    // The number returned by addListener() identifies that one listener, so "b" stays registered.
    button.onClick.removeListener(a);
    button.press();
    EXPECT_EQ(calls(), (std::vector<std::string>{"bound", "b"}));
}

TEST_F(ButtonListeners, AFailingListenerIsLoggedAndTheOthersStillRun) {
    Button& button = instantiateScreen();
    button.onClick.addListener([] { throw std::runtime_error("boom"); });
    button.onClick.addListener([] { calls().push_back("after"); });
    // Capturing starts right before the press, so the count of one error belongs to the throwing
    // listener and not to loading the screen.
    LogCapture log;
    button.press();
    EXPECT_EQ(calls(), (std::vector<std::string>{"bound", "after"}));
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(ButtonListeners, ABoundCallWhoseTargetIsGoneIsLoggedAndRunTimeListenersStillRun) {
    Button& button = instantiateScreen();
    button.onClick.addListener([] { calls().push_back("run-time"); });
    // Only the recorder goes; the button stays.
    GameObject& root = *button.onClick.bindings()[0].target.get();
    // The recorder is destroyed alone, so the binding's object still exists but no longer has the
    // component to call. A frame passes before the press, which leaves room for a removal that is
    // put off until then.
    engine.destroy(*root.getComponent<ClickRecorder>());
    engine.frame(1.0f / 60);
    LogCapture log;
    button.press();
    EXPECT_EQ(calls(), (std::vector<std::string>{"run-time"}));
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(ButtonListeners, ADisabledOrNonInteractableButtonDoesNotFire) {
    Button& button = instantiateScreen();
    button.setInteractable(false);
    button.press();
    // Interactable is switched back on before the button is disabled, so each press is blocked by
    // one condition alone. The empty list shows that the bound call is held back too.
    button.setInteractable(true);
    button.setEnabled(false);
    button.press();
    EXPECT_TRUE(calls().empty());
}

struct BadBinding {
    const char* name;
    const char* onClick; // JSON
    const char* message; // part of the error
};
// GoogleTest finds this by argument lookup and prints the case name in its reports instead of the
// raw bytes of the struct.
void PrintTo(const BadBinding& c, std::ostream* os) {
    *os << c.name;
}

class BadButtonBindings : public ButtonListeners, public ::testing::WithParamInterface<BadBinding> {};

TEST_P(BadButtonBindings, AreContentErrorsNamingTheProblem) {
    const BadBinding& c = GetParam();
    Template t;
    t.file = "BadButton.json";
    // The case's JSON is pasted in as the value of "onClick", and the tail closes the Button
    // component, its list, the Button object, the children and the screen. The rest of the
    // template is the same for all cases, and the root does carry a ClickRecorder, so the binding
    // is what differs.
    t.root = nlohmann::json::parse(
        std::string(R"({ "name": "Screen", "components": [ { "type": "Canvas" }, { "type": "ClickRecorder" } ],
        "children": [ { "name": "Button", "components": [ { "type": "Image" }, { "type": "Button", "onClick": )") +
        c.onClick + "} ] } ] }");
    // FAIL() returns from the test when nothing was thrown. An exception of another type passes
    // this handler and GoogleTest reports it as a failure.
    try {
        instantiate(t);
        FAIL() << c.name << ": no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(engine.activeScene().rootCount(), 0) << "nothing of the failed screen stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadButtonBindings,
    ::testing::Values(
        BadBinding{"unknown_method", R"([{"target": "", "component": "ClickRecorder", "method": "nope"}])",
                   "has no operation 'nope'"},
        BadBinding{"unknown_component", R"([{"target": "", "component": "Nothing", "method": "record"}])",
                   "unknown component type 'Nothing'"},
        BadBinding{"missing_object",
                   R"([{"target": "Panel/Missing", "component": "ClickRecorder", "method": "record"}])",
                   "no object at \"Panel/Missing\""},
        BadBinding{"object_without_the_component",
                   R"([{"target": "Button", "component": "ClickRecorder", "method": "record"}])",
                   "has no ClickRecorder offering 'record'"},
        BadBinding{"missing_method_key", R"([{"target": "", "component": "ClickRecorder"}])", "needs \"method\""},
        BadBinding{"not_a_list", R"({"target": "", "component": "ClickRecorder", "method": "record"})",
                   "expected a list of bindings"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace jf
