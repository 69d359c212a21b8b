// The manifest of a backup, an undo set or an archive, and the journal of a restore: whatever a
// damaged or hostile file holds, parsing never crashes, a manifest that parses writes back to the
// same entries, and a journal that parses names only paths inside its folder.
#include "store/manifest.hpp"
#include "store/move_journal.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto m = kelvo::parseManifest(text)) {
        const auto again = kelvo::parseManifest(kelvo::manifestText(*m));
        if (!again || *again != *m)
            std::abort();
    }
    const kelvo::CMoveJournal j = kelvo::parseMoveJournal(text);
    if (j.complete) {
        if (!kelvo::isSafeRelativePath(j.work))
            std::abort();
        for (const auto& mv : j.moves)
            if (!kelvo::isSafeRelativePath(mv.from) || !kelvo::isSafeRelativePath(mv.to))
                std::abort();
        const kelvo::CMoveJournal again = kelvo::parseMoveJournal(kelvo::moveJournalText(j.kind, j.moves, j.work));
        if (!again.complete || again.moves.size() != j.moves.size())
            std::abort();
    }
    return 0;
}
