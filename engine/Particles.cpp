#include "engine/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/UI.h"
#include "engine/World.h"

namespace engine {

namespace {
// Long advances are cut into steps of this size, so that particles emitted during one advance
// get ages spread over it and gravity integrates smoothly.
constexpr float kMaxStep = 1.0f / 30.0f;
constexpr float kGravity = 9.81f;
}  // namespace

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : ComponentOf<ParticleSystem>(o),
      main(o.main),
      rateOverTime(o.rateOverTime),
      bursts(o.bursts),
      shapeRadius(o.shapeRadius),
      directionAngle(o.directionAngle),
      spreadAngle(o.spreadAngle),
      endSizeFactor(o.endSizeFactor),
      endAlpha(o.endAlpha),
      sprite(o.sprite),
      sortingOrder(o.sortingOrder) {}

void ParticleSystem::OnEnable() {
    // A system that plays on awake begins a fresh cycle each time its object is enabled, so a
    // pooled effect plays again when it is reused.
    if (main.playOnAwake) Restart();
}

void ParticleSystem::Update() {
    // Particles of a stopped system still play out; a paused one is frozen.
    if (paused_) return;
    if (playing_ || !particles_.empty()) Advance(Time::deltaTime());
}

void ParticleSystem::Restart() {
    particles_.clear();
    time_ = 0;
    emitCarry_ = 0;
    playing_ = true;
    paused_ = false;
    finished_ = false;
    emitted_ = 0;
    // Bursts at time 0 go off with the first advance, so settings made right after the start
    // (a start colour given by the effect's owner) apply to them.
    startBursts_ = true;
}

void ParticleSystem::ForEach(bool withChildren, void (ParticleSystem::*fn)()) {
    if (!withChildren || !object()) {
        (this->*fn)();
        return;
    }
    std::vector<ParticleSystem*> all;
    object()->GetComponentsInChildren<ParticleSystem>(all, true);
    for (ParticleSystem* ps : all) (ps->*fn)();
}

void ParticleSystem::DoPlay() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (!playing_ || finished_) Restart();
}
void ParticleSystem::DoStop() {
    playing_ = false;
    paused_ = false;
}
void ParticleSystem::DoStopClear() {
    DoStop();
    particles_.clear();
}
void ParticleSystem::DoPause() {
    if (playing_) paused_ = true;
}
void ParticleSystem::DoClear() { particles_.clear(); }

void ParticleSystem::Play(bool withChildren) { ForEach(withChildren, &ParticleSystem::DoPlay); }
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, clear ? &ParticleSystem::DoStopClear : &ParticleSystem::DoStop);
}
void ParticleSystem::Pause(bool withChildren) { ForEach(withChildren, &ParticleSystem::DoPause); }
void ParticleSystem::Clear(bool withChildren) { ForEach(withChildren, &ParticleSystem::DoClear); }

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    std::vector<ParticleSystem*> all;
    if (withChildren && object())
        object()->GetComponentsInChildren<ParticleSystem>(all, true);
    else
        all.push_back(this);
    for (ParticleSystem* ps : all) {
        if (restart) ps->Restart();
        bool wasPaused = ps->paused_;
        ps->paused_ = false;  // an explicit advance moves a paused system too
        ps->Advance(t);
        ps->paused_ = wasPaused;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    float spread = std::clamp(spreadAngle, 0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
        Particle p;
        float a = (directionAngle + (static_cast<float>(rng_.NextDouble()) - 0.5f) * spread) * mathf::Deg2Rad;
        Vec3 dir{std::cos(a), std::sin(a), 0};
        if (shapeRadius > 0) {
            float ra = static_cast<float>(rng_.NextDouble()) * 2 * mathf::Pi;
            float rr = shapeRadius * std::sqrt(static_cast<float>(rng_.NextDouble()));
            p.position = {std::cos(ra) * rr, std::sin(ra) * rr, 0};
        }
        p.velocity = dir * main.startSpeed;
        p.color = main.startColor;
        p.size = main.startSize;
        p.lifetime = p.remaining = std::max(0.0f, main.startLifetime);
        if (p.lifetime <= 0) continue;  // a particle without a life is never seen
        particles_.push_back(p);
        ++emitted_;
    }
}

