/*
 * Collects the Obstacle positions under the parent, lets computeWalls turn them into two rows of
 * points, and builds a box and a line between neighbouring points of each row. The geometry is
 * kept in a static function that touches no scene objects; the rest only gathers its input and
 * places its output.
 */
#include "level_elements/ObstacleBorderGenerator.h"

#include "level_elements/BorderPieces.h"
#include "level_elements/Obstacle.h"
#include "platform/content/ComponentRegistry.h"
#include "utils/TransformUtils.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace jf {

ObstacleBorderGenerator::Walls ObstacleBorderGenerator::computeWalls(std::vector<Vec2> points) {
    if (points.size() < 2)
        throw std::out_of_range("ObstacleBorderGenerator needs at least two Obstacle markers under its parent, found " +
                                std::to_string(points.size()));
    // Vec2::normalized gives (0, 0) for lengths of 0.00001 or less, so coinciding markers collapse.
    const Vec2 u = (points[1] - points[0]).normalized();
    // Markers at (0, 0) and (10, 0) become a chain of (-5, 0), (0, 0), (10, 0), (15, 0).
    points.insert(points.begin(), points[0] - u * WALL_OFFSET);
    const size_t n = points.size();
    // n counts the point just inserted, so the last two entries are still markers even when there
    // were only two.
    const Vec2 v = (points[n - 1] - points[n - 2]).normalized();
    points.push_back(points[n - 1] + v * WALL_OFFSET);

    Walls walls;
    const size_t last = points.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        // At either end the missing neighbour is the point itself, so the chord there is the one
        // end segment.
        const Vec2 prev = points[i == 0 ? 0 : i - 1];
        const Vec2 next = points[std::min(i + 1, last)];
        // Perpendicular to the chord through the neighbours, with no mitre: the walls keep their
        // distance from the markers, not from the segments between them.
        const Vec2 p = TransformUtils::leftPerp((next - prev).normalized());
        // One point goes to each side for each chain point, so both rows have the same length,
        // which start relies on when it indexes them together. The chain above gives rows at y = 5
        // and y = -5.
        walls.left.push_back(points[i] + p * WALL_OFFSET);
        walls.right.push_back(points[i] - p * WALL_OFFSET);
    }
    walls.chain = std::move(points);
    return walls;
}

void ObstacleBorderGenerator::start() {
    Transform* parent = transform().parent();
    if (!parent)
        throw std::runtime_error("ObstacleBorderGenerator on '" + gameObject().name() +
                                 "' needs a parent holding the Obstacle markers");
    std::vector<Obstacle*> obstacles;
    TransformUtils::findAll<Obstacle>(parent, obstacles);
    std::vector<Vec2> points;
    points.reserve(obstacles.size());
    for (const Obstacle* o : obstacles)
        points.push_back(TransformUtils::toV2(o->transform().position()));
    const Walls walls = computeWalls(std::move(points));
    // Four points give three segments a wall: six boxes and six lines.
    for (size_t j = 0; j + 1 < walls.left.size(); ++j) {
        createBorder(walls.left[j], walls.left[j + 1]);
        createBorder(walls.right[j], walls.right[j + 1]);
    }
}

void ObstacleBorderGenerator::createBorder(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const Vec2 c = a + d * 0.5f;
    border_pieces::placeBox(borderCubeColliderPrefab, transform(), Vec3(c.x, c.y, 0.0f),
                            border_pieces::rotationAlong(d.x, d.y), d.length(),
                            "ObstacleBorderGenerator on '" + gameObject().name() + "'");
    addLineRenderer(a, b);
}

void ObstacleBorderGenerator::addLineRenderer(Vec2 a, Vec2 b) {
    border_pieces::placeLine(borderLineRendererPrefab, transform(), Vec3(a.x, a.y, 0.0f), Vec3(b.x, b.y, 0.0f),
                             "ObstacleBorderGenerator on '" + gameObject().name() + "'");
}

void ObstacleBorderGenerator::describe(ComponentBuilder<ObstacleBorderGenerator>& b) {
    b.name("ObstacleBorderGenerator")
        .field("borderCubeColliderPrefab", &ObstacleBorderGenerator::borderCubeColliderPrefab)
        .field("borderLineRendererPrefab", &ObstacleBorderGenerator::borderLineRendererPrefab);
}

} // namespace jf
