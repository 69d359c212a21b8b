/*
 * Turns the bytes of an XML file into a checked pugixml tree and writes such a tree back out as
 * windows-1252 bytes. Loading first decodes the bytes to UTF-8 by byte-order mark, declared
 * encoding or sniffing, then parses them, then walks the tree once to refuse a document type, too
 * many elements or too deep nesting. CXmlElement wraps a raw pugixml node pointer, so element
 * handles stay usable only while the owning CXmlDocument keeps that tree. Any failed load resets
 * the document to empty. Saving serialises through pugixml as UTF-8, adds its own declaration and
 * CR LF line ends, and converts the whole result to CP1252 in one step.
 */
#include "xml/xml_document.hpp"

#include "base/codec.hpp"
#include "base/format.hpp"
#include "base/utf8.hpp"
#include "xml/xml_strings.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace kelvo::xml {

namespace {

// Byte-wise lowercasing; the cast to unsigned char keeps bytes above 0x7F valid arguments for
// std::tolower.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Only element nodes match, so text, comment and processing-instruction nodes are skipped by every
// navigation helper.
bool matches(const pugi::xml_node& n, std::string_view name)
{
    return n.type() == pugi::node_element && (name.empty() || name == n.name());
}

// A null pointer gives an empty pugixml handle, so every call made on it yields nothing.
pugi::xml_node nodeOf(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// Collects pugixml's output in memory so that saveCp1252 can rework it before encoding.
struct CStringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};


// What went wrong, in Finnish (pugixml describes it in English).
std::string_view parseProblem(pugi::xml_parse_status status, bool atEnd)
{
    // For the four tag and attribute errors, a failure at the very end of the text means the file
    // was cut short, so it is reported as an element left unclosed.
    switch (status) {
    case pugi::status_unrecognized_tag: return txt::kBadTag;
    case pugi::status_bad_pi: return txt::kBadPi;
    case pugi::status_bad_comment: return txt::kBadComment;
    case pugi::status_bad_cdata: return txt::kBadCdata;
    case pugi::status_bad_doctype: return txt::kBadDoctype;
    case pugi::status_bad_pcdata: return txt::kBadText;
    case pugi::status_bad_start_element: return atEnd ? txt::kUnclosed : txt::kBadStartTag;
    case pugi::status_bad_attribute: return atEnd ? txt::kUnclosed : txt::kBadAttribute;
    case pugi::status_bad_end_element: return atEnd ? txt::kUnclosed : txt::kBadEndTag;
    case pugi::status_end_element_mismatch: return atEnd ? txt::kUnclosed : txt::kTagMismatch;
    case pugi::status_out_of_memory: return txt::kNoMemory;
    default: return txt::kReadError;
    }
}

// Line and column (1-based, columns in characters) of a byte offset of UTF-8 text.
std::pair<size_t, size_t> lineAndColumn(std::string_view utf8, size_t offset)
{
    offset = std::min(offset, utf8.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Encodings

std::string declaredEncoding(std::string_view bytes)
{
    // A UTF-8 byte-order mark may come before the declaration.
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (!startsWith(bytes, "<?xml"))
        return {};
    const size_t end = bytes.find("?>");
    // The declaration must close within the first 512 bytes; otherwise the result is "no
    // declaration".
    if (end == std::string_view::npos || end > 512)
        return {};
    // Skips the five bytes of "<?xml".
    const std::string_view decl = bytes.substr(5, end - 5);
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    size_t i = at + 8;
    // Whitespace around "=" is allowed, as XML allows it.
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || decl[i] != '=')
        return {};
    ++i;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    // Either quote sign may open the value, and the value ends at the next copy of that same sign.
    const char quote = decl[i++];
    const size_t close = decl.find(quote, i);
    if (close == std::string_view::npos)
        return {};
    // The name is lowercased, so callers compare it case-insensitively; `encoding = 'UTF-8'`
    // yields "utf-8", and an empty quoted value yields "".
    return lower(decl.substr(i, close - i));
}

CDecoded decodeToUtf8(std::string_view bytes)
{
    CDecoded d;
    // A UTF-8 byte-order mark settles the encoding whatever the declaration says, but the bytes
    // must still be valid UTF-8.
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
        if (!isValidUtf8(bytes)) {
            d.error = std::string(txt::kNotUtf8);
            return d;
        }
        d.ok = true;
        d.utf8 = std::string(bytes);
        return d;
    }
    // FE FF and FF FE are UTF-16 marks (FF FE also begins a little-endian UTF-32 mark), and 00 00
    // FE FF is big-endian UTF-32.
    if (startsWith(bytes, "\xFE\xFF") || startsWith(bytes, "\xFF\xFE") ||
        startsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) {
        d.error = formatText(txt::kUnsupportedEncoding, {"UTF-16 / UTF-32"});
        return d;
    }
    const std::string declared = declaredEncoding(bytes);
    // Without a declaration, valid UTF-8 stays UTF-8, and any other byte sequence is taken as
    // CP1252, which can decode every byte.
    if (declared.empty()) {
        // Files of older programs often carry no declaration; their bytes tell.
        if (isValidUtf8(bytes)) {
            d.utf8 = std::string(bytes);
        } else {
            d.encoding = Encoding::Windows1252;
            d.utf8 = cp1252ToUtf8(bytes);
        }
        d.ok = true;
        return d;
    }
    // ASCII names are accepted because ASCII text is valid UTF-8; the bytes are still checked.
    if (declared == "utf-8" || declared == "utf8" || declared == "us-ascii" || declared == "ascii") {
        if (!isValidUtf8(bytes)) {
            d.error = std::string(txt::kNotUtf8);
            return d;
        }
        d.utf8 = std::string(bytes);
    } else if (declared == "windows-1252" || declared == "cp1252" || declared == "x-cp1252") {
        d.encoding = Encoding::Windows1252;
        d.utf8 = cp1252ToUtf8(bytes);
    } else if (declared == "iso-8859-1" || declared == "iso8859-1" || declared == "iso_8859-1" ||
               declared == "latin1" || declared == "latin-1" || declared == "l1") {
        // Windows programs label CP1252 text as ISO-8859-1 (0x80-0x9F then hold € and the like,
        // where ISO-8859-1 has only unprintable controls), so those bytes are read as CP1252.
        d.encoding = Encoding::Latin1;
        d.utf8 = cp1252ToUtf8(bytes);
    } else {
        // The declared name is converted as CP1252 so that the user message stays valid UTF-8 even
        // when the name holds high bytes.
        d.error = formatText(txt::kUnsupportedEncoding, {cp1252ToUtf8(declared)});
        return d;
    }
    d.ok = true;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Elements

std::string CXmlElement::name() const { return node_ ? nodeOf(node_).name() : std::string(); }

std::string CXmlElement::text() const { return node_ ? nodeOf(node_).text().get() : std::string(); }

// Linear, case-sensitive search that returns the first attribute with that exact name.
std::optional<std::string> CXmlElement::attribute(std::string_view name) const
{
    if (!node_)
        return std::nullopt;
    for (pugi::xml_attribute a = nodeOf(node_).first_attribute(); a; a = a.next_attribute())
        if (name == a.name())
            return std::string(a.value());
    return std::nullopt;
}

CXmlElement CXmlElement::firstChild(std::string_view name) const
{
    if (!node_)
        return {};
    for (pugi::xml_node c = nodeOf(node_).first_child(); c; c = c.next_sibling())
        if (matches(c, name))
            return CXmlElement(c.internal_object());
    return {};
}

// Searches only the siblings after this element, under the same parent.
CXmlElement CXmlElement::nextSibling(std::string_view name) const
{
    if (!node_)
        return {};
    for (pugi::xml_node c = nodeOf(node_).next_sibling(); c; c = c.next_sibling())
        if (matches(c, name))
            return CXmlElement(c.internal_object());
    return {};
}

std::string CXmlElement::childText(std::string_view name) const { return firstChild(name).text(); }

std::vector<CXmlElement> CXmlElement::children(std::string_view name) const
{
    std::vector<CXmlElement> out;
    // Reuses the same name filter for firstChild and each nextSibling step, so the order is
    // document order.
    for (CXmlElement c = firstChild(name); c; c = c.nextSibling(name))
        out.push_back(c);
    return out;
}

CXmlElement CXmlElement::addChild(std::string_view name, std::string_view text)
{
    if (!node_)
        return {};
    // The name and text are copied into null-terminated strings because pugixml takes C strings.
    // With empty text no text node is added, so text() then returns "".
    pugi::xml_node c = nodeOf(node_).append_child(std::string(name).c_str());
    if (!text.empty())
        c.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return CXmlElement(c.internal_object());
}

CXmlElement CXmlElement::addChild(std::string_view name, long long number)
{
    return addChild(name, std::to_string(number));
}

void CXmlElement::setAttribute(std::string_view name, std::string_view value)
{
    if (!node_)
        return;
    pugi::xml_node n = nodeOf(node_);
    // An existing attribute keeps its place and only its value changes; a new one goes after the
    // others.
    pugi::xml_attribute a = n.attribute(std::string(name).c_str());
    if (!a)
        a = n.append_attribute(std::string(name).c_str());
    a.set_value(std::string(value).c_str());
}

void CXmlElement::setAttribute(std::string_view name, long long number)
{
    setAttribute(name, std::to_string(number));
}

// ---------------------------------------------------------------------------------------------
// Documents

CXmlDocument::CXmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// These are defined here rather than in the header because std::unique_ptr needs
// pugi::xml_document complete to destroy it.
CXmlDocument::~CXmlDocument() = default;
CXmlDocument::CXmlDocument(CXmlDocument&&) noexcept = default;
CXmlDocument& CXmlDocument::operator=(CXmlDocument&&) noexcept = default;

CXmlDocument::CLoadResult CXmlDocument::load(std::string_view bytes, const CParseLimits& limits)
{
    CLoadResult r;
    // The reset comes first, so every early return leaves an empty document rather than an earlier
    // one.
    doc_->reset();
    if (bytes.size() > limits.maxBytes) {
        // The limit is shown in whole MiB, rounded down; the default 16 MiB gives "16".
        r.error = formatText(txt::kTooLarge, {std::to_string(limits.maxBytes / (1024 * 1024))});
        return r;
    }
    CDecoded d = decodeToUtf8(bytes);
    r.encoding = d.encoding;
    if (!d.ok) {
        r.error = d.error;
        return r;
    }
    // The document type is parsed only to be refused: no DTD is read and no entity of it is
    // ever expanded.
    const unsigned options = pugi::parse_default | pugi::parse_doctype;
    // The doctype flag makes a document type declaration appear as a node, so the walk below can
    // refuse it. The text is already UTF-8, so no encoding is guessed, and load_buffer copies the
    // bytes, so d.utf8 may go out of scope.
    const pugi::xml_parse_result pr = doc_->load_buffer(d.utf8.data(), d.utf8.size(), options, pugi::encoding_utf8);
    if (!pr) {
        if (pr.status == pugi::status_no_document_element) {
            r.error = std::string(txt::kNoElement);
        } else {
            // Clamping a negative offset keeps lineAndColumn and the at-end test working on valid
            // positions.
            const size_t offset = pr.offset < 0 ? 0 : static_cast<size_t>(pr.offset);
            const auto [line, column] = lineAndColumn(d.utf8, offset);
            // A file cut short is reported at its last character.
            r.error = formatText(txt::kNotWellFormed, {parseProblem(pr.status, offset + 1 >= d.utf8.size()),
                                                       std::to_string(line), std::to_string(column)});
        }
        doc_->reset();
        return r;
    }
    // One walk without recursion: document type, element count and depth.
    size_t elements = 0;
    // An explicit stack of (node, depth) pairs, starting at depth 1 for the document's top-level
    // nodes, so deep input cannot overflow the call stack.
    std::vector<std::pair<pugi::xml_node, size_t>> stack;
    for (pugi::xml_node c = doc_->first_child(); c; c = c.next_sibling())
        stack.emplace_back(c, 1);
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        if (n.type() == pugi::node_doctype) {
            r.error = std::string(txt::kDoctype);
            doc_->reset();
            return r;
        }
        if (n.type() != pugi::node_element)
            continue;
        // The root has depth 1; with maxDepth 64, an element at depth 65 is refused, as is the
        // 2,000,001st element under the defaults.
        if (++elements > limits.maxElements || depth > limits.maxDepth) {
            r.error = std::string(txt::kTooComplex);
            doc_->reset();
            return r;
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                stack.emplace_back(c, depth + 1);
    }
    if (!doc_->document_element()) {
        r.error = std::string(txt::kNoElement);
        return r;
    }
    r.ok = true;
    return r;
}

CXmlElement CXmlDocument::root() const
{
    pugi::xml_node e = doc_->document_element();
    return e ? CXmlElement(e.internal_object()) : CXmlElement();
}

CXmlElement CXmlDocument::createRoot(std::string_view name)
{
    doc_->reset();
    pugi::xml_node e = doc_->append_child(std::string(name).c_str());
    return CXmlElement(e.internal_object());
}

std::optional<std::string> CXmlDocument::saveCp1252(std::string* badChar) const
{
    CStringWriter w;
    // Serialised with tab indents and no declaration, because this function writes its own
    // declaration naming windows-1252.
    doc_->save(w, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string crlf = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
    crlf.reserve(w.out.size() + w.out.size() / 16 + 64);
    // Every LF byte gets a CR before it, including any LF inside element text.
    for (char c : w.out) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // The conversion runs over the whole text at once, declaration included; badChar is written
    // only when a pointer is given.
    CEncodeResult e = utf8ToCp1252(crlf);
    if (!e.ok) {
        if (badChar)
            *badChar = e.badChar;
        return std::nullopt;
    }
    return std::move(e.text);
}

// ---------------------------------------------------------------------------------------------
// Escaping

std::string escapeText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // All five specials are escaped, so the result fits both element text and quoted attribute
    // values; every other byte, control characters included, is copied as is.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const size_t semi = text.find(';', i);
        // A reference must end with ';' within 12 characters of its '&'; otherwise the '&' is
        // copied as text and scanning goes on from the next byte.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += text[i++];
            continue;
        }
        const std::string_view ent = text.substr(i + 1, semi - i - 1);
        std::string rep;
        if (ent == "amp") rep = "&";
        else if (ent == "lt") rep = "<";
        else if (ent == "gt") rep = ">";
        else if (ent == "quot") rep = "\"";
        else if (ent == "apos") rep = "'";
        else if (ent.size() > 1 && ent[0] == '#') {
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int v;
                if (c >= '0' && c <= '9') v = c - '0';
                else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
                else { ok = false; break; }
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
                // Stopping once the value passes 0x10FFFF keeps cp from overflowing on long digit
                // runs such as "&#99999999999;".
                if (cp > 0x10FFFF) { ok = false; break; }
            }
            // Zero and the surrogate range are refused; rep then stays empty, so the reference is
            // copied unchanged.
            if (ok && cp != 0 && !(cp >= 0xD800 && cp <= 0xDFFF))
                appendUtf8(rep, cp);
        }
        // The same path handles unknown names: "&nbsp;" is copied byte by byte, starting with its
        // '&'.
        if (rep.empty()) {
            out += text[i++];
            continue;
        }
        out += rep;
        // After a replacement, scanning resumes just past the ';'.
        i = semi + 1;
    }
    return out;
}

} // namespace kelvo::xml
