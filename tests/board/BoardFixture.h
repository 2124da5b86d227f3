#pragma once
// The board built into a fresh world, stepped at 1/60 s, with taps and swipes injected at the
// screen pixels of board points through the real camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "presentation/AudioSystem.h"
#include "scene/Board.h"
#include "scene/GameApp.h"
#include "engine/ClassWide.h"
#include "support/TempDir.h"

namespace boardtest {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Cell centre in the board frame, where the scene puts it.
inline Vec2 CellPos(int row, int lane) { return scene::GameApp::CellCentre(row, lane); }

class BoardTest : public ::testing::Test {
protected:
    // A preference file of the test's own, so that saves never touch the player's.
    support::TempDir data{"board"};
    std::unique_ptr<engine::World> world;
    scene::BoardParts parts;
    engine::NullAudioBackend* audio = nullptr;

    // Before the scene starts (the user record as the game would have loaded it).
    virtual void PrepareUser(GameUser& user) { user.guideStep = 6; }

    void SetUp() override {
        // The seed first, as a booted game does: the reset makes the board's generator anew, and
        // a generator made before the seed follows the clock.
        engine::Rng::SetSeedOverride(12345u);
        engine::classwide::ResetAll();
        engine::Application::platform = engine::RuntimePlatform::Android;
        engine::Application::SetPersistentDataPath(data.path());
        engine::PlayerPrefs::Open(data / "prefs.json");
        auto backend = std::make_unique<engine::NullAudioBackend>();
        audio = backend.get();
        engine::Audio::SetBackend(std::move(backend));
        AudioSystem::Init();
        AudioSystem::isSound = true;
        PrepareUser(*GameUser::Instance());
        world = std::make_unique<engine::World>();
        parts = scene::BuildBoard(*world);
        world->StepFixed();  // the scene starts: cells read, first preview drawn, board restored
    }

    void TearDown() override {
        world.reset();
        engine::classwide::ResetAll();
        engine::Rng::SetSeedOverride(std::nullopt);
        engine::Application::platform = engine::RuntimePlatform::Desktop;
        engine::Audio::SetBackend(nullptr);
    }

    GameUser& user() { return *GameUser::Instance(); }
    void Step(int frames = 1) { world->StepFixed(frames); }

    // ---- input
    Vec2 ScreenOf(Vec2 board) const {
        Vec3 w = parts.blocks->TransformPoint({board.x, board.y, 0});
        return parts.camera->WorldToScreenPoint(w).xy();
    }
    void Tap(Vec2 board) {
        Vec2 s = ScreenOf(board);
        world->SetNextInput(engine::PointerScript::Down(s));
        Step();
        world->SetNextInput(engine::PointerScript::Up(s));
        Step();
    }
    void Swipe(Vec2 from, Vec2 to) {
        Vec2 a = ScreenOf(from), b = ScreenOf(to);
        world->SetNextInput(engine::PointerScript::Down(a));
        Step();
        world->SetNextInput(engine::PointerScript::Move(a, b));
        Step();
        world->SetNextInput(engine::PointerScript::Up(b));
        Step();
    }
    // A swipe from a block's own position by (dx, dy) board units.
    void SwipeFrom(const Object* go, Vec2 by) {
        Vec2 p = go->localPosition().xy();
        Swipe(p, p + by);
    }

    // ---- board set-up
    // A resting block made from the template, registered in its cell.
    Object* Place(int row, int lane, const std::string& label) {
        Object* go = world->Instantiate(parts.blockTemplate, parts.blocks);
        Block* b = Block::Of(go);
        b->curXIndex = row;
        b->curYIndex = lane;
        b->IsTouch = b->IsAllComplete = b->IsChangeDropSpeed = true;
        Vec2 c = CellPos(row, lane);
        go->SetLocalPosition({c.x, c.y, 0});
        Block::SetLabel(go, label);
        GetPosition::AllGO[row][lane] = go;
        return go;
    }
    // A falling block placed at a cell, as if it had just reached it: it pauses there 0.3 s,
    // steerable. The newest block takes the touches.
    Object* Falling(int row, int lane, const std::string& label) {
        Object* go = world->Instantiate(parts.blockTemplate, parts.blocks);
        Block* b = Block::Of(go);
        b->curXIndex = row;
        b->curYIndex = lane;
        Vec2 c = CellPos(row, lane);
        go->SetLocalPosition({c.x, c.y, 0});
        Block::SetLabel(go, label);
        b->newBlock1 = go;
        return go;
    }
    // A falling pair: the partner in `lane`, the leader (made last) to its right.
    std::pair<Object*, Object*> FallingPair(int row, int lane, const std::string& left, const std::string& right) {
        Object* l = Falling(row, lane, left);
        Object* r = Falling(row, lane + 1, right);
        for (Object* go : {l, r}) {
            Block::Of(go)->newBlock1 = l;
            Block::Of(go)->newBlock2 = r;
        }
        MoveControl::IsTwo = true;
        return {l, r};
    }
    // Play has been started (the start tap).
    void Play() { boardlinks::IsTap() = true; }

    // Fills the preview with one number in slot 1 or 2 (0 leaves the slot hidden).
    void SetPreview(int slot1, int slot2) {
        auto set = [](Object* s, int n) {
            s->SetActive(n != 0);
            if (n) Block::SetLabel(s, std::to_string(n));
        };
        set(parts.nextBlock1, slot1);
        set(parts.nextBlock2, slot2);
        parts.board->IsnextBlock1 = parts.board->IsnextBlock2 = false;
    }

    // ---- the in-game panel's part, played by the test: tap to start, then the resume
    void StartPlay() {
        boardlinks::IsTap() = true;
        parts.resolver->ResumeBoard();
    }

    // ---- reading the board
    std::string LabelAt(int row, int lane) const {
        Object* go = Block::Cell(row, lane);
        return go ? Block::LabelOf(go) : "";
    }
    // The board as text, rows from the top, "." for an empty cell.
    std::string Board() const {
        std::string s;
        for (int r = 0; r < 8; ++r) {
            for (int l = 0; l < 6; ++l) {
                std::string lab = LabelAt(r, l);
                s += (lab.empty() ? "." : lab) + (l < 5 ? " " : "");
            }
            s += "\n";
        }
        return s;
    }
    // The blocks under the block parent that take gestures (falling or arriving).
    std::vector<Object*> FallingBlocks() const {
        std::vector<Object*> out;
        for (auto& c : parts.blocks->children())
            if (Block* b = Block::Of(c.get()); b && !b->IsTouch && !c->destroyPending()) out.push_back(c.get());
        return out;
    }
    std::size_t ChildCount() const {
        std::size_t n = 0;
        for (auto& c : parts.blocks->children())
            if (!c->destroyPending()) ++n;
        return n;
    }
    // Steps until `done` holds, at most `limit` frames; returns the frames stepped.
    template <class F>
    int StepUntil(F&& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Step();
        }
        return limit;
    }
    int Plays(const std::string& sound) const { return audio->playCount.count(sound) ? audio->playCount.at(sound) : 0; }
};

}  // namespace boardtest
