#pragma once
// Keeps a particle system animating while the game's time is slowed or stopped: below a time
// scale of 0.9 the system and its children get an extra advance by the real frame time each
// frame, on top of whatever game time they still receive.
#include "engine/Engine.h"

class UnscaledTimeParticle : public engine::ComponentOf<UnscaledTimeParticle> {
public:
    engine::Ref<engine::ParticleSystem> particleSystem;

protected:
    void Start() override;
    void Update() override;
};