void ParticleSystem::Advance(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    while (dt > 0) {
        float step = std::min(dt, kMaxStep);
        Step(step);
        dt -= step;
    }
}

void ParticleSystem::Step(float dt) {
    if (startBursts_) {
        startBursts_ = false;
        if (playing_)
            for (const Burst& b : bursts)
                if (b.time <= 0) Emit(b.count);
    }
    // Age and move the living particles.
    float g = main.gravityModifier * kGravity;
    for (Particle& p : particles_) {
        p.remaining -= dt;
        p.velocity.y -= g * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remaining <= 0; });

    if (finished_ && particles_.empty()) playing_ = false;
    if (!playing_ || paused_ || finished_) return;

    // Emission over this step, then the bursts whose time falls inside it.
    float duration = std::max(main.duration, 0.0001f);
    float before = time_;
    float after = time_ + dt;
    float emitFor = dt;
    // Frame times summed in floats fall a hair short of a whole cycle; count that as its end.
    constexpr float eps = 1e-5f;
    if (!main.loop && after + eps >= duration) emitFor = std::max(0.0f, duration - before);
    emitCarry_ += std::max(0.0f, rateOverTime) * emitFor;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    auto burstsIn = [&](float from, float to) {
        for (const Burst& b : bursts)
            if (b.time > from && b.time <= to) Emit(b.count);
    };
    if (after + eps < duration) {
        burstsIn(before, after);
        time_ = after;
        return;
    }
    burstsIn(before, duration);
    if (!main.loop) {
        time_ = duration;
        finished_ = true;
        return;
    }
    // Next cycle: its bursts at time 0 and those inside the rest of this step.
    time_ = std::fmod(std::max(0.0f, after - duration), duration);
    for (const Burst& b : bursts)
        if (b.time <= 0) Emit(b.count);
    burstsIn(0, time_);
}

// ---------------------------------------------------------------- drawing

namespace {
DrawItem ParticleItem(const ParticleSystem& ps, const ParticleSystem::Particle& p) {
    float life = p.lifetime > 0 ? 1 - std::clamp(p.remaining / p.lifetime, 0.0f, 1.0f) : 1;
    DrawItem it;
    it.kind = DrawItem::Kind::Sprite;
    it.sprite = ps.sprite;
    it.color = p.color;
    it.color.a *= mathf::Lerp(1, ps.endAlpha, life);
    float size = p.size * mathf::Lerp(1, ps.endSizeFactor, life);
    it.size = {size, size};
    it.owner = ps.object();
    return it;
}
}  // namespace

void AppendWorldParticles(const ParticleSystem& ps, const Camera& cam, float screenH, std::vector<DrawItem>& out) {
    const Object* o = ps.object();
    if (!o) return;
    float ppu = cam.PixelsPerUnit();
    Vec3 ls = o->lossyScale();
    for (const auto& p : ps.particles()) {
        DrawItem it = ParticleItem(ps, p);
        if (it.color.a <= 0.001f) continue;
        Vec3 s = cam.WorldToScreenPoint(o->TransformPoint(p.position));
        it.center = {s.x, screenH - s.y};
        it.size = {std::fabs(it.size.x * ls.x) * ppu, std::fabs(it.size.y * ls.y) * ppu};
        out.push_back(std::move(it));
    }
}

void AppendCanvasParticles(const ParticleSystem& ps, const Canvas& cv, float screenH, float alpha, bool clipped,
                           Rect clip, std::vector<DrawItem>& out) {
    const Object* o = ps.object();
    if (!o) return;
    float s = cv.ScaleFactor();
    Vec3 ls = o->lossyScale();
    for (const auto& p : ps.particles()) {
        DrawItem it = ParticleItem(ps, p);
        it.color.a *= alpha;
        if (it.color.a <= 0.001f) continue;
        Vec3 c = o->TransformPoint(p.position);  // canvas units
        it.center = {c.x * s, screenH - c.y * s};
        it.size = {std::fabs(it.size.x * ls.x) * s, std::fabs(it.size.y * ls.y) * s};
        it.clipped = clipped;
        it.clip = clip;
        out.push_back(std::move(it));
    }
}

}  // namespace engine
