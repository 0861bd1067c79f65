/*
 * Renders the player's emoji to a square PNG file. The glyph texture is resampled to the requested
 * size, encoded in memory and only then written, so a failed lookup or encoding leaves an existing
 * file at the path untouched. Failures that arrive as exceptions and failures of the stream both
 * end as a message on stderr and exit code 1.
 */
#include "AppIcon.h"

#include "platform/render/EmojiTextures.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

namespace jf {
namespace {

// The player's face, as assets/Prefabs/Emojis/PlayerEmoji.json names it.
constexpr const char* PLAYER_EMOJI = "1F60A";

// Resamples a square RGBA picture to size x size: each target pixel averages the source area it
// covers (a tent filter when enlarging), in premultiplied alpha so the transparent edge stays clean.
std::vector<std::uint8_t> resample(const Texture& src, int size) {
    const int sw = src.width(), sh = src.height();
    const auto& px = src.rgba();
    std::vector<std::uint8_t> out(static_cast<size_t>(size) * size * 4, 0);
    const double sx = static_cast<double>(sw) / size, sy = static_cast<double>(sh) / size;
    // The filter radius is at least one source pixel, so enlarging blends neighbours instead of
    // finding no pixel in reach.
    const double rx = std::max(sx, 1.0), ry = std::max(sy, 1.0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres lie at half coordinates. Shrinking 100 to 50 gives sx = rx = 2; target
            // 0 has cx = 1, so source pixels 0 to 3 are visited with weights 0.75, 0.75, 0.25 and
            // 0.
            const double cx = (x + 0.5) * sx, cy = (y + 0.5) * sy;
            double acc[4] = {0, 0, 0, 0}, wsum = 0;
            const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx))),
                      x1 = std::min(sw - 1, static_cast<int>(cx + rx));
            const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry))),
                      y1 = std::min(sh - 1, static_cast<int>(cy + ry));
            for (int v = y0; v <= y1; ++v)
                for (int u = x0; u <= x1; ++u) {
                    const double w = std::max(0.0, 1.0 - std::abs(u + 0.5 - cx) / rx) *
                                     std::max(0.0, 1.0 - std::abs(v + 0.5 - cy) / ry);
                    if (w <= 0)
                        continue;
                    const std::uint8_t* p = &px[(static_cast<size_t>(v) * sw + u) * 4];
                    const double a = p[3] / 255.0;
                    acc[0] += w * p[0] * a;
                    acc[1] += w * p[1] * a;
                    acc[2] += w * p[2] * a;
                    acc[3] += w * a;
                    wsum += w;
                }
            // Nothing visible was covered: the pixel keeps its initial transparent zeros, and the
            // division by acc[3] is avoided.
            if (wsum <= 0 || acc[3] <= 0)
                continue;
            std::uint8_t* o = &out[(static_cast<size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[c] / acc[3]), 0L, 255L));
            // Dividing by wsum evens out the weights cut off at the picture's border. Equal
            // weights of opaque red and full transparency give red 255 and alpha 128.
            o[3] = static_cast<std::uint8_t>(std::clamp(std::lround(255.0 * acc[3] / wsum), 0L, 255L));
        }
    return out;
}

} // namespace

int renderAppIcon(int size, const std::string& path) {
    try {
        std::shared_ptr<Texture> emoji = EmojiTextures::get(PLAYER_EMOJI);
        std::vector<std::uint8_t> png = image::encodePngRgba(size, size, resample(*emoji, size));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // Closing flushes the buffer, so the stream is tested again afterwards to catch errors
        // that appear only then.
        if (!out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())) ||
            !(out.close(), out)) {
            std::fprintf(stderr, "jellyfall: --render-icon: cannot write %s\n", path.c_str());
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jellyfall: --render-icon: %s\n", e.what());
        return 1;
    }
}

} // namespace jf
