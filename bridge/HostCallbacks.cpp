/*
 * Moves callbacks from the host's queue to the two bridge instances, once per frame.
 * StartHostCallbackPump posts the first run to the world, and each run delivers what is queued and
 * then posts the next. The chain therefore needs no Update of its own and lasts as long as the
 * owner it was started for.
 */
#include "bridge/HostCallbacks.h"

#include <functional>

#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "host/Host.h"

namespace com::tavrel {

void DeliverHostCallbacks() {
    host::Host* h = host::Host::Current();
    if (!h) return;
    host::Bridge bridge;
    std::string text;
    while (h->TakeCallback(bridge, text)) {
        if (bridge == host::Bridge::Native) {
            if (auto* n = TavrelNativeInstance::Instance())
                n->invokeNativeCallback(text);
            else
                engine::Debug::Log("invokeNativeCallback without a bridge, dropped: " + text);
        } else {
            if (auto* a = TavrelAdsInstance::Instance())
                a->invokeAdsCallback(text);
            else
                engine::Debug::Log("invokeAdsCallback without a bridge, dropped: " + text);
        }
    }
}

namespace {
void PumpOnce(engine::World* world, engine::Ref<engine::Component> owner) {
    // Returning without posting again is what ends the chain once the owner is gone.
    if (!owner) return;
    DeliverHostCallbacks();
    world->Post([world, owner] { PumpOnce(world, owner); });
}
}  // namespace

void KeepAcrossSceneLoads(engine::Component* owner) {
    engine::Object* o = owner->object();
    o->dontDestroyOnLoad = true;
    if (!o->parent() || !owner->world()) return;
    engine::Ref<engine::Object> ref(o);
    // The move waits for the next frame because the scene may still be waking up. By then the
    // object may have been destroyed or already be a root, so both are tested again.
    owner->world()->Post([ref] {
        if (ref && ref->parent()) ref->SetParent(nullptr, true);
    });
}

void StartHostCallbackPump(engine::Component* owner) {
    engine::World* world = owner->world();
    if (!world) return;
    engine::Ref<engine::Component> ref(owner);
    // Posted work runs at the start of the next frame, before input handling and updates.
    world->Post([world, ref] { PumpOnce(world, ref); });
}

}  // namespace com::tavrel
