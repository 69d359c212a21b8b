#pragma once
// Plain file access for the data folder: case-insensitive lookup, bounded reads and atomic writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

using Bytes = std::vector<uint8_t>;

// The entry of folder whose name equals name ignoring ASCII case, so data sets copied from
// systems with case-insensitive names open; folder / name when none exists.
std::filesystem::path findInFolder(const std::filesystem::path& folder, std::string_view name);

struct CReadResult {
    Bytes data;                 // at most maxBytes bytes from the start of the file
    uint64_t fileSize = 0;      // the file's real size
};

// nullopt when the file does not exist or cannot be opened.
std::optional<CReadResult> readFile(const std::filesystem::path& path,
                                    uint64_t maxBytes = 64ull * 1024 * 1024);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over the
// target; the file is readable and writable by its owner only. On failure the old file is
// untouched and error says why.
bool writeFileAtomic(const std::filesystem::path& path, const void* data, size_t size,
                     std::string* error = nullptr);
inline bool writeFileAtomic(const std::filesystem::path& path, const Bytes& data,
                            std::string* error = nullptr)
{
    return writeFileAtomic(path, data.data(), data.size(), error);
}

// Copies src over dst atomically (same rules as writeFileAtomic).
bool copyFileAtomic(const std::filesystem::path& src, const std::filesystem::path& dst,
                    std::string* error = nullptr);

bool removeFile(const std::filesystem::path& path);
bool fileExists(const std::filesystem::path& path);

// Little-endian access into byte buffers.
inline uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A zero-terminated text inside a fixed field (bytes up to the first zero, at most width).
std::string fieldText(const uint8_t* field, size_t width);
// Stores text into a field of width bytes: at most width - 1 bytes, zero-filled after.
void setFieldText(uint8_t* field, size_t width, std::string_view text);

std::string trim(std::string_view s);

} // namespace kelvo
