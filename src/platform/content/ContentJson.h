#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace jf {

// Parses the text of a content file; every error is a ContentError naming `file`. Invalid JSON says
// its line and column; a number beyond double range (1e400) or nesting deeper than
// content_limits::MAX_JSON_DEPTH also names the JSON path of the place ("/children/0/position/1").
nlohmann::json parseContentJson(std::string_view text, const std::string& file);

} // namespace jf
