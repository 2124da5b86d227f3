/*
 * Keeps each value in the preference store beside a digest keyed with K, and gives the caller's
 * default when the two disagree. WriteConfig and ReadConfig both rely on Digest, so K must be the
 * same for both: an entry written under the bare salt reads as absent once Init has put a
 * non-empty argument in front of it. Init therefore belongs before the other reads and writes.
 */
#include "persistence/Storage.h"

#ifdef QORB_NO_OPENSSL
#include "persistence/Md5.h"
#else
#include <openssl/evp.h>
#endif

#include <memory>
#include <set>
#include <vector>

#include "engine/ClassWide.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "persistence/Settings.h"

QORB_CLASSWIDE(Storage::iemi);
QORB_CLASSWIDE(Storage::keyReady, false);

const std::string& Storage::Key() {
    // The flag, not an empty iemi, tells whether K has been chosen, so a key set by Init is never
    // replaced by the bare salt here.
    if (!keyReady) {
        iemi = GameSettings::Get().storageSalt;
        keyReady = true;
    }
    return iemi;
}

void Storage::Init(const std::string& arg) {
    // K has to be complete before the two steps that follow, since both check digests with it. A
    // version entry whose digest fails reads as "null" and is written anew.
    iemi = arg + GameSettings::Get().storageSalt;
    keyReady = true;
    KeepTrustedDuplicates();
    if (ReadConfig(TypeVersion, "null") != CurVersion) WriteConfig(TypeVersion, CurVersion);
}

std::string Storage::Digest(const std::string& value) {
    const std::string& k = Key();
    return md5(k + value + k);
}

bool Storage::Holds(const std::string& value, const std::string& digest) {
    std::string m = Digest(value);
    // md5 returns an empty text on failure, and a missing digest is read as an empty text too;
    // without the first test the two would match and the value would be accepted.
    return !m.empty() && m == digest;
}

void Storage::KeepTrustedDuplicates() {
    engine::PreferenceStore& store = engine::PlayerPrefs::Store();
    if (store.duplicates().empty()) return;
    // Both halves of an entry are reduced to the value's key, so repeats of key_sound and of
    // key_sound_s are settled together, once.
    std::set<std::string> valueKeys;
    for (const auto& [key, values] : store.duplicates()) {
        const std::string suffix = "_s";
        bool digest = key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0;
        valueKeys.insert(digest ? key.substr(0, key.size() - suffix.size()) : key);
    }
    // One half may be repeated while the other occurs once or not at all; the single stored value
    // is then the only candidate, or the list is empty.
    auto candidates = [&](const std::string& key) {
        auto it = store.duplicates().find(key);
        if (it != store.duplicates().end()) return it->second;
        return store.HasKey(key) ? std::vector<std::string>{store.GetString(key)} : std::vector<std::string>{};
    };
    for (const std::string& valueKey : valueKeys) {
        const std::string digestKey = valueKey + "_s";
        const std::vector<std::string> values = candidates(valueKey), digests = candidates(digestKey);
        bool kept = false;
        // Each value is tried with the digests in turn: values a, b and digests x, y go a-x, a-y,
        // b-x, b-y. The first match is written back as a pair, and the search stops.
        for (const std::string& v : values) {
            for (const std::string& d : digests)
                if (Holds(v, d)) {
                    engine::PlayerPrefs::SetString(valueKey, v);
                    engine::PlayerPrefs::SetString(digestKey, d);
                    kept = true;
                    break;
                }
            if (kept) break;
        }
        engine::Debug::Log("storage: " + valueKey + " occurs more than once in the stored file; " +
                           (kept ? "the value whose digest holds is kept" : "no value's digest holds"));
    }
}


void Storage::WriteConfig(const std::string& type, const std::string& value) {
    engine::PlayerPrefs::SetString(ValueKey(type), value);
    engine::PlayerPrefs::SetString(DigestKey(type), Digest(value));
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
    std::string v = engine::PlayerPrefs::GetString(ValueKey(type), defaultValue);
    std::string d = engine::PlayerPrefs::GetString(DigestKey(type), "");
    // With nothing stored, v is already the default and d is empty, so Holds fails and the default
    // is returned.
    return Holds(v, d) ? v : defaultValue;
}

std::string Storage::md5(const std::string& input) {
#ifdef QORB_NO_OPENSSL
    return ::md5::Hex(input);
#else
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) {
        // Without a digest nothing can be verified; an empty text never matches a stored one.
        engine::Debug::Log("storage: MD5 is not available");
        return {};
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
#endif
}

bool Storage::SaveConfig() { return engine::PlayerPrefs::Save(); }

void Storage::RemoveAllConfig() { engine::PlayerPrefs::DeleteAll(); }

void Storage::RemoveConfig(const std::string& type) { engine::PlayerPrefs::DeleteKey(type); }
