#pragma once
// The motion of the celebration shown with the milestone dialog (the game driver's `Texiao`):
// its rays turn slowly and its glow breathes while it is shown. It runs in real time, so it
// moves whatever the game's time scale. The confetti are particle systems of their own, which
// burst each time the celebration is shown.
#include "engine/Engine.h"

class TexiaoEffect : public engine::ComponentOf<TexiaoEffect> {
public:
    engine::Ref<engine::Object> rays;  // turned about the view axis
    engine::Ref<engine::Object> glow;  // scaled up and down
    float turnSpeed = 20;              // degrees per second
    float breathe = 0.08f;             // relative size change of the glow
    float breathePeriod = 1.6f;        // seconds of one breath

    TexiaoEffect() = default;
    TexiaoEffect(const TexiaoEffect&) = default;
    void OnCloned(const engine::CloneMap& m) override {
        rays = m.Remap(rays);
        glow = m.Remap(glow);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float time_ = 0;
};
