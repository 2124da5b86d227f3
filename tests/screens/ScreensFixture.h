#pragma once
// The screen tests' game: booted headless on an Android phone past the tutorial (seed 12345),
// with a recording host of the fixture's own, so that a test can set the host's replies before
// the game starts and read its calls after the game has gone.
#include <gtest/gtest.h>

#include <string>

#include "bridge/TavrelAds.h"
#include "bridge/TavrelNative.h"
#include "host/RecordingHost.h"
#include "screens/EndPanel.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/ReStartPanel.h"
#include "screens/RestartPanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingsPanel.h"
#include "support/Boards.h"
#include "support/BootedApp.h"

namespace screens_test {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelNative;
using host::Bridge;
using support::FullMiddleLanes;

inline scene::GameAppOptions Options(support::Record user = {}) {
    return {.platform = engine::RuntimePlatform::Android, .seed = 12345, .storedUser = support::PastTutorial(std::move(user))};
}

class ScreensTest : public support::BootedApp {
protected:
    void Boot(scene::GameAppOptions o = Options()) {
        o.host = &host;
        host.SetReply(Bridge::Native, TavrelNative::TN_GETLANGUAGE, o.language);
        BootedApp::Boot(std::move(o));
    }

    // From the menu through the start control and the start tap, until play runs.
    void StartGame() {
        TapToStart();
        app->RunFor(0.6);
    }

    host::RecordingHost host;
};

}  // namespace screens_test
