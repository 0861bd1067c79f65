/*
 * Draws text as one textured quad per line. Changing the text, size or font only marks the built
 * lines stale; draw and preferredSize work out a pixel size from the font size and the transform's
 * scale, and call rebuild when that size differs or the lines are stale. rebuild takes a font from
 * a shared cache and renders each line to a texture measured in pixels. Both callers divide by
 * pixels per unit to get back to canvas units.
 */
#include "platform/ui/Text.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace jf {

namespace {

std::shared_ptr<Font> fontFor(const std::string& path, int pixelSize) {
    if (path.empty())
        return Font::defaultFont(pixelSize);
    // Weak references let a font go when the last text using it drops it; a later request then
    // loads it again. The key is the path as given, before the assets folder is added.
    static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> cache;
    auto key = std::make_pair(path, pixelSize);
    if (auto f = cache[key].lock())
        return f;
    std::filesystem::path file = path;
    if (file.is_relative())
        if (Engine* e = Engine::tryCurrent())
            file = e->config().assetsDir / file;
    auto f = std::make_shared<Font>(file, pixelSize);
    cache[key] = f;
    return f;
}

std::vector<std::string> splitLines(const std::string& text) {
    // Starting with one line means empty text gives one empty line, and a "\n" at the end adds an
    // empty last line. "a\r\nb" gives "a" and "b".
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

// Pixels per canvas unit where the text stands (canvas scale times any local scale).
float pixelsPerUnit(const Transform& t) {
    Vec3 s = t.lossyScale();
    float v = std::fabs(s.y);
    // A scale of almost zero gives 0, which the callers test for before they divide by it.
    return v > 1e-6f ? v : 0.0f;
}

} // namespace

void Text::setText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    dirty_ = true;
}

void Text::setFontSize(int size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    dirty_ = true;
}

void Text::setFont(std::string path) {
    if (path == font_)
        return;
    font_ = std::move(path);
    dirty_ = true;
    // A new path deserves a new attempt after a failed one. The loaded font must go too: rebuild
    // compares only its pixel size and would otherwise keep the old typeface.
    fontFailed_ = false;
    loadedFont_.reset();
}

void Text::rebuild(int pixelSize) {
    // Marked as built before anything can fail, so a font that does not load leaves an empty text
    // and not one that is rebuilt at every draw.
    dirty_ = false;
    builtPixelSize_ = pixelSize;
    lines_.clear();
    // A failure holds until setFont gets a different path; a change of text or size does not try
    // the font again.
    if (fontFailed_)
        return;
    try {
        if (!loadedFont_ || loadedFont_->pixelSize() != pixelSize)
            loadedFont_ = fontFor(font_, pixelSize);
    } catch (const std::exception& e) {
        fontFailed_ = true;
        loadedFont_.reset();
        Log::error("Text on '" + gameObject().name() + "': " + e.what());
        return;
    }
    lineHeight_ = static_cast<float>(loadedFont_->lineHeight());
    for (const std::string& s : splitLines(text_)) {
        Line line;
        if (!s.empty()) {
            // White glyphs; the graphic colour is applied per vertex so fades need no new texture.
            line.texture = loadedFont_->render(s, Color::white());
            line.width = line.texture ? static_cast<float>(line.texture->width()) : 0.0f;
        }
        // Empty lines are stored as well, so line i keeps its place in the block and counts
        // towards the height.
        lines_.push_back(std::move(line));
    }
}

Vec2 Text::preferredSize() {
    float ppu = pixelsPerUnit(transform());
    if (ppu <= 0)
        return {};
    // Renders at the size seen on screen: font size 48 at 1.5 pixels per unit gives 72 pixels. The
    // lower limit of 1 covers tiny scales that would round to 0.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * ppu)));
    if (dirty_ || px != builtPixelSize_)
        rebuild(px);
    float w = 0;
    for (const Line& l : lines_)
        w = std::max(w, l.width);
    // The first line takes one line height and each further line lineSpacing_ times that: three
    // lines of 20 pixels at spacing 1.5 give 20 * (1 + 1.5 * 2) = 80 pixels.
    float h = lines_.empty() ? 0.0f : lineHeight_ * (1.0f + lineSpacing_ * static_cast<float>(lines_.size() - 1));
    return {w / ppu, h / ppu};
}

