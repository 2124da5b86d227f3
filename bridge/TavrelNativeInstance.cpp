/*
 * Hands each parsed native callback to the registered listeners; one that arrives while none is
 * registered is discarded, not kept for later.
 */
#include "bridge/TavrelNativeInstance.h"

#include "engine/ClassWide.h"

namespace com::tavrel {

QORB_CLASSWIDE(TavrelNativeInstance::alreadyCreate, false);
QORB_CLASSWIDE(TavrelNativeInstance::instance, nullptr);

void TavrelNativeInstance::NativeCallback(int type, std::string msg) {
    if (mCallBack.Empty()) return;
    mCallBack.Invoke(type, msg);
}

}  // namespace com::tavrel
