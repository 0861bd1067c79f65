#pragma once

#include "platform/content/Template.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace jf::test {

// A template written as JSON text inside a test; load errors name its file "inline.json".
inline Template inlineTemplate(const char* json) {
    Template t;
    t.resourcePath = "Tests/Inline";
    t.file = "inline.json";
    t.root = nlohmann::json::parse(json);
    return t;
}

// The same template held the way a prefab field holds one.
inline Prefab inlinePrefab(const char* json) {
    return Prefab{std::make_shared<const Template>(inlineTemplate(json))};
}

} // namespace jf::test
