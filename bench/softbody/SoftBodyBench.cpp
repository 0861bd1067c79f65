// Soft-body solver benchmarks: our solver on the shared scenes and on piles of jellies, each beside a
// peer on Bullet's btSoftBody built as the same scene. Every scene is checked after its run (outside
// the timing): a run whose bodies fell through the floor or collapsed is refused, not reported.
// compare.py turns one run's JSON output into a table of ratios.
#include "PileScene.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace jf;

constexpr float FLOOR_TOLERANCE = 0.05f; // how far below the floor's top a particle may sink, world units
constexpr float MIN_VOLUME_RATIO = 0.5f; // a body squashed below this share of its rest volume has collapsed
constexpr float MAX_VOLUME_RATIO = 1.5f; // ... and above this has blown up

int particleTotal(const scenes::SolverScene& scene) {
    int n = 0;
    for (BodyId b : scene.bodies)
        n += scene.solver.particleCount(b);
    return n;
}

// Empty when every body rests above the floor (top at y = 0) with a sane volume; else why not.
std::string sceneProblem(const scenes::SolverScene& scene) {
    for (BodyId b : scene.bodies) {
        const ParticleSolver& s = scene.solver;
        float lowest = 1e30f;
        for (int i = s.firstParticle(b); i < s.firstParticle(b) + s.particleCount(b); ++i)
            lowest = std::min(lowest, s.positions()[i].y - s.particleRadius(i));
        const float volume = s.bodyVolumeRatio(b);
        if (!(lowest > -FLOOR_TOLERANCE))
            return "a body sank through the floor (lowest point y = " + std::to_string(lowest) + ")";
        if (!(volume > MIN_VOLUME_RATIO && volume < MAX_VOLUME_RATIO))
            return "a body's volume went to " + std::to_string(volume) + " of its rest volume";
    }
    return {};
}

void setCounters(benchmark::State& state, int steps, int particles) {
    state.counters["particles"] = particles;
    state.counters["step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["step_per_1000"] = benchmark::Counter(
        steps * particles / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs `warmup` untimed and then `steps` timed fixed steps of a fresh scene per iteration; reports the
// time of one step and of one step per 1,000 particles (scene building is outside the timing).
template <class Build> void runScene(benchmark::State& state, Build build, int warmup, int steps) {
    int particles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scenes::SolverScene scene = build();
        particles = particleTotal(scene);
        for (int i = 0; i < warmup; ++i)
            scene.step();
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i)
            scene.step();
        benchmark::DoNotOptimize(scene.solver.positions().data());
        state.PauseTiming();
        const std::string problem = sceneProblem(scene);
        state.ResumeTiming();
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    setCounters(state, steps, particles);
}

// Argument: 1 = our defaults (bodies fall asleep once still), 0 = sleeping off (every step awake).
SolverParameters sleepingOrAwake(const benchmark::State& state) {
    return state.range(0) != 0 ? SolverParameters{} : bench::awakeParameters();
}

void DropScene2000Steps(benchmark::State& state) {
    const SolverParameters p = sleepingOrAwake(state);
    runScene(
        state, [&] { return scenes::dropScene(p); }, 0, 2000);
}
BENCHMARK(DropScene2000Steps)->ArgName("sleeping")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The window the Bullet peer rests in: 100 untimed steps to land, then 400 timed steps on the box.
constexpr int DROP_LANDING = 100;
constexpr int DROP_RESTING = 400;

void DropSceneResting400Steps(benchmark::State& state) {
    const SolverParameters p = sleepingOrAwake(state);
    runScene(
        state, [&] { return scenes::dropScene(p); }, DROP_LANDING, DROP_RESTING);
}
BENCHMARK(DropSceneResting400Steps)->ArgName("sleeping")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void FunnelScene2000Steps(benchmark::State& state) {
    const SolverParameters p = sleepingOrAwake(state);
    runScene(
        state, [&] { return scenes::funnelScene(p); }, 0, 2000);
}
BENCHMARK(FunnelScene2000Steps)->ArgName("sleeping")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The first 6 s of the funnel: every body awake, falling, tumbling over pegs and piling up.
void FunnelSceneFirst300Steps(benchmark::State& state) {
    runScene(
        state, [] { return scenes::funnelScene(); }, 0, 300);
}
BENCHMARK(FunnelSceneFirst300Steps)->Unit(benchmark::kMillisecond);

// No floor in this scene (the ball flies into a wall without gravity), so it is timed unchecked.
void WallScene100Steps(benchmark::State& state) {
    int particles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scenes::SolverScene scene = scenes::wallScene();
        particles = particleTotal(scene);
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i)
            scene.step();
        benchmark::DoNotOptimize(scene.solver.positions().data());
    }
    setCounters(state, 100, particles);
}
BENCHMARK(WallScene100Steps)->Unit(benchmark::kMillisecond);

