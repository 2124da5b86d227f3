/*
 * Turns the live game into one JSON object by reading the board's static grid, the game's
 * singletons and the object tree under the current world. The free functions give the parts that
 * need no memory, and Dumper adds the rest. Its two cursors into the recorder's call log and the
 * audio backend's list make each dump start where the last one stopped. Taking a dump therefore
 * moves the cursors, and a second Dumper on the same game would list everything again from the
 * start.
 */
#include "app/headless/Dump.h"

#include <cmath>

#include "app/headless/Driver.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "screens/BasePanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"

using engine::json::Ordered;

namespace headless {

namespace {

// Positions and times to 4 decimals, so dumps compare as text across builds; whole values as
// integers.
Ordered Round4(double v) {
    // Rounds to the nearest ten-thousandth: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    double r = std::round(v * 10000.0) / 10000.0;
    // The bound keeps the cast within the range of long long. Infinity passes the floor test but
    // fails the bound, and NaN fails the comparison, so both leave as doubles. A tiny negative
    // such as -0.00001 rounds to -0.0 and comes out as plain 0.
    if (r == std::floor(r) && std::fabs(r) < 1e15) return static_cast<long long>(r);
    return r;
}

// Compares by identity, not by label. A null argument would match an empty cell, so callers pass a
// live object.
bool InGrid(const engine::Object* go) {
    for (auto& row : GetPosition::AllGO)
        for (auto& c : row)
            if (c.Get() == go) return true;
    return false;
}

// An inactive object ends the descent, so a panel under a hidden parent is left out even if its
// own flag is set. Parents come before their children.
void CollectPanels(const engine::Object* o, Ordered& out) {
    if (!o->activeSelf()) return;
    for (auto& c : o->components())
        if (auto* p = dynamic_cast<const BasePanel*>(c.get()); p && !c->destroyPendingOrGone()) out.push_back(ClassName(*p));
    for (auto& ch : o->children()) CollectPanels(ch.get(), out);
}

Ordered Calls(const std::vector<host::RecordingHost::Call>& calls, std::size_t from, host::Bridge bridge) {
    Ordered out = Ordered::array();
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].bridge == bridge) out.push_back(Ordered::array({calls[i].code, calls[i].msg}));
    return out;
}

// A hidden slot gives null whatever label it still carries.
Ordered SlotLabel(const engine::Ref<engine::Object>& slot) {
    if (!slot || !slot->activeSelf()) return nullptr;
    return Block::LabelOf(slot.Get());
}

}  // namespace

Ordered BoardLabels() {
    Ordered board = Ordered::array();
    for (int r = 0; r < GetPosition::kRows; ++r) {
        Ordered row = Ordered::array();
        for (int l = 0; l < GetPosition::kLanes; ++l) {
            engine::Object* go = GetPosition::AllGO[r][l].Get();
            // The empty text keeps the column index equal to the lane.
            row.push_back(go ? Block::LabelOf(go) : std::string());
        }
        board.push_back(std::move(row));
    }
    return board;
}

Ordered VisiblePanels() {
    Ordered out = Ordered::array();
    if (auto* w = engine::World::Current())
        for (auto& r : w->roots()) CollectPanels(r.get(), out);
    return out;
}

Ordered Dumper::Dump(const std::string& label) {
    engine::World& w = app_.world();
    const engine::Clock& clock = w.clock();
    GameUser* user = GameUser::Instance();
    GameMain* gm = GameMain::main;
    GetPosition* gp = GetPosition::MyselfInstance;

    Ordered d = Ordered::object();
    d["label"] = label;
    d["frame"] = clock.frameCount;
    // Worked out from the frame count, so the time scale does not enter into it.
    d["time"] = Round4(static_cast<double>(clock.frameCount) * engine::World::kFixedStep);
    d["board"] = BoardLabels();

    Ordered falling = Ordered::array();
    if (gm && gm->BlockPar) {
        for (auto& ch : gm->BlockPar->children()) {
            Block* b = ch->GetComponent<Block>();
            // A landed block can still be a child of the same parent; the grid test keeps it from
            // being listed twice.
            if (!b || !ch->ActiveInHierarchy() || InGrid(ch.get())) continue;
            engine::Vec3 p = ch->localPosition();
            Ordered f = Ordered::object();
            f["num"] = Block::LabelOf(ch.get());
            f["row"] = b->curXIndex;
            f["lane"] = b->curYIndex;
            f["x"] = Round4(p.x);
            f["y"] = Round4(p.y);
            falling.push_back(std::move(f));
        }
    }
    d["falling"] = std::move(falling);

    Ordered preview = Ordered::object();
    preview["slot1"] = gp ? SlotLabel(gp->nextBlock1) : Ordered(nullptr);
    preview["slot2"] = gp ? SlotLabel(gp->nextBlock2) : Ordered(nullptr);
    d["preview"] = std::move(preview);

    d["score"] = user->MyScorce;
    d["best"] = user->bestRecord;
    d["maxNum"] = user->curMaxNum;
    d["status"] = gm ? Ordered(gm->status == PLAYSTATUS::RUN ? "RUN" : "PAUSE") : Ordered(nullptr);
    d["timeScale"] = Round4(clock.timeScale);
    d["panels"] = VisiblePanels();

    Ordered flags = Ordered::object();
    flags["isMergeing"] = MoveControl::isMergeing;
    flags["IsTap"] = GamePanel::IsTap;
    flags["IsUseHammer"] = HammerPanel::IsUseHammer;
    flags["IsGameEnd"] = user->IsGameEnd;
    flags["IsGamePause"] = user->IsGamePause;
    flags["IsCancel"] = GamePanel::IsCancel;
    flags["IsTwo"] = MoveControl::IsTwo;
    flags["IsNew1"] = Block::IsNew1;
    flags["IsNew2"] = Block::IsNew2;
    flags["IsChangeMaxNum"] = gp ? gp->IsChangeMaxNum : false;
    flags["IsAdsTime"] = gp ? gp->IsAdsTime : false;
    flags["IsDeathAniStarted"] = GameMain::IsDeathAniStarted;
    d["flags"] = std::move(flags);

    // With exceptions off, unreadable text gives a discarded value, which is stored as null and
    // does not end the dump.
    Ordered record = Ordered::parse(user->ToJsonText(), nullptr, /*allow_exceptions=*/false);
    d["record"] = record.is_discarded() ? Ordered(nullptr) : std::move(record);

    Ordered hostCalls = Ordered::object();
    if (auto* rec = app_.recorder()) {
        const auto& calls = rec->calls();
        hostCalls["native"] = Calls(calls, hostSeen_, host::Bridge::Native);
        hostCalls["ads"] = Calls(calls, hostSeen_, host::Bridge::Ads);
        // Moves only after both lists are built, since both filter the same range of calls.
        hostSeen_ = calls.size();
    }
    d["host"] = std::move(hostCalls);

    Ordered sounds = Ordered::array();
    if (auto* audio = engine::Audio::Null()) {
        for (std::size_t i = soundsSeen_; i < audio->played.size(); ++i) sounds.push_back(audio->played[i]);
        soundsSeen_ = audio->played.size();
    }
    d["sounds"] = std::move(sounds);
    return d;
}

}  // namespace headless
