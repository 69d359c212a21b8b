// buhist.dat: the backup history is parsed, written back and parsed again without a crash.
#include "store/backup_history.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kelvo::Bytes bytes(data, data + size);
    const kelvo::CBackupHistory h = kelvo::CBackupHistory::parse(bytes);
    const kelvo::CBackupHistory again = kelvo::CBackupHistory::parse(h.serialize());
    (void)again;
    return 0;
}
