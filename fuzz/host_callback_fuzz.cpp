// The host's callback texts, "code,message", through the real delivery path: posted by the host,
// taken at the start of a frame and handed to the bridge instance, whose listeners get the code
// and the message. The first input byte picks the bridge, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "engine/Engine.h"
#include "fuzz/FuzzCheck.h"
#include "host/RecordingHost.h"

namespace {

using com::tavrel::TavrelAdsInstance;
using com::tavrel::TavrelNative;
using com::tavrel::TavrelNativeInstance;

struct Received {
    int code;
    std::string msg;
};

struct Fixture {
    host::RecordingHost host;
    std::unique_ptr<engine::World> world;
    std::vector<Received> native, ads;

    Fixture() {
        engine::Application::platform = engine::RuntimePlatform::Android;
        host::Host::SetCurrent(&host);
        world = std::make_unique<engine::World>();
        world->CreateObject("TavrelNative")->AddComponent<TavrelNativeInstance>();
        world->CreateObject("TavrelAds")->AddComponent<TavrelAdsInstance>();
        world->StepFixed();
        TavrelNativeInstance::Instance()->mCallBack.Add([this](int c, std::string m) { native.push_back({c, m}); });
        TavrelAdsInstance::Instance()->mCallBack.Add([this](int c, std::string m) { ads.push_back({c, m}); });
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

std::string Show(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return "\"" + out + "\"";
}

// Digits only (with an optional minus) within int32: a text whose code part looks like this is
// always a callback.
std::optional<int> PlainCode(const std::string& s) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == '-') neg = true, ++i;
    if (i == s.size()) return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL) return std::nullopt;
    }
    if (neg) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Fixture& f = F();
    const bool toAds = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    f.native.clear();
    f.ads.clear();
    f.host.Post(toAds ? host::Bridge::Ads : host::Bridge::Native, text);
    f.world->StepFixed();
    engine::Debug::Clear();

    const auto& got = toAds ? f.ads : f.native;
    const auto& other = toAds ? f.native : f.ads;
    FUZZ_CHECK(other.empty(), "a callback reached the other bridge: " + Show(text));

    int code = 0;
    std::string message;
    const bool parsed = TavrelNative::ParseCallback(text, code, message);
    const std::size_t comma = text.find(',');

    if (!parsed) {
        FUZZ_CHECK(got.empty(), "a dropped callback reached a listener: " + Show(text));
        FUZZ_CHECK(comma == std::string::npos || !PlainCode(text.substr(0, comma)),
                   "a callback with a plain decimal code was dropped: " + Show(text));
        return 0;
    }

    FUZZ_CHECK(comma != std::string::npos, "a callback without a comma was accepted: " + Show(text));
    FUZZ_CHECK(got.size() == 1, "a callback reached the listener " + std::to_string(got.size()) + " times: " + Show(text));
    FUZZ_CHECK(got[0].code == code && got[0].msg == message, "the listener got another code or message: " + Show(text));
    // The message is everything after the first comma, further commas included.
    FUZZ_CHECK(message == text.substr(comma + 1), "the message is not the text after the first comma: " + Show(text));
    if (auto plain = PlainCode(text.substr(0, comma)))
        FUZZ_CHECK(*plain == code, "the code is not the decimal number before the comma: " + Show(text));

    // Round trip: the canonical form of what was received reads back the same.
    int code2 = 0;
    std::string message2;
    const std::string canonical = std::to_string(code) + "," + message;
    FUZZ_CHECK(TavrelNative::ParseCallback(canonical, code2, message2) && code2 == code && message2 == message,
               "the canonical form does not read back: " + Show(canonical));
    return 0;
}
