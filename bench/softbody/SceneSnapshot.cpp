// Draws the funnel scene, seen from the front, at its most squashed moment of the first seconds:
//   softbody_snapshot OUT.png [STEPS]
// Colliders are grey, each body's particles one colour; the title row of pixels is left plain.
#include "platform/render/ImageEncoding.h"
#include "platform/softbody/TestScenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

using namespace jf;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 800;
// At this scale the picture spans about 13.3 by 16.7 world units, so y runs from roughly -1.8 to
// 14.8.
constexpr float SCALE = 48.0f; // pixels per world unit
const Vec3 VIEW_CENTRE{0.0f, 6.5f, 0.0f};

// Maps a pixel to the plane z = 0. Pixel rows count downwards while world y points up, hence the
// minus sign; pixel (320, 400) gives VIEW_CENTRE.
Vec3 worldAt(int px, int py) {
    return {VIEW_CENTRE.x + (static_cast<float>(px) - WIDTH * 0.5f) / SCALE,
            VIEW_CENTRE.y - (static_cast<float>(py) - HEIGHT * 0.5f) / SCALE, 0.0f};
}

void draw(const scenes::SolverScene& scene, Image& img) {
    static const std::uint8_t colours[6][3] = {{232, 52, 78},  {250, 190, 40}, {60, 170, 90},
                                               {60, 120, 220}, {170, 80, 200}, {240, 120, 40}};
    // Background and colliders are painted first, so that the particles drawn afterwards lie on
    // top.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = 250, p[1] = 248, p[2] = 240;
            const Vec3 w = worldAt(x, y);
            // The front and back panes (the last two before the pegs are the 6th and 7th) are not drawn.
            for (size_t c = 0; c < scene.colliders.size(); ++c) {
                if (c == 5 || c == 6)
                    continue;
                // A distance of zero or less means the point is inside the collider or on its
                // surface; one hit settles the pixel.
                if (signedDistance(scene.colliders[c], w).distance <= 0.0f) {
                    p[0] = 150, p[1] = 150, p[2] = 160;
                    break;
                }
            }
        }
    const ParticleSolver& s = scene.solver;
    for (size_t b = 0; b < scene.bodies.size(); ++b) {
        const BodyId body = scene.bodies[b];
        // One pixel radius, taken from the body's first particle, serves for all of its particles.
        const float r = s.particleRadius(s.firstParticle(body)) * SCALE;
        for (int i = s.firstParticle(body); i < s.firstParticle(body) + s.particleCount(body); ++i) {
            const Vec3 p = s.positions()[i].xyz();
            // The inverse of worldAt: z does not move the particle on the picture, as there is no
            // perspective.
            const float cx = (p.x - VIEW_CENTRE.x) * SCALE + WIDTH * 0.5f;
            const float cy = (VIEW_CENTRE.y - p.y) * SCALE + HEIGHT * 0.5f;
            for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
                for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
                    // A disc may reach past the picture's edge, so this test has to come before
                    // the pixel is written.
                    if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT)
                        continue;
                    const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
                    if (dx * dx + dy * dy > r * r)
                        continue;
                    std::uint8_t* px = img.pixel(x, y);
                    // Farther particles (larger z) a little darker, for depth.
                    const float shade = 1.0f - 0.25f * std::clamp(p.z + 0.5f, 0.0f, 1.0f);
                    // Shade is 1 at z = -0.5 or nearer, 0.875 at z = 0 and 0.75 from z = 0.5 on.
                    // Where discs overlap, the one drawn last wins, whatever its z. Colours repeat
                    // after six bodies.
                    for (int k = 0; k < 3; ++k)
                        px[k] = static_cast<std::uint8_t>(colours[b % 6][k] * shade);
                }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [STEPS]\n", argv[0]);
        return 2;
    }
    const int steps = argc > 2 ? std::atoi(argv[2]) : 150;
    // Text that is not a number also ends up here, since atoi returns 0 for it.
    if (steps <= 0) {
        std::fprintf(stderr, "STEPS must be a positive whole number\n");
        return 2;
    }
    try {
        scenes::SolverScene scene = scenes::funnelScene();
        // Holds a complete scene from the start, so there is something to draw even if no ratio
        // falls below the starting limit of 2.
        scenes::SolverScene best = scenes::funnelScene();
        float lowest = 2.0f;
        int lowestStep = 0;
        for (int step = 1; step <= steps; ++step) {
            scene.step();
            for (BodyId b : scene.bodies) {
                const float v = scene.solver.bodyVolumeRatio(b);
                // Strictly smaller, so the earliest step wins a tie. The whole scene is copied
                // because the running one keeps moving; a later body in the same step can replace
                // the record again.
                if (v < lowest) {
                    lowest = v;
                    lowestStep = step;
                    best = scene;
                }
            }
        }
        Image img(WIDTH, HEIGHT);
        draw(best, img);
        image::savePng(img, argv[1]);
        std::printf("step %d (%.2f s): smallest volume ratio %.3f -> %s\n", lowestStep, lowestStep * scene.dt, lowest,
                    argv[1]);
    } catch (const std::exception& e) {
        // Exceptions from the run or the drawing end with code 1, while bad arguments give 2.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
