/*
 * Plays whole games without a player and counts what happens, until the wanted number of games is
 * over. Run calls Act over and over; Act makes one move, first for an open screen, then for the
 * tutorial, then for the falling block, or just lets a frame pass. The driver calls back into
 * AfterFrame, which updates the counters, notices the end of a game and runs the board checker.
 * Both sides share summary_.frames, the clock for waits and press gaps. A run without progress for
 * too long is reported and the game is booted anew.
 */
#include "app/headless/Bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/headless/Driver.h"
#include "app/headless/Dump.h"
#include "board/Block.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/Json.h"
#include "host/RecordingHost.h"
#include "persistence/GameUser.h"
#include "screens/BasePanel.h"
#include "screens/GamePanel.h"
#include "screens/HammerPanel.h"

using engine::json::Ordered;
using engine::Object;
using engine::Vec2;

namespace headless {

namespace {

constexpr int kRows = GetPosition::kRows;
constexpr int kLanes = GetPosition::kLanes;
constexpr long long kPressGap = 30;                 // frames between two presses of one control
constexpr long long kStuckFrames = 300 * 60;        // five minutes of game time
constexpr int kMaxReboots = 20;

// Centre of a cell in board units: lanes and rows are 1.3 apart, and rows count downwards from the
// top, so Cell(0, 2) is (-0.65, 4.55).
Vec2 Cell(int row, int lane) { return {-3.25f + 1.3f * static_cast<float>(lane), 4.55f - 1.3f * static_cast<float>(row)}; }

// Null for an empty cell and also for a place off the grid, so the lane scoring can ask for lane
// -1 or the row under the last without checks of its own.
Object* CellObject(int row, int lane) {
    if (row < 0 || row >= kRows || lane < 0 || lane >= kLanes) return nullptr;
    return GetPosition::AllGO[row][lane].Get();
}

long long LabelNumber(const Object* go) {
    auto n = Block::ParseNum(Block::LabelOf(go));
    return n ? *n : 0;
}

// The ways out of each screen, tried in order: the first control that can be pressed.
struct WayOut {
    const char* panel;
    std::vector<std::string> handlers;
};

// Order is priority: when two screens show at once, the one listed first is tried first.
// wayOutPanels_ and Shown::wayOut follow the same order by index.
const std::vector<WayOut>& WaysOut() {
    static const std::vector<WayOut> ways = {
        {"RevivePanel", {"RevivePanel.OnVideoRevive"}},
        {"EndPanel", {"EndPanel.OnRestart"}},
        {"RatePanel", {"RatePanel.OnClose", "RatePanel.OnStar"}},
        {"BigNumPanel", {"BigNumPanel.OnResume", "BigNumPanel.OnClose"}},
        {"HammerPanel", {"HammerPanel.OnResume"}},
        {"PausePanel", {"PausePanel.OnResume"}},
        {"RestartPanel", {"RestartPanel.OnResume"}},
        {"ReStartPanel", {"ReStartPanel.OnResume"}},
        {"SettingsPanel", {"SettingsPanel.OnClose"}},
        {"HowToPlayPanel", {"HowToPlayPanel.OnGotIt"}},
        {"DailyPanel", {"DailyPanel.OnClaim"}},
        {"MenuPanel", {"MenuPanel.OnStartGame"}},
    };
    return ways;
}

}  // namespace

bool PolicyFromName(const std::string& name, Policy& out) {
    if (name == "greedy") {
        out = Policy::Greedy;
        return true;
    }
    if (name == "random") {
        out = Policy::Random;
        return true;
    }
    return false;
}

std::string Summary::ToJson() const {
    Ordered j = Ordered::object();
    j["games"] = games;
    j["frames"] = frames;
    j["sim_seconds"] = std::round(simSeconds * 100) / 100;
    j["wall_seconds"] = std::round(wallSeconds * 1000) / 1000;
    j["speedup"] = wallSeconds > 0 ? std::round(simSeconds / wallSeconds) : 0.0;
    j["spawns"] = spawns;
    j["merges"] = merges;
    Ordered mx = Ordered::object();
    for (const auto& [n, count] : maxNumber) mx[std::to_string(n)] = count;
    j["max_number"] = std::move(mx);
    j["mean_score"] = std::round(meanScore * 100) / 100;
    j["best_score"] = bestScore;
    j["violations"] = violations;
    return engine::json::Dump(j);
}

// The xor gives the bot's choices another seed than the game's, which gets options_.seed itself at
// the first boot. rng_ reads the member options_, since the parameter has been moved from, so
// options_ must be declared ahead of rng_.
Bot::Bot(BotOptions options, std::ostream& violationsOut)
    : options_(std::move(options)), out_(violationsOut), rng_(options_.seed ^ 0x9e3779b9u) {}

Bot::~Bot() = default;

// ---- the run

Summary Bot::Run() {
    auto start = std::chrono::steady_clock::now();
    Boot();
    int reboots = 0;
    while (summary_.games < options_.games) {
        Act();
        if (summary_.frames - lastProgressFrame_ > kStuckFrames) {
            Violation("no progress for 300 s of game time; panels " + engine::json::Dump(VisiblePanels()) +
                      ", guideStep " + std::to_string(GameUser::Instance()->guideStep));
            if (++reboots > kMaxReboots) break;
            Boot();
        }
    }
    summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    summary_.simSeconds = static_cast<double>(summary_.frames) * engine::World::kFixedStep;
    if (!scores_.empty()) {
        long long sum = 0;
        for (long long s : scores_) sum += s;
        summary_.meanScore = static_cast<double>(sum) / static_cast<double>(scores_.size());
        summary_.bestScore = *std::max_element(scores_.begin(), scores_.end());
    }
    driver_.reset();
    return summary_;
}

void Bot::Boot() {
    // The old driver goes first: the game keeps state in statics such as GameMain::main and
    // GetPosition::AllGO, which two games alive at once would share.
    driver_.reset();
    DriverOptions o;
    o.app.platform = engine::RuntimePlatform::Android;
    // Zero frames at the first boot give the plain seed; after a stall the frame count shifts it,
    // so that the new game does not simply repeat the one that got stuck.
    o.app.seed = options_.seed + static_cast<std::uint32_t>(summary_.frames % 1000003);
    driver_ = std::make_unique<Driver>(std::move(o));
    driver_->afterFrame = [this] { AfterFrame(); };
    // These lists belong to the scene that is gone. gamePanels_, endPanels_ and wayOutPanels_
    // point into panels_, so they are cleared with it, and the empty panels_ makes the next Act
    // look the panels up again.
    panels_.clear();
    wayOutPanels_.clear();
    gamePanels_ = endPanels_ = nullptr;
    shown_ = Shown{};
    checker_.Reset();
    checker_.onFault = [this](const std::string& what) { Violation(what); };
    lastChildren_.clear();
    lastPress_.clear();
    steering_ = nullptr;
    stage_ = 0;
    tutorialStep_ = -1;
    hammerWanted_ = false;
    gameMax_ = 0;
    endShown_ = false;
    reported_.clear();
    lastProgressFrame_ = summary_.frames;
}

// A handler returns false when it made no move, and then a plain frame has to run here: if no
// frame passed, the frame count would stand still and the stall check in Run could not trigger.
void Bot::Act() {
    if (panels_.empty()) {
        driver_->Frame();  // the scene starts; then its panels are known
        for (auto& r : driver_->world().roots()) {
            std::vector<BasePanel*> found;
            r->GetComponentsInChildren<BasePanel>(found, true);
            for (auto* p : found) panels_[ClassName(*p)].emplace_back(p);
        }
        auto listOf = [this](std::string_view name) -> const PanelList* {
            auto it = panels_.find(name);
            return it == panels_.end() ? nullptr : &it->second;
        };
        wayOutPanels_.clear();
        for (const WayOut& w : WaysOut()) wayOutPanels_.push_back(listOf(w.panel));
        gamePanels_ = listOf("GamePanel");
        endPanels_ = listOf("EndPanel");
        // The frame above has already been through AfterFrame, which may have stored an answer
        // while the lists were still empty.
        shown_ = Shown{};
        return;
    }
    if (HandlePanels()) return;
    if (GameUser::Instance()->guideStep < 6) {
        if (!HandleTutorial()) driver_->Frame();
        return;
    }
    if (HandleFallingBlock()) return;
    driver_->Frame();
}

bool Bot::AnyShown(const PanelList* panels) {
    if (!panels) return false;
    for (const auto& ref : *panels)
        if (BasePanel* panel = ref.Get(); panel && panel->object()->ActiveInHierarchy()) return true;
    return false;
}

// Keeps the answers while the structure epoch stays the same, so that repeated questions cost one
// walk through the panels. The size test catches a fresh Shown, whose list is still empty, even if
// its epoch happens to match.
const Bot::Shown& Bot::Showing() {
    const std::uint64_t epoch = engine::Object::StructureEpoch();
    if (shown_.epoch == epoch && shown_.wayOut.size() == wayOutPanels_.size()) return shown_;
    shown_.epoch = epoch;
    shown_.wayOut.resize(wayOutPanels_.size());
    for (std::size_t i = 0; i < wayOutPanels_.size(); ++i) shown_.wayOut[i] = AnyShown(wayOutPanels_[i]);
    shown_.game = AnyShown(gamePanels_);
    shown_.end = AnyShown(endPanels_);
    return shown_;
}

// The time is noted before the press, so a press that fails also waits out the gap; a control that
// cannot be pressed yet costs nothing and may be asked again in the next frame. Pressed at frame
// 100, a control is free again at 130.
bool Bot::PressIfReady(const std::string& handler) {
    auto it = lastPress_.find(handler);
    if (it != lastPress_.end() && summary_.frames - it->second < kPressGap) return false;
    if (!driver_->CanPress(handler)) return false;
    lastPress_[handler] = summary_.frames;
    return driver_->Press(handler) == Driver::PressResult::Pressed;
}

bool Bot::HandlePanels() {
    static const std::string videoHammer = "HammerPanel.OnVideoHammer";
    bool shown = false;
    const auto& ways = WaysOut();
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const WayOut& w = ways[i];
        if (!Showing().wayOut[i]) continue;
        shown = true;
        const bool hammer = std::string_view(w.panel) == "HammerPanel";
        auto press = [&](const std::string& h) {
            if (!PressIfReady(h)) return false;
            if (h == videoHammer || h == "HammerPanel.OnResume") hammerWanted_ = false;
            return true;
        };
        // hammerWanted_ is set when the bot itself opened this panel from HandleFallingBlock;
        // otherwise the panel is only left by its listed way out.
        if (hammer && hammerWanted_ && press(videoHammer)) return true;
        for (const auto& h : w.handlers)
            if (press(h)) return true;
        // Covered by another screen, or still coming in: try the others.
    }
    if (!shown) return false;
    driver_->Frame();
    return true;
}

