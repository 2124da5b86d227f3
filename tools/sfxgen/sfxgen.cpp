// sfxgen: writes the game's six sound clips as 16-bit PCM mono 44.1 kHz WAV files.
//
//   sfxgen <output-folder>
//
// The folder is made if it does not exist; existing clips in it are overwritten.
#include <iostream>
#include <string>

#include "sfx_files.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty()) {
        std::cerr << "usage: sfxgen <output-folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::string error;
    if (!sfxgen::WriteAll(folder, error)) {
        std::cerr << "sfxgen: " << error << "\n";
        return 1;
    }
    for (const sfxgen::Clip& clip : sfxgen::Clips())
        std::cout << (folder / (std::string(clip.name) + ".wav")).string() << "\n";
    return 0;
}