// Piles of footprint x footprint x 4 jellies (250 particles each) in a box: 2 -> 4,000 particles,
// 4 -> 16,000, 8 -> 64,000. 150 untimed steps let the pile heap; then 100 steps are timed.
constexpr int PILE_WARMUP = 150;
constexpr int PILE_STEPS = 100;

void PileScene100Steps(benchmark::State& state) {
    const int footprint = static_cast<int>(state.range(0));
    const SolverParameters p = state.range(1) != 0 ? SolverParameters{} : bench::awakeParameters();
    runScene(
        state, [&] { return bench::pileScene(footprint, 4, p); }, PILE_WARMUP, PILE_STEPS);
}
BENCHMARK(PileScene100Steps)
    ->ArgNames({"footprint", "sleeping"})
    ->ArgsProduct({{2, 4, 8}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The peers: Bullet's btSoftBody balls of 250 nodes, radius 0.5 and mass 1 on static boxes, stepped at
// 50 Hz with one substep. "Matched" is set up like our jelly: pose matching (Bullet's shape matching) at
// our stiffness, volume kept, our friction, as many position iterations as our substeps.
// "Pressure" is Bullet's defaults with a pressure of 250, the setup the benchmark used to time.
enum class BulletSetup { Matched = 1, Pressure = 0 };

struct BulletScene {
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> boxes;
    std::vector<btSoftBody*> balls;
    std::vector<float> restVolumes;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        btSoftBodyWorldInfo& info = world.getWorldInfo();
        info.m_gravity = btVector3(0, -9.81f, 0);
        info.m_sparsesdf.Initialize();
    }
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;
    ~BulletScene() {
        for (btSoftBody* b : balls) {
            world.removeSoftBody(b);
            delete b;
        }
        for (auto& b : boxes)
            world.removeRigidBody(b.get());
    }

    void addBox(btVector3 centre, btVector3 halfExtents) {
        shapes.push_back(std::make_unique<btBoxShape>(halfExtents));
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), centre)));
        boxes.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
            0, motions.back().get(), shapes.back().get(), btVector3(0, 0, 0))));
        world.addRigidBody(boxes.back().get());
    }

    // How a ball meets the other balls: not at all (the drop), or through clusters of its nodes (the pile).
    enum class SoftContacts { None, Clusters };

    void addBall(btVector3 centre, BulletSetup setup, SoftContacts softContacts) {
        btSoftBody* ball =
            btSoftBodyHelpers::CreateEllipsoid(world.getWorldInfo(), centre, btVector3(0.5f, 0.5f, 0.5f), 250);
        if (setup == BulletSetup::Matched) {
            const BodyMaterial ours;
            ball->m_cfg.kMT = ours.stiffness;
            ball->m_cfg.kVC = 20;
            ball->m_cfg.kDF = ours.friction;
            ball->m_cfg.piterations = SolverParameters{}.substeps;
            ball->setTotalMass(1.0f, true);
            ball->setPose(true, true);
        } else {
            ball->m_cfg.kPR = 250;
            ball->setTotalMass(1.0f, true);
        }
        if (softContacts == SoftContacts::Clusters) {
            // Changed from the drop peer's, for the pile only. Bullet's default collision margin (0.25)
            // is wider than the 0.1 gap between the balls at the start, so every neighbour begins deep
            // in contact and the pile blows apart in its first steps; 0.1 is the gap itself. The balls
            // meet each other through 8 clusters each (CL_SS) rather than node against face (VF_SS):
            // with VF_SS the bottom balls are crushed a little more each step under the three layers
            // above (below half their volume by step 250 in the 64-ball pile) even at this margin, and
            // at the default margin they burst and fall through the floor within 10 steps. The floor
            // contacts stay node against box (SDF_RS), as in the drop peer.
            ball->getCollisionShape()->setMargin(0.1f);
            ball->m_cfg.collisions |= btSoftBody::fCollision::CL_SS;
            ball->generateClusters(8);
        }
        world.addSoftBody(ball);
        balls.push_back(ball);
        restVolumes.push_back(static_cast<float>(ball->getVolume()));
    }

    int nodeTotal() const {
        int n = 0;
        for (const btSoftBody* b : balls)
            n += b->m_nodes.size();
        return n;
    }

    void step() { world.stepSimulation(0.02f, 1, 0.02f); }

    // The same check as for our scenes: empty when every ball rests above the floor with a sane volume.
    std::string problem() const {
        for (size_t k = 0; k < balls.size(); ++k) {
            float lowest = 1e30f;
            for (int n = 0; n < balls[k]->m_nodes.size(); ++n)
                lowest = std::min(lowest, static_cast<float>(balls[k]->m_nodes[n].m_x.y()));
            const float volume = static_cast<float>(balls[k]->getVolume()) / restVolumes[k];
            if (!(lowest > -FLOOR_TOLERANCE))
                return "a Bullet ball sank through the floor (lowest node y = " + std::to_string(lowest) + ")";
            if (!(volume > MIN_VOLUME_RATIO && volume < MAX_VOLUME_RATIO))
                return "a Bullet ball's volume went to " + std::to_string(volume) + " of its rest volume";
        }
        return {};
    }
};

