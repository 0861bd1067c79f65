#pragma once

#include <memory>
#include <string>
#include <vector>

namespace jf {

class Engine;
class GameObject;

// An ordered list of root objects. The engine has one active scene at a time (and a hidden one for
// objects that survive scene changes). The root list is the only record of the roots; only
// Hierarchy changes it.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::vector<GameObject*> rootObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // The first root object with this exact name, or none.
    GameObject* findRoot(const std::string& name) const;

private:
    friend class Engine;
    friend class Hierarchy;

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    Engine* engine_ = nullptr; // the engine whose walk covers this scene, if any
};

} // namespace jf
