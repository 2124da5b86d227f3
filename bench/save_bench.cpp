// Cost of saving a game: the user record with a full board (48 cells) serialised and digested,
// and the same followed by the preference store's atomic file replace with its flushes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"

namespace {

// A record as the driver leaves it with every cell of the 8 x 6 board taken.
void FillBoard(GameUser& u) {
    u.guideStep = 6;
    u.MyScorce = 123456;
    u.bestRecord = 987654;
    u.curMaxNum = 2048;
    u.DropSpeedRate = 1.35f;
    u.LocalAllGOInfo.clear();
    for (int row = 0; row < 8; ++row)
        for (int lane = 0; lane < 6; ++lane) {
            BlockInfo b;
            b.localPosition = {-3.25f + 1.3f * static_cast<float>(lane), 4.55f - 1.3f * static_cast<float>(row)};
            b.num = std::to_string(2 << ((row * 6 + lane) % 11));
            b.x = row;
            b.y = lane;
            u.LocalAllGOInfo.push_back(b);
        }
}

class SaveFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        char tmpl[] = "/tmp/qorb-save-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        InitScript::ResetForTests();
        engine::Application::SetPersistentDataPath(dir);
        engine::PlayerPrefs::Open(dir + "/prefs.json");
        Storage::Init(GameSettings::Get().storageSalt);
        Storage::WriteConfig(Storage::TypeSound, "true");
        FillBoard(*GameUser::Instance());
    }
    void TearDown(const benchmark::State&) override {
        engine::PlayerPrefs::Close();
        InitScript::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

BENCHMARK_DEFINE_F(SaveFixture, SerialiseAndDigest)(benchmark::State& state) {
    for (auto _ : state) {
        GameUser::Instance()->MyScorce++;  // a changed record each time, as after a move
        GameUser::Save();
    }
    state.counters["bytes"] = static_cast<double>(engine::PlayerPrefs::GetString("key_useInfo").size());
}
BENCHMARK_REGISTER_F(SaveFixture, SerialiseAndDigest)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(SaveFixture, SaveWithAtomicReplace)(benchmark::State& state) {
    for (auto _ : state) {
        GameUser::Instance()->MyScorce++;
        GameUser::Save();
        if (!engine::PlayerPrefs::Save()) state.SkipWithError("the preference store could not be written");
    }
}
BENCHMARK_REGISTER_F(SaveFixture, SaveWithAtomicReplace)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
