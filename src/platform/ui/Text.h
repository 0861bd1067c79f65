#pragma once

#include "platform/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace jf {

class Font;
class Texture;

// A UI text: UTF-8, one line per "\n" (no wrapping), drawn with a TrueType font at fontSize canvas
// units (so it scales with the canvas) and placed in its element's rectangle by alignment. Text that
// does not fit runs over the rectangle. The font is DejaVu Sans unless `font` names a .ttf file
// (relative to the assets folder, or absolute).
class Text : public Graphic {
public:
    static void describe(ComponentBuilder<Text>& b);

    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    const std::string& text() const { return text_; }
    void setText(std::string text);
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a) { alignment_ = a; }
    const std::string& font() const { return font_; }
    void setFont(std::string path);
    // Extra space between lines, as a multiple of the font's line height.
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }

    // Size of the text in canvas units at the current scale (width of the longest line, all lines' height).
    Vec2 preferredSize();

    void draw(ScreenDrawList& out) override;

private:
    void rebuild(int pixelSize);

    std::string text_;
    int fontSize_ = 48;
    Alignment alignment_ = Alignment::MiddleCenter;
    std::string font_;
    float lineSpacing_ = 1.0f;

    struct Line {
        std::shared_ptr<Texture> texture; // none for an empty line
        float width = 0;                  // pixels
    };
    std::vector<Line> lines_;
    std::shared_ptr<Font> loadedFont_;
    int builtPixelSize_ = 0;
    float lineHeight_ = 0; // pixels
    bool dirty_ = true;
    bool fontFailed_ = false;
};

} // namespace jf
