#pragma once
// The saved fields of the user record and of the records inside it, each named once: the key it
// is stored under (the field's name, letter for letter) and the member, in the order of the
// stored text. The kind of a field follows from its member's type:
//   int32 / int64   a JSON integer in the member's range
//   bool            true or false
//   text            a JSON string
//   float           a JSON number, written in its shortest form; null when it is not a number
//   point           an object of its own table ("x", "y")
//   picture         its name; not read back (the picture follows from the block's number)
//   list of records a JSON array of objects of the record's table
// Both writers, the reader and the fuzz target's dictionary walk these tables, so a field added
// here is written, read and fuzzed, and a field that is not here is not saved.
#include <string_view>
#include <tuple>

#include "engine/Math.h"
#include "persistence/GameUser.h"

namespace saved {

template <class Record, class Member>
struct Field {
    std::string_view key;
    Member Record::*member;
};
template <class Record, class Member>
Field(const char*, Member Record::*) -> Field<Record, Member>;

// The table of a saved record: `fields`, a tuple of Field.
template <class Record>
struct Table;

template <>
struct Table<engine::Vec2> {
    static constexpr auto fields = std::tuple{Field{"x", &engine::Vec2::x}, Field{"y", &engine::Vec2::y}};
};

template <>
struct Table<BlockInfo> {
    static constexpr auto fields = std::tuple{
        Field{"localPosition", &BlockInfo::localPosition},
        Field{"num", &BlockInfo::num},
        Field{"sprite", &BlockInfo::sprite},
        Field{"x", &BlockInfo::x},
        Field{"y", &BlockInfo::y},
    };
};

template <>
struct Table<LevelRecord> {
    static constexpr auto fields = std::tuple{
        Field{"levelIndex", &LevelRecord::levelIndex},
        Field{"levelRank", &LevelRecord::levelRank},
        Field{"levelDataStr", &LevelRecord::levelDataStr},
    };
};

template <>
struct Table<GameUser> {
    static constexpr auto fields = std::tuple{
        Field{"guideStep", &GameUser::guideStep},
        Field{"alreadyRate", &GameUser::alreadyRate},
        Field{"IsGameEnd", &GameUser::IsGameEnd},
        Field{"IsGamePause", &GameUser::IsGamePause},
        Field{"curLevel", &GameUser::curLevel},
        Field{"levelRecordsList", &GameUser::levelRecordsList},
        Field{"LocalAllGOInfo", &GameUser::LocalAllGOInfo},
        Field{"dateStr", &GameUser::dateStr},
        Field{"keepPlayTims", &GameUser::keepPlayTims},
        Field{"keepStars", &GameUser::keepStars},
        Field{"bestRecord", &GameUser::bestRecord},
        Field{"MyScorce", &GameUser::MyScorce},
        Field{"VideoReviveCount", &GameUser::VideoReviveCount},
        Field{"RateCount", &GameUser::RateCount},
        Field{"version", &GameUser::version},
        Field{"curMaxNum", &GameUser::curMaxNum},
        Field{"DropSpeedRate", &GameUser::DropSpeedRate},
        Field{"isGuideInsert", &GameUser::isGuideInsert},
    };
};

template <class T>
concept Record = requires { Table<T>::fields; };

// Calls f(field) for every field of R, in stored order.
template <Record R, class F>
constexpr void ForEach(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Table<R>::fields);
}

// The same, stopping at the first field for which f returns false; whether none did.
template <Record R, class F>
constexpr bool All(F&& f) {
    return std::apply([&](const auto&... field) { return (f(field) && ...); }, Table<R>::fields);
}

}  // namespace saved
