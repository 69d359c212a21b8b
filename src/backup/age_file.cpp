/*
 * Writes and reads passphrase-encrypted files in the age v1 layout: a text header with one scrypt
 * stanza and a MAC line, then a 16-byte nonce and a payload sealed in ChaCha20-Poly1305 chunks of
 * kChunkSize bytes. encrypt draws a random salt, file key and nonce, wraps the file key under a
 * key that scrypt derives from the passphrase, MACs the header under an HKDF key taken from the
 * file key, and seals each chunk under a second HKDF key. decrypt retraces these steps after
 * parseHeader, which checks only the text form and does no key work. Each failure maps to one
 * Error, which errorText turns into a Finnish message. The file key, wrapping key and payload key
 * are wiped with sodium_memzero once used.
 */
#include "backup/age_file.hpp"

#include "base/format.hpp"

#include <sodium.h>

#include <cstring>

namespace kelvo::age {

namespace {

constexpr std::string_view kVersionLine = "age-encryption.org/v1\n";
constexpr std::string_view kScryptLabel = "age-encryption.org/v1/scrypt";
// A full chunk as stored: 65536 plaintext bytes plus the 16-byte tag, 65552 bytes.
constexpr size_t kSealedChunk = kChunkSize + kTagSize;
// Stanza body lines wrap at this width; a shorter line, even an empty one, ends the body.
constexpr size_t kBodyColumns = 64;

bool sodiumReady()
{
    // sodium_init runs on the first call only; its result is kept in the static and returned from
    // then on.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string toBase64(const uint8_t* data, size_t size)
{
    const int variant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    // The encoded length counts a terminating NUL; the resize by strlen below drops it. Example:
    // 16 bytes give 22 characters plus the NUL.
    std::string out(sodium_base64_ENCODED_LEN(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Exactly `size` bytes from canonical unpadded base64 of exactly the length that encodes them.
bool fromBase64(std::string_view text, uint8_t* out, size_t size)
{
    // Unpadded base64 of n bytes is ceil(4n/3) characters: (16*4+2)/3 = 22 for the salt,
    // (32*4+2)/3 = 43 for a key or MAC. Any other length is refused before decoding.
    if (text.size() != (size * 4 + 2) / 3)
        return false;
    size_t got = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), nullptr, &got, &end,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return false;
    // Every byte must be filled and no input character left over, so text with a trailing
    // remainder does not pass.
    return got == size && end == text.data() + text.size();
}

// HMAC-SHA-256 over a followed by b, so hkdf can append its counter byte without building a joined
// buffer; the state is wiped afterwards.
void hmac(const uint8_t* key, size_t keyLen, std::span<const uint8_t> a, std::span<const uint8_t> b,
          uint8_t out[32])
{
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, key, keyLen);
    crypto_auth_hmacsha256_update(&st, a.data(), a.size());
    crypto_auth_hmacsha256_update(&st, b.data(), b.size());
    crypto_auth_hmacsha256_final(&st, out);
    sodium_memzero(&st, sizeof st);
}

// HKDF-SHA-256 with one block of output; an empty salt is HMAC's zero key.
void hkdf(std::span<const uint8_t> salt, std::span<const uint8_t> ikm, std::string_view info, uint8_t out[32])
{
    static const uint8_t zeros[32] = {};
    uint8_t prk[32];
    if (salt.empty())
        hmac(zeros, sizeof zeros, ikm, {}, prk);
    else
        hmac(salt.data(), salt.size(), ikm, {}, prk);
    // The expand step: for 32 bytes of output the single block HMAC(prk, info || 0x01) is the
    // whole result.
    const uint8_t one = 1;
    hmac(prk, sizeof prk, {reinterpret_cast<const uint8_t*>(info.data()), info.size()}, {&one, 1}, out);
    sodium_memzero(prk, sizeof prk);
}

// The scrypt salt is the label followed by the 16 random salt bytes; N = 2^logN, r = 8, p = 1, 32
// bytes out. False only when scrypt fails, which callers report as missing memory.
bool wrapKey(std::string_view passphrase, const std::array<uint8_t, 16>& salt, int logN, uint8_t out[32])
{
    uint8_t s[kScryptLabel.size() + 16];
    std::memcpy(s, kScryptLabel.data(), kScryptLabel.size());
    std::memcpy(s + kScryptLabel.size(), salt.data(), salt.size());
    return crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const uint8_t*>(passphrase.data()),
                                                 passphrase.size(), s, sizeof s, uint64_t{1} << logN, 8, 1, out,
                                                 32) == 0;
}

// An 11-byte big-endian counter (its 8 low bytes in positions 3 to 10) followed by a flag byte set
// only on the final chunk. Example: counter 258 gives nonce[9] = 1, nonce[10] = 2.
void chunkNonce(uint64_t counter, bool last, uint8_t nonce[12])
{
    std::memset(nonce, 0, 12);
    for (int i = 0; i < 8; ++i)
        nonce[10 - i] = static_cast<uint8_t>(counter >> (8 * i));
    nonce[11] = last ? 1 : 0;
}

// One header line (without its newline) starting at pos; false when no newline follows.
bool nextLine(std::string_view text, size_t& pos, std::string_view& line)
{
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos)
        return false;
    line = text.substr(pos, nl - pos);
    pos = nl + 1;
    return true;
}

// Splits at every space, so doubled, leading or trailing spaces yield empty arguments, which
// isVisible then refuses; an empty input still yields one empty element, so args[0] exists.
std::vector<std::string_view> splitArgs(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ' ') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// An argument must be non-empty and made only of printable ASCII without the space, 0x21 to 0x7e.
bool isVisible(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < 0x21 || c > 0x7e)
            return false;
    return true;
}

} // namespace

