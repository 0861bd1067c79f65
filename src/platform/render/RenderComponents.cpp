#include "platform/render/RenderComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace jf {

void registerRenderComponents() {
    registerEnum<Camera::ClearFlags>(
        {{Camera::ClearFlags::SolidColor, "SolidColor"}, {Camera::ClearFlags::Nothing, "Nothing"}});
    registerEnum<ParticleShape>(
        {{ParticleShape::Sphere, "Sphere"}, {ParticleShape::Cone, "Cone"}, {ParticleShape::Box, "Box"}});

    registerComponent<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("clearFlags", &Camera::clearFlags)
        .field("depth", &Camera::depth)
        .field("main", &Camera::isMain);

    registerComponent<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::sharedMesh);

    registerComponent<MeshRenderer>("MeshRenderer")
        .field("material", &MeshRenderer::sharedMaterial)
        .field("mesh", &MeshRenderer::mesh);

    registerComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .field("material", &SkinnedMeshRenderer::sharedMaterial)
        .field("mesh", &SkinnedMeshRenderer::sharedMesh);

    registerComponent<LineRenderer>("LineRenderer")
        .field("material", &LineRenderer::sharedMaterial)
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("widthMultiplier", &LineRenderer::widthMultiplier)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("loop", &LineRenderer::loop);

    registerComponent<TrailRenderer>("TrailRenderer")
        .field("material", &TrailRenderer::sharedMaterial)
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting);

    registerComponent<ParticleSystem>("ParticleSystem")
        .field("material", &ParticleSystem::sharedMaterial)
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
        .field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .field("startSizeMin", &ParticleSystem::startSizeMin)
        .field("startSizeMax", &ParticleSystem::startSizeMax)
        .field("startColors", &ParticleSystem::startColors)
        .field("endColor", &ParticleSystem::endColor)
        .field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("damping", &ParticleSystem::damping)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .field("seed", &ParticleSystem::seed);
}

} // namespace jf
