// qorb-run: plays one scenario headless and prints the game's state as JSON lines.
//
//   qorb-run SCENARIO.json [--data DIR]
//
// One line per "dump" step, then one (labelled "end") for the end of the run. --data DIR is the
// folder of the preference store: two runs with the same folder see each other's saves, as a
// restart does. Exit 0 when the scenario ran; 2 for bad arguments or a malformed scenario, 1 when
// a step cannot be carried out; the message says which step.
#include <iostream>
#include <string>

#include "app/headless/Scenario.h"
#include "engine/Files.h"
#include "engine/Json.h"

namespace {

int Usage(const std::string& why) {
    if (!why.empty()) std::cerr << "qorb-run: " << why << "\n";
    std::cerr << "usage: qorb-run SCENARIO.json [--data DIR]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path, dataDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage("");
            return 0;
        } else if (a == "--data") {
            if (i + 1 >= argc) return Usage("--data needs a folder");
            dataDir = argv[++i];
            if (dataDir.empty()) return Usage("--data needs a folder");
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else if (path.empty()) {
            path = a;
        } else {
            return Usage("one scenario at a time");
        }
    }
    if (path.empty()) return Usage("no scenario given");

    std::string text, why;
    if (engine::files::ReadRegularFile(path, engine::json::kMaxBytes, text, why) != engine::files::ReadStatus::Read) {
        std::cerr << "qorb-run: cannot read " << path << (why.empty() ? "" : " (" + why + ")") << "\n";
        return 2;
    }

    std::string error;
    auto scenario = headless::ParseScenario(text, error);
    if (!scenario) {
        std::cerr << "qorb-run: " << path << ": " << error << "\n";
        return 2;
    }
    if (!headless::RunScenario(*scenario, dataDir, std::cout, error)) {
        std::cerr << "qorb-run: " << path << ": " << error << "\n";
        return 1;
    }
    return 0;
}
