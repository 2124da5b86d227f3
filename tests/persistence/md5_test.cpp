// The small MD5 of the builds without OpenSSL gives OpenSSL's digests, byte for byte.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "persistence/Md5.h"

namespace {

// Reference digest in lowercase hex, the form md5::Hex must return.
std::string OpenSslHex(const std::string& s) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(s.data(), s.size(), d, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        // High half first, so a byte 0xd4 becomes "d4".
        out += hex[d[i] >> 4];
        out += hex[d[i] & 15];
    }
    return out;
}

std::string Bytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    // Repeatable filler. The i >> 8 term shifts the pattern after every 256 bytes, so neighbouring
    // stretches of the long input differ and a block skipped or read twice would show.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

}  // namespace

TEST(Md5, MatchesOpenSslAcrossPaddingBoundariesLongAndUtf8Input) {
    struct Case {
        std::string name, input;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"one byte", "a"},
        {"abc", "abc"},
        {"utf-8", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x8E\xB2"},
        {"nul bytes", std::string("a\0b\0\0c", 6)},
        {"salted record", "k3y{\"MyScorce\":1024,\"bestRecord\":2048}k3y"},
        {"long (1 MiB + 3)", Bytes((1 << 20) + 3, 9)},
    };
    // MD5 pads with one byte 0x80 and an 8-byte length to a multiple of 64. 55 bytes just fit one
    // block (55 + 1 + 8 = 64), while 56 spill into a second; 119 and 120 repeat that edge one
    // block later.
    for (std::size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u})
        cases.push_back({std::to_string(n) + " bytes", Bytes(n, static_cast<unsigned>(n))});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(md5::Hex(c.input), OpenSslHex(c.input));
    }
    // Published digests, so the comparison itself cannot drift.
    EXPECT_EQ(md5::Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5::Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}
