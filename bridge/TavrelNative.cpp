/*
 * Carries operations to the host's native services and splits the texts it calls back with.
 * Outgoing calls pass through invokeNative with a message built by one of the form functions.
 * Incoming texts go through invokeNativeCallback to ParseCallback, and only those that parse reach
 * the virtual NativeCallback.
 */
#include "bridge/TavrelNative.h"

#include <charconv>

#include "engine/Json.h"
#include "engine/Platform.h"
#include "host/Host.h"
#include "persistence/Settings.h"

namespace com::tavrel {

using engine::json::Quote;

std::string TavrelNative::ANDROID_ENDLESS_LEADERBOARD() { return GameSettings::Get().androidLeaderboard; }

std::string TavrelNative::LeaderboardName() {
    return engine::Application::platform == engine::RuntimePlatform::IPhone ? IOS_ENDLESS_LEADERBOARD
                                                                            : ANDROID_ENDLESS_LEADERBOARD();
}

// An empty result can mean the editor, no host or an empty reply, so callers cannot tell these
// apart.
std::string TavrelNative::invokeNative(int type, const std::string& msg) {
    if (engine::Application::platform == engine::RuntimePlatform::Editor) return {};
    host::Host* h = host::Host::Current();
    if (!h) return {};
    std::string ret = h->Invoke(host::Bridge::Native, type, msg);
    engine::Debug::Log("invokeNative done! ret : " + ret);
    return ret;
}

// Only the first comma separates, so "12,a,b" gives code 12 and message "a,b". On failure code and
// message are left untouched.
bool TavrelNative::ParseCallback(const std::string& text, int& code, std::string& message) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    const char* first = text.data();
    const char* last = text.data() + comma;
    // A leading plus sign is accepted as a decimal integer's sign, as the host's side does.
    if (first != last && *first == '+') ++first;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Requiring the number to end exactly at the comma rejects "12x,a" and "12 ,a"; a code too
    // large for int fails through ec.
    if (ec != std::errc() || ptr != last || first == last) return false;
    code = value;
    message = text.substr(comma + 1);
    return true;
}

void TavrelNative::invokeNativeCallback(const std::string& msg) {
    int code = 0;
    std::string message;
    if (!ParseCallback(msg, code, message)) {
        engine::Debug::Log("invokeNativeCallback: dropped " + msg);
        return;
    }
    NativeCallback(code, std::move(message));
}

// Quote supplies the surrounding quotation marks itself, so the literals here must not add them.
// The score goes out as a bare JSON number.
std::string TavrelNative::ScoreMessage(const std::string& name, std::int64_t score) {
    return "{\"category\":" + Quote(name) + ",\"score\":" + std::to_string(score) + "}";
}

std::string TavrelNative::LeaderboardMessage(const std::string& name, std::int32_t scope) {
    return "{    \"category\": " + Quote(name) + ",\"timeScope\": " + std::to_string(scope) + "}";
}

std::string TavrelNative::ShareMessage(const std::string& text, const std::string& imgPath) {
    return "{    \"text\": " + Quote(text) + ",    \"imgPath\": " + Quote(imgPath) + "}";
}

std::string TavrelNative::NotificationMessage(const std::string& text) {
    return "{\"key\":\"rozuzo_darez\", \"content\":" + Quote(text) +
           ", \"isRepeat\":true, \"delayTim\":82800, \"badgeNum\":1}";
}

}  // namespace com::tavrel
