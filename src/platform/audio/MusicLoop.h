#pragma once

#include "platform/core/Component.h"

#include <string>

namespace jf {

// Starts a music loop when its scene starts and lets it fade when the scene goes:
//   { "type": "MusicLoop", "track": "Sounds/Music", "volume": 1, "fadeSeconds": 1 }
class MusicLoop : public Component {
public:
    static void describe(ComponentBuilder<MusicLoop>& b);

    std::string track;        // resource path of the loop's description
    float volume = 1.0f;      // 0..1
    float fadeSeconds = 1.0f; // cross-fade from the loop before

    void start() override;
    void onDestroy() override;
};

} // namespace jf
