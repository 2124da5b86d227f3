// The one-time start-up. It reaches every subsystem it prepares (storage, language, sounds, the
// record, the day counter, the bridges), so it lives on a floor of its own above them; its
// class-wide state is declared with the class in persistence/InitScript.h.
#include "persistence/InitScript.h"

#include "bridge/TavrelNative.h"
#include "engine/Platform.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"
#include "presentation/AudioSystem.h"
#include "screens/DailyPanel.h"
#include "screens/UIManager.h"

void InitScript::InitAll() {
    if (alreadyInited) return;
    alreadyInited = true;
    engine::Application::multiTouchEnabled = true;
    engine::Application::targetFrameRate = 60;
    UIManager::UpdateRandomState(-1);
    // The storage key must be set before any read.
    Storage::Init(GameSettings::Get().storageSalt);
    Localization::getInstance()->Init();
    AudioSystem::Init();
    GameUser::ReadFromLocal();
    DailyPanel::RepairDayCounter();
    if (engine::Application::platform == engine::RuntimePlatform::IPhone) {
        isLoginGameCenter = true;
    } else if (engine::Application::platform == engine::RuntimePlatform::Android) {
        isLoginGameCenter = false;
        com::tavrel::TavrelNative::invokeNative(com::tavrel::TavrelNative::TN_INIT, GameSettings::Get().tnInitText);
    }
}
