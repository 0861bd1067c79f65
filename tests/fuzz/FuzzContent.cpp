// Templates and scenes from arbitrary bytes: bad content is a ContentError naming file and path,
// never a crash. The input is loaded both as a template (Prefabs/Fuzz) and as a scene (Scenes/Fuzz)
// from a temporary assets folder that also holds two small templates it may nest or reference.
#include "FuzzTarget.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace jf;

namespace {

namespace fs = std::filesystem;

enum class Mode { Slow, Fast };

// Every kind of field the loader reads; named like the component of the content fixtures, so that
// those fixtures are seeds that load.
class TestSettings : public Component {
public:
    static void describe(ComponentBuilder<TestSettings>& b) {
        b.name("TestSettings")
            .field("speed", &TestSettings::speed)
            .field("count", &TestSettings::count)
            .field("flag", &TestSettings::flag)
            .field("label", &TestSettings::label)
            .field("tint", &TestSettings::tint)
            .field("offset", &TestSettings::offset)
            .field("anchor", &TestSettings::anchor)
            .field("turn", &TestSettings::turn)
            .field("points", &TestSettings::points)
            .field("mode", &TestSettings::mode)
            .field("target", &TestSettings::target)
            .field("targets", &TestSettings::targets)
            .field("item", &TestSettings::item)
            .field("items", &TestSettings::items);
    }

    float speed = 1.0f;
    int count = 0;
    bool flag = false;
    std::string label;
    Color tint = Color::white();
    Vec3 offset;
    Vec2 anchor;
    Quat turn;
    std::vector<Vec3> points;
    Mode mode = Mode::Slow;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    Prefab item;
    std::vector<Prefab> items;
};

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

struct World {
    fs::path assets;
    std::unique_ptr<Engine> engine;

    World() {
        registerEnum<Mode>({{Mode::Slow, "Slow"}, {Mode::Fast, "Fast"}});
        registerTypes<TestSettings>();
        Log::setEchoToStderr(false);
        assets = fuzz::makeTempDir("jf-fuzz-content");
        writeText(assets / "Prefabs/Item.json",
                  R"({ "name": "Item", "components": [ { "type": "TestSettings", "label": "item" } ] })");
        writeText(assets / "Prefabs/Holder.json",
                  R"({ "name": "Holder", "children": [ { "name": "Arm", "children": [ { "name": "Hand" } ] },
                       { "template": "Prefabs/Item", "name": "Gem" } ],
                       "components": [ { "type": "TestSettings", "target": "Arm/Hand", "item": "Prefabs/Item" } ] })");
        engine = std::make_unique<Engine>(EngineConfig{assets, assets});
        installSceneLoader(*engine);
    }
    ~World() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
};

World& world() {
    static World w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    const std::string text(reinterpret_cast<const char*>(data), size);
    writeText(w.assets / "Prefabs/Fuzz.json", text);
    writeText(w.assets / "Scenes/Fuzz.json", text);
    auto& resources = w.engine->service<Resources>();
    resources.clearCache();
    try {
        if (auto tmpl = Resources::load("Prefabs/Fuzz"))
            buildObjects(*tmpl);
    } catch (const ContentError&) {
    }
    resources.clearCache();
    try {
        w.engine->loadSceneNow("Fuzz");
    } catch (const ContentError&) {
    }
    return 0;
}
