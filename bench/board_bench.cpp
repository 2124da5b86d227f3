// The board's cost: one frame with 47 resting blocks and one falling block, the settle of a
// board whose resolution chains six merges, and the frame in which a landing settles, which
// stores the game (the store goes to the disk off the frame; the same frame with the save
// written on it beside it).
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
#include "engine/ClassWide.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/Board.h"

namespace {

using engine::Object;

void ResetBoard() {
    engine::classwide::ResetAll();
    GameUser::Instance()->guideStep = 6;
}

struct Board {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    scene::BoardParts parts;
    Board() {
        ResetBoard();
        parts = scene::BuildBoard(*world);
        world->StepFixed();
        boardlinks::IsTap() = true;
    }
    Object* Make(int row, int lane, const std::string& label, bool resting) {
        Object* go = world->Instantiate(parts.blockTemplate, parts.blocks);
        Block* b = Block::Of(go);
        b->curXIndex = row;
        b->curYIndex = lane;
        b->IsTouch = b->IsAllComplete = b->IsChangeDropSpeed = resting;
        engine::Vec2 c = GetPosition::AllTrans[row][lane];
        go->SetLocalPosition({c.x, c.y, 0});
        Block::SetLabel(go, label);
        if (resting) GetPosition::AllGO[row][lane] = go;
        return go;
    }
};

// Every cell but the top right one holds a resting block (no two equal neighbours); a block
// pauses above that cell, steerable, as a falling block does at every row.
void BM_BoardFrame(benchmark::State& state) {
    Board b;
    for (int row = 0; row < 8; ++row)
        for (int lane = 0; lane < 6; ++lane)
            if (row != 0 || lane != 5) b.Make(row, lane, std::to_string(2 << ((row + lane) % 2 + 2 * (lane % 3))), true);
    Object* falling = b.Make(0, 5, "2", false);
    GetPosition::AllGO[0][5].Reset();
    Block* f = Block::Of(falling);
    b.world->StepFixed();
    for (auto _ : state) {
        f->waitTime = 0;  // keep it in its pause so that it never lands
        b.world->StepFixed();
        benchmark::DoNotOptimize(f->blockNum);
    }
    state.counters["blocks"] = static_cast<double>(b.parts.blocks->ChildCount());
}
BENCHMARK(BM_BoardFrame);

// Row 7 holds 64 32 16 8 4 4 with a 128 on the 64: the 4s merge, then the 8s, the 16s, the
// 32s, the 64s, and last the two 128s, one group at a time, until the resolver spawns.
void BM_SettleSixMerges(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<Board>();
        const char* row7[] = {"64", "32", "16", "8", "4", "4"};
        for (int lane = 0; lane < 6; ++lane) board->Make(7, lane, row7[lane], true);
        board->Make(6, 0, "128", true);
        state.ResumeTiming();
        Block::GetMain();
        frames = 0;
        while (!Block::IsNew1 && !Block::IsNew2 && frames < 1000) {
            board->world->StepFixed();
            ++frames;
        }
        state.PauseTiming();
        if (Block::LabelOf(GetPosition::AllGO[7][0].Get()) != "256") state.SkipWithError("the chain did not settle");
        board.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SettleSixMerges)->Unit(benchmark::kMillisecond);

// The frame in which a single block lands on a full board beside no equal number: the resolver
// settles the board, the game is stored, the next block spawns. With `onTheFrame` the save is
// written on the frame, as a synchronous save would be; otherwise the frame ends by handing it
// to the store's writer.
void SettleFrame(benchmark::State& state, bool onTheFrame) {
    char tmpl[] = "/tmp/qorb-settle-bench-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    engine::Application::SetPersistentDataPath(dir);
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<Board>();
        // The board's fresh start closed the store: open it again, its writer already running,
        // as in a game that has stored before.
        engine::PlayerPrefs::Open(dir + "/prefs.json");
        engine::PlayerPrefs::SetString("warm", "1");
        engine::PlayerPrefs::CommitChanges();
        engine::PlayerPrefs::WaitForWrites();
        for (int row = 1; row < 8; ++row)
            for (int lane = 0; lane < 6; ++lane)
                if (row != 1 || lane != 5) board->Make(row, lane, std::to_string(2 << ((row + lane) % 2 + 2 * (lane % 3))), true);
        Object* falling = board->Make(1, 5, "1024", false);
        GetPosition::AllGO[1][5].Reset();
        Block::Of(falling)->IsWait = false;
        Block::Of(falling)->waitTime = 0.3f;
        board->parts.nextBlock1->SetActive(true);
        state.ResumeTiming();
        board->world->StepFixed();
        if (onTheFrame) engine::PlayerPrefs::Save();
        state.PauseTiming();
        if (!Block::IsNew1 && !Block::IsNew2) state.SkipWithError("the landing did not settle in the frame");
        board.reset();
        state.ResumeTiming();
    }
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}
void BM_SettleFrame(benchmark::State& state) { SettleFrame(state, false); }
void BM_SettleFrameSavedOnTheFrame(benchmark::State& state) { SettleFrame(state, true); }
BENCHMARK(BM_SettleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SettleFrameSavedOnTheFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
