#pragma once
// A small particle model: a `ParticleSystem` component emits particles over time and in bursts,
// moves them under gravity and lets them die when their lifetime is up. The world advances every
// playing system each frame by the scaled frame time (from its Update); `Simulate` advances it
// by any amount on demand, which is how an effect keeps animating while the game's time is
// slowed or stopped. The draw list turns each living particle into a sprite item.
//
// Particles live in the system's local frame: they move with the object and are drawn through
// its transform, in world units for world objects and in canvas units under a canvas.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Render.h"

namespace engine {

class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    // The settings every particle starts with and the length of one emission cycle.
    struct MainModule {
        float duration = 5;          // seconds of one emission cycle
        bool loop = true;            // start the next cycle when one ends
        bool playOnAwake = true;     // start playing when the object is first enabled
        float startLifetime = 1;     // seconds a particle lives
        float startSpeed = 1;        // units per second, in the emission direction
        float startSize = 0.2f;      // units across
        Color startColor = Color::White();
        float gravityModifier = 0;   // multiple of 9.81 units/s² pulling down (negative: up)
        int maxParticles = 200;      // emission stops while this many are alive
    };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 0;
    };

    MainModule main;
    float rateOverTime = 10;     // particles per second while emitting
    std::vector<Burst> bursts;   // extra particles at given times of each cycle
    float shapeRadius = 0;       // particles start anywhere within this radius of the centre
    float directionAngle = 90;   // degrees of the emission direction (90: up)
    float spreadAngle = 360;     // degrees of the cone around it (360: every direction)
    float endSizeFactor = 1;     // size at the end of a life, as a multiple of the start size
    float endAlpha = 1;          // alpha at the end of a life, as a multiple of the start alpha
    Sprite sprite;               // empty: a plain square of the particle's colour
    int sortingOrder = 0;

    struct Particle {
        Vec3 position;      // in the system's local frame
        Vec3 velocity;
        Color color;
        float size = 0;
        float lifetime = 0;   // total
        float remaining = 0;  // left
    };

    // Starts emitting from the beginning of a cycle (resumes when paused). The bursts at time 0
    // go off with the first advance.
    void Play(bool withChildren = true);
    // Stops emitting; living particles play out. With `clear`, they are removed as well.
    void Stop(bool withChildren = true, bool clear = false);
    // Halts the simulation where it is; Play continues it.
    void Pause(bool withChildren = true);
    // Removes every living particle.
    void Clear(bool withChildren = true);
    // Advances the simulation by `t` seconds. With `restart` it first starts over at time 0
    // and plays; without, it continues from where it is (a stopped system only ages its
    // particles). Children with a particle system follow when `withChildren` is set.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && !finished_; }
    bool isPaused() const { return paused_; }
    // True while it emits or any particle lives.
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Emits `count` particles at once, whatever the state.
    void Emit(int count);
    // Total emitted since the last restart, for tests and tools.
    long long emittedCount() const { return emitted_; }

    ParticleSystem() = default;
    // A copy starts with no particles and not playing, as a fresh component.
    ParticleSystem(const ParticleSystem& o);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Advance(float dt);
    void Step(float dt);
    void ForEach(bool withChildren, void (ParticleSystem::*fn)());
    void DoPlay();
    void DoStop();
    void DoStopClear();
    void DoPause();
    void DoClear();
    void Restart();

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool finished_ = false;  // a non-looping cycle has ended
    bool startBursts_ = false;  // the bursts at time 0 are still to go off
    long long emitted_ = 0;
    Rng rng_;
};

class Camera;
class Canvas;
// Draw-list helpers: the living particles of one system as sprite items, through the camera
// (world objects) or the canvas (objects under a canvas).
void AppendWorldParticles(const ParticleSystem& ps, const Camera& cam, float screenH, std::vector<DrawItem>& out);
void AppendCanvasParticles(const ParticleSystem& ps, const Canvas& cv, float screenH, float alpha, bool clipped,
                           Rect clip, std::vector<DrawItem>& out);

}  // namespace engine
