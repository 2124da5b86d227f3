/*
 * Answers the game's requests on a web page by handling three of them here and handing the others
 * to a DesktopHost it owns. Sharing, reminders and leaving return an empty reply before that host
 * sees them, so its own files and its Quit are not involved. After each forwarded request Pump
 * empties the desktop host's queues: notices go to Tell, and callbacks are posted again from this
 * host, where the game's side picks them up.
 */
#include "host/BrowserHost.h"

#include <regex>

#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "host/MessageCodes.h"
#include "engine/Prefs.h"

namespace host {

using NativeCodes = com::tavrel::TavrelNativeCodes;
using AdsCodes = com::tavrel::TavrelAdsCodes;

namespace {
DesktopHost::Config DesktopConfig(const BrowserHost::Config& c) {
    DesktopHost::Config d;
    d.dataDir = c.dataDir;
    d.language = c.language;
    // Notices are still queued with printing off; Pump takes them from there to the page.
    d.print = false;
    return d;
}
}  // namespace

// A press, a click or a key in this frame: what the game does now, the player asked for.
bool BrowserHost::PlayerActed() {
    const engine::InputSnapshot& in = engine::Input::Current();
    if (in.mouseUp || in.backKey || !in.keysDown.empty()) return true;
    for (const engine::Touch& t : in.touches)
        if (t.phase == engine::TouchPhase::Ended) return true;
    return false;
}

// config_ has to stay declared before desktop_: members are built in declaration order, and
// desktop_ is made from config_ once the argument has been moved into it.
BrowserHost::BrowserHost(Config config) : config_(std::move(config)), desktop_(DesktopConfig(config_)) {}

void BrowserHost::Tell(const std::string& text) {
    engine::Debug::Log("host: " + text);
    if (config_.notify) config_.notify(text);
}

void BrowserHost::Pump() {
    std::string text;
    while (desktop_.TakeNotice(text)) Tell(text);
    Bridge b;
    while (desktop_.TakeCallback(b, text)) Post(b, std::move(text));
}

std::string BrowserHost::Invoke(Bridge bridge, int code, const std::string& msg) {
    if (bridge == Bridge::Native && code == NativeCodes::TN_SHOWSHARE) {
        // {    "text": "<text>",    "imgPath": "<path>"}; both inserted without escaping.
        std::string text, img;
        if (auto j = engine::json::Parse(msg); j && j->is_object()) {
            engine::json::Get(*j, "text", text);
            engine::json::Get(*j, "imgPath", img);
        } else {
            // The first group is greedy, so a text that itself holds quotes, such as He said "hi",
            // runs up to the last imgPath member instead of ending at its first quote.
            static const std::regex re(
                "^\\{\\s*\"text\"\\s*:\\s*\"([\\s\\S]*)\",\\s*\"imgPath\"\\s*:\\s*\"([\\s\\S]*)\"\\s*\\}\\s*$");
            std::smatch m;
            if (std::regex_match(msg, m, re)) {
                text = m[1].str();
                img = m[2].str();
            }
        }
        if (img.empty() || !engine::files::IsFile(img)) {
            Tell("Nothing to share: the screenshot was not made.");
            return {};
        }
        if (config_.share) config_.share(img, text);
        return {};
    }
    if (bridge == Bridge::Native && code == NativeCodes::TN_ADD_LOCALNOTICE) {
        if (PlayerActed()) Tell("Reminders cannot be set from a web page; come back to play any time.");
        return {};
    }
    if (bridge == Bridge::Ads && code == AdsCodes::TA_LEAVE_GAME) {
        engine::PlayerPrefs::SaveIfChanged();
        return {};
    }
    std::string reply = desktop_.Invoke(bridge, code, msg);
    Pump();
    return reply;
}

}  // namespace host
