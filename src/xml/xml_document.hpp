#pragma once
// The XML document component: reads and writes the XML text of the publisher lists over
// pugixml. Texts are UTF-8 inside; the byte encodings of files are handled here: a file is
// decoded to UTF-8 (by its byte-order mark, its declaration, or by sniffing) before it is parsed,
// and a document is written with the windows-1252 declaration and CP1252 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
} // namespace pugi

namespace kelvo::xml {

enum class Encoding { Utf8, Windows1252, Latin1 };

struct CDecoded {
    bool ok = false;
    std::string utf8;          // the text, without a byte-order mark
    Encoding encoding = Encoding::Utf8;
    std::string error;         // UTF-8, for the user, when !ok
};

// The encoding named in the XML declaration ("" when there is no declaration or no encoding).
std::string declaredEncoding(std::string_view bytes);

// Decodes file bytes to UTF-8: a UTF-8 byte-order mark means UTF-8; else the declared encoding
// (UTF-8, windows-1252 / cp1252, ISO-8859-1 / latin1 and their usual aliases); an undeclared
// file is UTF-8 when it is valid UTF-8, else CP1252. Refused: another declared encoding, UTF-16
// or UTF-32 byte-order marks, and a file declared UTF-8 that is not valid UTF-8.
CDecoded decodeToUtf8(std::string_view bytes);

// One element of a document (or none). Cheap to copy; valid while its document lives.
class CXmlElement {
public:
    CXmlElement() = default;

    explicit operator bool() const { return node_ != nullptr; }
    std::string name() const;
    // The character data of the element (its first text or CDATA child), "" when none.
    std::string text() const;
    // The attribute's value; nullopt when the element has no such attribute.
    std::optional<std::string> attribute(std::string_view name) const;

    // Navigation among element nodes (text, comments and processing instructions are skipped).
    // An empty name matches any element.
    CXmlElement firstChild(std::string_view name = {}) const;
    CXmlElement nextSibling(std::string_view name = {}) const;
    // The character data of the first child element with that name; "" when there is none.
    std::string childText(std::string_view name) const;
    // All child elements (with that name).
    std::vector<CXmlElement> children(std::string_view name = {}) const;

    // Building: a child element after the existing children, with optional character data.
    CXmlElement addChild(std::string_view name, std::string_view text = {});
    CXmlElement addChild(std::string_view name, long long number);
    void setAttribute(std::string_view name, std::string_view value);
    void setAttribute(std::string_view name, long long number);

private:
    friend class CXmlDocument;
    explicit CXmlElement(pugi::xml_node_struct* n) : node_(n) {}
    pugi::xml_node_struct* node_ = nullptr;
};

struct CParseLimits {
    size_t maxBytes = 16u * 1024 * 1024; // file size
    size_t maxElements = 2'000'000;
    size_t maxDepth = 64;
};

class CXmlDocument {
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(CXmlDocument&&) noexcept;
    CXmlDocument& operator=(CXmlDocument&&) noexcept;

    struct CLoadResult {
        bool ok = false;
        std::string error;   // UTF-8, for the user
        Encoding encoding = Encoding::Utf8;
    };
    // Decodes and parses file bytes. Refused with a reason: too large, an undecodable encoding,
    // not well-formed, a document type declaration (no DTD is read, so no entity of any kind is
    // ever expanded; only the five predefined ones and character references are), more elements
    // or deeper nesting than the limits allow.
    CLoadResult load(std::string_view bytes, const CParseLimits& limits = {});

    // The root element (the first element of the document).
    CXmlElement root() const;
    // Starts a new document with this root element (the old content goes).
    CXmlElement createRoot(std::string_view name);

    // The document as windows-1252 bytes: declaration, one element per line indented by tabs, CR LF
    // line ends. nullopt (with the offending character in badChar) when a text holds a character
    // CP1252 cannot hold.
    std::optional<std::string> saveCp1252(std::string* badChar = nullptr) const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

// The five predefined entities and character references, as the component writes and reads them.
std::string escapeText(std::string_view utf8);
// Resolves the five predefined entities and decimal / hexadecimal character references; an
// unknown or malformed reference is left as it stands.
std::string unescapeText(std::string_view text);

} // namespace kelvo::xml