// ---- the tutorial

bool Bot::HandleTutorial() {
    if (!Showing().game) return false;
    const int step = GameUser::Instance()->guideStep;
    // A step that did not advance gets its gesture again after 90 frames; a new step gets it at
    // once.
    if (step == tutorialStep_ && summary_.frames - tutorialFrame_ < 90) return false;
    Block* r = Driver::Receiver();
    if (!r || step == 4) return false;
    Vec2 p = Driver::BoardPoint(r->object());
    tutorialStep_ = step;
    tutorialFrame_ = summary_.frames;
    switch (step) {
    case 0:
        driver_->SwipeBoard(p, p + Vec2{-1.5f, 0});
        break;
    case 2:
        driver_->TapBoard(Cell(0, 2));
        break;
    case 3:
        driver_->SwipeBoard(p, p + Vec2{0, -1.5f});
        break;
    default:  // steps 1 and 5: a swipe right
        driver_->SwipeBoard(p, p + Vec2{1.5f, 0});
        break;
    }
    return true;
}

// ---- play

int Bot::ChooseLaneGreedy(const Block& b, bool pair) const {
    const int x = std::clamp(b.curXIndex, 0, kRows - 1);
    const int cur = b.curYIndex;
    // The row where a block falling straight down in this lane comes to rest. With rows 5 to 7
    // taken and a start in row 0 that is row 4.
    auto landing = [&](int lane) {
        int r = x;
        while (r < kRows - 1 && !CellObject(r + 1, lane)) ++r;
        return r;
    };
    // Depth counts 10 a row and each equal neighbour 100, so a merge beats any depth. An 8 landing
    // in row 4 beside another 8 and on top of a 2 gets 40 + 100 - 20 = 120. Landing in row 0 is
    // the last resort.
    auto eval = [&](const std::string& label, int lane) {
        int r = landing(lane);
        if (r == 0) return -10000.0;
        double s = r * 10.0;
        auto same = [&](int rr, int ll) {
            Object* o = CellObject(rr, ll);
            return o && Block::LabelOf(o) == label;
        };
        if (same(r, lane - 1)) s += 100;
        if (same(r, lane + 1)) s += 100;
        if (same(r + 1, lane)) s += 100;
        if (Object* below = CellObject(r + 1, lane)) {
            auto mine = Block::ParseNum(label);
            if (mine && LabelNumber(below) < *mine) s -= 20;  // burying a smaller number
        }
        return s;
    };
    const std::string& label = Block::LabelOf(b.object());
    int best = cur;
    double bestScore = -1e18;
    if (!pair) {
        for (int l = 0; l < kLanes; ++l) {
            if (l != cur && CellObject(x, l)) continue;
            // Distance costs at most 2.5, less than one row, so it only settles ties; at a full
            // tie the lower lane wins because the test is strict.
            double s = eval(label, l) - 0.5 * std::abs(l - cur);
            if (s > bestScore) bestScore = s, best = l;
        }
        return best;
    }
    Object* partnerGo = Block::LastChild(1);
    if (!partnerGo) return cur;
    const std::string& partnerLabel = Block::LabelOf(partnerGo);
    // The leader takes lane m and its partner lane m - 1, so m starts at 1 and the two scores add
    // up.
    for (int m = 1; m < kLanes; ++m) {
        if (m != cur && m - 1 != cur && m - 1 != cur - 1 && (CellObject(x, m) || CellObject(x, m - 1))) continue;
        double s = eval(label, m) + eval(partnerLabel, m - 1) - 0.5 * std::abs(m - cur);
        if (s > bestScore) bestScore = s, best = m;
    }
    return best;
}

