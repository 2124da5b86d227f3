#pragma once
// The plain records the board, the screens and the bridges share: the player's record, one
// saved board cell, and the online parameters that tune the game (AdData, declared with the
// host's reply form in host/OnlineParams.h, since the host speaks it too).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Render.h"
#include "host/OnlineParams.h"

// One saved board cell.
struct BlockInfo {
    engine::Vec2 localPosition{0, 0};  // position in the board frame
    std::string num;                   // the block's label text, unchanged
    engine::Sprite sprite;             // re-derived from the number after a restart; not stored
    std::int32_t x = -1;               // row of the cell
    std::int32_t y = -1;               // lane of the cell
};

// Element of levelRecordsList; carried in the record, never made.
struct LevelRecord {
    std::int32_t levelIndex = 0;
    std::int32_t levelRank = -1;
    std::string levelDataStr;
};

// Everything the game remembers about the player. What is stored, under which key and in which
// order, is the table of saved fields in GameUserFields.h (the fields in declaration order).
class GameUser {
public:
    std::int32_t guideStep = 0;
    bool alreadyRate = false;
    bool IsGameEnd = false;
    bool IsGamePause = false;
    std::int32_t curLevel = 0;
    std::vector<LevelRecord> levelRecordsList;
    std::vector<BlockInfo> LocalAllGOInfo;
    std::string dateStr;
    std::int32_t keepPlayTims = 0;
    std::int32_t keepStars = 100;
    std::int64_t bestRecord = 0;
    std::int64_t MyScorce = 0;
    std::int32_t VideoReviveCount = 0;
    std::int32_t RateCount = 0;
    std::int32_t version = kDefaultVersion;
    std::int64_t curMaxNum = 0;
    float DropSpeedRate = 1.0f;
    bool isGuideInsert = false;

    // The format version a fresh record carries (the start-up's current version).
    static constexpr std::int32_t kDefaultVersion = 2;

    // The one record, with the defaults until the stored record is loaded into it. It stays at
    // one address for the whole process (a fresh process state gives it the defaults in place).
    // (Asked many times a frame, so the look-up is inline.)
    static GameUser* Instance() { return &record_; }
    static void SetInstance(const GameUser& loaded);
    // Back to a fresh record (tests and tools).
    static void ResetInstance();

    // The stored form: a JSON object with one key per saved field, in the table's order.
    nlohmann::ordered_json ToOrderedJson() const;
    // The same as text, written directly (what dumping ToOrderedJson() gives, faster).
    std::string ToJsonText() const;
    // A record read from its stored form. Unknown keys are ignored and missing keys keep their
    // defaults; nothing when the text is not a JSON object or a field has the wrong type
    // (`error` then says which).
    static std::optional<GameUser> FromJsonText(const std::string& text, std::string* error = nullptr);

    // Writes Instance under "useInfo" through Storage.
    static void Save();
    // Loads the stored record into Instance; true when one was found. A stored text that cannot
    // be used (unreadable, or changed outside the game) is kept as a file in the data folder
    // and the game starts as on a first run.
    static bool ReadFromLocal();
    // A record of another version is stored again under the current one, while every other
    // stored setting is deleted.
    static void CheckCompatible();
    // Where ReadFromLocal keeps stored texts it could not use (the last one kept, or empty).
    static std::string lastKeptCopy;

private:
    static GameUser record_;  // the record Instance gives
};