void Text::draw(ScreenDrawList& out) {
    Color c = drawColor();
    if (c.a <= 0.0f || text_.empty() || fontSize_ <= 0)
        return;
    float ppu = pixelsPerUnit(transform());
    if (ppu <= 0)
        return;
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * ppu)));
    if (dirty_ || px != builtPixelSize_)
        rebuild(px);
    if (lines_.empty())
        return;

    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    // The enum runs row by row with three columns each, so the two values below fall out of its
    // number: LowerCenter is 7, which gives column 1 and row 2.
    int a = static_cast<int>(alignment_);
    int column = a % 3; // 0 left, 1 centre, 2 right
    int row = a / 3;    // 0 upper, 1 middle, 2 lower
    float lineStep = lineHeight_ * lineSpacing_ / ppu;
    float blockHeight = (lineHeight_ + lineHeight_ * lineSpacing_ * static_cast<float>(lines_.size() - 1)) / ppu;
    // Top edge of the block, with y growing upwards. For a rectangle from 0 to 100 and a block 40
    // high, upper gives 100, middle 70 and lower 40.
    float top = row == 0 ? r.yMax() : (row == 1 ? r.center().y + blockHeight * 0.5f : r.yMin() + blockHeight);

    // Glyph textures look sharp only on whole pixels; snap when the text is not rotated.
    bool snap = transform().rotation() == Quat{};
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (!line.texture)
            continue;
        float w = line.width / ppu;
        float h = static_cast<float>(line.texture->height()) / ppu;
        float left = column == 0 ? r.xMin() : (column == 1 ? r.center().x - w * 0.5f : r.xMax() - w);
        float lineTop = top - lineStep * static_cast<float>(i);
        // Counter-clockwise from the lower left, so corner 0 holds the left x and corner 3 the top
        // y that the snapping uses.
        Vec2 corners[4] = {{left, lineTop - h}, {left + w, lineTop - h}, {left + w, lineTop}, {left, lineTop}};
        Vec2 screen[4];
        for (int k = 0; k < 4; ++k) {
            Vec3 p = rt.localToWorld(corners[k]);
            screen[k] = {p.x, p.y};
        }
        // Only the left x and the top y are rounded; the other edges follow at the texture's own
        // size, so one texel covers one pixel. Rounding each corner by itself could stretch a line
        // by a pixel.
        if (snap) {
            float x0 = std::round(screen[0].x), y1 = std::round(screen[3].y);
            float tw = static_cast<float>(line.texture->width()), th = static_cast<float>(line.texture->height());
            screen[0] = {x0, y1 - th};
            screen[1] = {x0 + tw, y1 - th};
            screen[2] = {x0 + tw, y1};
            screen[3] = {x0, y1};
        }
        // The texture's v is 0 at the top, so the two lower corners take 1.
        ScreenVertex v[4] = {ScreenDrawList::vertex(screen[0], c, {0, 1}), ScreenDrawList::vertex(screen[1], c, {1, 1}),
                             ScreenDrawList::vertex(screen[2], c, {1, 0}),
                             ScreenDrawList::vertex(screen[3], c, {0, 0})};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        out.add(v, idx, line.texture.get());
    }
}

void Text::describe(ComponentBuilder<Text>& b) {
    registerEnum<Alignment>({{Alignment::UpperLeft, "UpperLeft"},
                             {Alignment::UpperCenter, "UpperCenter"},
                             {Alignment::UpperRight, "UpperRight"},
                             {Alignment::MiddleLeft, "MiddleLeft"},
                             {Alignment::MiddleCenter, "MiddleCenter"},
                             {Alignment::MiddleRight, "MiddleRight"},
                             {Alignment::LowerLeft, "LowerLeft"},
                             {Alignment::LowerCenter, "LowerCenter"},
                             {Alignment::LowerRight, "LowerRight"}});
    b.name("Text")
        .inherits<Graphic>()
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .field("font", &Text::font_)
        .field("lineSpacing", &Text::lineSpacing_);
}

} // namespace jf
