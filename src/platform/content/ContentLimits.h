#pragma once

#include <cstddef>

namespace jf {

// Bounds on what content files may ask of the loader, so that a hostile or broken file is an error
// instead of a stack overflow or an endless build. Each is far above what assets/ uses (in brackets).
namespace content_limits {

// Nesting of arrays and objects in one JSON file [10]; the loader and nlohmann::json recurse per level.
inline constexpr int MAX_JSON_DEPTH = 128;
// Size of one content file in bytes [largest 13 KB].
inline constexpr std::size_t MAX_FILE_BYTES = 16u << 20;
// Depth of the object tree one build makes, counting the objects of nested template instances and
// the parent an instance is placed under [5]; building and transform updates recurse per level.
inline constexpr int MAX_OBJECT_DEPTH = 64;
// Templates inside templates inside ... [2].
inline constexpr int MAX_TEMPLATE_DEPTH = 16;
// Objects made by one instantiation or scene load [269, level 8]: bounds templates that fan out.
inline constexpr int MAX_OBJECTS = 20000;

} // namespace content_limits
} // namespace jf
