// An encrypted backup as a damaged or hostile file hands it in: the age header, the payload with
// a trivial work factor (a header asking more is refused before any work), and the tar inside.
// Nothing crashes; a header that parses stays within the file; a tar that reads has one top folder
// and only paths inside it.
#include "backup/age_file.hpp"
#include "backup/encrypted_backup.hpp"
#include "store/manifest.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> in(data, size);
    kelvo::age::Error e = kelvo::age::Error::None;
    if (const auto h = kelvo::age::parseHeader(in, &e)) {
        if (h->macCovers >= h->payloadStart || h->payloadStart > size || h->logN > kelvo::age::kMaxLogN)
            std::abort();
        const auto d = kelvo::age::decrypt(in, "salasana", 2);
        if (!d.ok() && !d.plaintext.empty())
            std::abort();
    }
    const kelvo::CBackupTar tar = kelvo::readBackupTar(in);
    if (tar.problem.empty()) {
        if (!kelvo::isSafeRelativePath(tar.top))
            std::abort();
        for (const auto& [rel, bytes] : tar.files)
            if (!kelvo::isSafeRelativePath(rel))
                std::abort();
    } else if (!tar.files.empty()) {
        std::abort();
    }
    return 0;
}
