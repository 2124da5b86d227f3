#pragma once
// The bot: plays whole games of the real game through its input path (taps and swipes on the
// block that takes the board's touches, presses of the visible controls), past the tutorial,
// taking the revive once, until the result screen, then starts the next game. Every frame it
// checks the board's invariants (BoardChecker), and it reports a game that makes no progress for
// five minutes of game time.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/headless/BoardChecker.h"
#include "engine/Engine.h"

class Block;
class BasePanel;

namespace headless {

class Driver;

enum class Policy { Greedy, Random };
bool PolicyFromName(const std::string& name, Policy& out);

struct BotOptions {
    int games = 1;
    std::uint32_t seed = 1;
    Policy policy = Policy::Greedy;
    // Violations printed at most (all are counted).
    int maxViolationLines = 200;
};

struct Summary {
    long long games = 0;
    long long frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    long long spawns = 0;
    long long merges = 0;
    std::map<long long, long long> maxNumber;  // largest number of a game -> games
    double meanScore = 0;
    long long bestScore = 0;
    long long violations = 0;
    std::string ToJson() const;
};

class Bot {
public:
    explicit Bot(BotOptions options, std::ostream& violationsOut);
    ~Bot();
    Summary Run();

private:
    // One game process (the driver); a fresh one after a stuck game.
    void Boot();
    // One decision: an input (which steps its own frames) or one frame of waiting.
    void Act();
    bool HandlePanels();
    bool HandleTutorial();
    bool HandleFallingBlock();
    void AfterFrame();
    void CountArrivals();
    void GameOver();
    void Violation(const std::string& what);
    bool PressIfReady(const std::string& handler);
    using PanelList = std::vector<engine::Ref<BasePanel>>;
    static bool AnyShown(const PanelList* panels);
    // Which of those panels are shown, worked out again only when the scene's structure has
    // changed (what is shown cannot change otherwise).
    struct Shown {
        std::uint64_t epoch = 0;
        std::vector<char> wayOut;  // by way out
        bool game = false, end = false;
    };
    const Shown& Showing();
    int ChooseLaneGreedy(const Block& b, bool pair) const;

    BotOptions options_;
    std::ostream& out_;
    Summary summary_;
    std::unique_ptr<Driver> driver_;
    std::mt19937 rng_;

    // Per game.
    long long gameMax_ = 0;       // largest number seen on the board in this game
    std::vector<long long> scores_;

    // The panels of the scene by class name (known after the first frame).
    std::map<std::string, PanelList, std::less<>> panels_;
    // The lists the bot asks after every frame, found in panels_ once (null: none in the scene).
    std::vector<const PanelList*> wayOutPanels_;  // in the order of the ways out
    const PanelList* gamePanels_ = nullptr;
    const PanelList* endPanels_ = nullptr;
    Shown shown_;
    // The board's invariants.
    BoardChecker checker_;
    bool endShown_ = false;
    int lastGuideStep_ = -1;
    // Faults reported in this game (each counts once).
    std::set<std::string> reported_;

    // Per frame bookkeeping.
    std::vector<const engine::Object*> lastChildren_;
    long long lastProgressFrame_ = 0;

    // The block being steered and what was done with it.
    engine::Ref<Block> steering_;
    int targetLane_ = -1;
    int stage_ = 0;
    long long stageFrame_ = 0;
    // Presses, so that one control is not pressed again while its panel switches.
    std::map<std::string, long long> lastPress_;
    // The tutorial step acted on last, and when.
    int tutorialStep_ = -1;
    long long tutorialFrame_ = 0;
    // A pending hammer use (random policy).
    bool hammerWanted_ = false;
};

}  // namespace headless
