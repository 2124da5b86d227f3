#pragma once
// The one native-services bridge of the process. It survives scene loads; a copy brought by a
// scene loaded later destroys itself at once. Every host callback goes to the listeners in
// mCallBack, over the list as it stood when the callback arrived.
#include <string>

#include "bridge/TavrelNative.h"
#include "engine/Event.h"

namespace com::tavrel {

class TavrelNativeInstance : public TavrelNative {
public:
    using InvokeNativeCallback = engine::Event<int, std::string>;
    InvokeNativeCallback mCallBack;

    static bool alreadyCreate;

    // The instance that survives, or null before the first one is made.
    static TavrelNativeInstance* Instance();

    void NativeCallback(int type, std::string msg) override;

    std::unique_ptr<engine::Component> CloneComponent() const override {
        return std::make_unique<TavrelNativeInstance>(*this);
    }

    // Forgets the instance and alreadyCreate, as in a new process (tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace com::tavrel
