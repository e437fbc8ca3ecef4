#pragma once
// Message digests through OpenSSL's libcrypto: SHA-256 and HMAC-SHA256, as
// raw bytes or as lower-case hexadecimal text.

#include <string>
#include <string_view>

namespace quorl::digest {

/// The 32 bytes of the SHA-256 digest of `bytes`.
std::string sha256(std::string_view bytes);

/// The 32 bytes of HMAC-SHA256 of `message` under `key` (any length; a key
/// longer than the block is hashed first, as the standard says).
std::string hmacSha256(std::string_view key, std::string_view message);

/// Each byte as two lower-case hexadecimal digits, joined without separator.
std::string hex(std::string_view bytes);

}  // namespace quorl::digest
