/*
 * Turns JSON templates and scenes under the assets directory into trees of GameObjects. Resources
 * maps a path to a file, parses it and keeps the shared result until it is invalidated. A Builder
 * walks that JSON recursively: it makes objects, builds included templates in place, creates
 * components through TypeRegistry and sets their fields. Fields can postpone work, such as
 * resolving references, to a list of fixups that runs after the tree is complete. Loading stops at
 * the first ContentError, while checkBuild runs the same code and gathers the errors.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentJson.h"
#include "platform/content/ContentLimits.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/files/FileAccess.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace jf {

// Returns a reference, so the empty case needs a string that outlives the call; a temporary would
// dangle.
const std::string& Prefab::path() const {
    static const std::string none;
    return tmpl ? tmpl->resourcePath : none;
}

namespace detail {

std::map<std::type_index, std::vector<std::pair<long long, std::string>>>& enumTables() {
    static std::map<std::type_index, std::vector<std::pair<long long, std::string>>> tables;
    return tables;
}

// Default stream formatting keeps messages short: 179.0 prints as 179, where std::to_string gives
// 179.000000.
std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Checks a number directly and an array by recursion, so a list of vectors is covered down to its
// numbers. Anything else passes here and is left to the field's own reading, which the range
// wrapper calls next. The negated comparison refuses NaN too.
void checkRange(const nlohmann::json& j, double min, double max, FieldContext& ctx) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!(d >= min && d <= max))
            ctx.fail("must lie between " + numberText(min) + " and " + numberText(max) + ", not " + numberText(d));
        return;
    }
    if (!j.is_array())
        return;
    // The path is extended while an element is checked, so an error on the third number of
    // "/offset" names "/offset/2". It is put back because the same context goes on to read the
    // whole field.
    const std::string base = ctx.jsonPath;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.jsonPath = base + "/" + std::to_string(i);
        checkRange(j[i], min, max, ctx);
    }
    ctx.jsonPath = base;
}

// Strips one prefix, then reads pairs of digits: "#FF8000" becomes FF8000 and gives 1, 128/255
// (about 0.502), 0 and alpha 1.
Color parseColorText(const std::string& text, const FieldContext& ctx) {
    std::string s = text;
    if (s.rfind("0x", 0) == 0)
        s = s.substr(2);
    else if (!s.empty() && s[0] == '#')
        s = s.substr(1);
    if (s.size() != 6 && s.size() != 8)
        ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    auto hex = [&](size_t i) -> float {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = s[k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0)
                ctx.fail("expected hexadecimal digits in the colour \"" + text + "\"");
            v = v * 16 + d;
        }
        return static_cast<float>(v) / 255.0f;
    };
    return {hex(0), hex(2), hex(4), s.size() == 8 ? hex(6) : 1.0f};
}

// Loads the template but builds nothing, so a field may name the very template it stands in
// without endless recursion. A broken file is reported at the field that names it, with the inner
// message kept.
Prefab loadPrefab(const std::string& path, const FieldContext& ctx) {
    std::shared_ptr<const Template> t;
    try {
        t = Resources::load(path);
    } catch (const ContentError& e) {
        ctx.fail(std::string("the template \"") + path + "\" is broken: " + e.what());
    }
    if (!t)
        ctx.fail("missing template \"" + path + "\"");
    return Prefab{t};
}

} // namespace detail

Resources::Resources(Engine& engine) : engine_(engine) {}

std::shared_ptr<const Template> Resources::load(std::string_view path) {
    return Engine::current().service<Resources>().get(path);
}

// Returns an empty path for a name it refuses: empty, absolute or with a "." or ".." part.
// "Props/Crate" becomes Props/Crate.json under the assets directory.
std::filesystem::path Resources::fileFor(std::string_view path) const {
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute())
        return {};
    for (const auto& part : p)
        if (part == ".." || part == ".")
            return {};
    return engine_.config().assetsDir / (std::string(path) + ".json");
}

bool Resources::exists(std::string_view path) const {
    auto f = fileFor(path);
    std::error_code ec;
    return !f.empty() && std::filesystem::is_regular_file(f, ec);
}

// Callers must tell two failures apart: null when there is no such file, and ContentError when the
// file is there but cannot be read or is not a JSON object.
std::shared_ptr<const Template> Resources::get(std::string_view path) {
    auto it = cache_.find(path);
    if (it != cache_.end())
        return it->second;
    if (!exists(path))
        return nullptr;
    auto file = fileFor(path);
    std::string text;
    try {
        text = readFile(file.string(), content_limits::MAX_FILE_BYTES);
    } catch (const FileError& e) {
        throw ContentError(file.string(), "", e.why());
    }
    auto t = std::make_shared<Template>();
    t->resourcePath = std::string(path);
    t->file = file.string();
    t->root = parseContentJson(text, t->file);
    if (!t->root.is_object())
        throw ContentError(t->file, "", "a template is a JSON object");
    // Stored after the checks have passed, so a broken file is read again on the next request.
    // Holders share ownership, so a template in use survives being dropped from the cache.
    cache_.emplace(std::string(path), t);
    return t;
}

namespace {

// Looks at string values at any depth, not at keys, and does not ask what a string is for. A plain
// text equal to a path therefore counts as a mention, which costs an extra reload.
bool namesAny(const nlohmann::json& j, const std::set<std::string, std::less<>>& paths) {
    if (j.is_string())
        return paths.count(j.get_ref<const std::string&>()) > 0;
    if (j.is_structured())
        for (const auto& item : j)
            if (namesAny(item, paths))
                return true;
    return false;
}

} // namespace

// The result lists just the entries that were really cached. A given path that was not cached
// still counts as gone, so templates that name it are dropped as well.
std::vector<std::string> Resources::invalidate(const std::vector<std::string>& paths) {
    std::set<std::string, std::less<>> gone(paths.begin(), paths.end());
    std::vector<std::string> dropped;
    for (const std::string& p : paths)
        if (cache_.erase(p))
            dropped.push_back(p);
    // Until no cached template names a dropped one: inclusion goes any number of levels deep.
    for (bool more = true; more;) {
        // One pass can miss a dependant. If Hall names Room and Room names Door, dropping Door may
        // visit Hall before Room is gone; the pass that removes Room asks for another, which
        // catches Hall.
        more = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (!namesAny(it->second->root, gone)) {
                ++it;
                continue;
            }
            gone.insert(it->first);
            dropped.push_back(it->first);
            it = cache_.erase(it);
            more = true;
        }
    }
    return dropped;
}

namespace {

// Holds the state of one build. The whole recursion shares it, so the limits span all the files
// involved. Use a fresh Builder for each build, since the object count is not reset.
struct Builder {
    std::vector<std::function<void()>> fixups;
    int objectDepth = 0;                // objects above the one being built, the parent of the instance included
    int objects = 0;                    // made so far by this build
    std::vector<std::string> templates; // resource paths of the templates being built, outermost first
    // Set by a check: errors are kept here and the build goes on with what does not depend on them.
    std::vector<ContentError>* collected = nullptr;
    // Set by a check: the file and JSON path each object was built from.
    std::map<const GameObject*, std::pair<std::string, std::string>>* origins = nullptr;

    // Runs `step`; when collecting, an error in it is kept and the build goes on without it.
    template <class F> bool attempt(F&& step) {
        // Without a list the error travels on and ends the build. With one, the innermost attempt
        // around the error keeps it, so just that step is lost; exceptions of other types still
        // pass through.
        if (!collected) {
            step();
            return true;
        }
        try {
            step();
            return true;
        } catch (const ContentError& e) {
            collected->push_back(e);
            return false;
        }
    }

    // Counts one more level of objects while alive.
    struct Nesting {
        // Tied to scope so the depth is right again after an exception that attempt catches; a
        // copy would count down twice.
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth;
    };

    [[noreturn]] static void fail(const std::string& file, const std::string& path, const std::string& msg) {
        throw ContentError(file, path, msg);
    }

    // Placement values: finite and within `limit`, so that transforms stay finite.
    static Vec3 vec3(const nlohmann::json& j, const std::string& file, const std::string& path, float limit) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            fail(file, path, "expected an array of 3 numbers");
        float v[3];
        for (size_t i = 0; i < 3; ++i) {
            const double d = j[i].get<double>();
            // Compared as a double before narrowing, so a huge value is refused instead of
            // overflowing the float; the negated form refuses NaN as well.
            if (!(std::fabs(d) <= limit))
                fail(file, path + "/" + std::to_string(i),
                     "must lie between -" + detail::numberText(limit) + " and " + detail::numberText(limit));
            v[i] = static_cast<float>(d);
        }
        return {v[0], v[1], v[2]};
    }

    // One more object at the current depth; past the limits the build stops where it is.
    void countObject(const std::string& file, const std::string& path) {
        // objectDepth is the number of objects above the new one, so an object with
        // MAX_OBJECT_DEPTH ancestors is refused. The total below catches wide trees: templates
        // that hold ten copies of the next, three levels deep, already make a thousand leaves.
        if (objectDepth >= content_limits::MAX_OBJECT_DEPTH)
            fail(file, path,
                 "objects nest deeper than " + std::to_string(content_limits::MAX_OBJECT_DEPTH) +
                     " levels (counting those of templates and the parent)");
        if (++objects > content_limits::MAX_OBJECTS)
            fail(file, path,
                 "one build makes more than " + std::to_string(content_limits::MAX_OBJECTS) +
                     " objects (templates that repeat templates?)");
    }

    std::string templateChain(const std::string& last) const {
        std::string chain;
        for (const std::string& t : templates)
            chain += t + " -> ";
        return chain + last;
    }

    // Applies the keys present in the entry and leaves other fields as they are, which lets an
    // override change a single value. nlohmann::json keeps object keys sorted by default, so
    // setters run in key order, not in the order of the file.
    void setFields(Component& c, const ComponentType& type, const nlohmann::json& entry, const std::string& file,
                   const std::string& path, const std::function<GameObject*(const std::string&)>& resolve) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type")
                continue;
            std::string fieldPath = path + "/" + key;
            if (key == "enabled") {
                if (!it->is_boolean())
                    fail(file, fieldPath, "expected true or false");
                c.setEnabled(it->get<bool>());
                continue;
            }
            const FieldInfo* f = type.field(key);
            if (!f) {
                attempt([&] { fail(file, fieldPath, "unknown field '" + key + "' of " + type.name); });
                continue;
            }
            attempt([&] {
                FieldContext ctx;
                ctx.file = file;
                ctx.jsonPath = fieldPath;
                ctx.resolve = resolve;
                ctx.fixups = &fixups;
                f->set(c, *it, ctx);
            });
        }
    }

    // Touches just the keys that are given, so the same code sets up a new object and adjusts one
    // that came from a template.
    static void applyPlacement(GameObject& g, const nlohmann::json& node, const std::string& file,
                               const std::string& path) {
        if (auto it = node.find("name"); it != node.end()) {
            if (!it->is_string())
                fail(file, path + "/name", "expected a text");
            g.setName(it->get<std::string>());
        }
        if (auto it = node.find("position"); it != node.end())
            g.transform().setLocalPosition(vec3(*it, file, path + "/position", POSITION_LIMIT));
        if (auto it = node.find("rotation"); it != node.end())
            g.transform().setLocalRotation(Quat::euler(vec3(*it, file, path + "/rotation", ROTATION_LIMIT)));
        if (auto it = node.find("scale"); it != node.end())
            g.transform().setLocalScale(vec3(*it, file, path + "/scale", SCALE_LIMIT));
        if (auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean())
                fail(file, path + "/active", "expected true or false");
            g.setActive(it->get<bool>());
        }
        if (auto it = node.find("tag"); it != node.end()) {
            if (!it->is_string())
                fail(file, path + "/tag", "expected a text");
            g.tag = it->get<std::string>();
        }
    }

    void addComponents(GameObject& g, const nlohmann::json& list, const std::string& file, const std::string& path,
                       const std::function<GameObject*(const std::string&)>& resolve, bool mergeByType) {
        if (!list.is_array())
            fail(file, path, "expected a list of components");
        for (size_t i = 0; i < list.size(); ++i)
            attempt([&] { addComponent(g, list[i], file, path + "/" + std::to_string(i), resolve, mergeByType); });
    }

    void addComponent(GameObject& g, const nlohmann::json& entry, const std::string& file, const std::string& ep,
                      const std::function<GameObject*(const std::string&)>& resolve, bool mergeByType) {
        if (!entry.is_object())
            fail(file, ep, "a component is a JSON object with a \"type\"");
        auto t = entry.find("type");
        if (t == entry.end() || !t->is_string())
            fail(file, ep + "/type", "missing component type");
        const ComponentType* type = TypeRegistry::global().find(t->get<std::string>());
        // A type without create, such as one named with baseName, is refused like an unknown name
        // because no component can be made from it.
        if (!type || !type->create)
            fail(file, ep + "/type", "unknown component type '" + t->get<std::string>() + "'");
        Component* target = nullptr;
        // Merging compares the exact class, so a derived component is not taken for its base, and
        // the first match wins. Without a match the component is added. Without merging, two
        // entries of one type give two components.
        if (mergeByType) {
            for (const auto& c : g.components())
                if (const Component& existing = *c; std::type_index(typeid(existing)) == type->type) {
                    target = c.get();
                    break;
                }
        }
        if (!target)
            target = &g.addComponent(type->create());
        setFields(*target, *type, entry, file, ep, resolve);
    }

    // Units [assets: 120], degrees [180] and factors [188]: far beyond any level, well inside float range.
    static constexpr float POSITION_LIMIT = 1e6f;
    static constexpr float ROTATION_LIMIT = 1e5f;
    static constexpr float SCALE_LIMIT = 1e5f;

    static const std::set<std::string>& objectKeys() {
        static const std::set<std::string> keys{"name", "position",   "rotation", "scale",    "active",
                                                "tag",  "components", "children", "template", "overrides"};
        return keys;
    }
    // What an override may change on an object of the template.
    static const std::set<std::string>& overrideKeys() {
        // Children, template and overrides are left out, so an override can change values and add
        // components but not objects.
        static const std::set<std::string> keys{"name", "position", "rotation", "scale", "active", "tag", "components"};
        return keys;
    }

    // The order matters: the object or template instance comes first, then placement, components
    // and overrides, and new children last. Overrides are therefore looked up in the template's
    // own tree and do not reach children added by this node.
    std::unique_ptr<GameObject> buildNode(const nlohmann::json& node, const std::string& file, const std::string& path,
                                          const std::function<GameObject*(const std::string&)>& resolve) {
        if (!node.is_object())
            fail(file, path, "an object is a JSON object");
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!objectKeys().count(it.key()))
                attempt([&] { fail(file, path + "/" + it.key(), "unknown key '" + it.key() + "'"); });

        std::unique_ptr<GameObject> g;
        if (auto t = node.find("template"); t != node.end()) {
            if (!t->is_string())
                fail(file, path + "/template", "expected a template path");
            const std::string name = t->get<std::string>();
            // If Room includes Door and Door includes Room, the second Room is found in the list
            // and the message reads Room -> Door -> Room.
            if (std::find(templates.begin(), templates.end(), name) != templates.end())
                fail(file, path + "/template", "the template contains itself: " + templateChain(name));
            if (static_cast<int>(templates.size()) >= content_limits::MAX_TEMPLATE_DEPTH)
                fail(file, path + "/template",
                     "templates nest deeper than " + std::to_string(content_limits::MAX_TEMPLATE_DEPTH) +
                         " levels: " + templateChain(name));
            std::shared_ptr<const Template> inner;
            try {
                inner = Resources::load(name);
            } catch (const ContentError& e) {
                fail(file, path + "/template", e.what());
            }
            if (!inner)
                fail(file, path + "/template", "missing template \"" + name + "\"");
            templates.push_back(name);
            // The included template resolves references against its own root; the components and
            // overrides applied below use the resolver of the including file.
            g = buildTemplate(*inner);
            templates.pop_back();
            applyPlacement(*g, node, file, path);
            if (auto c = node.find("components"); c != node.end())
                addComponents(*g, *c, file, path + "/components", resolve, true);
            if (auto o = node.find("overrides"); o != node.end()) {
                if (!o->is_object())
                    fail(file, path + "/overrides", "expected an object of child paths");
                for (auto it = o->begin(); it != o->end(); ++it)
                    attempt([&] { applyOverride(*g, it.key(), *it, file, path + "/overrides/" + it.key(), resolve); });
            }
        } else {
            // Counted in this branch alone: a template instance is counted when its own root gets
            // here, so including it adds no second object.
            countObject(file, path);
            g = std::make_unique<GameObject>("GameObject");
            applyPlacement(*g, node, file, path);
            if (auto c = node.find("components"); c != node.end())
                addComponents(*g, *c, file, path + "/components", resolve, false);
        }
        // For a template instance this replaces the entry written while its root was built. The
        // root is thus traced to the place that includes it, while the objects inside keep the
        // template's file.
        if (origins)
            (*origins)[g.get()] = {file, path};
        // Raised just for the children. The root of an included template was built before this
        // line, so it sits at the same depth as the node that names it.
        Nesting nesting(objectDepth);
        if (auto ch = node.find("children"); ch != node.end()) {
            if (!ch->is_array())
                fail(file, path + "/children", "expected a list of objects");
            for (size_t i = 0; i < ch->size(); ++i)
                attempt([&] {
                    // A child is attached once it is complete, so when errors are collected a
                    // child that fails is left out whole and its siblings go on.
                    auto child = buildNode((*ch)[i], file, path + "/children/" + std::to_string(i), resolve);
                    g->addChild(std::move(child));
                });
        }
        return g;
    }

    void applyOverride(GameObject& g, const std::string& childPath, const nlohmann::json& over, const std::string& file,
                       const std::string& op, const std::function<GameObject*(const std::string&)>& resolve) {
        Transform* child = g.transform().find(childPath);
        if (!child)
            fail(file, op, "no child \"" + childPath + "\" in the template");
        if (!over.is_object())
            fail(file, op, "an override is a JSON object");
        // Keys are checked before the first one is applied, so a forbidden key leaves the child as
        // the template made it.
        for (auto k = over.begin(); k != over.end(); ++k)
            if (!overrideKeys().count(k.key()))
                fail(file, op + "/" + k.key(), "an override cannot change '" + k.key() + "'");
        applyPlacement(child->gameObject(), over, file, op);
        if (auto c = over.find("components"); c != over.end())
            addComponents(child->gameObject(), *c, file, op + "/components", resolve, true);
    }

    // A template's root is built first; its references resolve against that root.
    std::unique_ptr<GameObject> buildTemplate(const Template& tmpl) {
        // The resolver can be copied into work that runs after this call, so the root pointer sits
        // in shared storage. It is null until the root is finished, which is why references have
        // to wait for the fixups.
        auto holder = std::make_shared<GameObject*>(nullptr);
        auto resolve = [holder](const std::string& p) -> GameObject* {
            GameObject* root = *holder;
            if (!root)
                return nullptr;
            if (p.empty() || p == ".")
                return root;
            Transform* t = root->transform().find(p);
            return t ? &t->gameObject() : nullptr;
        };
        // Root node: the JSON object itself; a template may also wrap it as {"root": {...}}.
        std::unique_ptr<GameObject> root = buildNodeWithHolder(tmpl.root, tmpl.file, "", resolve, holder);
        return root;
    }

    std::unique_ptr<GameObject> buildNodeWithHolder(const nlohmann::json& node, const std::string& file,
                                                    const std::string& path,
                                                    const std::function<GameObject*(const std::string&)>& resolve,
                                                    const std::shared_ptr<GameObject*>& holder) {
        auto g = buildNode(node, file, path, resolve);
        *holder = g.get();
        return g;
    }

    // Call this once the whole tree exists, when the resolvers can see their roots. Each fixup is
    // attempted by itself, so one unresolved reference does not hide the next when errors are
    // collected.
    void runFixups() {
        for (size_t i = 0; i < fixups.size(); ++i)
            attempt([&] { fixups[i](); });
        fixups.clear();
    }
};

} // namespace

namespace {

// `parent` counts towards the depth of the objects built under it.
std::unique_ptr<GameObject> buildUnder(const Template& tmpl, const Transform* parent) {
    Builder b;
    // A parent that has one ancestor gives a starting depth of 2, so instantiating under ever
    // deeper parents meets the same limit.
    for (const Transform* p = parent; p; p = p->parent())
        ++b.objectDepth;
    b.templates.push_back(tmpl.resourcePath);
    auto root = b.buildTemplate(tmpl);
    b.runFixups();
    return root;
}

} // namespace

std::unique_ptr<GameObject> buildObjects(const Template& tmpl) {
    return buildUnder(tmpl, nullptr);
}

// References are resolved before attach, so a failing build throws before the engine receives
// anything.
GameObject& instantiate(const Template& tmpl, Transform* parent) {
    auto root = buildUnder(tmpl, parent);
    return Engine::current().attach(std::move(root), parent, false);
}

// The given values replace the root's local position and rotation from the template; its scale
// stays. They are set before attach, so the engine receives the object already in place.
GameObject& instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    auto root = buildUnder(tmpl, parent);
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
    return Engine::current().attach(std::move(root), parent, false);
}

GameObject& instantiateInWorldSpace(const Template& tmpl, Transform* parent) {
    auto root = buildUnder(tmpl, parent);
    return Engine::current().attach(std::move(root), parent, true);
}

namespace {

// The roots of a scene file, their references resolved among them.
Engine::SceneRoots buildScene(const Template& scene, Builder& b) {
    const auto& j = scene.root;
    auto objs = j.find("objects");
    if (objs == j.end() || !objs->is_array())
        throw ContentError(scene.file, "/objects", "a scene lists its root objects under \"objects\"");
    auto roots = std::make_shared<std::vector<GameObject*>>();
    auto resolve = [roots](const std::string& p) -> GameObject* {
        // "Player/Camera" splits into the root name Player and the rest Camera; a path without a
        // slash means the root itself. The first root of that name decides: if Camera is missing
        // under it, a later Player is not tried.
        std::string first = p.substr(0, p.find('/'));
        std::string rest = p.find('/') == std::string::npos ? "" : p.substr(p.find('/') + 1);
        for (GameObject* r : *roots)
            if (r->name() == first) {
                if (rest.empty())
                    return r;
                Transform* t = r->transform().find(rest);
                return t ? &t->gameObject() : nullptr;
            }
        return nullptr;
    };
    Engine::SceneRoots built;
    for (size_t i = 0; i < objs->size(); ++i)
        b.attempt([&] {
            // Both lists are filled together, so a root that failed is in neither. The raw
            // pointers stay valid when built grows, since the vector moves unique_ptrs and not the
            // objects.
            built.push_back(b.buildNode((*objs)[i], scene.file, "/objects/" + std::to_string(i), resolve));
            roots->push_back(built.back().get());
        });
    // Run after the last root, so a reference may point to a root further down the file.
    b.runFixups();
    return built;
}

} // namespace

void installSceneLoader(Engine& engine) {
    // "Level1" is looked up as Scenes/Level1. The Builder has no error list, so loading a scene
    // stops at the first fault.
    engine.setSceneLoader([](Engine& e, const std::string& name) -> Engine::SceneRoots {
        std::string resource = "Scenes/" + name;
        auto tmpl = Resources::load(resource);
        if (!tmpl)
            throw ContentError(e.config().assetsDir.string() + "/" + resource + ".json", "", "no such scene");
        Builder b;
        return buildScene(*tmpl, b);
    });
}

// Builds real objects but attaches none to the engine. The keys of origins are addresses of
// objects that the roots own, so keep the roots alive while looking them up.
CheckedBuild checkBuild(const Template& tmpl, bool scene) {
    CheckedBuild out;
    Builder b;
    b.collected = &out.errors;
    b.origins = &out.origins;
    if (scene) {
        // buildScene runs the fixups itself, hence the early return. This outer attempt catches a
        // missing "objects" list; faults inside a root are caught further in.
        b.attempt([&] { out.roots = buildScene(tmpl, b); });
        return out;
    }
    b.templates.push_back(tmpl.resourcePath);
    b.attempt([&] { out.roots.push_back(b.buildTemplate(tmpl)); });
    b.runFixups();
    return out;
}

} // namespace jf
