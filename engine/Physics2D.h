#pragma once
// 2D physics bodies and contact data. The engine runs no physics simulation: a body is a
// component that holds the position the simulation would keep for its object, so game code
// that moves objects together with their bodies can be written and checked headless.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
public:
    Vec2 position;  // world position of the body
    Vec2 velocity;
    bool simulated = true;
};

// What a trigger or collision handler receives.
struct Contact2D {
    Ref<Object> other;  // the object on the other side of the contact
    Vec2 point;         // world point of the contact
    Vec2 relativeVelocity;
};

}  // namespace engine
