// qorb-sim: a bot that plays whole games of the real game headless, checking the board's
// invariants every frame.
//
//   qorb-sim --games N [--seed S] [--policy greedy|random]
//
// Each violation is printed on its own line as it is met; the last line is a JSON summary:
// games, frames, sim_seconds, wall_seconds, speedup (game time over wall time), spawns, merges,
// max_number (games per largest number reached), mean_score, best_score, violations.
// Exit 0 when no violation was met, 1 otherwise, 2 for bad arguments.
#include <charconv>
#include <iostream>
#include <string>

#include "app/headless/Bot.h"
#include "engine/Files.h"

namespace {

int Usage(const std::string& why) {
    if (!why.empty()) std::cerr << "qorb-sim: " << why << "\n";
    std::cerr << "usage: qorb-sim --games N [--seed S] [--policy greedy|random]\n";
    return 2;
}

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    // The bot's games are kept in a temporary folder removed when it ends: each landing's save
    // is still written and renamed, but not flushed to the disk, which would set the pace of
    // thousands of games.
    engine::files::syncToDisk = false;
    headless::BotOptions options;
    bool haveGames = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            Usage("");
            return 0;
        } else if (a == "--games") {
            if (!value(v) || !ParseNumber(v, options.games) || options.games < 1) return Usage("--games takes a number from 1");
            haveGames = true;
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, options.seed)) return Usage("--seed takes a number from 0 to 4294967295");
        } else if (a == "--policy") {
            if (!value(v) || !headless::PolicyFromName(v, options.policy)) return Usage("--policy takes greedy or random");
        } else {
            return Usage("unknown argument " + a);
        }
    }
    if (!haveGames) return Usage("--games is required");

    headless::Bot bot(options, std::cout);
    headless::Summary s = bot.Run();
    std::cout << s.ToJson() << std::endl;
    return s.violations == 0 ? 0 : 1;
}