std::optional<CHeader> parseHeader(std::span<const uint8_t> file, Error* error)
{
    auto fail = [&](Error e) -> std::optional<CHeader> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    // The header is text; no real one comes near this size, and a search for its end must not
    // walk a whole damaged file.
    const size_t limit = std::min<size_t>(file.size(), 64 * 1024);
    const std::string_view text(reinterpret_cast<const char*>(file.data()), limit);
    if (text.substr(0, kVersionLine.size()) != kVersionLine)
        return fail(Error::NotAge);
    size_t pos = kVersionLine.size();
    CHeader h;
    int stanzas = 0;
    bool scrypt = false, other = false;
    std::string_view line;
    if (!nextLine(text, pos, line))
        return fail(Error::BadHeader);
    // Each line starting "-> " opens a stanza; the loop ends holding the first line that does not.
    while (line.substr(0, 3) == "-> ") {
        ++stanzas;
        const auto args = splitArgs(line.substr(3));
        for (auto a : args)
            if (!isVisible(a))
                return fail(Error::BadHeader);
        // The body: full 64-column lines, ended by a shorter one.
        std::string body;
        for (;;) {
            if (!nextLine(text, pos, line) || line.size() > kBodyColumns)
                return fail(Error::BadHeader);
            body += line;
            if (line.size() < kBodyColumns)
                break;
        }
        if (args[0] == "scrypt") {
            scrypt = true;
            if (args.size() != 3 || !fromBase64(args[1], h.salt.data(), h.salt.size()))
                return fail(Error::BadHeader);
            const auto n = args[2];
            // The work factor is one or two decimal digits without a leading zero: "18" passes,
            // "018" and "0" do not.
            if (n.size() > 2 || n[0] == '0' || n.find_first_not_of("0123456789") != std::string_view::npos)
                return fail(Error::BadHeader);
            h.logN = std::stoi(std::string(n));
            // The body must decode to exactly 32 bytes: the 16-byte file key and its 16-byte tag.
            // Its 43 characters fit on one short line, which ends the body.
            if (!fromBase64(body, h.wrappedKey.data(), h.wrappedKey.size()))
                return fail(Error::BadHeader);
        } else {
            other = true;
        }
        if (!nextLine(text, pos, line))
            return fail(Error::BadHeader);
    }
    // After the stanzas the next line must be the MAC line, "--- " and the MAC.
    if (line.substr(0, 4) != "--- " || stanzas == 0)
        return fail(Error::BadHeader);
    if (scrypt && stanzas != 1) // an scrypt stanza is alone by rule
        return fail(Error::BadHeader);
    if (!fromBase64(line.substr(4), h.mac.data(), h.mac.size()))
        return fail(Error::BadHeader);
    // Checked after every format check, so a file that breaks the format reports BadHeader rather
    // than NotPassphrase.
    if (!scrypt || other)
        return fail(Error::NotPassphrase);
    // Refused here, before any scrypt work can start.
    if (h.logN > kMaxLogN)
        return fail(Error::WorkTooHigh);
    // pos is one past the MAC line's newline, so pos - line.size() - 1 is where that line starts,
    // and +3 takes the three dashes. Example: a 47-character MAC line starting at offset 100 gives
    // pos 148 and macCovers 103.
    h.macCovers = pos - line.size() - 1 + 3;
    h.payloadStart = pos;
    if (error)
        *error = Error::None;
    return h;
}

