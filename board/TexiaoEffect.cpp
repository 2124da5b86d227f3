/*
 * Restarts the glow at normal size on each enable, then turns the rays and rescales the glow every
 * frame.
 */
#include "board/TexiaoEffect.h"

#include <cmath>

void TexiaoEffect::OnEnable() {
    time_ = 0;
    if (auto* g = glow.Get()) g->SetLocalScale({1, 1, 1});
}

void TexiaoEffect::Update() {
    float dt = engine::Time::unscaledDeltaTime();
    time_ += dt;
    if (auto* r = rays.Get()) r->Rotate(-turnSpeed * dt);
    if (auto* g = glow.Get(); g && breathePeriod > 0) {
        // With the defaults the scale peaks at 1.08 after 0.4 s and dips to 0.92 after 1.2 s.
        float s = 1 + breathe * std::sin(time_ * 2 * engine::mathf::Pi / breathePeriod);
        g->SetLocalScale({s, s, 1});
    }
}
