#pragma once
// Read-only game resources (the language table, sounds, settings) under the assets folder.
// The folder is QORB_ASSETS, else share/qorb-block beside the installed bin/, else an assets
// folder next to the executable, else the source tree the build came from.
#include <optional>
#include <string>

namespace engine {

class Resources {
public:
    // Absolute path of the assets folder in use.
    static const std::string& AssetsDir();
    static void SetAssetsDir(std::string dir);
    // Full path of a resource given by its relative path ("music/click.wav").
    static std::string PathOf(const std::string& relPath);
    // The whole file as bytes (UTF-8 for text), or nothing when it cannot be read: a regular
    // file within json::kMaxBytes (anything else is refused with a line in the log).
    static std::optional<std::string> ReadText(const std::string& relPath);
};

}  // namespace engine
