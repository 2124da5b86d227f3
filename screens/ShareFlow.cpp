/*
 * Runs the share as a timed sequence: it captures the screen to a file, polls for that file, and
 * only then asks the native bridge for a link and opens the share sheet.
 */
#include "screens/ShareFlow.h"

#include "bridge/TavrelNativeInstance.h"
#include "engine/Files.h"
#include "persistence/Localization.h"
#include "presentation/utils.h"
#include "screens/BasePanel.h"

using com::tavrel::TavrelNative;

std::string ShareFlow::SharePath() { return utils::GetWritablePath("") + "/share.png"; }

namespace {
bool Exists(const std::string& p) { return engine::files::Exists(p); }
void Remove(const std::string& p) { engine::files::Remove(p); }
}  // namespace

engine::Sequence ShareFlow::Run(BasePanel* panel) {
    co_await engine::Wait(0.1);
    std::string p = SharePath();
    auto platform = engine::Application::platform;
    if (platform != engine::RuntimePlatform::IPhone && platform != engine::RuntimePlatform::Android) {
        engine::files::CreateDirectories(utils::GetWritablePath(""));
    }
    // An old picture would satisfy the wait below at once and be shared in place of the new one.
    if (Exists(p)) Remove(p);
    engine::Application::CaptureScreenshot(p);
    co_await engine::Wait(0.5);
    bool found = Exists(p);
    for (int i = 0; i < 10 && !found; ++i) {
        co_await engine::Wait(0.1);
        found = Exists(p);
    }
    // Cleared before the result is tested, so a capture that never appears still frees the panel.
    panel->isEnd = false;
    if (!found) co_return;
    std::string link = TavrelNative::invokeNative(TavrelNative::TN_GETSHARELINK, "");
    std::string text = Localization::getLocalString("txtShareContent", "") + " " + link;
    TavrelNative::invokeNative(TavrelNative::TN_SHOWSHARE, TavrelNative::ShareMessage(text, p));
}