std::optional<Bytes> encrypt(std::span<const uint8_t> plaintext, std::string_view passphrase, int logN)
{
    if (!sodiumReady())
        return std::nullopt;
    std::array<uint8_t, 16> salt;
    uint8_t fileKey[16], wrap[32], macKey[32], payloadKey[32], nonce[16];
    randombytes_buf(salt.data(), salt.size());
    randombytes_buf(fileKey, sizeof fileKey);
    randombytes_buf(nonce, sizeof nonce);
    // scrypt is the only step here that can fail, which keeps nullopt meaning "no memory".
    if (!wrapKey(passphrase, salt, logN, wrap))
        return std::nullopt;
    uint8_t body[32];
    static const uint8_t zeroNonce[12] = {};
    // The 16-byte file key sealed under the wrapping key with an all-zero nonce yields the 32-byte
    // stanza body.
    crypto_aead_chacha20poly1305_ietf_encrypt(body, nullptr, fileKey, sizeof fileKey, nullptr, 0, nullptr,
                                              zeroNonce, wrap);
    // The header is cut at "---" so the MAC computed next covers the same bytes that parseHeader's
    // macCovers marks when reading.
    std::string header = std::string(kVersionLine) + "-> scrypt " + toBase64(salt.data(), salt.size()) + " " +
                         std::to_string(logN) + "\n" + toBase64(body, sizeof body) + "\n---";
    hkdf({}, {fileKey, sizeof fileKey}, "header", macKey);
    uint8_t mac[32];
    hmac(macKey, sizeof macKey, {reinterpret_cast<const uint8_t*>(header.data()), header.size()}, {}, mac);
    header += " " + toBase64(mac, sizeof mac) + "\n";
    hkdf({nonce, sizeof nonce}, {fileKey, sizeof fileKey}, "payload", payloadKey);

    // An empty plaintext still gets one chunk, a bare 16-byte tag sealed as last. Example: 65536
    // bytes make 1 chunk, 65537 make 2.
    const size_t chunks = plaintext.empty() ? 1 : (plaintext.size() + kChunkSize - 1) / kChunkSize;
    Bytes out;
    out.reserve(header.size() + sizeof nonce + plaintext.size() + chunks * kTagSize);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), nonce, nonce + sizeof nonce);
    for (size_t i = 0; i < chunks; ++i) {
        const size_t from = i * kChunkSize;
        const size_t len = std::min(kChunkSize, plaintext.size() - from);
        uint8_t n[12];
        // Only the final chunk is sealed with the last flag set.
        chunkNonce(i, i + 1 == chunks, n);
        const size_t at = out.size();
        out.resize(at + len + kTagSize);
        crypto_aead_chacha20poly1305_ietf_encrypt(out.data() + at, nullptr, plaintext.data() + from, len, nullptr,
                                                  0, nullptr, n, payloadKey);
    }
    sodium_memzero(fileKey, sizeof fileKey);
    sodium_memzero(wrap, sizeof wrap);
    sodium_memzero(payloadKey, sizeof payloadKey);
    return out;
}

