#pragma once

#include <memory>
#include <string>
#include <vector>

namespace jf {

class GameObject;

// An ordered list of root objects. The engine has one active scene at a time (and a hidden one for
// objects that survive scene changes).
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::vector<GameObject*> rootObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

    // Takes ownership and appends as the last root (or at `index`).
    GameObject& addRoot(std::unique_ptr<GameObject> object, int index = -1);
    std::unique_ptr<GameObject> releaseRoot(GameObject& object);
    void setRootIndex(GameObject& object, int index);
    // The first root object with this exact name, or none.
    GameObject* findRoot(const std::string& name) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace jf
