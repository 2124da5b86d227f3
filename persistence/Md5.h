#pragma once
// A small MD5 (RFC 1321) for builds without OpenSSL, such as the browser's. The native build
// digests through OpenSSL; the tests check this one against it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace md5 {

std::array<std::uint8_t, 16> Digest(std::string_view bytes);
// Lowercase hex of the digest, 32 characters.
std::string Hex(std::string_view bytes);

}  // namespace md5
