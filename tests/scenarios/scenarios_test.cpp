// Plays every scenario of this folder with qorb-run and checks what it shows.
//
// Each NAME.expect.json lists one or more runs of the tool, which share one data folder (so a
// later run finds what an earlier one saved, as after a restart), and what each run must give:
//   {"runs": [{"scenario": "x.json", "exit": 0, "stderr": ["words"], "absent": ["label"],
//              "dumps": {"label": {...}}}]}
// A dump matches when every key written in the expectation is there with that value: objects
// are matched key by key, lists element by element (same length), numbers to 1e-4, and a text
// written as "*words" matches any text that contains the words.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace fs = std::filesystem;
using engine::json::Json;

namespace {

// Built from the source folder fixed at compile time, so the tests find their files from whatever
// directory they are started in.
const fs::path kDir = fs::path(QORB_SOURCE_DIR) / "tests" / "scenarios";

// A file that cannot be opened gives an empty string, not an error; for an expectation file the
// parse check in the test then reports it.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes one shell word. Nothing is expanded inside single quotes, and a quote in the text closes
// the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

struct RunResult {
    // Stays -1 when the tool could not be started, which no real exit status equals.
    int exit = -1;
    std::string out, err;
};

// popen hands back a single stream, so standard output comes through the pipe and standard error
// goes to a file. That file is read after pclose, when the tool has ended and its messages are
// complete.
RunResult RunTool(const fs::path& scenario, const fs::path& dataDir, const fs::path& errFile) {
    std::string cmd = Quote(QORB_RUN_EXE) + " " + Quote(scenario.string()) + " --data " + Quote(dataDir.string()) +
                      " 2>" + Quote(errFile.string());
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    // A death by signal is reported the way shells do, as 128 plus the signal number: an abort (6)
    // gives 134.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    r.err = ReadFile(errFile);
    return r;
}

// Walks the expectation, not the result, so extra keys in a dump are ignored. Faults are collected
// with the path to each spot, such as label.key[2], so one run shows all mismatches instead of the
// first.
void Match(const Json& want, const Json& got, const std::string& path, std::vector<std::string>& faults) {
    auto fault = [&](const std::string& why) {
        faults.push_back(path + ": " + why + " (want " + engine::json::Dump(want) + ", got " + engine::json::Dump(got) + ")");
    };
    if (want.is_object()) {
        if (!got.is_object()) return fault("not an object");
        for (auto it = want.begin(); it != want.end(); ++it) {
            auto g = got.find(it.key());
            if (g == got.end()) {
                faults.push_back(path + "." + it.key() + ": missing");
                continue;
            }
            Match(it.value(), *g, path + "." + it.key(), faults);
        }
    } else if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return fault("another list");
        for (std::size_t i = 0; i < want.size(); ++i) Match(want[i], got[i], path + "[" + std::to_string(i) + "]", faults);
    } else if (want.is_number()) {
        if (!got.is_number()) return fault("not a number");
        double w = want.get<double>(), g = got.get<double>();
        // The tolerance grows with the wanted number once that exceeds 1: 0.0001 for 0.5, but 2
        // for 20000.
        if (std::fabs(w - g) > 1e-4 * std::max(1.0, std::fabs(w))) fault("another number");
    } else if (want.is_string() && !want.get_ref<const std::string&>().empty() && want.get_ref<const std::string&>()[0] == '*') {
        // The star is dropped before the search, so a lone "*" accepts any text but still rejects
        // other types.
        if (!got.is_string() || got.get_ref<const std::string&>().find(want.get_ref<const std::string&>().substr(1)) == std::string::npos)
            fault("does not contain the words");
    } else if (want != got) {
        fault("another value");
    }
}

std::vector<std::string> ExpectFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(kDir)) {
        std::string name = e.path().filename().string();
        const std::string suffix = ".expect.json";
        // The length test comes first because the subtraction would wrap around for a shorter
        // name.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(name.substr(0, name.size() - suffix.size()));
    }
    // Directory order is unspecified; sorting keeps the order of the tests stable.
    std::sort(out.begin(), out.end());
    return out;
}

class Scenario : public ::testing::TestWithParam<std::string> {
protected:
    fs::path work;
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        work = fs::temp_directory_path() / ("qorb-scenario-" + GetParam() + "-" + std::to_string(::getpid()));
        // Data left by an earlier process with the same id would look like a saved game to the
        // first run.
        fs::remove_all(work);
        fs::create_directories(work / "data");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw, so a failed cleanup cannot fail the test.
        fs::remove_all(work, ec);
    }
};

TEST_P(Scenario, ShowsWhatItMust) {
    auto expect = engine::json::Parse(ReadFile(kDir / (GetParam() + ".expect.json")));
    ASSERT_TRUE(expect && expect->is_object() && expect->contains("runs")) << "unreadable expectation";
    int index = 0;
    for (const Json& run : (*expect)["runs"]) {
        ++index;
        const std::string scenario = run.at("scenario").get<std::string>();
        SCOPED_TRACE("run " + std::to_string(index) + ": " + scenario);
        // The data folder carries over from run to run, while stderr.txt is overwritten, so each
        // run is checked against its own messages.
        RunResult r = RunTool(kDir / scenario, work / "data", work / "stderr.txt");

        const int wantExit = run.value("exit", 0);
        EXPECT_EQ(r.exit, wantExit) << "stderr:\n" << r.err;
        if (auto s = run.find("stderr"); s != run.end()) {
            for (const Json& words : *s) {
                EXPECT_NE(r.err.find(words.get<std::string>()), std::string::npos)
                    << "the message lacks \"" << words.get<std::string>() << "\":\n" << r.err;
            }
        }

        std::map<std::string, Json> dumps;
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            auto j = engine::json::Parse(line);
            // Any stray line on standard output ends the whole test here, later runs included.
            ASSERT_TRUE(j && j->is_object() && j->contains("label")) << "not a dump line: " << line;
            // emplace keeps the first dump when a label repeats; later ones with that label are
            // not compared.
            dumps.emplace((*j)["label"].get<std::string>(), *j);
        }
        // A run that is meant to fail may stop before its end dump, so the line is required only
        // for exit 0.
        if (wantExit == 0) {
            EXPECT_TRUE(dumps.count("end")) << "no line for the end of the run";
        }
        if (auto a = run.find("absent"); a != run.end()) {
            for (const Json& label : *a) {
                EXPECT_FALSE(dumps.count(label.get<std::string>())) << "unexpected dump " << label;
            }
        }
        if (auto d = run.find("dumps"); d != run.end()) {
            for (auto it = d->begin(); it != d->end(); ++it) {
                auto got = dumps.find(it.key());
                if (got == dumps.end()) {
                    ADD_FAILURE() << "no dump labelled \"" << it.key() << "\"";
                    continue;
                }
                std::vector<std::string> faults;
                Match(it.value(), got->second, it.key(), faults);
                for (const auto& f : faults) ADD_FAILURE() << f;
            }
        }
    }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n;
    // Test names may hold only letters, digits and underscores. Files whose names differ only in
    // other characters, such as a-b and a_b, would collide. The cast is needed because isalnum is
    // undefined for negative char values.
    for (char c : info.param) n.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return n;
}

// The folder is read when the program registers its tests, so a new expectation file becomes a
// test without a rebuild.
INSTANTIATE_TEST_SUITE_P(Files, Scenario, ::testing::ValuesIn(ExpectFiles()), TestName);

}  // namespace
