#pragma once
// Delivery of the host's callbacks to the two bridge instances.
namespace engine {
class World;
class Component;
}

namespace com::tavrel {

// Takes every callback the host has queued and hands each to its bridge instance, in the order
// they were posted. A callback for a bridge that has no instance is dropped (logged).
void DeliverHostCallbacks();

// Keeps delivering at the start of every frame of `owner`'s world while `owner` lives.
void StartHostCallbackPump(engine::Component* owner);

}  // namespace com::tavrel
