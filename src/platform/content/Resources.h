#pragma once

#include "platform/content/Template.h"
#include "platform/core/Engine.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// Templates by resource path, relative to the assets folder and without extension
// ("Levels/4/Level" -> <assets>/Levels/4/Level.json). Parsed once and cached.
class Resources : public EngineService {
public:
    explicit Resources(Engine& engine);

    // The template, or none when there is no such file. Invalid JSON throws a ContentError.
    static std::shared_ptr<const Template> load(std::string_view path);
    std::shared_ptr<const Template> get(std::string_view path);
    bool exists(std::string_view path) const;
    // Paths may not leave the assets folder.
    std::filesystem::path fileFor(std::string_view path) const;
    void clearCache() { cache_.clear(); }
    // Drops the cached templates of `paths` and of every cached template that names one of them (as
    // an included template, a prefab or a blueprint field), so the next load reads the files again.
    // Returns the paths dropped.
    std::vector<std::string> invalidate(const std::vector<std::string>& paths);

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> cache_;
};

// Creates a template's objects. With a parent, position and rotation are local to it; without
// one the objects become the last root of the active scene. Bad content throws a ContentError
// naming file and JSON path, and nothing of the failed instance stays in the scene.
GameObject& instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject& instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
// Keeps the template's own placement as world placement under `parent`.
GameObject& instantiateInWorldSpace(const Template& tmpl, Transform* parent);
inline GameObject& instantiate(const Prefab& p, Transform* parent = nullptr) {
    return instantiate(*p.tmpl, parent);
}

// Builds a detached object tree from JSON (used by instantiate and the scene loader).
std::unique_ptr<GameObject> buildObjects(const Template& tmpl);

// Makes Engine::loadScene read <assets>/Scenes/<name>.json: {"name": "...", "objects": [ ... ]}. The
// loader builds every root and resolves their references before the engine replaces the active
// scene; bad content throws a ContentError naming the file and the JSON path.
void installSceneLoader(Engine& engine);

} // namespace jf
