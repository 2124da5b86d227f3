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

// Marks the owner's object to survive scene loads. Only a root object can: one placed under a
// parent is moved to the root at the start of the next frame (not while its scene is still being
// woken up).
void KeepAcrossSceneLoads(engine::Component* owner);

// Keeps delivering at the start of every frame of `owner`'s world while `owner` lives.
void StartHostCallbackPump(engine::Component* owner);

}  // namespace com::tavrel
