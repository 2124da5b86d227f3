/*
 * Looks up the object's own particle system once at start, then advances it by unscaled time
 * during slowdowns.
 */
#include "presentation/UnscaledTimeParticle.h"

void UnscaledTimeParticle::Start() {
    particleSystem = engine::Ref<engine::ParticleSystem>(object()->GetComponent<engine::ParticleSystem>());
}

void UnscaledTimeParticle::Update() {
    if (engine::Time::timeScale() < 0.9f)
        if (auto* ps = particleSystem.Get()) ps->Simulate(engine::Time::unscaledDeltaTime(), true, false);
}
