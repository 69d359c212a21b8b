#pragma once
// The age v1 file format with one passphrase (scrypt) recipient, so that an encrypted backup opens
// with the `age` tool as well as with Kelvo. Every primitive is libsodium's.
#include "base/file_io.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::age {

// The work factor the `age` tool writes: scrypt N = 2^18 (about 256 MB and most of a second).
inline constexpr int kDefaultLogN = 18;
// A header asking more than this is refused before any work: a damaged or hostile file must not
// make the program allocate gigabytes.
inline constexpr int kMaxLogN = 22;
inline constexpr size_t kChunkSize = 65536;
inline constexpr size_t kTagSize = 16;

enum class Error {
    None,
    NotAge,          // not an age file at all
    BadHeader,       // an age file whose header breaks the format
    NotPassphrase,   // encrypted to a key, not with a passphrase
    WorkTooHigh,     // an scrypt work factor above kMaxLogN
    WrongPassphrase, // the file key does not unwrap
    HeaderMac,       // the header was changed after it was written
    Damaged,         // a payload chunk fails its tag, or something follows the final chunk
    Truncated,       // the file ends before its final chunk
    NoMemory,        // scrypt could not get its memory
};

struct CHeader {
    std::array<uint8_t, 16> salt{};
    int logN = 0;
    std::array<uint8_t, 32> wrappedKey{};
    std::array<uint8_t, 32> mac{};
    size_t macCovers = 0;    // header bytes the MAC covers (up to and including "---")
    size_t payloadStart = 0; // first byte after the header
};

// Reads the header only (no key derivation): cheap enough for a fuzz target.
std::optional<CHeader> parseHeader(std::span<const uint8_t> file, Error* error = nullptr);

// The whole age file of plaintext; nullopt only when scrypt cannot get its memory.
std::optional<Bytes> encrypt(std::span<const uint8_t> plaintext, std::string_view passphrase,
                             int logN = kDefaultLogN);

struct CDecrypted {
    Error error = Error::None;
    Bytes plaintext; // empty unless error is None: nothing of a failing file is handed out
    bool ok() const { return error == Error::None; }
};
CDecrypted decrypt(std::span<const uint8_t> file, std::string_view passphrase, int maxLogN = kMaxLogN);

// Finnish reason for a failure, naming the file.
std::string errorText(Error error, const std::string& file);

} // namespace kelvo::age
