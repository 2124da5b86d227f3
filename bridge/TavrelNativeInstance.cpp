#include "bridge/TavrelNativeInstance.h"

#include "bridge/HostCallbacks.h"
#include "engine/World.h"

namespace com::tavrel {

bool TavrelNativeInstance::alreadyCreate = false;

namespace {
TavrelNativeInstance* gInstance = nullptr;
}

TavrelNativeInstance* TavrelNativeInstance::Instance() { return gInstance; }

void TavrelNativeInstance::ResetForTests() {
    gInstance = nullptr;
    alreadyCreate = false;
}

void TavrelNativeInstance::Awake() {
    if (alreadyCreate) {
        // A scene loaded again brings a second copy; only the first may live.
        world()->Destroy(object());
        return;
    }
    alreadyCreate = true;
    gInstance = this;
    KeepAcrossSceneLoads(this);
    StartHostCallbackPump(this);
}

void TavrelNativeInstance::OnDestroy() {
    if (gInstance != this) return;
    // The one bridge goes only with its world; a world made after it may have a bridge again.
    gInstance = nullptr;
    alreadyCreate = false;
}

void TavrelNativeInstance::NativeCallback(int type, std::string msg) {
    if (mCallBack.Empty()) return;
    mCallBack.Invoke(type, msg);
}

}  // namespace com::tavrel
