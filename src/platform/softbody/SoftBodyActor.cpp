/*
 * Puts a blueprint's particles into the solver while the component is enabled and relays calls to
 * that body. Loading goes through tryLoad(), which copies the material, the scaled rest positions
 * and the transform's placement into a BodyDescription and keeps the returned handle in body_.
 * That handle decides isLoaded(); without it, position queries fall back to the transform or zero.
 * unload() clears the handle but keeps data_, so enabling again need not read the file.
 */
#include "platform/softbody/SoftBodyActor.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/softbody/SoftBodySolver.h"

#include <cmath>
#include <filesystem>

namespace jf {

// The old body leaves first, while body_ still names it. Recording the current `blueprint` as the
// loaded path makes tryLoad() keep this data instead of reading the named file; a different
// non-empty path set later is read at the next load.
void SoftBodyActor::setBlueprint(std::shared_ptr<const SoftBodyBlueprint> data) {
    unload();
    data_ = std::move(data);
    loadedPath_ = blueprint;
    if (isActiveAndEnabled())
        tryLoad(true);
}

SoftBodySolver* SoftBodyActor::solver() const {
    return solver_.get();
}

int SoftBodyActor::particleCount() const {
    return data_ ? data_->particleCount() : 0;
}

Vec3 SoftBodyActor::particlePosition(int solverIndex) const {
    const SoftBodySolver* s = solver_.get();
    if (!isLoaded() || !s || solverIndex < 0 || solverIndex >= s->core().capacity())
        return {};
    return s->positions()[static_cast<size_t>(solverIndex)].xyz();
}

void SoftBodyActor::teleportParticle(int indexInActor, Vec3 position) {
    SoftBodySolver* s = solver_.get();
    if (!isLoaded() || !s || indexInActor < 0 || indexInActor >= static_cast<int>(solverIndices_.size()))
        return;
    s->core().teleportParticle(solverIndices_[indexInActor], position);
}

void SoftBodyActor::addForce(Vec3 v, ForceMode mode) {
    SoftBodySolver* s = solver_.get();
    const float m = mass();
    // Written as !(m > 0) so that NaN is refused along with 0, before the divisions below. With
    // mass 2 and a step of 0.02 s, a value of 10 adds 10 as VelocityChange, 5 as Impulse, 0.2 as
    // Acceleration and 0.1 as Force.
    if (!isLoaded() || !s || !(m > 0.0f) || !std::isfinite(m))
        return;
    const float dt = Time::fixedDeltaTime();
    Vec3 deltaV;
    switch (mode) {
    case ForceMode::VelocityChange:
        deltaV = v;
        break;
    case ForceMode::Impulse:
        deltaV = v / m;
        break;
    case ForceMode::Acceleration:
        deltaV = v * dt;
        break;
    case ForceMode::Force:
        deltaV = v * (dt / m);
        break;
    }
    s->core().addBodyVelocityChange(body_, deltaV);
}

void SoftBodyActor::setAcrossGravityDamping(float perSecond) {
    if (SoftBodySolver* s = solver(); s && isLoaded())
        s->core().setBodyAcrossGravityDamping(body_, perSecond);
}

void SoftBodyActor::setPhase(int newPhase) {
    phase = newPhase;
    if (SoftBodySolver* s = solver_.get(); s && isLoaded())
        s->core().setBodyPhase(body_, newPhase);
}

float SoftBodyActor::mass() const {
    return data_ ? data_->mass : 0.0f;
}

Vec3 SoftBodyActor::bodyCenter() const {
    const SoftBodySolver* s = solver_.get();
    return isLoaded() && s ? s->core().bodyCenter(body_) : transform().position();
}

Quat SoftBodyActor::bodyRotation() const {
    const SoftBodySolver* s = solver_.get();
    return isLoaded() && s ? s->core().bodyRotation(body_) : transform().rotation();
}

void SoftBodyActor::onEnable() {
    // Quiet about a missing solver or blueprint, since start() tries again and reports it. A
    // blueprint file that fails to read is logged either way.
    tryLoad(false);
}

void SoftBodyActor::start() {
    tryLoad(true);
}

void SoftBodyActor::onDisable() {
    unload();
}

void SoftBodyActor::onDestroy() {
    unload();
}

void SoftBodyActor::followBody() {
    // Called inside the solver's step, where a throw would stop every later actor: a body removed
    // behind the actor's back (through core()) is skipped.
    if (const SoftBodySolver* s = solver_.get(); s && s->core().hasBody(body_))
        transform().setPosition(s->core().bodyCenter(body_));
}

void SoftBodyActor::tryLoad(bool reportMissing) {
    // A loaded actor keeps its body, so start() does nothing after an onEnable() that succeeded.
    if (isLoaded() || !isActiveAndEnabled())
        return;
    SoftBodySolver* s = getComponentInParent<SoftBodySolver>();
    if (!s) {
        if (reportMissing)
            Log::error("SoftBodyActor on " + gameObject().name() + " has no SoftBodySolver on its object or above");
        return;
    }
    if (!data_ || loadedPath_ != blueprint) {
        if (blueprint.empty()) {
            if (reportMissing && !data_)
                Log::error("SoftBodyActor on " + gameObject().name() + " has no blueprint");
            if (!data_)
                return;
        } else {
            try {
                data_ = SoftBodyBlueprint::load(blueprint);
                loadedPath_ = blueprint;
            } catch (const BlueprintError& e) {
                Log::error("SoftBodyActor on " + gameObject().name() + ": " + e.what());
                data_.reset();
                loadedPath_ = blueprint;
                return;
            }
        }
    }
    if (!data_ || data_->particleCount() == 0)
        return;
    BodyDescription d;
    static_cast<BodyMaterial&>(d) = *data_;
    const Vec3 scale = transform().lossyScale();
    d.restPositions.reserve(data_->restPositions.size());
    // Scale is baked into the rest positions here, so a later change of the transform's scale
    // reaches the body only at the next load.
    for (const Vec3& p : data_->restPositions)
        d.restPositions.push_back(Vec3::scale(p, scale));
    d.position = transform().position();
    d.rotation = transform().rotation();
    // One radius serves the whole body, so the axis with the largest absolute scale decides: scale
    // (1, 2, -3) triples it.
    d.particleRadius *= std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    d.phase = phase;
    solver_ = Ref<SoftBodySolver>(s);
    body_ = s->loadBody(*this, d);
    solverIndices_.resize(static_cast<size_t>(data_->particleCount()));
    // A body's particles take consecutive solver indices: with the first at 100, particle 3 of the
    // actor is 103.
    for (int k = 0; k < data_->particleCount(); ++k)
        solverIndices_[k] = s->core().firstParticle(body_) + k;
}

void SoftBodyActor::unload() {
    // Runs from both onDisable() and onDestroy(). The handle cleared below makes the second call
    // skip the solver.
    if (SoftBodySolver* s = solver_.get(); s && isLoaded())
        s->unloadBody(body_);
    body_ = {};
    solverIndices_.clear();
}

void SoftBodyActor::describe(ComponentBuilder<SoftBodyActor>& b) {
    // The blueprint is read with the template: one that cannot make a body fails the template's load
    // (its file and JSON path named) instead of leaving an actor without a body in a built level.
    FieldInfo blueprintField;
    blueprintField.name = "blueprint";
    blueprintField.kind = "blueprint";
    blueprintField.set = [](Component& c, const nlohmann::json& j, FieldContext& ctx) {
        auto& a = static_cast<SoftBodyActor&>(c);
        FieldCodec<std::string>::read(j, a.blueprint, ctx);
        a.data_.reset();
        a.loadedPath_.clear();
        // Without a running engine there is no assets folder to look in; the path is kept and
        // tryLoad() reads it later.
        if (a.blueprint.empty() || !Engine::tryCurrent())
            return;
        std::filesystem::path file;
        try {
            file = SoftBodyBlueprint::fileFor(a.blueprint);
        } catch (const BlueprintError& e) {
            ctx.fail("\"" + a.blueprint + "\" is " + e.message());
        }
        std::error_code ec;
        // With the error_code overload a file system error gives false instead of an exception,
        // and is reported as a missing file.
        if (!std::filesystem::is_regular_file(file, ec))
            ctx.fail("missing blueprint \"" + a.blueprint + "\" (no file " + file.string() + ")");
        try {
            a.data_ = SoftBodyBlueprint::load(a.blueprint);
        } catch (const BlueprintError& e) {
            throw ContentError(e.file(), e.jsonPath(),
                               e.message() + " (the blueprint of " + ctx.file + ": " + ctx.jsonPath + ")");
        }
        // With the two equal, tryLoad() takes data_ as it is and does not read the file a second
        // time.
        a.loadedPath_ = a.blueprint;
    };
    blueprintField.get = [](const Component& c) {
        return FieldCodec<std::string>::write(static_cast<const SoftBodyActor&>(c).blueprint);
    };
    b.name("SoftBodyActor").field(std::move(blueprintField)).field("phase", &SoftBodyActor::phase);
}

} // namespace jf
