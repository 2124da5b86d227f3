/*
 * Gathers independent static helpers, of which only the seeded random numbers keep state between
 * calls. Those share a generator and a record of the numbers handed out, both reset by
 * setRandomSeed. The geometry works on x and y alone, and the picture and text helpers report
 * failure through a null or false result.
 */
#include "presentation/utils.h"

#include <cmath>
#include <fstream>

#include "engine/ClassWide.h"
#include "engine/Files.h"
#include "engine/Platform.h"
#include "engine/World.h"

QORB_CLASSWIDE(utils::randomSend, 0);
QORB_CLASSWIDE(utils::nowRand);
QORB_CLASSWIDE(utils::alreadyUse);

namespace {
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
}  // namespace

std::int64_t utils::SecondsSinceEpoch(std::chrono::system_clock::time_point t) {
    // duration_cast truncates toward zero.
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::int64_t utils::CurrentSeconds() { return SecondsSinceEpoch(std::chrono::system_clock::now()); }

std::string utils::GetWritablePath(const std::string& abPath) {
    using engine::RuntimePlatform;
    const std::string& data = engine::Application::persistentDataPath();
    if (engine::Application::platform == RuntimePlatform::IPhone ||
        engine::Application::platform == RuntimePlatform::Android)
        return data;
    // On a desktop the writable place is the user's data folder, not the installed game's.
    return data + (abPath.empty() ? std::string("/CacheData") : abPath);
}

bool utils::IsIphoneX(int w, int h) {
    if (h <= 0) return false;
    // Width over height, so a taller screen gives a smaller ratio: 720 by 1440 gives 0.5 and
    // passes, 720 by 1280 gives 0.5625 and does not.
    return static_cast<float>(w) / static_cast<float>(h) <= 0.5f;
}

bool utils::IsIphoneX() {
    engine::World* world = engine::World::Current();
    return world && IsIphoneX(world->screenWidth(), world->screenHeight());
}

// Resets the generator and the record together, so the same seed yields the same sequence again.
void utils::setRandomSeed(std::int32_t send) {
    randomSend = send;
    nowRand.emplace(static_cast<std::uint32_t>(send));
    alreadyUse.clear();
}

std::int32_t utils::getRandomBySeed() {
    if (!nowRand) nowRand.emplace(0u);
    std::int32_t k = nowRand->Next(23, 16777215);
    // On a repeat the generator is reseeded from its own next output, which keeps the sequence
    // determined by the first seed. The loop runs until an unused number turns up.
    while (alreadyUse.count(k)) {
        nowRand.emplace(static_cast<std::uint32_t>(nowRand->Next()) + 1u);
        k = nowRand->Next(23, 16777215);
    }
    alreadyUse[k] = true;
    randomSend = k;
    return k;
}

float utils::DisPoint2Line(engine::Vec3 point, engine::Vec3 linePoint1, engine::Vec3 linePoint2) {
    engine::Vec2 v = point.xy() - linePoint1.xy();
    engine::Vec2 u = linePoint2.xy() - linePoint1.xy();
    float uu = u.x * u.x + u.y * u.y;
    float vv = v.x * v.x + v.y * v.y;
    // When both line points coincide there is no direction to project on, so the result is the
    // distance to that point, and the division below is avoided.
    if (uu == 0) return std::sqrt(vv);
    float dot = v.x * u.x + v.y * u.y;
    float proj2 = dot * dot / uu;
    // Pythagoras: squared length minus squared projection. For point (3,2) and the line from (0,0)
    // to (4,0), vv is 13 and proj2 is 144 / 16 = 9, giving 2. The clamp stops rounding from
    // putting a negative value under the root.
    return std::sqrt(std::max(0.0f, vv - proj2));
}

engine::Vec3 utils::PointProjectLine(engine::Vec3 P, engine::Vec3 w0, engine::Vec3 w1) {
    engine::Vec2 v = P.xy() - w0.xy();
    engine::Vec2 u = w1.xy() - w0.xy();
    float uu = u.x * u.x + u.y * u.y;
    if (uu == 0) return {w0.x, w0.y, 0};
    // The fraction is not clamped, so the foot may lie beyond either point: projecting (6,2) on
    // the line from (0,0) to (4,0) gives t = 24 / 16 = 1.5 and the foot (6,0).
    float t = (v.x * u.x + v.y * u.y) / uu;
    return {w0.x + u.x * t, w0.y + u.y * t, 0};
}

engine::Vec3 utils::PointOnCircle(engine::Vec3 center, float r, float degree) {
    float a = degree * kDeg2Rad;
    return {center.x + r * std::cos(a), center.y + r * std::sin(a), 0};
}

engine::Vec2 utils::xAxleDTV(float degree) {
    float a = degree * kDeg2Rad;
    return {std::cos(a), std::sin(a)};
}

engine::Vec3 utils::xAxleDTV3(float degree) {
    engine::Vec2 v = xAxleDTV(degree);
    return {v.x, v.y, 0};
}

float utils::xAxleVTD(engine::Vec2 vec) {
    // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder makes negative angles
    // positive. The vector (0,-1) goes from -90 to 270, and (1,0) stays at 0.
    return std::fmod(std::atan2(vec.y, vec.x) * kRad2Deg + 360.0f, 360.0f);
}

engine::Sprite utils::CaptureScreenshot(const std::vector<engine::Camera*>& cams, engine::Rect rect) {
    // Fractions are cut off, so a width or height below one pixel counts as empty.
    int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    if (w <= 0 || h <= 0) return nullptr;
    if (!engine::Application::capturePixels) {
        engine::Debug::Log("screen capture is not available");
        return nullptr;
    }
    std::vector<std::uint32_t> rgba;
    // The buffer must hold exactly one value per pixel. The factors are widened before
    // multiplying, so the product is not computed in int.
    if (!engine::Application::capturePixels(static_cast<int>(rect.x), static_cast<int>(rect.y), w, h, rgba) ||
        rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return nullptr;
    auto pic = std::make_shared<engine::SpriteData>();
    pic->name = "screenshot";
    pic->width = w;
    pic->height = h;
    pic->pixels = std::move(rgba);
    return pic;
}

bool utils::SaveTexture(const std::string& filePath, const engine::Sprite& tex) {
    // Checked before encoding, so that the encoder receives a buffer matching the stated size.
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->pixels.size() != static_cast<std::size_t>(tex->width) * static_cast<std::size_t>(tex->height)) {
        engine::Debug::Log("no picture to save: " + filePath);
        return false;
    }
    if (!engine::Application::saveJpeg) {
        engine::Debug::Log("JPEG encoding is not available: " + filePath);
        return false;
    }
    return engine::Application::saveJpeg(filePath, tex->width, tex->height, tex->pixels);
}

bool utils::SaveTxt(const std::string& filePath, const std::string& src) {
    std::string error;
    bool ok = engine::ReplaceFile(
        filePath,
        [&](const std::string& tmp, std::string& err) {
            // Binary mode keeps line endings as they are in the string. The callback writes to the
            // temporary path it is given, not to filePath.
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << src;
            out.flush();
            // Tested after the flush, because buffered output can fail as late as that; this also
            // catches a file that did not open.
            if (!out) err = "cannot write " + tmp;
            return static_cast<bool>(out);
        },
        error);
    if (!ok) engine::Debug::Log(error);
    return ok;
}
