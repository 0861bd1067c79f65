#pragma once

namespace jf {

// What a soft body is made of, apart from where its particles sit. These defaults are the only ones:
// blueprints read from JSON start from them, and body descriptions carry them to the solver.
struct BodyMaterial {
    float particleRadius = 0.05f; // world units
    float mass = 1.0f;            // whole body; 0 or less pins the body (infinite mass)
    float clusterSize = 0.0f;     // radius of each shape-matching cluster, world units; 0 = one cluster
    float stiffness = 0.75f;      // share of the way back to the rest shape per fixed step (0.02 s), 0..1
    float pressure = 1.0f;        // how hard a squashed body pushes back to its rest volume, 0..1
    float friction = 0.4f;        // Coulomb coefficient against colliders
    // Share of each particle's velocity across gravity (along it, falls are left alone) removed per
    // second, 1/s; it takes in a rolling body's spin too, so a pushed body comes to rest on its own.
    float acrossGravityDamping = 0.0f;
};

} // namespace jf
