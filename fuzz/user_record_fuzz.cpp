// The stored user record, read at start-up through ReadFromLocal. The input is the text stored
// under "useInfo"; the first byte says whether it is stored with its digest (as the game writes
// it) or without (changed outside the game). Whatever the text, the game starts either with the
// stored record or as on a first run, keeps what it could not use, and a record it took writes
// and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/ClassWide.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "fuzz/FuzzCheck.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"
#include "persistence/Settings.h"
#include "persistence/Storage.h"

namespace {

namespace fs = std::filesystem;

// A data folder of this process, removed when it ends. Kept on the heap so that it outlives
// the exit handler that removes it.
const std::string& DataDir() {
    static const std::string* dir = [] {
        auto* d = new std::string(fs::temp_directory_path().string() + "/qorb-fuzz-user-record-" +
                                  std::to_string(getpid()));
        fs::create_directories(*d);
        engine::Application::SetPersistentDataPath(*d);
        engine::PlayerPrefs::Open(*d + "/prefs.json");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*dir, ec);
        });
        return d;
    }();
    return *dir;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Shown(const std::string& s) { return s.size() > 300 ? s.substr(0, 300) + "..." : s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    DataDir();
    const bool withDigest = (data[0] & 1) == 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // A fresh process with this text stored, and another setting beside it.
    engine::classwide::ResetAll();
    engine::PlayerPrefs::DeleteAll();
    Storage::Init(GameSettings::Get().storageSalt);
    Storage::WriteConfig(Storage::TypeSound, "false");
    if (withDigest)
        Storage::WriteConfig(Storage::TypeInfos, text);
    else
        engine::PlayerPrefs::SetString(Storage::ValueKey(Storage::TypeInfos), text);

    const bool found = GameUser::ReadFromLocal();
    const GameUser& u = *GameUser::Instance();

    const auto parsed = GameUser::FromJsonText(text);
    const bool usable = withDigest && !text.empty() && parsed;
    FUZZ_CHECK(found == usable, "ReadFromLocal said " + std::string(found ? "found" : "not found") + " for " + Shown(text));
    FUZZ_CHECK(u.version == InitScript::version, "the record in use has another version");

    if (!usable) {
        GameUser fresh;
        FUZZ_CHECK(u.ToJsonText() == fresh.ToJsonText(), "a record that was not taken left something behind: " + Shown(text));
        if (!text.empty()) {
            // What could not be used is kept, byte for byte.
            FUZZ_CHECK(!GameUser::lastKeptCopy.empty() && ReadFile(GameUser::lastKeptCopy) == text,
                       "the unusable stored text was not kept: " + Shown(text));
            std::error_code ec;
            fs::remove(GameUser::lastKeptCopy, ec);
        }
    } else {
        GameUser expected = *parsed;
        expected.version = InitScript::version;
        FUZZ_CHECK(u.ToJsonText() == expected.ToJsonText(), "the record in use is not the stored one: " + Shown(text));
        if (parsed->version != InitScript::version) {
            // Another version: every other setting is gone and the record is stored again.
            FUZZ_CHECK(Storage::ReadConfig(Storage::TypeSound, "none") == "none", "a setting survived a version change");
            FUZZ_CHECK(Storage::ReadConfig(Storage::TypeInfos, "") == u.ToJsonText(),
                       "the record was not stored again under the current version");
        } else {
            FUZZ_CHECK(Storage::ReadConfig(Storage::TypeSound, "none") == "false", "a setting was lost");
        }
    }

    // Round trip: the record in use, saved and read again, is the same record.
    GameUser::Save();
    const std::string saved = Storage::ReadConfig(Storage::TypeInfos, "");
    FUZZ_CHECK(saved == u.ToJsonText(), "Save did not store the record in use");
    const auto again = GameUser::FromJsonText(saved);
    FUZZ_CHECK(again && again->ToJsonText() == saved, "a saved record does not read back the same: " + Shown(saved));

    // Leave nothing allocated behind, so libFuzzer's leak check has nothing to chase.
    engine::classwide::ResetAll();
    engine::PlayerPrefs::DeleteAll();
    engine::Debug::Clear();
    return 0;
}
