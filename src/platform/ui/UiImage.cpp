/*
 * Draws a filled rectangle, with rounded corners if wanted, as one triangle mesh. draw takes the
 * first texture available from sprite, emoji and material, works out a top and a bottom colour,
 * fits the rectangle to the picture's shape if asked, and turns an outline into vertices. An emoji
 * picture is fetched when first needed and kept until the code points change.
 */
#include "platform/ui/UiImage.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/EmojiTextures.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCodecs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace jf {

void UiImage::setEmoji(std::string codePoints) {
    if (codePoints == emoji_)
        return;
    emoji_ = std::move(codePoints);
    // Forgets the old picture and any failure, so that texture() looks up the new code points on
    // its next call.
    emojiTexture_.reset();
    emojiFailed_ = false;
}

Material& UiImage::ownMaterial() {
    // Clones before the first change, because the material may be shared with other images, which
    // would change along with this one. Later calls return the same copy while ownsMaterial_ stays
    // set. With no material at all, a new one is made.
    if (!ownsMaterial_ || !material_) {
        material_ = material_ ? material_->clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

std::shared_ptr<Texture> UiImage::texture() const {
    if (sprite_)
        return sprite_;
    if (!emoji_.empty() && !emojiFailed_) {
        if (!emojiTexture_) {
            try {
                emojiTexture_ = EmojiTextures::get(emoji_);
            } catch (const std::exception& e) {
                // Remembers the failure, so the error is logged once and not at every draw. The
                // search then goes on to the material's texture.
                emojiFailed_ = true;
                Log::error("Image on '" + gameObject().name() + "': no emoji \"" + emoji_ + "\": " + e.what());
            }
        }
        if (emojiTexture_)
            return emojiTexture_;
    }
    if (material_ && material_->mainTexture())
        return material_->mainTexture();
    return nullptr;
}

namespace {

// Outline of a rectangle with rounded corners, counter-clockwise from the lower-left arc.
void roundedOutline(const Rect& r, float radius, std::vector<Vec2>& out) {
    constexpr int SEGMENTS = 6; // per quarter turn; smooth at button sizes
    // Limited to half the shorter side so that neighbouring arcs meet at most: a 100 by 40
    // rectangle with radius 30 gets 20.
    radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
    const Vec2 centres[4] = {{r.xMin() + radius, r.yMin() + radius},
                             {r.xMax() - radius, r.yMin() + radius},
                             {r.xMax() - radius, r.yMax() - radius},
                             {r.xMin() + radius, r.yMax() - radius}};
    for (int c = 0; c < 4; ++c) {
        // Corner c starts at 180 + 90 * c degrees, so the lower-left arc runs from 180 to 270 and
        // the lower-right one from 270 to 360.
        float start = std::numbers::pi_v<float> * (1.0f + 0.5f * static_cast<float>(c));
        // Both ends are included, giving 7 points a corner and 28 in all. The straight sides are
        // the steps from one arc's last point to the next arc's first.
        for (int i = 0; i <= SEGMENTS; ++i) {
            float a = start + 0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / SEGMENTS;
            out.push_back({centres[c].x + std::cos(a) * radius, centres[c].y + std::sin(a) * radius});
        }
    }
}

} // namespace

void UiImage::draw(ScreenDrawList& out) {
    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    if (r.width <= 0 || r.height <= 0)
        return;
    std::shared_ptr<Texture> tex = texture();

    Color base = drawColor();
    Color top = base, bottom = base;
    // Both material colours are multiplied by the graphic's own, so fading the graphic fades the
    // whole gradient. Without a second colour, top and bottom are equal and the fill is flat.
    if (material_) {
        top = base * material_->getColor("_Color");
        bottom = material_->hasColor("_Color2") ? base * material_->getColor("_Color2") : top;
    }
    // Skips drawing only when both ends are transparent, as a gradient may fade out at one end
    // alone.
    if (top.a <= 0.0f && bottom.a <= 0.0f)
        return;

    Rect d = r;
    if (preserveAspect_ && tex && tex->width() > 0 && tex->height() > 0) {
        float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
        // A square picture in a 200 by 100 rectangle finds it too wide (2 > 1), so the drawn part
        // becomes 100 by 100, moved in by 50. A rectangle that is too tall loses height in the
        // same way.
        if (d.width / d.height > aspect) {
            float w = d.height * aspect;
            d = {d.x + (d.width - w) * 0.5f, d.y, w, d.height};
        } else {
            float h = d.width / aspect;
            d = {d.x, d.y + (d.height - h) * 0.5f, d.width, h};
        }
    }

    std::vector<Vec2> outline;
    if (cornerRadius_ > 0.0f) {
        // Rounds the fitted rectangle, so the corners follow the picture and not the empty margins
        // beside it.
        roundedOutline(d, cornerRadius_, outline);
    } else {
        outline = {{d.xMin(), d.yMin()}, {d.xMax(), d.yMin()}, {d.xMax(), d.yMax()}, {d.xMin(), d.yMax()}};
    }

    // Colour and texture coordinate follow the point's place in the rectangle, so a gradient stays
    // linear in height whatever the outline (v = 0 at the top of the picture).
    auto vertexAt = [&](Vec2 local) {
        // Neither division can be by zero: empty rectangles were turned away at the start, and
        // fitting keeps both sides positive.
        float fy = (local.y - d.yMin()) / d.height;
        float fx = (local.x - d.xMin()) / d.width;
        Vec3 w = rt.localToWorld(local);
        return ScreenDrawList::vertex({w.x, w.y}, Color::lerp(bottom, top, fy), {fx, 1.0f - fy});
    };

    std::vector<ScreenVertex> vertices;
    std::vector<int> indices;
    vertices.reserve(outline.size() + 1);
    // Four points are the plain rectangle, which needs just two triangles; a rounded outline has
    // 28.
    if (outline.size() == 4) {
        for (Vec2 p : outline)
            vertices.push_back(vertexAt(p));
        indices = {0, 1, 2, 0, 2, 3};
    } else {
        // Vertex 0 is the centre of a triangle fan, which fills the outline correctly because it
        // is convex. The modulo closes the ring: with 28 points the last triangle is 0, 28, 1.
        vertices.push_back(vertexAt(d.center()));
        for (Vec2 p : outline)
            vertices.push_back(vertexAt(p));
        int n = static_cast<int>(outline.size());
        for (int i = 0; i < n; ++i) {
            indices.push_back(0);
            indices.push_back(1 + i);
            indices.push_back(1 + (i + 1) % n);
        }
    }
    out.add(vertices, indices, tex.get());
}

void UiImage::describe(ComponentBuilder<UiImage>& b) {
    b.name("Image")
        .inherits<Graphic>()
        .field("sprite", &UiImage::sprite_)
        .field("emoji", &UiImage::emoji_)
        .field("material", &UiImage::material_)
        .field("cornerRadius", &UiImage::cornerRadius_)
        .field("preserveAspect", &UiImage::preserveAspect_);
}

} // namespace jf
