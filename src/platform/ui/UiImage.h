#pragma once

#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace jf {

class Material;
class Texture;

// A UI image (registered as "Image"): a picture, or a plain colour, filling its element's rectangle.
// The picture is the sprite when set, else the emoji texture of `emoji` (code points such as "1F600"),
// else the material's texture, else none (plain colour).
// Drawn colour = graphic colour x tint x the material's "_Color"; when the material has "_Color2"
// the rectangle is shaded from "_Color" at its top edge to "_Color2" at its bottom edge (gradient
// backgrounds). cornerRadius (canvas units) rounds the corners, for buttons and panels.
class UiImage : public Graphic {
public:
    static void describe(ComponentBuilder<UiImage>& b);

    const std::shared_ptr<Texture>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }
    const std::string& emoji() const { return emoji_; }
    // Code points of an emoji; an unknown text is logged as an error when drawn and the image shows plain.
    void setEmoji(std::string codePoints);

    // The shared material, or none. Change a copy (setMaterial(material()->clone())) to affect this
    // image only.
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    // This image's own material: a copy of the shared one made on first call (a new one when none).
    Material& ownMaterial();

    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r) { cornerRadius_ = r; }
    // Fits the picture inside the rectangle keeping its aspect ratio (centred), instead of stretching.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    // The picture drawn this frame (see above), or none.
    std::shared_ptr<Texture> texture() const;

    void draw(ScreenDrawList& out) override;

private:
    std::shared_ptr<Texture> sprite_;
    std::string emoji_;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    float cornerRadius_ = 0.0f;
    bool preserveAspect_ = false;
    mutable std::shared_ptr<Texture> emojiTexture_;
    mutable bool emojiFailed_ = false;
};

} // namespace jf
