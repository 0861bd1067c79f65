#include "platform/softbody/TestScenes.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>

namespace {

using namespace jf;

int particleTotal(const scenes::SolverScene& scene) {
    int n = 0;
    for (BodyId b : scene.bodies)
        n += scene.solver.particleCount(b);
    return n;
}

// Runs `steps` fixed steps of a fresh scene per iteration; reports the time of one step and of one
// step per 1,000 particles (scene building is outside the timing).
template <class Build> void runScene(benchmark::State& state, Build build, int steps) {
    int particles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scenes::SolverScene scene = build();
        particles = particleTotal(scene);
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i)
            scene.step();
        benchmark::DoNotOptimize(scene.solver.positions().data());
    }
    state.counters["particles"] = particles;
    state.counters["step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["step_per_1000"] = benchmark::Counter(
        steps * particles / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void DropScene2000Steps(benchmark::State& state) {
    runScene(
        state, [] { return scenes::dropScene(); }, 2000);
}
BENCHMARK(DropScene2000Steps)->Unit(benchmark::kMillisecond);

void FunnelScene2000Steps(benchmark::State& state) {
    runScene(
        state, [] { return scenes::funnelScene(); }, 2000);
}
BENCHMARK(FunnelScene2000Steps)->Unit(benchmark::kMillisecond);

// The first 6 s of the funnel: every body awake, falling, tumbling over pegs and piling up.
void FunnelSceneFirst300Steps(benchmark::State& state) {
    runScene(
        state, [] { return scenes::funnelScene(); }, 300);
}
BENCHMARK(FunnelSceneFirst300Steps)->Unit(benchmark::kMillisecond);

void WallScene100Steps(benchmark::State& state) {
    runScene(
        state, [] { return scenes::wallScene(); }, 100);
}
BENCHMARK(WallScene100Steps)->Unit(benchmark::kMillisecond);

// The peer: Bullet's btSoftBody on scene (a), a 250-node ball of radius 0.5 and mass 1 dropped from
// 1.5 onto a static 10-unit box, stepped at 50 Hz with one substep.
struct BulletDropScene {
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(5, 5, 5)};
    btDefaultMotionState groundMotion{btTransform(btQuaternion::getIdentity(), btVector3(0, -5, 0))};
    std::unique_ptr<btRigidBody> ground;
    btSoftBody* ball = nullptr;

    explicit BulletDropScene(bool tuned) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btSoftBodyWorldInfo& info = world.getWorldInfo();
        info.m_gravity = btVector3(0, -9.81f, 0);
        info.m_sparsesdf.Initialize();
        ground = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, &groundMotion, &groundShape, btVector3(0, 0, 0)));
        world.addRigidBody(ground.get());
        ball = btSoftBodyHelpers::CreateEllipsoid(info, btVector3(0, 1.5f, 0), btVector3(0.5f, 0.5f, 0.5f), 250);
        if (tuned) {
            // A jelly-like setup: pressure, volume conservation, bending links, 4 position iterations.
            ball->m_materials[0]->m_kLST = 0.45f;
            ball->m_cfg.kVC = 20;
            ball->m_cfg.kDF = 0.5f;
            ball->m_cfg.kPR = 250;
            ball->m_cfg.piterations = 4;
            ball->generateBendingConstraints(2);
        } else {
            ball->m_cfg.kPR = 250; // Bullet's defaults otherwise (1 position iteration)
        }
        ball->setTotalMass(1.0f, true);
        world.addSoftBody(ball);
    }
    ~BulletDropScene() {
        world.removeSoftBody(ball);
        delete ball;
        world.removeRigidBody(ground.get());
    }
};

void BulletSoftBodyDropScene2000Steps(benchmark::State& state) {
    const bool tuned = state.range(0) != 0;
    int nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BulletDropScene>(tuned);
        nodes = scene->ball->m_nodes.size();
        state.ResumeTiming();
        for (int i = 0; i < 2000; ++i)
            scene->world.stepSimulation(0.02f, 1, 0.02f);
        benchmark::DoNotOptimize(scene->ball->m_nodes[0].m_x);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["particles"] = nodes;
    state.counters["step"] =
        benchmark::Counter(2000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["step_per_1000"] = benchmark::Counter(
        2000 * nodes / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Argument 1: the tuned jelly; 0: Bullet's defaults with pressure.
BENCHMARK(BulletSoftBodyDropScene2000Steps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
