#pragma once
// The window app's state as JSON, for tests and tools that drive the real program from outside
// (qorb-block --state-file FILE). Points are in window coordinates (points, origin at the
// window's top-left corner), where a pointer would have to go:
//
//   {"frame": 812, "screen": [540, 960],         // the game's area in pixels
//    "background": false, "status": "RUN", "paused": false, "ended": false,
//    "started": true, "guideStep": 6, "layout": "authored", "score": 12, "best": 12,
//    "board": [[7, 2, 4], ...],                 // resting blocks: row, lane, number
//    "falling": {"row": 1, "lane": 3, "number": 2, "fast": false, "x": 270, "y": 210} or null,
//    "cell": {"x0": 75, "y0": 300, "dx": 76, "dy": -76},  // window point of row 0 lane 0, steps
//    "panels": ["GamePanel", ...],              // the screens and dialogs shown
//    "controls": {"GamePanel.OnPause": [40, 70], ...},   // controls a press would reach
//    "presented": 640}                          // frames the window has presented (the window app adds it)
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/KeyboardPlay.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "engine/Engine.h"
#include "persistence/GameUser.h"
#include "scene/GameApp.h"
#include "screens/BigNumPanel.h"
#include "screens/EndPanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"
#include "screens/MenuPanel.h"
#include "screens/PausePanel.h"
#include "screens/RestartPanel.h"
#include "screens/SettingsPanel.h"
#include "screens/UIManager.h"

namespace state_dump {

using ToWindow = std::function<engine::Vec2(engine::Vec2 screen)>;

namespace detail {
inline void CollectControls(engine::Object* o, std::vector<engine::Button*>& out) {
    if (!o->activeSelf()) return;
    for (auto* b : o->GetComponents<engine::Button>())
        if (!b->handlerName.empty()) out.push_back(b);
    for (auto& ch : o->children()) CollectControls(ch.get(), out);
}
inline nlohmann::json Point(engine::Vec2 p) { return nlohmann::json::array({std::lround(p.x), std::lround(p.y)}); }
}  // namespace detail

inline nlohmann::json Build(scene::GameApp& app, const ToWindow& toWindow, bool background) {
    using nlohmann::json;
    engine::World& world = app.world();
    GameUser* user = GameUser::Instance();
    json j;
    j["frame"] = engine::Time::frameCount();
    j["screen"] = {world.screenWidth(), world.screenHeight()};
    j["background"] = background;
    GameMain* gm = GameMain::main;
    j["status"] = !gm ? "none" : gm->status == PLAYSTATUS::RUN ? "RUN" : "PAUSE";
    j["paused"] = user->IsGamePause;
    j["ended"] = user->IsGameEnd;
    j["started"] = GamePanel::IsTap;
    j["guideStep"] = user->guideStep;
    if (auto* ui = UIManager::selfInstance)
        j["layout"] = ui->appliedLayout == UIManager::Layout::Tall ? "tall" : ui->appliedLayout == UIManager::Layout::Wide ? "wide" : "authored";
    j["score"] = user->MyScorce;
    j["best"] = user->bestRecord;

    json board = json::array();
    for (int row = 0; row < GetPosition::kRows; ++row)
        for (int lane = 0; lane < GetPosition::kLanes; ++lane)
            if (engine::Object* o = GetPosition::AllGO[row][lane].Get())
                if (Block* b = o->GetComponent<Block>()) board.push_back({row, lane, b->blockNum});
    j["board"] = board;

    j["falling"] = nullptr;
    engine::Object* par = gm ? gm->BlockPar.Get() : nullptr;
    if (par && par->ChildCount() > 0) {
        engine::Object* last = par->GetChild(par->ChildCount() - 1);
        Block* b = last ? last->GetComponent<Block>() : nullptr;
        if (b && last->ActiveInHierarchy() && !b->IsTouch) {
            engine::Vec2 at = toWindow(app.BoardToScreen(last->localPosition().xy()));
            j["falling"] = {{"row", b->curXIndex}, {"lane", b->curYIndex}, {"number", b->blockNum}, {"fast", b->IsSpeedUp},
                            {"x", std::lround(at.x)}, {"y", std::lround(at.y)}};
        }
    }
    engine::Vec2 c00 = toWindow(app.BoardToScreen(scene::GameApp::CellCentre(0, 0)));
    engine::Vec2 c11 = toWindow(app.BoardToScreen(scene::GameApp::CellCentre(1, 1)));
    j["cell"] = {{"x0", c00.x}, {"y0", c00.y}, {"dx", c11.x - c00.x}, {"dy", c11.y - c00.y}};

    json panels = json::array();
    if (auto* ui = UIManager::selfInstance) {
        for (engine::Object* o : {ui->meunPanel ? ui->meunPanel->object() : nullptr,
                                  ui->gamePanel ? ui->gamePanel->object() : nullptr,
                                  ui->pausePanel ? ui->pausePanel->object() : nullptr,
                                  ui->restartPanel ? ui->restartPanel->object() : nullptr,
                                  ui->hammerPanel ? ui->hammerPanel->object() : nullptr,
                                  ui->bigNumPanel ? ui->bigNumPanel->object() : nullptr,
                                  ui->endPanel ? ui->endPanel->object() : nullptr,
                                  ui->settingsPanel ? ui->settingsPanel->object() : nullptr})
            if (o && o->ActiveInHierarchy()) panels.push_back(o->name());
    }
    j["panels"] = panels;

    json controls = json::object();
    std::vector<engine::Button*> found;
    for (auto& r : world.roots()) detail::CollectControls(r.get(), found);
    for (engine::Button* b : found)
        if (app.CanPress(b->handlerName) && app.FindControl(b->handlerName) == b)
            controls[b->handlerName] = detail::Point(toWindow(app.ControlCentre(b)));
    j["controls"] = controls;
    return j;
}

// Replaces `path` with the state (whole, never a half-written file).
inline bool Write(const std::string& path, const nlohmann::json& state) {
    std::string text = state.dump(), error;
    return engine::ReplaceFile(
        path,
        [&](const std::string& tmp, std::string& err) {
            std::FILE* f = std::fopen(tmp.c_str(), "wb");
            bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
            if (f && std::fclose(f) != 0) ok = false;
            if (!ok) err = "cannot write " + tmp;
            return ok;
        },
        error);
}

}  // namespace state_dump
