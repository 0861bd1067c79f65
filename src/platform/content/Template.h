#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace jf {

// A parsed template file: a tree of objects ready to be instantiated any number of times.
struct Template {
    std::string resourcePath; // "Prefabs/Spike"
    std::string file;         // "assets/Prefabs/Spike.json", for messages
    nlohmann::json root;
};

// A reference to a template held in an editor field ("Prefabs/Effects/Confetti"); empty when unset.
struct Prefab {
    std::shared_ptr<const Template> tmpl;
    explicit operator bool() const { return static_cast<bool>(tmpl); }
    const std::string& path() const;
};

} // namespace jf