template <class Build> void runBullet(benchmark::State& state, Build build, int warmup, int steps) {
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BulletScene> scene = build();
        nodes = scene->nodeTotal();
        for (int i = 0; i < warmup; ++i)
            scene->step();
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i)
            scene->step();
        benchmark::DoNotOptimize(scene->balls[0]->m_nodes[0].m_x);
        state.PauseTiming();
        const std::string problem = scene->problem();
        scene.reset();
        state.ResumeTiming();
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    setCounters(state, steps, nodes);
}

// Scene (a): one ball dropped from 1.5 onto a static 10-unit box whose top is at y = 0. The matched ball
// rests on the box (hovering by Bullet's collision margin) for about 500 steps and then drops through
// it, so it is timed over the resting window only, as DropSceneResting400Steps times ours.
void BulletDropSceneResting400Steps(benchmark::State& state) {
    const auto setup = static_cast<BulletSetup>(state.range(0));
    runBullet(
        state,
        [&] {
            auto s = std::make_unique<BulletScene>();
            s->addBox(btVector3(0, -5, 0), btVector3(5, 5, 5));
            s->addBall(btVector3(0, 1.5f, 0), setup, BulletScene::SoftContacts::None);
            return s;
        },
        DROP_LANDING, DROP_RESTING);
}
BENCHMARK(BulletDropSceneResting400Steps)->ArgName("matched")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The pile as in PileScene (same box and start positions), balls colliding with each other through
// clusters and with a narrower collision margin than the drop peer's (see addBall).
void BulletPileScene100Steps(benchmark::State& state) {
    const int footprint = static_cast<int>(state.range(0));
    runBullet(
        state,
        [&] {
            auto s = std::make_unique<BulletScene>();
            const float spacing = 1.1f;
            const float inner = static_cast<float>(footprint) * spacing + 0.3f;
            const float half = inner * 0.5f;
            const float height = 4 * spacing + 2.0f;
            s->addBox(btVector3(0, -0.5f, 0), btVector3(inner * 0.5f + 1, 0.5f, inner * 0.5f + 1));
            s->addBox(btVector3(-half - 0.5f, height * 0.5f, 0), btVector3(0.5f, height * 0.5f, inner * 0.5f + 1));
            s->addBox(btVector3(half + 0.5f, height * 0.5f, 0), btVector3(0.5f, height * 0.5f, inner * 0.5f + 1));
            s->addBox(btVector3(0, height * 0.5f, -half - 0.5f), btVector3(inner * 0.5f, height * 0.5f, 0.5f));
            s->addBox(btVector3(0, height * 0.5f, half + 0.5f), btVector3(inner * 0.5f, height * 0.5f, 0.5f));
            for (int layer = 0; layer < 4; ++layer) {
                const float shift = (layer % 2 == 0 ? -0.125f : 0.125f) * spacing;
                for (int row = 0; row < footprint; ++row)
                    for (int col = 0; col < footprint; ++col) {
                        const float mid = 0.5f * static_cast<float>(footprint - 1);
                        const float x = (static_cast<float>(col) - mid) * spacing + shift;
                        const float z = (static_cast<float>(row) - mid) * spacing - shift;
                        s->addBall(btVector3(x, 0.6f + static_cast<float>(layer) * spacing, z), BulletSetup::Matched,
                                   BulletScene::SoftContacts::Clusters);
                    }
            }
            return s;
        },
        PILE_WARMUP, PILE_STEPS);
}
BENCHMARK(BulletPileScene100Steps)->ArgName("footprint")->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
