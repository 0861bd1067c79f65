/*
 * Destroys a scene's roots from last to first and answers lookups over the same ordered list; the
 * pointers it hands out do not own their objects.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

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

GameObject* Scene::findRoot(const std::string& name) const {
    for (const auto& r : roots_)
        if (r->name() == name)
            return r.get();
    return nullptr;
}

} // namespace jf
