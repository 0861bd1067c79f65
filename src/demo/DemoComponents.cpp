#include "demo/DemoComponents.h"

#include "demo/FakeEmoji.h"
#include "demo/FakeGame.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCodecs.h"

namespace jf {

void registerDemoComponents() {
    registerComponent<FakeEmoji>("FakeEmoji");
    registerComponent<FakeGame>("FakeGame")
        .field("emojis", &FakeGame::emojis)
        .field("sprites", &FakeGame::sprites)
        .field("text", &FakeGame::text);
}

} // namespace jf
