#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace jf {

Scene::~Scene() {
    // Last roots first, mirroring creation order in reverse.
    while (!roots_.empty())
        roots_.pop_back();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> object, int index) {
    GameObject& g = *object;
    int n = static_cast<int>(roots_.size());
    if (index < 0 || index > n)
        index = n;
    roots_.insert(roots_.begin() + index, std::move(object));
    g.scene_ = this;
    g.transform_.parent_ = nullptr;
    Engine::structureChanged();
    return g;
}

std::unique_ptr<GameObject> Scene::releaseRoot(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == roots_.end())
        return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    roots_.erase(it);
    owned->scene_ = nullptr;
    Engine::structureChanged();
    return owned;
}

void Scene::setRootIndex(GameObject& object, int index) {
    auto owned = releaseRoot(object);
    if (owned)
        addRoot(std::move(owned), index);
}

GameObject* Scene::findRoot(const std::string& name) const {
    for (const auto& r : roots_)
        if (r->name() == name)
            return r.get();
    return nullptr;
}

} // namespace jf
