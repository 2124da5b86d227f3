/*
 * Schedules the reminder directly, or on iOS only after the player's answer. Request registers a
 * listener and sends the question; Answered handles the reply, stores it and removes that listener
 * by the same key.
 */
#include "screens/NoticeFlow.h"

#include "bridge/TavrelNativeInstance.h"
#include "engine/Engine.h"
#include "persistence/Localization.h"
#include "persistence/Storage.h"
#include "screens/UIManager.h"

using com::tavrel::TavrelNative;

void NoticeFlow::AddNotification() {
    static const char* const keys[] = {"txtNotification0", "txtNotification1", "txtNotification2"};
    // The index must stay within 0 to 2, the bounds of keys.
    int i = engine::Random::Range(0, 3);
    std::string text = Localization::getLocalString(keys[i], "Let's play Qorb Block!");
    TavrelNative::invokeNative(TavrelNative::TN_ADD_LOCALNOTICE, TavrelNative::NotificationMessage(text));
    Storage::WriteConfig(Storage::TypeRefuseNotification, "false");
}

void NoticeFlow::Request(Answer::Key listener, Answer::Fn onAnswer) {
    if (engine::Application::platform != engine::RuntimePlatform::IPhone) {
        AddNotification();
        return;
    }
    auto* ui = UIManager::selfInstance;
    // The listener is added before the question is sent, so that even an immediate reply finds it.
    if (ui && ui->TNinstance) ui->TNinstance->mCallBack.Add(listener, std::move(onAnswer));
    TavrelNative::invokeNative(TavrelNative::TN_REQUEST_LOCALNOTICE, "");
}

void NoticeFlow::Answered(Answer::Key listener, int type, const std::string& msg) {
    // Returning here, before the removal below, keeps the listener in place for the real answer.
    if (type != TavrelNative::IG_GRANTEDNOTIFICATION) return;
    if (msg == "true")
        AddNotification();
    else
        Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    auto* ui = UIManager::selfInstance;
    if (ui && ui->TNinstance) ui->TNinstance->mCallBack.Remove(listener);
}
