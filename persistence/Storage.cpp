#include "persistence/Storage.h"

#ifdef QORB_NO_OPENSSL
#include "persistence/Md5.h"
#else
#include <openssl/evp.h>
#endif

#include <memory>

#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "persistence/Settings.h"

std::string Storage::iemi;
bool Storage::keyReady = false;

const std::string& Storage::Key() {
    if (!keyReady) {
        iemi = GameSettings::Get().storageSalt;
        keyReady = true;
    }
    return iemi;
}

void Storage::ResetForTests() {
    keyReady = false;
    iemi.clear();
}

void Storage::Init(const std::string& arg) {
    iemi = arg + GameSettings::Get().storageSalt;
    keyReady = true;
    if (ReadConfig(TypeVersion, "null") != CurVersion) WriteConfig(TypeVersion, CurVersion);
}

std::string Storage::Digest(const std::string& value) {
    const std::string& k = Key();
    return md5(k + value + k);
}

void Storage::WriteConfig(const std::string& type, const std::string& value) {
    engine::PlayerPrefs::SetString(ValueKey(type), value);
    engine::PlayerPrefs::SetString(DigestKey(type), Digest(value));
}

std::string Storage::ReadConfig(const std::string& type, const std::string& defaultValue) {
    std::string v = engine::PlayerPrefs::GetString(ValueKey(type), defaultValue);
    std::string d = engine::PlayerPrefs::GetString(DigestKey(type), "");
    std::string m = Digest(v);
    return !m.empty() && m == d ? v : defaultValue;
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
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
#endif
}

bool Storage::SaveConfig() { return engine::PlayerPrefs::Save(); }

void Storage::RemoveAllConfig() { engine::PlayerPrefs::DeleteAll(); }

void Storage::RemoveConfig(const std::string& type) { engine::PlayerPrefs::DeleteKey(type); }