// Steers one falling block in stages: 0 picks a lane, 1 waits for the block to get there, 2 drops
// it or plays random gestures, 3 leaves it alone. True means a move was made.
bool Bot::HandleFallingBlock() {
    if (!Showing().game) return false;
    GameMain* gm = GameMain::main;
    GameUser* user = GameUser::Instance();
    if (!gm) return false;
    if (!GamePanel::IsTap) {
        // The tap-to-start prompt.
        auto it = lastPress_.find("board");
        if (it != lastPress_.end() && summary_.frames - it->second < kPressGap) return false;
        lastPress_["board"] = summary_.frames;
        driver_->TapBoard(Cell(4, 0));
        return true;
    }
    if (gm->status != PLAYSTATUS::RUN || user->IsGamePause || user->IsGameEnd) return false;

    if (HammerPanel::IsUseHammer) {
        // Hammer mode: remove one resting block below the top row.
        std::vector<std::pair<int, int>> cells;
        for (int r = 1; r < kRows; ++r)
            for (int l = 0; l < kLanes; ++l)
                if (CellObject(r, l)) cells.emplace_back(r, l);
        auto it = lastPress_.find("hammer");
        if (cells.empty() || (it != lastPress_.end() && summary_.frames - it->second < kPressGap)) return false;
        lastPress_["hammer"] = summary_.frames;
        auto [r, l] = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng_)];
        driver_->TapBoard(Cell(r, l));
        return true;
    }
    if (MoveControl::isMergeing || Block::IsNew1 || Block::IsNew2) return false;

    Block* b = Driver::Receiver();
    if (!b || b->IsTouch || b->IsSpeedUp) return false;
    if (steering_.Get() != b) {
        steering_ = b;
        stage_ = 0;
        stageFrame_ = summary_.frames;
    }
    const bool pair = b->HasLivePartner();
    Vec2 p = Driver::BoardPoint(b->object());
    auto chance = [&](double q) { return std::uniform_real_distribution<double>(0, 1)(rng_) < q; };

    if (stage_ == 0) {
        // Set before the choices below, so that each early return leaves the lane question
        // settled; only a tap for another lane moves the block to stage 1.
        stage_ = 2;
        stageFrame_ = summary_.frames;
        if (options_.policy == Policy::Random) {
            if (chance(0.02) && PressIfReady("GamePanel.OnHammer")) {
                hammerWanted_ = true;
                return true;
            }
            if (chance(0.01) && PressIfReady("GamePanel.OnPause")) return true;
            if (chance(0.005)) {
                driver_->app().GoBackground();
                driver_->Frame();
                driver_->app().GoForeground();
                return true;
            }
            if (!chance(0.7)) return false;
            targetLane_ = std::uniform_int_distribution<int>(0, kLanes - 1)(rng_);
        } else {
            targetLane_ = ChooseLaneGreedy(*b, pair);
        }
        if (targetLane_ != b->curYIndex) {
            stage_ = 1;
            driver_->TapBoard(Cell(std::clamp(b->curXIndex, 0, kRows - 1), targetLane_));
            return true;
        }
        return false;
    }
    if (stage_ == 1) {
        // Waits up to 12 frames for the block to reach the lane; after that it is played where it
        // is.
        if (b->curYIndex != targetLane_ && summary_.frames - stageFrame_ < 12) return false;
        stage_ = 2;
        stageFrame_ = summary_.frames;
    }
    if (stage_ == 2) {
        if (options_.policy == Policy::Greedy) {
            stage_ = 3;
            driver_->SwipeBoard(p, p + Vec2{0, -1.5f});
            return true;
        }
        // Random: now and then one of the gestures, or nothing for a while.
        if (summary_.frames - stageFrame_ < 20) return false;
        stageFrame_ = summary_.frames;
        // One draw every 20 frames at most: 45% drop, 15% left, 15% right, 10% a tap on a random
        // lane, 15% nothing. A draw of 0.7 swipes right.
        double u = std::uniform_real_distribution<double>(0, 1)(rng_);
        if (u < 0.45) {
            driver_->SwipeBoard(p, p + Vec2{0, -1.5f});
        } else if (u < 0.6) {
            driver_->SwipeBoard(p, p + Vec2{-1.5f, 0});
        } else if (u < 0.75) {
            driver_->SwipeBoard(p, p + Vec2{1.5f, 0});
        } else if (u < 0.85) {
            driver_->TapBoard(Cell(std::clamp(b->curXIndex, 0, kRows - 1), std::uniform_int_distribution<int>(0, kLanes - 1)(rng_)));
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// ---- after every frame: bookkeeping and the invariants

void Bot::AfterFrame() {
    ++summary_.frames;
    GameMain* gm = GameMain::main;
    if (!gm || !gm->BlockPar) return;

    const bool endShown = Showing().end;
    // Only the change from hidden to shown ends a game, since the panel can stay up for many
    // frames.
    if (endShown && !endShown_) GameOver();
    endShown_ = endShown;
    const int step = GameUser::Instance()->guideStep;
    if (step != lastGuideStep_) {
        lastGuideStep_ = step;
        lastProgressFrame_ = summary_.frames;
    }
    CountArrivals();
    if (int merges = checker_.AfterFrame(driver_->world(), summary_.frames)) {
        summary_.merges += merges;
        lastProgressFrame_ = summary_.frames;
    }
    // The checker has just gone through the cells; it keeps the largest number among them.
    if (!endShown) gameMax_ = std::max(gameMax_, checker_.boardMax());
}

void Bot::GameOver() {
    // The recording host and the null audio keep every call and every sound; the bot reads
    // neither, so a long run does not let them grow.
    if (auto* rec = driver_->recorder()) rec->ClearCalls();
    if (auto* audio = engine::Audio::Null()) audio->played.clear();
    ++summary_.games;
    scores_.push_back(GameUser::Instance()->MyScorce);
    // gameMax_ holds the largest number up to the frame before, as AfterFrame calls this method
    // ahead of the checker.
    ++summary_.maxNumber[gameMax_];
    gameMax_ = 0;
    reported_.clear();
    lastProgressFrame_ = summary_.frames;
}

// Compares the child pointers with those of the last frame. Blocks that arrive in the same frame
// count as one spawn, and the tutorial's are not counted. AfterFrame has already checked that the
// block parent exists.
void Bot::CountArrivals() {
    Object* par = GameMain::main->BlockPar.Get();
    const auto& kids = par->children();
    // Most frames the block parent has the same children as in the frame before.
    if (kids.size() == lastChildren_.size() &&
        std::equal(kids.begin(), kids.end(), lastChildren_.begin(), [](const auto& ch, const Object* o) { return ch.get() == o; }))
        return;
    bool arrival = false;
    std::vector<const Object*> now;
    now.reserve(par->ChildCount());
    for (auto& ch : par->children()) {
        now.push_back(ch.get());
        if (std::find(lastChildren_.begin(), lastChildren_.end(), ch.get()) == lastChildren_.end()) arrival = true;
    }
    lastChildren_ = std::move(now);
    if (arrival && GameUser::Instance()->guideStep >= 6) {
        ++summary_.spawns;
        lastProgressFrame_ = summary_.frames;
    }
}

void Bot::Violation(const std::string& what) {
    // The same fault seen again in the same game counts once.
    if (!reported_.insert(what).second) return;
    // Counted even past the line limit: with a limit of 10, the 11th violation is in the total but
    // not printed.
    ++summary_.violations;
    if (summary_.violations > options_.maxViolationLines) return;
    Ordered v = Ordered::object();
    v["violation"] = what;
    v["game"] = summary_.games + 1;
    v["frame"] = summary_.frames;
    v["board"] = BoardLabels();
    v["panels"] = VisiblePanels();
    out_ << engine::json::Dump(v) << '\n';
}

}  // namespace headless
