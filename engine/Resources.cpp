/*
 * Locates the assets folder and reads text files under it. The folder is held in one process-wide
 * string: the first call that needs it runs the search, and later calls reuse the result unless
 * SetAssetsDir replaces it. PathOf and ReadText both go through AssetsDir, so either can start
 * that search.
 */
#include "engine/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Platform.h"

#ifndef QORB_SOURCE_ASSETS
#define QORB_SOURCE_ASSETS ""
#endif

namespace engine {

namespace {
std::string& Dir() {
    static std::string dir;
    return dir;
}

std::string ExeDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the result is empty and Discover skips the folders relative to the executable.
    if (n <= 0) return {};
    return files::Parent(std::string(buf, static_cast<std::size_t>(n)));
}

// A folder holds the game's assets when its settings file is there.
bool HoldsAssets(const std::string& dir) {
    return !dir.empty() && files::IsFile(dir + "/settings.json");
}

// QORB_ASSETS, else the installed layout (bin/qorb-block beside share/qorb-block), else an
// assets folder beside the executable, else the source tree the build came from.
std::string Discover() {
    // A non-empty QORB_ASSETS is taken as it stands, without the settings.json check the
    // candidates below must pass.
    if (const char* e = std::getenv("QORB_ASSETS"); e && *e) return e;
    std::string exe = ExeDir();
    std::vector<std::string> candidates;
    if (!exe.empty()) {
        candidates.push_back(exe + "/../share/qorb-block");
        candidates.push_back(exe + "/assets");
        candidates.push_back(exe + "/../assets");
    }
    candidates.emplace_back(QORB_SOURCE_ASSETS);
    for (const std::string& cand : candidates) {
        if (HoldsAssets(cand)) return files::Tidy(cand);
    }
    return "assets";
}
}  // namespace

const std::string& Resources::AssetsDir() {
    // An empty string means not chosen yet, so setting an empty folder makes the next call search
    // again.
    if (Dir().empty()) Dir() = Discover();
    return Dir();
}
void Resources::SetAssetsDir(std::string dir) { Dir() = std::move(dir); }
std::string Resources::PathOf(const std::string& relPath) { return AssetsDir() + "/" + relPath; }

std::optional<std::string> Resources::ReadText(const std::string& relPath) {
    std::string text, why;
    const std::string path = PathOf(relPath);
    switch (files::ReadRegularFile(path, json::kMaxBytes, text, why)) {
        case files::ReadStatus::Read: return text;
        case files::ReadStatus::Missing: return std::nullopt;
        case files::ReadStatus::Refused: break;
    }
    // A missing file returns nothing silently; only a refused one is logged.
    Debug::Log("resources: " + path + " is not read (" + why + ")");
    return std::nullopt;
}

}  // namespace engine
