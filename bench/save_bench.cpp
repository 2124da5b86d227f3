// Cost of storing a game: the driver's StorgeInfo with every one of the 48 cells taken (the
// board written into the user record, serialised and digested), and the same followed by the
// preference store's atomic file replace with its flushes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "bridge/TavrelAdsInstance.h"
#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"
#include "scene/Board.h"

namespace {

class FullBoard : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        char tmpl[] = "/tmp/qorb-save-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        // The seed first: the fresh start makes the board's generator under it.
        engine::Rng::SetSeedOverride(7u);
        engine::classwide::ResetAll();
        engine::Application::SetPersistentDataPath(dir);
        engine::PlayerPrefs::Open(dir + "/prefs.json");
        Storage::Init(GameSettings::Get().storageSalt);
        Storage::WriteConfig(Storage::TypeSound, "true");
        GameUser::Instance()->guideStep = 6;
        world = std::make_unique<engine::World>();
        parts = scene::BuildBoard(*world);
        world->StepFixed();
        // Every cell taken, with labels across the ladder and beyond.
        for (int row = 0; row < GetPosition::kRows; ++row)
            for (int lane = 0; lane < GetPosition::kLanes; ++lane) {
                engine::Object* go = GetPosition::AllGO[row][lane].Get();
                if (!go) {
                    go = world->Instantiate(parts.blockTemplate, parts.blocks);
                    GetPosition::AllGO[row][lane] = go;
                }
                Block* b = Block::Of(go);
                b->curXIndex = row;
                b->curYIndex = lane;
                go->SetLocalPosition({-3.25f + 1.3f * lane, 4.55f - 1.3f * row, 0});
                Block::SetLabel(go, std::to_string(2 << ((row * 6 + lane) % 12)));
            }
    }
    void TearDown(const benchmark::State&) override {
        world.reset();
        engine::classwide::ResetAll();
        engine::Rng::SetSeedOverride(std::nullopt);
        engine::PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<engine::World> world;
    scene::BoardParts parts;
};

BENCHMARK_DEFINE_F(FullBoard, StorgeInfo)(benchmark::State& state) {
    for (auto _ : state) {
        GameUser::Instance()->bestRecord++;  // a changed record each time, as after a move
        GameMain::main->StorgeInfo();
    }
    state.counters["cells"] = static_cast<double>(GameUser::Instance()->LocalAllGOInfo.size());
    state.counters["bytes"] = static_cast<double>(engine::PlayerPrefs::GetString("key_useInfo").size());
}
BENCHMARK_REGISTER_F(FullBoard, StorgeInfo)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(FullBoard, StorgeInfoAndAtomicReplace)(benchmark::State& state) {
    for (auto _ : state) {
        GameUser::Instance()->bestRecord++;
        GameMain::main->StorgeInfo();
        if (!engine::PlayerPrefs::Save()) state.SkipWithError("the preference store could not be written");
    }
}
BENCHMARK_REGISTER_F(FullBoard, StorgeInfoAndAtomicReplace)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
