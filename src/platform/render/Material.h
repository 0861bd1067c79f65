#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace jf {

class Texture;

// Opaque ignores the colour alpha (texture alpha still cuts out); Fade blends with the colour alpha.
enum class RenderMode { Opaque, Fade };

// How a surface is drawn: named colour properties, an optional texture, a render queue and a mode.
// Drawn colour = vertex colour x "_Color" (x texture), plus "_EmissionColor" added to r, g and b.
// "_Color2" is the second colour of gradient backgrounds (top "_Color", bottom "_Color2").
class Material : public Object {
public:
    static constexpr int QUEUE_OPAQUE = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;

    Material();
    explicit Material(Color color);

    // A copy with the same properties, for per-object materials.
    std::shared_ptr<Material> clone() const;

    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    // Unset properties read as white for "_Color" and as (0, 0, 0, 0) for every other name.
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, Color c);
    bool hasColor(std::string_view property) const;

    const std::shared_ptr<Texture>& mainTexture() const { return texture_; }
    void setMainTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    // Materials are drawn in rising queue order. Until a queue is set explicitly it follows the mode
    // (2000 opaque, 3000 fade); an explicit queue (for example a mask's 3002) survives mode switches.
    int renderQueue() const;
    void setRenderQueue(int queue) { queue_ = queue; }
    // Back to the queue of the mode.
    void resetRenderQueue() { queue_ = -1; }

    RenderMode renderMode() const { return mode_; }
    void setRenderMode(RenderMode mode) { mode_ = mode; }

    // Draw both faces of each triangle (default: back faces are skipped).
    bool doubleSided = false;

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::shared_ptr<Texture> texture_;
    int queue_ = -1;
    RenderMode mode_ = RenderMode::Opaque;
};

} // namespace jf
