#pragma once
// The lifetime both bridge instances share. The first copy a scene brings becomes the process's
// instance: its object survives scene loads and it delivers the host's callbacks from the next
// frame on. A copy that a scene loaded later brings destroys its own object at once (a scene
// loaded a second time brings a second copy, which must not survive); the first keeps its
// listeners and goes on answering. When the instance goes with its world, a world made after it
// may have an instance again.
//
// Self derives from BridgeInstance<Self, Bridge> and declares the two class-wide fields the shape
// keeps, defined in its .cpp through QORB_CLASSWIDE like every class-wide field (so a fresh
// process state forgets them with the rest, and the shape needs no reset of its own):
//
//   static bool alreadyCreate;                   QORB_CLASSWIDE(TavrelAdsInstance::alreadyCreate, false);
//   static TavrelAdsInstance* instance;          QORB_CLASSWIDE(TavrelAdsInstance::instance, nullptr);
//
// What Self does besides, as the instance, goes in AwakeAsInstance().
#include <memory>
#include <type_traits>

#include "bridge/HostCallbacks.h"
#include "engine/World.h"

namespace com::tavrel {

template <class Self, class Bridge>
class BridgeInstance : public Bridge {
public:
    // The instance that survives, or null before the first one is made and after it has gone.
    static Self* Instance() { return Self::instance; }

    std::unique_ptr<engine::Component> CloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }

protected:
    // Called once, on the copy that has become the instance, at the end of its Awake.
    virtual void AwakeAsInstance() {}

    void Awake() final {
        static_assert(std::is_same_v<decltype(Self::alreadyCreate), bool>, "Self declares static bool alreadyCreate");
        static_assert(std::is_same_v<decltype(Self::instance), Self*>, "Self declares static Self* instance");
        if (Self::alreadyCreate) {
            this->world()->Destroy(this->object());
            return;
        }
        Self::alreadyCreate = true;
        Self::instance = static_cast<Self*>(this);
        KeepAcrossSceneLoads(this);
        StartHostCallbackPump(this);
        AwakeAsInstance();
    }

    void OnDestroy() final {
        if (Self::instance != this) return;
        Self::instance = nullptr;
        Self::alreadyCreate = false;
    }
};

}  // namespace com::tavrel
