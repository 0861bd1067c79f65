/*
 * Shows the levels as pages of buttons and starts the one the player picks. On awake it loads the
 * progress records and opens the page holding the current level; each page change destroys the old
 * buttons and builds new ones. Picking an unlocked level closes the screen and hands the level to
 * the scene's ScreenFlow. Levels count from 1 while pages, rows and columns count from 0, and
 * closing_ stops further page changes and picks.
 */
#include "ui/LevelMapScreen.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenFlow.h"
#include "ui/ScreenParts.h"
#include "utils/TransformUtils.h"

#include <algorithm>

namespace jf {

namespace {

// A missing child is ignored, so a template may leave out optional parts such as the lock or the
// page label.
void setActive(Transform& under, const char* name, bool active) {
    if (auto* t = TransformUtils::find<RectTransform>(&under, name))
        t->gameObject().setActive(active);
}

void setText(Transform& under, const char* name, const std::string& text) {
    if (Text* t = TransformUtils::find<Text>(&under, name))
        t->setText(text);
}

} // namespace

LevelMapScreen* LevelMapScreen::open(const Prefab& prefab) {
    return screens::open<LevelMapScreen>(prefab, "level map", "Level map", "LevelMapScreen");
}

void LevelMapScreen::awake() {
    // Both values come from the template and their product is used as a divisor, so zero or less
    // is raised to 1.
    columns = std::max(columns, 1);
    rowsPerPage = std::max(rowsPerPage, 1);
    // The records have to be loaded before showPage, because fillButton indexes them.
    records_ = LevelProgress::readAll(LevelProgress::levelCount());
    PrefsStore& store = PlayerPrefs::store();
    // A missing level index, or one stored as another kind, leaves current_ at its default.
    if (store.kindOf(LevelProgress::LEVEL_INDEX_KEY) == "int")
        current_ = store.getInt(LevelProgress::LEVEL_INDEX_KEY);
    screens::onClick(*this, "BackButton", "Level map", [](LevelMapScreen& s) { s.close(); });
    screens::onClick(*this, "PrevPageButton", "Level map", [](LevelMapScreen& s) { s.previousPage(); });
    screens::onClick(*this, "NextPageButton", "Level map", [](LevelMapScreen& s) { s.nextPage(); });
    const int perPage = columns * rowsPerPage;
    // With 4 columns and 5 rows a page holds 20 levels, so level 20 opens page 0 and level 21
    // opens page 1. A current level outside the map opens page 0.
    showPage(current_ >= 1 && current_ <= levelCount() ? (current_ - 1) / perPage : 0);
}

void LevelMapScreen::update() {
    if (Input::current().getHotkeyDown("escape"))
        close();
}

// Rounds up: 45 levels at 20 a page give (45 + 19) / 20 = 3 pages. With no levels it still reports
// one page, which keeps the clamp in showPage valid.
int LevelMapScreen::pageCount() const {
    const int perPage = columns * rowsPerPage;
    return std::max(1, (levelCount() + perPage - 1) / perPage);
}

void LevelMapScreen::showPage(int page) {
    if (closing_)
        return;
    page_ = std::clamp(page, 0, pageCount() - 1);
    // An object that is already gone yields null here and is skipped.
    for (const Ref<GameObject>& b : buttons_)
        if (GameObject* g = b.get())
            destroy(*g);
    buttons_.clear();

    const int perPage = columns * rowsPerPage;
    firstOnPage_ = page_ * perPage + 1;
    // The last page may be short: with 45 levels, page 2 runs from 41 to 45. With no levels, last
    // is 0 and the loop below does not run.
    const int last = std::min(levelCount(), firstOnPage_ + perPage - 1);
    auto* gridRect = TransformUtils::find<RectTransform>(&transform(), "Grid");
    Transform* grid = gridRect ? &gridRect->transform() : nullptr;
    // On this return and the next, buttons_ is already empty, so buttonFor answers null for the
    // new page.
    if (!grid) {
        Log::error("Level map " + gameObject().name() + " has no object named Grid");
        return;
    }
    if (!levelButtonPrefab) {
        Log::error("LevelMapScreen.levelButtonPrefab is not set");
        return;
    }
    // The click handlers hold a reference that can come back null, so a click arriving after the
    // screen is gone does nothing.
    Ref<LevelMapScreen> self(this);
    for (int level = firstOnPage_; level <= last; ++level) {
        const int at = level - firstOnPage_;
        const int column = at % columns;
        const int row = at / columns;
        GameObject& object = instantiate(levelButtonPrefab, grid);
        // Buttons are appended in level order, which buttonFor relies on when it turns a level
        // into an index.
        buttons_.emplace_back(object);
        // Columns are centred on the grid's anchor and rows run downwards from it. With 4 columns
        // and cells of 100 x 100, the column centres are -150, -50, 50 and 150, and the first row
        // sits at -50.
        if (auto* rect = object.getComponent<RectTransform>())
            rect->setAnchoredPosition(
                {(static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * cellSize.x,
                 -(static_cast<float>(row) + 0.5f) * cellSize.y});
        fillButton(object, level);
        if (Button* button = object.getComponent<Button>()) {
            button->onClick.addListener([self, level] {
                if (LevelMapScreen* s = self.get())
                    s->choose(level);
            });
        }
    }

    // A single page hides both arrows and the label; otherwise the first page lacks the previous
    // arrow and the last page the next one.
    const bool paged = pageCount() > 1;
    setActive(transform(), "PrevPageButton", paged && page_ > 0);
    setActive(transform(), "NextPageButton", paged && page_ + 1 < pageCount());
    setActive(transform(), "Page", paged);
    setText(transform(), "Page", std::to_string(page_ + 1) + " / " + std::to_string(pageCount()));
}

// Expects a level from 1 up to the number of records; the index is not checked here.
void LevelMapScreen::fillButton(GameObject& button, int level) const {
    const LevelRecord& record = records_[static_cast<size_t>(level - 1)];
    const bool open = isUnlocked(level);
    Transform& t = button.transform();
    button.setName("Level" + std::to_string(level));
    // Locked takes priority over current, so a current level that is not unlocked still gets the
    // locked colour.
    if (Graphic* face = button.getComponent<Graphic>())
        face->setColor(!open ? lockedColor : level == current_ ? currentColor : openColor);
    if (Button* b = button.getComponent<Button>())
        b->setInteractable(open);
    setText(t, "Number", std::to_string(level));
    setActive(t, "Lock", !open);
    std::string diamonds;
    std::string time;
    if (open && record.finished) {
        // The count appears only when both numbers are recorded and the total is above zero, so a
        // level without diamonds shows no "0 of 0".
        if (record.diamonds && record.diamondsTotal && *record.diamondsTotal > 0)
            diamonds = "\u25C6 " + std::to_string(*record.diamonds) + " of " + std::to_string(*record.diamondsTotal);
        // A finished level with no recorded time gets a placeholder, which sets it apart from an
        // unlocked level still marked "new".
        time = record.bestSeconds ? LevelProgress::formatTime(*record.bestSeconds) : "-:--.-";
    } else if (open) {
        time = "new";
    }
    setText(t, "Diamonds", diamonds);
    setText(t, "Time", time);
    setActive(t, "Diamonds", open);
    setActive(t, "Time", open);
}

// Returns null for a level on another page and for a button whose object is gone. On page 1 of 20
// levels, level 25 is index 25 - 21 = 4.
Button* LevelMapScreen::buttonFor(int level) const {
    const int at = level - firstOnPage_;
    if (at < 0 || at >= static_cast<int>(buttons_.size()))
        return nullptr;
    GameObject* object = buttons_[static_cast<size_t>(at)].get();
    return object ? object->getComponent<Button>() : nullptr;
}

void LevelMapScreen::choose(int level) {
    // Checks the lock again instead of relying on the button being non-interactable, since choose
    // can also be reached without a click.
    if (closing_ || !isUnlocked(level))
        return;
    // Looked up before closing, so the map stays open when there is nothing to play the level.
    ScreenFlow* flow = ScreenFlow::findInScene();
    if (!flow) {
        Log::error("Level map: no game manager in the scene to play level " + std::to_string(level));
        return;
    }
    // Closing first sets closing_, so a second pick is ignored while the level starts.
    close();
    flow->handlePlayLevel(level);
}

void LevelMapScreen::close() {
    // Escape, the back button and choose can all lead here; the flag makes sure the object is
    // destroyed once.
    if (closing_)
        return;
    closing_ = true;
    destroy(gameObject());
}

void LevelMapScreen::describe(ComponentBuilder<LevelMapScreen>& b) {
    // Templates refer to these fields and the method by the quoted names, so renaming one breaks
    // the templates that use it.
    b.name("LevelMapScreen")
        .field("levelButtonPrefab", &LevelMapScreen::levelButtonPrefab)
        .field("columns", &LevelMapScreen::columns)
        .field("rowsPerPage", &LevelMapScreen::rowsPerPage)
        .field("cellSize", &LevelMapScreen::cellSize)
        .field("openColor", &LevelMapScreen::openColor)
        .field("currentColor", &LevelMapScreen::currentColor)
        .field("lockedColor", &LevelMapScreen::lockedColor)
        .method("close", &LevelMapScreen::close);
}

void LevelMapButton::awake() {
    screens::onOwnClick(*this, "LevelMapButton", [](LevelMapButton& b) { b.openMap(); });
}

void LevelMapButton::openMap() {
    // Repeated presses do not stack maps, yet a map that is already closing does not block opening
    // a new one.
    if (LevelMapScreen* shown = open_.get(); shown && !shown->closing())
        return;
    open_ = LevelMapScreen::open(levelMapScreen);
}

void LevelMapButton::describe(ComponentBuilder<LevelMapButton>& b) {
    b.name("LevelMapButton")
        .field("levelMapScreen", &LevelMapButton::levelMapScreen)
        .method("openMap", &LevelMapButton::openMap);
}

} // namespace jf
