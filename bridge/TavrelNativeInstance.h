#pragma once
// The one native-services bridge of the process, with the bridges' lifetime (BridgeInstance): it
// survives scene loads; a copy brought by a scene loaded later destroys itself at once. Every host
// callback goes to the listeners in mCallBack, over the list as it stood when the callback arrived.
#include <string>

#include "bridge/BridgeInstance.h"
#include "bridge/TavrelNative.h"
#include "engine/Event.h"

namespace com::tavrel {

class TavrelNativeInstance : public BridgeInstance<TavrelNativeInstance, TavrelNative> {
public:
    using InvokeNativeCallback = engine::Event<int, std::string>;
    InvokeNativeCallback mCallBack;

    // An instance has been created in this process (and has not gone with its world).
    static bool alreadyCreate;
    // The instance (Instance()).
    static TavrelNativeInstance* instance;

    void NativeCallback(int type, std::string msg) override;
};

}  // namespace com::tavrel
