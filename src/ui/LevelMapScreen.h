#pragma once

#include "platform/content/Template.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "ui/LevelProgress.h"

#include <vector>

namespace jf {

class Button;

// The level map: every level of the content (Levels/1 .. Levels/N, counted when the map opens) as a
// big button showing its number, the most diamonds collected and the best time. A level is locked
// until the one before it is finished (LevelProgress); choosing an open level closes the map and
// plays it through the game's transition. Levels beyond one page (columns x rowsPerPage) go on
// further pages. The back button, or the back key (escape), closes the map.
// The template's objects, found by name: "Grid" (the buttons' parent, anchored at its top centre),
// "BackButton", "PrevPageButton", "NextPageButton" and a "Page" text.
// A button (from levelButtonPrefab) holds "Number", "Diamonds" and "Time" texts and a "Lock" image.
class LevelMapScreen : public Component {
public:
    static void describe(ComponentBuilder<LevelMapScreen>& b);

    Prefab levelButtonPrefab;
    int columns = 3;
    int rowsPerPage = 6;
    // Distance between the centres of neighbouring buttons, in reference pixels.
    Vec2 cellSize{320.0f, 225.0f};
    Color openColor{1.0f, 0.624f, 0.11f, 1.0f};
    Color currentColor{0.298f, 0.851f, 0.392f, 1.0f};
    Color lockedColor{0.0f, 0.0f, 0.0f, 0.25f};

    // Puts a level map from `prefab` on show; none (and an error line) when the template has none.
    static LevelMapScreen* open(const Prefab& prefab);

    void awake() override;
    void update() override;

    // Plays `level` when it is open: the map closes and the game changes to it.
    void choose(int level);
    void showPage(int page);
    void close();

    bool closing() const { return closing_; }
    int levelCount() const { return static_cast<int>(records_.size()); }
    int page() const { return page_; }
    int pageCount() const;
    bool isUnlocked(int level) const { return LevelProgress::isUnlocked(level, records_); }
    // The button of `level` on the page on show, or none.
    Button* buttonFor(int level) const;

private:
    void nextPage() { showPage(page_ + 1); }
    void previousPage() { showPage(page_ - 1); }
    void fillButton(GameObject& button, int level) const;

    std::vector<LevelRecord> records_;
    std::vector<Ref<GameObject>> buttons_;
    int firstOnPage_ = 1;
    int page_ = 0;
    int current_ = 1;
    bool closing_ = false;
};

// Opens the level map when the button on the same object is tapped (the start screen's map button).
class LevelMapButton : public Component {
public:
    static void describe(ComponentBuilder<LevelMapButton>& b);

    Prefab levelMapScreen;

    void awake() override;
    // Opens the map, unless one it opened is still on show.
    void openMap();

private:
    Ref<LevelMapScreen> open_;
};

} // namespace jf
