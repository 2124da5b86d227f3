#include "engine/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string{} : p.parent_path().string();
}

std::string Discover() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* e = std::getenv("QORB_ASSETS"); e && *e) return e;
    std::string exe = ExeDir();
    for (const std::string& cand : {exe + "/assets", exe + "/../assets", exe + "/../share/qorb-block/assets",
                                    std::string(QORB_SOURCE_ASSETS)}) {
        if (!cand.empty() && fs::is_directory(cand, ec)) return fs::weakly_canonical(cand, ec).string();
    }
    return "assets";
}
}  // namespace

const std::string& Resources::AssetsDir() {
    if (Dir().empty()) Dir() = Discover();
    return Dir();
}
void Resources::SetAssetsDir(std::string dir) { Dir() = std::move(dir); }
std::string Resources::PathOf(const std::string& relPath) { return AssetsDir() + "/" + relPath; }

std::optional<std::string> Resources::ReadText(const std::string& relPath) {
    std::ifstream in(PathOf(relPath), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
