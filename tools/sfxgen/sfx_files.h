// Writing the clips of sfx.h as WAV files into a folder (what sfxgen does).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "sfx.h"

namespace sfxgen {

// Writes one file; on failure returns false and says why in `error`.
inline bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                      std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path.string() + " for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Makes `folder` if needed and writes every clip into it as <name>.wav. Stops at the first
// failure and returns false with a message in `error`.
inline bool WriteAll(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        error = "cannot use " + folder.string() + " as the output folder" +
                (ec ? ": " + ec.message() : std::string());
        return false;
    }
    for (const Clip& clip : Clips()) {
        if (!WriteFile(folder / (std::string(clip.name) + ".wav"), EncodeWav(clip.synth()), error))
            return false;
    }
    return true;
}

}  // namespace sfxgen