CDecrypted decrypt(std::span<const uint8_t> file, std::string_view passphrase, int maxLogN)
{
    CDecrypted res;
    Error e = Error::None;
    const auto h = parseHeader(file, &e);
    if (!h) {
        res.error = e;
        return res;
    }
    // maxLogN lets a caller set a limit below kMaxLogN, which parseHeader already enforced.
    if (h->logN > maxLogN) {
        res.error = Error::WorkTooHigh;
        return res;
    }
    if (!sodiumReady()) {
        res.error = Error::NoMemory;
        return res;
    }
    uint8_t wrap[32], fileKey[16], macKey[32], mac[32], payloadKey[32];
    if (!wrapKey(passphrase, h->salt, h->logN, wrap)) {
        res.error = Error::NoMemory;
        return res;
    }
    static const uint8_t zeroNonce[12] = {};
    // A wrong passphrase gives a different wrapping key, so the wrapped key's tag fails; that is
    // reported as WrongPassphrase.
    const bool unwrapped = crypto_aead_chacha20poly1305_ietf_decrypt(fileKey, nullptr, nullptr, h->wrappedKey.data(),
                                                                     h->wrappedKey.size(), nullptr, 0, zeroNonce,
                                                                     wrap) == 0;
    sodium_memzero(wrap, sizeof wrap);
    if (!unwrapped) {
        res.error = Error::WrongPassphrase;
        return res;
    }
    hkdf({}, {fileKey, sizeof fileKey}, "header", macKey);
    hmac(macKey, sizeof macKey, file.first(h->macCovers), {}, mac);
    // sodium_memcmp compares in constant time.
    if (sodium_memcmp(mac, h->mac.data(), sizeof mac) != 0) {
        sodium_memzero(fileKey, sizeof fileKey);
        res.error = Error::HeaderMac;
        return res;
    }
    // The payload needs at least the 16-byte nonce and one tag.
    if (file.size() < h->payloadStart + 16 + kTagSize) {
        sodium_memzero(fileKey, sizeof fileKey);
        res.error = Error::Truncated;
        return res;
    }
    hkdf(file.subspan(h->payloadStart, 16), {fileKey, sizeof fileKey}, "payload", payloadKey);
    sodium_memzero(fileKey, sizeof fileKey);

    auto sealed = file.subspan(h->payloadStart + 16);
    Bytes plain;
    plain.reserve(sealed.size());
    uint64_t counter = 0;
    // Uses counter as it stands when called, so the loop must advance it between chunks.
    auto open = [&](std::span<const uint8_t> c, bool last, uint8_t* out) {
        uint8_t n[12];
        chunkNonce(counter, last, n);
        return crypto_aead_chacha20poly1305_ietf_decrypt(out, nullptr, nullptr, c.data(), c.size(), nullptr, 0, n,
                                                         payloadKey) == 0;
    };
    Error failure = Error::None;
    while (failure == Error::None) {
        // A remainder of at most one full sealed chunk is taken as the final chunk.
        const bool last = sealed.size() <= kSealedChunk;
        const auto c = sealed.first(std::min(sealed.size(), kSealedChunk));
        // Fewer than 16 bytes cannot hold a tag.
        if (c.size() < kTagSize) {
            failure = Error::Truncated;
            break;
        }
        const size_t at = plain.size();
        plain.resize(at + c.size() - kTagSize);
        if (!open(c, last, plain.data() + at)) {
            // A cut exactly after a full chunk leaves a chunk sealed as not the last; a final chunk
            // followed by more bytes opens as the last though it is not at the end.
            failure = last && c.size() == kSealedChunk && open(c, false, plain.data() + at) ? Error::Truncated
                                                                                            : Error::Damaged;
            break;
        }
        if (last) {
            // An empty final chunk is allowed only as the whole of an empty plaintext.
            if (c.size() == kTagSize && counter > 0)
                failure = Error::Damaged;
            break;
        }
        sealed = sealed.subspan(c.size());
        ++counter;
        if (sealed.empty()) { // a cut exactly after a full chunk
            failure = Error::Truncated;
            break;
        }
    }
    sodium_memzero(payloadKey, sizeof payloadKey);
    if (failure != Error::None) {
        // Whatever was already opened is wiped, so nothing of a failing file is returned.
        sodium_memzero(plain.data(), plain.size());
        res.error = failure;
        return res;
    }
    res.plaintext = std::move(plain);
    return res;
}

std::string errorText(Error error, const std::string& file)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::NotAge:
        return formatText("Tiedosto %1 ei ole salattu varmuuskopio (age-muotoinen tiedosto).", {file});
    case Error::BadHeader:
        return formatText("Salatun varmuuskopion %1 otsake on vaurioitunut.", {file});
    case Error::NotPassphrase:
        return formatText("Tiedosto %1 on salattu avaimella eikä salasanalla; Kelvo avaa vain salasanalla "
                          "salattuja varmuuskopioita.",
                          {file});
    case Error::WorkTooHigh:
        return formatText("Salatun varmuuskopion %1 otsake vaatii kohtuuttoman raskaan avainlaskennan; tiedostoa ei "
                          "avattu.",
                          {file});
    case Error::WrongPassphrase:
        return formatText("Väärä salasana: varmuuskopiota %1 ei voi avata tällä salasanalla.", {file});
    case Error::HeaderMac:
        return formatText("Salatun varmuuskopion %1 otsaketta on muutettu tai se on vaurioitunut.", {file});
    case Error::Damaged:
        return formatText("Salattu varmuuskopio %1 on vaurioitunut tai katkennut: sen sisältö ei läpäise "
                          "tarkistusta.",
                          {file});
    case Error::Truncated:
        return formatText("Salattu varmuuskopio %1 on katkennut: tiedoston loppu puuttuu.", {file});
    case Error::NoMemory:
        return formatText("Salatun varmuuskopion %1 avaimen laskentaan ei saatu muistia.", {file});
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace kelvo::age
