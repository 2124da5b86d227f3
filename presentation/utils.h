#pragma once
// Small class-wide utilities: the writable folder, the safe-area offset, Unix time, seeded
// unique random numbers, plane geometry, screenshots and file writing.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Render.h"

class utils {
public:
    // Used by the seeded unique numbers: the seed, then the last number returned; the
    // generator; the numbers returned since the last setRandomSeed.
    static std::int32_t randomSend;
    static std::optional<engine::Rng> nowRand;
    static std::map<std::int32_t, bool> alreadyUse;

    // Unix time in whole seconds (truncated toward zero).
    static std::int64_t CurrentSeconds();
    static std::int64_t SecondsSinceEpoch(std::chrono::system_clock::time_point t);
    // On iOS and Android the persistent data folder (abPath ignored); elsewhere the data folder
    // followed by abPath, or "/CacheData" when it is empty.
    static std::string GetWritablePath(const std::string& abPath);
    static float OffsetIphoneX() { return 0; }
    // Screens at least twice as tall as wide.
    static bool IsIphoneX();
    static bool IsIphoneX(int screenWidth, int screenHeight);

    static void setRandomSeed(std::int32_t send);
    // A number in [23, 16777215) not returned since the last setRandomSeed (which must come
    // first; without it the generator is seeded with 0).
    static std::int32_t getRandomBySeed();

    // Plane geometry; z is ignored, angles in degrees.
    static float DisPoint2Line(engine::Vec3 point, engine::Vec3 linePoint1, engine::Vec3 linePoint2);
    static engine::Vec3 PointProjectLine(engine::Vec3 P, engine::Vec3 w0, engine::Vec3 w1);
    static engine::Vec3 PointOnCircle(engine::Vec3 center, float r, float degree);
    static engine::Vec2 xAxleDTV(float degree);
    static engine::Vec3 xAxleDTV3(float degree);
    static float xAxleVTD(engine::Vec2 vec);

    // The pixels of a rectangle of the screen (pixels, origin bottom left) as a picture, drawn
    // and read by the backend's screen capture (the one the share action uses); null when there
    // is no backend, the rectangle is not on the screen, or reading failed. The backend draws
    // every camera of the world; the list is kept for its callers.
    static engine::Sprite CaptureScreenshot(const std::vector<engine::Camera*>& cams, engine::Rect rect);
    // Writes the picture's JPEG encoding to the file, replacing it whole: when writing fails the
    // old file stays as it was.
    static bool SaveTexture(const std::string& filePath, const engine::Sprite& tex);
    // Writes the text to the file, replacing it whole in the same way.
    static bool SaveTxt(const std::string& filePath, const std::string& src);
};
