#include "bridge/TavrelAds.h"

#include <cmath>
#include <charconv>

#include "bridge/TavrelNative.h"
#include "engine/Platform.h"
#include "host/Host.h"

namespace com::tavrel {

std::string TavrelAds::StarEvent(int stars) { return "star" + std::to_string(stars); }

std::string TavrelAds::invokeAds(int type, const std::string& msg) {
    if (engine::Application::platform == engine::RuntimePlatform::Editor) return {};
    host::Host* h = host::Host::Current();
    if (!h) return {};
    std::string ret = h->Invoke(host::Bridge::Ads, type, msg);
    engine::Debug::Log("invokeAds done! ret : " + ret);
    return ret;
}

void TavrelAds::invokeAdsCallback(const std::string& msg) {
    int code = 0;
    std::string message;
    if (!TavrelNative::ParseCallback(msg, code, message)) {
        engine::Debug::Log("invokeAdsCallback: dropped " + msg);
        return;
    }
    AdsCallback(code, std::move(message));
}

std::string TavrelAds::FloatText(float v) {
    if (!std::isfinite(v)) {
        // JSON has no form for these; the host gets a number it can read.
        engine::Debug::Log("placement: a value that is not a finite number was sent as 0");
        return "0";
    }
    // Up to seven significant digits, exponent form only for very small or large values; the
    // decimal point does not depend on the locale.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    std::string out(buf, res.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}

std::string TavrelAds::PlacementMessage(float y, float w, float h) {
    return "{\"x\":0.5,\"y\":" + FloatText(y) + ",\"w\":" + FloatText(w) + ",\"h\":" + FloatText(h) + "}";
}

}  // namespace com::tavrel
