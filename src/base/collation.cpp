/*
 * Wraps an ICU collator behind a private Impl, so callers see only CP1252 views. Texts are trimmed
 * and converted to UTF-16 before each comparison or sort key. When no collator could be made at
 * all, both fall back to the plain byte order of the trimmed text.
 */
#include "base/collation.hpp"

#include "base/codec.hpp"
#include "base/file_io.hpp"

#include <string_view>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kelvo {

struct CNameCollator::Impl {
    std::unique_ptr<icu::Collator> collator;
};

namespace {

// Falls back to the root locale when the requested one fails. The result may still be null, and
// the caller owns it.
icu::Collator* createCollator(const char* locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(locale), status));
    if (U_FAILURE(status) || !c) {
        status = U_ZERO_ERROR;
        c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (c)
        c->setStrength(icu::Collator::SECONDARY); // letters and accents, not case
    return c.release();
}

} // namespace

CNameCollator::CNameCollator(const char* locale) : d(std::make_unique<Impl>())
{
    // Every document makes one; a clone of the Finnish one made once costs far less than
    // resolving the locale again.
    if (std::string_view(locale) == "fi") {
        // Made once, on first use, and cloned for each instance. If it is null, this instance has
        // no collator and compares bytes.
        static const std::unique_ptr<icu::Collator> finnish(createCollator("fi"));
        if (finnish)
            d->collator.reset(finnish->clone());
        return;
    }
    d->collator.reset(createCollator(locale));
}

CNameCollator::~CNameCollator() = default;

static icu::UnicodeString toUnicode(std::string_view cp1252)
{
    const std::string utf8 = cp1252ToUtf8(trim(cp1252));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

int CNameCollator::compare(std::string_view a, std::string_view b) const
{
    if (!d->collator)
        return trim(a).compare(trim(b));
    UErrorCode status = U_ZERO_ERROR;
    const auto r = d->collator->compare(toUnicode(a), toUnicode(b), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string CNameCollator::sortKey(std::string_view cp1252) const
{
    if (!d->collator)
        return trim(cp1252);
    const icu::UnicodeString u = toUnicode(cp1252);
    std::string key(64, '\0');
    // The first call returns the full length, terminating zero included. When that length exceeds
    // 64, the buffer grows to it and the key is made again.
    int32_t n = d->collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (n > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(n));
        n = d->collator->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), n);
    }
    key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0); // drop the terminating zero
    return key;
}

} // namespace kelvo
