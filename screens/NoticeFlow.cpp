#include "screens/NoticeFlow.h"

#include "bridge/TavrelNative.h"
#include "engine/Engine.h"
#include "persistence/Localization.h"
#include "persistence/Storage.h"

using com::tavrel::TavrelNative;

void NoticeFlow::AddNotification() {
    static const char* const keys[] = {"txtNotification0", "txtNotification1", "txtNotification2"};
    int i = engine::Random::Range(0, 3);
    std::string text = Localization::getLocalString(keys[i], "Let's play Qorb Block!");
    TavrelNative::invokeNative(TavrelNative::TN_ADD_LOCALNOTICE, TavrelNative::NotificationMessage(text));
    Storage::WriteConfig(Storage::TypeRefuseNotification, "false");
}
