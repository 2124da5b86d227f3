#pragma once
// The game's only way to keep data between runs: a thin layer over the engine's preference
// store that writes every value with a digest of itself and reads a value whose digest does not
// match as absent.
//
// For a logical name T with value v the store holds
//   "key_" + T        → v, unchanged
//   "key_" + T + "_s" → md5(K + v + K) as 32 lowercase hex digits
// where K is the digest key: the salt until Init runs, then Init's argument followed by the
// salt. The salt is a setting (GameSettings::storageSalt).
#include <string>

class Storage {
public:
    // Logical names.
    static inline const std::string TypeInfos = "useInfo";
    static inline const std::string TypeSound = "sound";
    static inline const std::string TypeRefuseNotification = "refusenotification";
    static inline const std::string TypeLocalization = "localization";
    static inline const std::string TypeVersion = "version";
    // Format version of the stored entries.
    static inline const std::string CurVersion = "1.0";

    // The digest key K. Starts as the salt (set on first use of Storage).
    static std::string iemi;

    // K = iemi + salt; then writes the version entry unless it already reads "1.0".
    static void Init(const std::string& iemi);
    static void WriteConfig(const std::string& type, const std::string& value);
    static std::string ReadConfig(const std::string& type, const std::string& defaultValue);
    // Lowercase hex MD5 of the UTF-8 bytes of `input`.
    static std::string md5(const std::string& input);
    // The digest stored beside `value`: md5(K + value + K).
    static std::string Digest(const std::string& value);
    // Asks the preference store to write itself to storage now; false when it could not.
    static bool SaveConfig();
    // Deletes every entry of the preference store, the game's and any other.
    static void RemoveAllConfig();
    // Deletes the one entry whose key is exactly `type` (no prefix, no companion).
    static void RemoveConfig(const std::string& type);

    // Preference keys of a logical name.
    static std::string ValueKey(const std::string& type) { return "key_" + type; }
    static std::string DigestKey(const std::string& type) { return "key_" + type + "_s"; }

private:
    // Whether `digest` is the digest of `value` under K: the one rule by which a stored value is
    // trusted.
    static bool Holds(const std::string& value, const std::string& digest);
    // A name the stored file held more than once (a forged entry added after the genuine one,
    // say) keeps the value whose digest holds, the first in the file's order, whichever came
    // last; when none holds the last stays, and reads as absent.
    static void KeepTrustedDuplicates();
    static const std::string& Key();
    static bool keyReady;
};
