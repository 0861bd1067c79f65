/*
 * Mirrors engine components into a Bullet dynamics world and carries the simulated poses back to
 * their transforms. Registration merely records an entry; the Bullet objects are built in the next
 * step, which resolves which body owns which collider, rebuilds changed shapes, mass and flags,
 * pushes moved transforms in, syncs static colliders and hinges, advances Bullet once and writes
 * poses out. Entries remember the values last given to Bullet, so unchanged components cost a
 * comparison instead of a rebuild. The order matters: hinges need bodies already in the world, and
 * mass properties need the finished shape.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace jf {

using bt::fromBt;
using bt::toBt;

namespace {

// Bullet's collision margin is 0.04; thin pieces get a smaller one so their size stays true.
constexpr float DEFAULT_MARGIN = 0.04f;
// Floor for half extents and radii, so a collider with zero size or zero scale still yields a
// shape with some volume.
constexpr float MIN_EXTENT = 1e-4f;
// Bullet treats mass 0 as immovable, so a dynamic body with zero or negative mass is raised to
// this instead of freezing in place.
constexpr float MIN_MASS = 1e-6f;

// Starts at 1, so the 0 that ShapeUse begins with means the collider has not been described yet.
enum ShapeKind { BOX = 1, SPHERE = 2, CAPSULE = 3 };

// Mirrored objects have negative scale; sizes need the magnitude, while the centre offset keeps
// the sign (see centreOffset).
Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Parameters of one collider as it is placed in a body (or in the world), flattened so that a change
// of any of them is seen by comparing two lists.
struct ShapeUse {
    // Borrowed pointer. The lists holding these are cleared and refilled by gatherShapes before
    // they are read in a step, so an entry is not meant to be used beyond that step.
    const Collider* collider = nullptr;
    int kind = 0;
    Vec3 dims{};  // box: size; sphere: radius in x; capsule: radius, height, direction
    Vec3 scale{}; // lossy scale of the collider's object
    Vec3 pos{};   // placement of the collider's object in the body (or world)
    Quat rot{};
    bool trigger = false;

    // Appends a fixed run of 18 floats per collider, so two lists compare equal only if the number
    // of colliders, their order and each value match exactly. A new field that affects the Bullet
    // shape must be added here, or changing it will not trigger a rebuild.
    void appendTo(std::vector<float>& sig) const {
        const Vec3& c = collider->center;
        float v[] = {static_cast<float>(kind),
                     trigger ? 1.0f : 0.0f,
                     c.x,
                     c.y,
                     c.z,
                     dims.x,
                     dims.y,
                     dims.z,
                     scale.x,
                     scale.y,
                     scale.z,
                     pos.x,
                     pos.y,
                     pos.z,
                     rot.x,
                     rot.y,
                     rot.z,
                     rot.w};
        sig.insert(sig.end(), std::begin(v), std::end(v));
    }
};

// Fills in the kind, dimensions and trigger flag; scale and placement are left to the caller,
// because bodies and static colliders place their shapes differently. Returns false for a collider
// type it does not know, and callers then skip that collider.
bool describe(const Collider& c, ShapeUse& s) {
    s.collider = &c;
    s.trigger = c.isTrigger;
    if (auto* b = componentCast<BoxCollider>(&c)) {
        s.kind = BOX;
        s.dims = b->size;
    } else if (auto* sp = componentCast<SphereCollider>(&c)) {
        s.kind = SPHERE;
        s.dims = {sp->radius, 0, 0};
    } else if (auto* cap = componentCast<CapsuleCollider>(&c)) {
        s.kind = CAPSULE;
        // The direction later indexes the scale vector in makeShape, so it is clamped to the three
        // axes here; a value of 5 becomes 2, the z axis.
        s.dims = {cap->radius, cap->height, static_cast<float>(std::clamp(cap->direction, 0, 2))};
    } else {
        return false;
    }
    return true;
}

// A Bullet shape for one collider, centred on the collider's origin (the centre offset goes into the
// placement). Sizes follow the object's scale.
std::unique_ptr<btCollisionShape> makeShape(const ShapeUse& s) {
    Vec3 sc = absVec(s.scale);
    std::unique_ptr<btCollisionShape> shape;
    float smallest = 0.0f;
    switch (s.kind) {
    case BOX: {
        // Bullet boxes take half extents: size 2 at scale 3 gives 3.
        Vec3 half = Vec3::scale(absVec(s.dims), sc) * 0.5f;
        half = Vec3::max(half, Vec3{MIN_EXTENT, MIN_EXTENT, MIN_EXTENT});
        smallest = std::min({half.x, half.y, half.z});
        shape = std::make_unique<btBoxShape>(toBt(half));
        break;
    }
    case SPHERE: {
        // A sphere cannot be stretched, so the largest scale axis decides: radius 0.5 at scale (1,
        // 3, 2) gives 1.5.
        float r = std::max(std::fabs(s.dims.x) * std::max({sc.x, sc.y, sc.z}), MIN_EXTENT);
        shape = std::make_unique<btSphereShape>(r);
        return shape; // a sphere's margin is its radius
    }
    case CAPSULE: {
        int dir = static_cast<int>(s.dims.z);
        // The radius follows the larger of the two scales across the capsule's axis, the length
        // follows the scale along it. Bullet wants the distance between the cap centres, not the
        // full height. With direction 1, radius 0.5, height 2 and scale (1, 3, 2), the radius is
        // 0.5 * 2 = 1, the total height 2 * 3 = 6 and the distance 6 - 2 = 4. A height below twice
        // the radius gives 0, which is a sphere.
        float across = dir == 0 ? std::max(sc.y, sc.z) : (dir == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y));
        float r = std::max(std::fabs(s.dims.x) * across, MIN_EXTENT);
        float total = std::fabs(s.dims.y) * sc[dir];
        float between = std::max(total - 2.0f * r, 0.0f); // distance between the two cap centres
        if (dir == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, between);
        else if (dir == 1)
            shape = std::make_unique<btCapsuleShape>(r, between);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, between);
        return shape;
    }
    default:
        return nullptr;
    }
    // Only boxes reach this point. A half extent below 0.08 gets a margin of half itself, e.g.
    // 0.05 gives 0.025, so the margin stays well inside the box.
    if (smallest < DEFAULT_MARGIN * 2.0f)
        shape->setMargin(smallest * 0.5f);
    return shape;
}

// Offset of the shape's centre from the collider's object origin, in that object's rotated frame.
Vec3 centreOffset(const ShapeUse& s) {
    // Uses the signed scale, so a mirrored object moves its centre to the other side: centre (1,
    // 0, 0) at scale (-2, 1, 1) gives (-2, 0, 0).
    return Vec3::scale(s.collider->center, s.scale);
}

// Placement of `t` in the unscaled frame of `body` (an ancestor or `t` itself), from local values
// only, so that it does not drift while the body moves.
void placementIn(const Transform& t, const Transform& body, Vec3& pos, Quat& rot) {
    // A collider on the body's own object sits at the body origin; the loop below would otherwise
    // climb past the body to the root.
    if (&t == &body) {
        pos = {};
        rot = Quat::identity();
        return;
    }
    Vec3 p = t.localPosition();
    Quat r = t.localRotation();
    // Carries the point up one ancestor at a time, applying scale, then rotation, then position,
    // and stops below the body. The body's own position and rotation are left out because Bullet's
    // body pose supplies them.
    for (const Transform* a = t.parent(); a && a != &body; a = a->parent()) {
        p = a->localPosition() + a->localRotation() * Vec3::scale(a->localScale(), p);
        r = a->localRotation() * r;
    }
    // Bullet bodies have no scale, so the body's scale is baked into the offset: a child at local
    // (1, 0, 0) under a body scaled by 2 ends up at (2, 0, 0).
    pos = Vec3::scale(body.lossyScale(), p);
    rot = r.normalized();
}

// With drag 1 and dt 0.02 this gives 1 - 1.02^-50, about 0.63; Bullet then multiplies velocity by
// 0.37^0.02, about 0.98, which is 1 / 1.02. The result depends on dt, so it has to be recomputed
// when the step length changes.
float dampingFor(float drag, float dt) {
    // Bullet scales velocity by (1 - d)^dt each step; this makes that 1 / (1 + drag * dt).
    if (drag <= 0.0f || dt <= 0.0f)
        return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

constexpr int HINGE_AXIS = 3; // angular x of the 6-dof constraint; the frames put the hinge axis there

} // namespace

// Bullet side of one RigidBody. Bullet holds raw pointers to the compound, its parts and the empty
// shape in here, and bodyOf points to the entry itself, so entries live behind unique_ptr and must
// not be copied or moved.
struct BodyEntry {
    RigidBody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    btEmptyShape empty;
    std::vector<float> signature;
    std::vector<ShapeUse> stepShapes; // this step's colliders
    // Whether Bullet's world currently lists the body. Keep it in step with each addRigidBody and
    // removeRigidBody call, since readyBody, the counts and the pose write-back rely on it.
    bool inWorld = false;
    // False until applyShape has run once; step uses it to recognise a new body that still needs
    // its start pose and pending motion.
    bool built = false;
    // Values last given to Bullet.
    float mass = -1.0f;
    // Copy of the component's value at the last update. The pose code reads this one, so it agrees
    // with the flags Bullet has.
    bool kinematic = false;
    bool gravity = true;
    float drag = -1.0f, angularDrag = -1.0f, dampingDt = -1.0f;
    bool allTriggers = false;
    // Transform version at the last sync; a different version at the start of a step means
    // something other than the simulation moved the object.
    unsigned version = 0;
    // Set when a requested move was applied, so that syncPoseOut also writes the pose of a
    // kinematic body, which it otherwise leaves alone.
    bool writeBack = false;
};

// A collider with an owner becomes a part of that body's compound; without one it gets its own
// static collision object here. The parent is remembered so that reparenting can be noticed.
struct ColliderEntry {
    Collider* collider = nullptr;
    RigidBody* owner = nullptr;
    const Transform* parent = nullptr;
    // Static colliders only.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> signature;
    unsigned version = 0;
    bool placed = false;
};

// The body pointers record what the constraint was built with, so that syncHinge can tell when it
// must be rebuilt. The settings below them are copies of what Bullet was last given.
struct HingeEntry {
    HingeJoint* hinge = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    RigidBody* bodyA = nullptr; // connected body; none for the world
    RigidBody* bodyB = nullptr; // the hinge's own body
    bool missingBodyLogged = false;
    // False for a new constraint, which forces applyHingeSettings to send the settings even if
    // they equal the remembered ones.
    bool applied = false;
    bool useMotor = false, useSpring = false, useLimits = false;
    JointMotor motor;
    JointSpring spring;
    JointLimits limits;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const RigidBody*, BodyEntry*> bodyOf;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<HingeEntry>> hinges;
    // Set when a body or collider is added or removed; the owners are then looked up again at the
    // next step.
    bool ownershipDirty = true;
    float dt = 0.02f;

    // Bullet then refreshes the bounds of active objects only, which is why the code that moves an
    // object itself calls updateSingleAabb afterwards.
    Impl() { world.setForceUpdateAllAabbs(false); }

    // Constraints refer to bodies, so they go first. This also writes to the registered components
    // (dropBody stores velocities in them), so they must still exist when the world is destroyed.
    ~Impl() {
        for (auto& h : hinges)
            dropConstraint(*h);
        for (auto& c : colliders)
            dropStatic(*c);
        for (auto& b : bodies)
            dropBody(*b);
    }

    // Takes the constraint out of the world before freeing it and clears the hinge's pointer to
    // it. The entry stays registered, so syncHinge can build a new constraint in a later step.
    void dropConstraint(HingeEntry& h) {
        if (!h.constraint)
            return;
        world.removeConstraint(h.constraint.get());
        h.constraint.reset();
        h.hinge->constraint_ = nullptr;
        h.bodyA = h.bodyB = nullptr;
        h.applied = false;
    }

    // Clearing the signature and the placed flag makes a later syncStatic start from nothing,
    // should the collider become static again. For a collider owned by a body there is no object
    // and little to do.
    void dropStatic(ColliderEntry& c) {
        if (c.object) {
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        c.shape.reset();
        c.signature.clear();
        c.placed = false;
    }

    void dropBody(BodyEntry& b) {
        // Constraints on this body must go before the body is freed, since they hold references to
        // it. Their hinges stay registered and wait for a usable body.
        for (auto& h : hinges)
            if (h->constraint && (h->bodyA == b.rb || h->bodyB == b.rb))
                dropConstraint(*h);
        if (b.body) {
            // Keep the motion, so a body that is switched off and on again carries on.
            b.rb->pending_.velocity = fromBt(b.body->getLinearVelocity());
            b.rb->pending_.angularVelocity = fromBt(b.body->getAngularVelocity());
            if (b.inWorld)
                world.removeRigidBody(b.body.get());
            // The body goes before its shapes, as it points to them.
            b.body.reset();
        }
        b.rb->body_ = nullptr;
        b.inWorld = false;
        b.built = false;
        b.parts.clear();
        b.compound.reset();
        b.signature.clear();
    }

    // Searches from the collider's own object upwards, so the nearest registered body wins. Null
    // means the collider is static.
    static RigidBody* findOwner(const Collider& c) {
        for (const GameObject* g = &c.gameObject(); g; g = g->parentObject()) {
            std::vector<RigidBody*> found;
            g->getComponents(found);
            for (RigidBody* rb : found)
                if (rb->body_ || rb->world_) // registered with a world (enabled on an active object)
                    return rb;
        }
        return nullptr;
    }

    // Looks up owners again if something was added or removed, or if a collider's direct parent
    // differs from the remembered one. One change is enough to refresh the whole list.
    void resolveOwnership() {
        bool any = ownershipDirty;
        if (!any)
            for (auto& c : colliders)
                if (c->collider->transform().parent() != c->parent) {
                    any = true;
                    break;
                }
        if (!any)
            return;
        ownershipDirty = false;
        for (auto& c : colliders) {
            c->parent = c->collider->transform().parent();
            RigidBody* owner = findOwner(*c->collider);
            // A static collider that gains a body gives up its own object, or it would collide
            // with the compound it has just joined. The other way round needs nothing here:
            // syncStatic creates the object, and the old body's shape list no longer includes the
            // collider.
            if (owner && !c->owner)
                dropStatic(*c);
            c->owner = owner;
        }
    }

    // Collects the owned colliders under their bodies. The order follows the collider list, so it
    // stays the same from step to step and does not cause rebuilds by itself.
    void gatherShapes() {
        for (auto& b : bodies)
            b->stepShapes.clear();
        for (auto& c : colliders) {
            if (!c->owner)
                continue;
            auto it = bodyOf.find(c->owner);
            if (it == bodyOf.end())
                continue;
            ShapeUse s;
            if (!describe(*c->collider, s))
                continue;
            s.scale = c->collider->transform().lossyScale();
            placementIn(c->collider->transform(), c->owner->transform(), s.pos, s.rot);
            it->second->stepShapes.push_back(s);
        }
    }

    // Rebuilds the compound when the collider list differs from the remembered signature. It
    // leaves the body outside the world, so applyMassAndFlags must follow to compute the mass and
    // put it back.
    void applyShape(BodyEntry& b) {
        std::vector<float> sig;
        for (const ShapeUse& s : b.stepShapes)
            s.appendTo(sig);
        if (b.built && sig == b.signature)
            return;
        b.signature = std::move(sig);

        auto compound = std::make_unique<btCompoundShape>();
        std::vector<std::unique_ptr<btCollisionShape>> parts;
        bool anySolid =
            std::any_of(b.stepShapes.begin(), b.stepShapes.end(), [](const ShapeUse& s) { return !s.trigger; });
        for (const ShapeUse& s : b.stepShapes) {
            if (anySolid && s.trigger)
                continue; // a trigger part cannot be told apart inside one body; solid parts win
            auto shape = makeShape(s);
            if (!shape)
                continue;
            Vec3 p = s.pos + s.rot * centreOffset(s);
            compound->addChildShape(toBt(p, s.rot), shape.get());
            parts.push_back(std::move(shape));
        }
        // A body made up solely of triggers reports overlaps without pushing; applyMassAndFlags
        // turns this into the no-response flag.
        b.allTriggers = !anySolid && !parts.empty();

        bool wasInWorld = b.inWorld;
        // The body leaves the world before its shape changes, so that the broadphase proxy and
        // cached contacts of the old shape go with it.
        if (wasInWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        // A Bullet body needs a shape, so one without colliders uses the empty shape and still
        // moves, but touches nothing.
        btCollisionShape* use = parts.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get();
        if (!b.body) {
            // Mass 1 and unit inertia are placeholders that applyMassAndFlags replaces in the same
            // step.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, use, btVector3(1, 1, 1));
            info.m_startWorldTransform = toBt(b.rb->transform().position(), b.rb->transform().rotation());
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(b.rb);
            b.body->setSleepingThresholds(0.05f, 0.05f);
        } else {
            b.body->setCollisionShape(use);
        }
        // The old shapes are freed here, after the body has been pointed at the new one; freeing
        // them earlier would leave it with a dangling shape.
        b.parts = std::move(parts);
        b.compound = std::move(compound);
        b.mass = -1.0f; // recompute the mass properties for the new shape
        b.built = true;
    }

    // Brings mass, kinematic state, gravity and damping up to date, touching just the groups that
    // changed. It is also where a body enters the world, both at first and after applyShape took
    // it out.
    void applyMassAndFlags(BodyEntry& b) {
        RigidBody& rb = *b.rb;
        bool massChanged = rb.mass != b.mass || rb.isKinematic != b.kinematic;
        bool flagsChanged = massChanged || rb.useGravity != b.gravity || !b.inWorld;
        if (massChanged) {
            // Bullet picks the collision group and its list of moving bodies when a body is added,
            // so a switch between kinematic and dynamic needs a removal and a new add.
            if (b.inWorld) {
                world.removeRigidBody(b.body.get());
                b.inWorld = false;
            }
            float m = rb.isKinematic ? 0.0f : std::max(rb.mass, MIN_MASS);
            btVector3 inertia(0, 0, 0);
            if (!rb.isKinematic) {
                if (!b.parts.empty())
                    b.compound->calculateLocalInertia(m, inertia);
                else
                    inertia = btVector3(1, 1, 1) * (0.1f * m); // a ball of half a unit
            }
            b.body->setMassProps(m, inertia);
            b.body->updateInertiaTensor();
            // Comes after setMassProps, which itself marks a body of mass 0 as static; that mark
            // is cleared here so that a kinematic body carries the kinematic flag alone.
            int flags = b.body->getCollisionFlags() &
                        ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
            if (rb.isKinematic)
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            if (b.allTriggers)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            b.body->setCollisionFlags(flags);
            if (rb.isKinematic) {
                // A kinematic body must not fall asleep, or its moves would stop reaching the
                // bodies it touches. Leaving this state needs forceActivationState as well,
                // because the plain setter ignores the change.
                b.body->forceActivationState(DISABLE_DEACTIVATION);
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
            } else {
                b.body->forceActivationState(ACTIVE_TAG);
                b.body->activate(true);
            }
            b.mass = rb.mass;
            b.kinematic = rb.isKinematic;
        }
        if (flagsChanged) {
            int f = b.body->getFlags();
            // Without this flag, adding a body to the world gives it the world's gravity, and so
            // does a later change of the world's gravity.
            f = rb.useGravity ? (f & ~BT_DISABLE_WORLD_GRAVITY) : (f | BT_DISABLE_WORLD_GRAVITY);
            b.body->setFlags(f);
            if (!b.inWorld) {
                world.addRigidBody(b.body.get());
                b.inWorld = true;
            }
            // Follows setMassProps and the add, since Bullet works out the gravity force from the
            // body's current mass and adding may have set gravity too.
            b.body->setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
            if (b.gravity != rb.useGravity)
                b.body->activate(true);
            b.gravity = rb.useGravity;
        }
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingDt) {
            b.body->setDamping(dampingFor(rb.drag, dt), dampingFor(rb.angularDrag, dt));
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
            b.dampingDt = dt;
        }
    }

    // Hands over motion that was requested while no Bullet body existed, including velocities kept
    // by dropBody. It needs the real mass, so it runs after applyMassAndFlags. A kinematic body
    // discards these values; move requests are left for syncPoseIn.
    void applyPending(BodyEntry& b) {
        RigidBody::Pending& p = b.rb->pending_;
        btRigidBody& body = *b.body;
        if (!b.kinematic) {
            body.setLinearVelocity(toBt(p.velocity));
            body.setAngularVelocity(toBt(p.angularVelocity));
            body.applyCentralForce(toBt(p.force));
            body.applyTorque(toBt(p.torque));
            if (p.impulse.sqrLength() > 0.0f)
                body.applyCentralImpulse(toBt(p.impulse));
            if (p.torqueImpulse.sqrLength() > 0.0f)
                body.applyTorqueImpulse(toBt(p.torqueImpulse));
        }
        p.velocity = p.angularVelocity = p.force = p.torque = p.impulse = p.torqueImpulse = {};
    }

    // Pushes outside changes into Bullet. A changed transform gives the target pose first, then a
    // requested position or rotation replaces its own part, so a position request alone keeps the
    // current rotation.
    void syncPoseIn(BodyEntry& b) {
        RigidBody& rb = *b.rb;
        Transform& t = rb.transform();
        btRigidBody& body = *b.body;
        bool moved = t.version() != b.version;
        RigidBody::Pending& p = rb.pending_;
        if (!moved && !p.hasMovePosition && !p.hasMoveRotation)
            return;
        btTransform target = body.getWorldTransform();
        if (moved)
            target = toBt(t.position(), t.rotation());
        if (p.hasMovePosition)
            target.setOrigin(toBt(p.movePosition));
        if (p.hasMoveRotation)
            target.setRotation(toBt(p.moveRotation.normalized()));
        b.writeBack = p.hasMovePosition || p.hasMoveRotation;
        p.hasMovePosition = p.hasMoveRotation = false;
        body.setWorldTransform(target);
        if (!b.kinematic) {
            // A dynamic body is placed; a kinematic one gets its velocity from this move in the step.
            body.setInterpolationWorldTransform(target);
        }
        // A sleeping body would ignore the new pose, and its bounds would stay at the old place
        // until refreshed.
        body.activate(true);
        world.updateSingleAabb(&body);
    }

    void syncPoseOut(BodyEntry& b) {
        btRigidBody& body = *b.body;
        // Sleeping bodies are not written, so their transforms keep their version and cause no
        // further work.
        bool write = b.writeBack || (!b.kinematic && body.isActive());
        b.writeBack = false;
        Transform& t = b.rb->transform();
        if (write) {
            const btTransform& w = body.getWorldTransform();
            t.setPositionAndRotation(fromBt(w.getOrigin()), fromBt(w.getRotation()).normalized());
        }
        (void)t.position(); // settle the world cache so later moves of parents bump the version
        // Taken after the write, so the simulation's own move is not mistaken for an outside one
        // in the next step.
        b.version = t.version();
    }

    // Creates or updates the collision object of a collider without a body. A changed shape
    // replaces the registration in the world, while a mere move sets the pose and refreshes the
    // bounds.
    void syncStatic(ColliderEntry& c) {
        Collider& col = *c.collider;
        Transform& t = col.transform();
        ShapeUse s;
        if (!describe(col, s))
            return;
        s.scale = t.lossyScale();
        std::vector<float> sig;
        s.appendTo(sig);
        // The placement is not part of the shape.
        bool shapeChanged = !c.object || sig != c.signature;
        bool moved = t.version() != c.version || !c.placed;
        if (!shapeChanged && !moved)
            return;
        Quat rot = t.rotation();
        btTransform pose = toBt(t.position() + rot * centreOffset(s), rot);
        if (shapeChanged) {
            // Taken out before makeShape replaces the old shape, because the world's object still
            // points to it.
            if (c.object)
                world.removeCollisionObject(c.object.get());
            c.shape = makeShape(s);
            if (!c.object)
                c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (col.isTrigger)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            c.object->setCollisionFlags(flags);
            c.object->setUserPointer(&col);
            // The pose is set before the add, since Bullet computes the broadphase bounds from it
            // at that moment.
            c.object->setWorldTransform(pose);
            // The mask leaves out the static group, so static colliders are not tested against one
            // another.
            world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            c.signature = std::move(sig);
        } else {
            c.object->setWorldTransform(pose);
        }
        world.updateSingleAabb(c.object.get());
        // Holds for an object that was already in place; the first placement wakes nothing.
        if (c.placed)
            wakeBodiesNear(*c.object);
        c.placed = true;
        (void)t.position();
        c.version = t.version();
    }

    // A moved static piece wakes the sleeping bodies it may now touch.
    void wakeBodiesNear(btCollisionObject& object) {
        btVector3 mn, mx;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
        // Resting bodies may sit slightly off the surface, so the box grows by 0.1 on each side:
        // with a static top at 1.0, a sleeping body whose bounds start at 1.05 is still woken.
        btVector3 pad(0.1f, 0.1f, 0.1f);
        mn -= pad;
        mx += pad;
        for (auto& b : bodies) {
            if (!b->inWorld || b->body->isActive())
                continue;
            btVector3 bmn, bmx;
            b->body->getAabb(bmn, bmx);
            if (mn.x() <= bmx.x() && mx.x() >= bmn.x() && mn.y() <= bmx.y() && mx.y() >= bmn.y() && mn.z() <= bmx.z() &&
                mx.z() >= bmn.z())
                b->body->activate(true);
        }
    }

    // Null means there is no body, it is not registered, or it is not in the world yet. A hinge
    // must tell a missing connection from one that is not ready, so syncHinge also checks the
    // pointer itself.
    BodyEntry* readyBody(RigidBody* rb) {
        if (!rb)
            return nullptr;
        auto it = bodyOf.find(rb);
        if (it == bodyOf.end() || !it->second->inWorld)
            return nullptr;
        return it->second;
    }

    // Keeps the constraint matched to its two bodies: it is dropped when either one changes and
    // built again once both are ready. The settings are then compared and sent in each step.
    void syncHinge(HingeEntry& h) {
        HingeJoint& hinge = *h.hinge;
        RigidBody* own = hinge.getComponent<RigidBody>();
        RigidBody* connected = hinge.connectedBody.get();
        BodyEntry* ownEntry = readyBody(own);
        if (!own) {
            // Logged once per registration, as this runs in each step for as long as the body is
            // missing.
            if (!h.missingBodyLogged)
                Log::error("HingeJoint on '" + hinge.gameObject().name() + "' needs a RigidBody on the same object");
            h.missingBodyLogged = true;
            dropConstraint(h);
            return;
        }
        if (h.constraint && (h.bodyB != own || h.bodyA != connected))
            dropConstraint(h);
        if (!h.constraint) {
            BodyEntry* other = readyBody(connected);
            if (!ownEntry || (connected && !other))
                return; // wait until both bodies are in the world
            Transform& t = hinge.transform();
            Vec3 worldAnchor = t.transformPoint(hinge.anchor);
            Vec3 worldAxis = (t.rotation() * hinge.axis).normalized();
            // A normalized axis has length 1, so a value below 0.5 means the axis was too short to
            // normalize; the object's own right axis is used then.
            if (worldAxis.sqrLength() < 0.5f)
                worldAxis = t.rotation() * Vec3::right();
            // One world frame, with x along the hinge axis, is expressed in both bodies. The two
            // copies coincide when the constraint is built, so the pose at that moment is angle
            // zero, and a rebuild sets a new zero.
            btTransform frame = toBt(worldAnchor, Quat::fromToRotation(Vec3::right(), worldAxis));
            btRigidBody& bodyB = *ownEntry->body;
            // Without a connected body, Bullet's shared fixed body stands for the world.
            btRigidBody& bodyA = other ? *other->body : btTypedConstraint::getFixedBody();
            // The hinge's own body is B and the connected body (or the world) A, also in the one-body
            // case, so that every hinge reads its angle the same way (see applyHingeSettings).
            btTransform inA = bodyA.getWorldTransform().inverse() * frame;
            btTransform inB = bodyB.getWorldTransform().inverse() * frame;
            h.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, inA, inB, RO_XYZ);
            btGeneric6DofSpring2Constraint& c = *h.constraint;
            // Equal limits of 0 lock the three linear axes and angular y and z (4 and 5), which
            // leaves rotation about HINGE_AXIS.
            c.setLinearLowerLimit(btVector3(0, 0, 0));
            c.setLinearUpperLimit(btVector3(0, 0, 0));
            c.setLimit(4, 0, 0);
            c.setLimit(5, 0, 0);
            for (int axis = 0; axis < 6; ++axis)
                if (axis != HINGE_AXIS)
                    c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            // The second argument turns off collision between the two linked bodies, which usually
            // overlap at the hinge.
            world.addConstraint(&c, true);
            h.bodyA = connected;
            h.bodyB = own;
            h.applied = false;
            hinge.constraint_ = &c;
        }
        applyHingeSettings(h);
    }

    // Sends the settings, which are in degrees, to the constraint in radians when they differ from
    // the remembered copies. The motor force is handled separately because free spin makes it
    // depend on the current speed.
    void applyHingeSettings(HingeEntry& h) {
        HingeJoint& hinge = *h.hinge;
        btGeneric6DofSpring2Constraint& c = *h.constraint;
        bool changed = !h.applied || hinge.useMotor != h.useMotor || !(hinge.motor == h.motor) ||
                       hinge.useSpring != h.useSpring || !(hinge.spring == h.spring) ||
                       hinge.useLimits != h.useLimits || !(hinge.limits == h.limits);
        if (changed) {
            if (hinge.useLimits) {
                float lo = std::clamp(hinge.limits.min, -180.0f, 180.0f) * mathf::DEG2RAD;
                float hi = std::clamp(hinge.limits.max, -180.0f, 180.0f) * mathf::DEG2RAD;
                if (lo > hi)
                    std::swap(lo, hi);
                // Negating a range also swaps its ends: limits of -30 to 90 degrees become -90 to
                // 30, in radians.
                c.setLimit(HINGE_AXIS, -hi, -lo);
            } else {
                c.setLimit(HINGE_AXIS, 1.0f, -1.0f); // lower above upper: free
            }
            c.setBounce(HINGE_AXIS, std::clamp(hinge.limits.bounciness, 0.0f, 1.0f));
            c.enableSpring(HINGE_AXIS, hinge.useSpring);
            c.setStiffness(HINGE_AXIS, std::max(hinge.spring.spring, 0.0f));
            c.setDamping(HINGE_AXIS, std::max(hinge.spring.damper, 0.0f));
            c.setEquilibriumPoint(HINGE_AXIS, -hinge.spring.targetPosition * mathf::DEG2RAD);
            c.enableMotor(HINGE_AXIS, hinge.useMotor);
            // The constraint measures and drives A relative to B; the hinge speaks of B relative to
            // A. Angles, limits, targets and speeds therefore change sign on the way in.
            c.setTargetVelocity(HINGE_AXIS, -hinge.motor.targetVelocity * mathf::DEG2RAD);
            h.useMotor = hinge.useMotor;
            h.motor = hinge.motor;
            h.useSpring = hinge.useSpring;
            h.spring = hinge.spring;
            h.useLimits = hinge.useLimits;
            h.limits = hinge.limits;
            // Bullet does not solve sleeping bodies, so a setting changed on a running hinge would
            // have no effect until something else woke them.
            if (h.applied)
                wakeHinge(h);
            h.applied = true;
        }
        float force = std::max(hinge.motor.force, 0.0f);
        if (hinge.useMotor && hinge.motor.freeSpin) {
            // A free-spinning motor only pushes; it lets a hinge that is already faster run on.
            float v = hinge.velocity();
            float target = hinge.motor.targetVelocity;
            // Compares along the direction of the target. With target 90, a speed of 120 gets no
            // force and 60 gets the full force; with target -90, a speed of -120 gets none. A
            // motor that is not free-spinning keeps its force and brakes the faster hinge.
            if ((target >= 0.0f && v >= target) || (target < 0.0f && v <= target))
                force = 0.0f;
        }
        c.setMaxMotorForce(HINGE_AXIS, force);
        // A driving motor keeps its bodies awake; one with target 0 acts as a brake and lets them
        // come to rest and sleep.
        if (hinge.useMotor && force > 0.0f && hinge.motor.targetVelocity != 0.0f)
            wakeHinge(h);
    }

    void wakeHinge(HingeEntry& h) {
        h.constraint->getRigidBodyA().activate(true);
        h.constraint->getRigidBodyB().activate(true);
    }

    // Advances the world by one step. Ownership comes before shapes, shapes before mass, and
    // bodies before hinges, as each stage reads what the one before it has set.
    void step(float stepDt) {
        if (stepDt <= 0.0f)
            return;
        dt = stepDt;
        resolveOwnership();
        gatherShapes();
        for (auto& b : bodies) {
            // Must be read before applyShape, which marks the body as built.
            bool fresh = !b->built;
            applyShape(*b);
            applyMassAndFlags(*b);
            if (fresh) {
                // From here on the component can reach its Bullet body directly. The start pose
                // goes into the interpolation pose too, so that no velocity is derived from a
                // jump.
                b->rb->body_ = b->body.get();
                b->body->setWorldTransform(toBt(b->rb->transform().position(), b->rb->transform().rotation()));
                b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
                world.updateSingleAabb(b->body.get());
                (void)b->rb->transform().position();
                // Recorded so that syncPoseIn does not take the start pose for a move; requested
                // moves are still picked up there.
                b->version = b->rb->transform().version();
                applyPending(*b);
            }
            syncPoseIn(*b);
        }
        for (auto& c : colliders)
            if (!c->owner)
                syncStatic(*c);
        for (auto& h : hinges)
            syncHinge(*h);
        // With 0 substeps Bullet runs a single step of exactly dt, without collecting leftover
        // time, since the engine's fixed step already sets the pace.
        world.stepSimulation(dt, 0, dt);
        for (auto& b : bodies)
            if (b->inWorld)
                syncPoseOut(*b);
    }
};

// Hooks step into the engine's fixed-step phase. The stored id is needed to unhook it in the
// destructor, as the callback captures this object.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), alive_(std::make_shared<int>(0)), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(toBt(gravity_));
    impl_->dt = engine.time().fixedDeltaTime;
    systemId_ = engine.addSystem(Phase::FixedStep, SYSTEM_ORDER, [this](float dt) { step(dt); });
}

// Unhooks the step first, then clears the components' pointers, so that none of them refers to a
// world or Bullet object that is about to go. The Bullet objects themselves are freed afterwards
// with impl_.
PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystem(systemId_);
    for (auto& b : impl_->bodies) {
        b->rb->world_ = nullptr;
        b->rb->body_ = nullptr;
    }
    for (auto& c : impl_->colliders)
        c->collider->world_ = nullptr;
    for (auto& h : impl_->hinges) {
        h->hinge->world_ = nullptr;
        h->hinge->constraint_ = nullptr;
    }
    alive_.reset();
}

PhysicsWorld& PhysicsWorld::current() {
    return Engine::current().service<PhysicsWorld>();
}

// Bullet passes new gravity on to active bodies only, so sleeping ones are set and woken here.
// Bodies not yet in the world receive it when applyMassAndFlags adds them.
void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->rb->useGravity) {
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
}

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}

// Counts bodies that are in Bullet's world, so a newly added one shows up after the next step.
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b->inWorld; }));
}

// Colliders that belong to a body have no object of their own and are not counted.
int PhysicsWorld::staticColliderCount() const {
    return static_cast<int>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                          [](const auto& c) { return c->object != nullptr; }));
}

// A hinge still waiting for its bodies has no constraint and is not counted.
int PhysicsWorld::hingeCount() const {
    return static_cast<int>(std::count_if(impl_->hinges.begin(), impl_->hinges.end(),
                                          [](const auto& h) { return h->constraint != nullptr; }));
}

// Adding the same body twice does nothing. The Bullet body is built in the next step, and
// ownership is marked dirty because colliders on or below this object may now belong to it.
void PhysicsWorld::add(RigidBody& body) {
    if (impl_->bodyOf.count(&body))
        return;
    auto e = std::make_unique<BodyEntry>();
    e->rb = &body;
    impl_->bodyOf[&body] = e.get();
    impl_->bodies.push_back(std::move(e));
    body.world_ = this;
    body.worldAlive_ = alive_;
    impl_->ownershipDirty = true;
}

void PhysicsWorld::remove(RigidBody& body) {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end())
        return;
    BodyEntry* e = it->second;
    // Runs while the entry is still alive and its component still linked, because it drops the
    // attached hinges and saves the velocity.
    impl_->dropBody(*e);
    impl_->bodyOf.erase(it);
    std::erase_if(impl_->bodies, [&](const auto& p) { return p.get() == e; });
    // Clears the pointers to the removed body at once. The next step then looks for another body
    // further up, and colliders that find none become static.
    for (auto& c : impl_->colliders)
        if (c->owner == &body)
            c->owner = nullptr;
    body.world_ = nullptr;
    body.worldAlive_.reset();
    impl_->ownershipDirty = true;
}

void PhysicsWorld::add(Collider& collider) {
    for (auto& c : impl_->colliders)
        if (c->collider == &collider)
            return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &collider;
    impl_->colliders.push_back(std::move(e));
    collider.world_ = this;
    collider.worldAlive_ = alive_;
    impl_->ownershipDirty = true;
}

// An owned collider has no static object to drop; its body notices the loss in the next step, when
// the shorter list no longer matches its signature.
void PhysicsWorld::remove(Collider& collider) {
    auto it = std::find_if(impl_->colliders.begin(), impl_->colliders.end(),
                           [&](const auto& c) { return c->collider == &collider; });
    if (it == impl_->colliders.end())
        return;
    impl_->dropStatic(**it);
    impl_->colliders.erase(it);
    collider.world_ = nullptr;
    collider.worldAlive_.reset();
    impl_->ownershipDirty = true;
}

// Does not mark ownership dirty, since hinges own no colliders and look up their bodies in each
// step.
void PhysicsWorld::add(HingeJoint& hinge) {
    for (auto& h : impl_->hinges)
        if (h->hinge == &hinge)
            return;
    auto e = std::make_unique<HingeEntry>();
    e->hinge = &hinge;
    impl_->hinges.push_back(std::move(e));
    hinge.world_ = this;
    hinge.worldAlive_ = alive_;
}

void PhysicsWorld::remove(HingeJoint& hinge) {
    auto it =
        std::find_if(impl_->hinges.begin(), impl_->hinges.end(), [&](const auto& h) { return h->hinge == &hinge; });
    if (it == impl_->hinges.end())
        return;
    // Must come before the erase, so the constraint leaves Bullet's world before it is freed with
    // the entry.
    impl_->dropConstraint(**it);
    impl_->hinges.erase(it);
    hinge.world_ = nullptr;
    hinge.worldAlive_.reset();
}

} // namespace jf
