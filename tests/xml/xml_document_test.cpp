// The XML document component: encodings of files, safe parsing, navigation and the CP1252 writer.
#include "xml/xml_document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::xml {
namespace {

using namespace std::string_literals;

// One decoding case. `what` labels failures through `SCOPED_TRACE`. `fname` and `encoding` are
// checked only when `ok` is true.
struct DecodeCase {
    const char* what;
    std::string bytes;
    bool ok;
    std::string fname; // UTF-8 text of <a> when ok
    Encoding encoding;
};

// A byte-order mark or a declared encoding decides the encoding. Without a declared encoding,
// bytes that are not valid UTF-8 fall back to Windows-1252. Declared or marked UTF-8 with bad
// bytes fails, as do a UTF-16 mark and an unknown encoding name.
TEST(XmlDecode, EncodingsByMarkDeclarationAndSniffing)
{
    const DecodeCase cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<a>\xC3\xA4</a>", true, "\xC3\xA4", Encoding::Utf8},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xB6</a>", true, "\xC3\xB6", Encoding::Utf8},
        {"declared UTF-8, bad bytes", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xE4</a>", false, "", Encoding::Utf8},
        {"BOM, bad bytes", "\xEF\xBB\xBF<a>\xE4</a>", false, "", Encoding::Utf8},
        {"windows-1252", "<?xml version='1.0' encoding='windows-1252'?><a>\xE4\x80</a>", true, "\xC3\xA4\xE2\x82\xAC",
         Encoding::Windows1252},
        {"ISO-8859-1 (0x80-0x9F read as CP1252)", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xF6\x8A</a>", true,
         "\xC3\xB6\xC5\xA0", Encoding::Latin1},
        {"undeclared, valid UTF-8", "<a>\xC3\xA4</a>", true, "\xC3\xA4", Encoding::Utf8},
        {"undeclared, not UTF-8: CP1252", "<a>\xE4\xBD</a>", true, "\xC3\xA4\xC2\xBD", Encoding::Windows1252},
        {"declaration without encoding, not UTF-8", "<?xml version=\"1.0\"?><a>\xE4</a>", true, "\xC3\xA4",
         Encoding::Windows1252},
        {"UTF-16 mark", "\xFF\xFE<\0a\0>\0"s, false, "", Encoding::Utf8},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a/>", false, "", Encoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlDocument d;
        const auto r = d.load(c.bytes);
        // `ASSERT` returns from the whole test at the first case whose success flag differs,
        // printing the loader's error.
        ASSERT_EQ(r.ok, c.ok) << r.error;
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        EXPECT_EQ(d.root().text(), c.fname);
        EXPECT_EQ(r.encoding, c.encoding);
    }
}

TEST(XmlDecode, DeclaredEncodingIsReadFromTheDeclarationOnly)
{
    // The name comes back lowercased, with spaces around "=" and single quotes accepted.
    EXPECT_EQ(declaredEncoding("<?xml version=\"1.0\" encoding = 'Windows-1252' ?><a/>"), "windows-1252");
    // A byte-order mark before the declaration is skipped.
    EXPECT_EQ(declaredEncoding("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"), "utf-8");
    // An `encoding` attribute on an ordinary element is not a declaration.
    EXPECT_EQ(declaredEncoding("<a encoding=\"utf-8\"/>"), "");
    EXPECT_EQ(declaredEncoding("<?xml version=\"1.0\"?><a/>"), "");
}

TEST(XmlLoad, RefusesWhatCouldHarmOrIsBroken)
{
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
        "<lolz>&lol2;</lolz>";
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>";
    // The 100 nested elements are expected to exceed the default depth limit of `CParseLimits`.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    for (int i = 0; i < 100; ++i)
        deep += "</a>";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"entity expansion", bomb},
        {"external entity", external},
        {"deep nesting", deep},
        {"not well-formed", "<a><b></a>"},
        {"no element", "<?xml version=\"1.0\"?>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXmlDocument d;
        const auto r = d.load(c.bytes);
        // Each refusal must report an error and leave no root element.
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(d.root());
    }
    CXmlDocument d;
    CParseLimits small;
    small.maxBytes = 10;
    // The input is 17 bytes, above the 10-byte limit.
    EXPECT_FALSE(d.load("<a>0123456789</a>", small).ok);
    // Resets to the defaults, so only the element limit applies to the next load.
    small = {};
    small.maxElements = 2;
    // Three elements, `a`, `b` and `c`, are one more than allowed.
    EXPECT_FALSE(d.load("<a><b/><c/></a>", small).ok);
}

TEST(XmlLoad, UnknownEntitiesStayTextAndReferencesResolve)
{
    CXmlDocument d;
    // An unknown entity stays literal text. Decimal 228 and hex E4 both give the UTF-8 bytes C3
    // A4.
    ASSERT_TRUE(d.load("<a>&foo; &amp;&lt;&gt;&quot;&apos; &#228;&#xE4;</a>").ok);
    EXPECT_EQ(d.root().text(), "&foo; &<>\"' \xC3\xA4\xC3\xA4");
}

TEST(XmlNavigate, ChildrenSiblingsAttributesAndMissingElements)
{
    CXmlDocument d;
    // The comment and the "text" node sit between elements, but the navigation calls below skip
    // them and see only `x`, `y` and `x`.
    ASSERT_TRUE(d.load("<r><!-- c --><x n=\"1\">one</x>text<y/><x>two</x></r>").ok);
    const CXmlElement r = d.root();
    EXPECT_EQ(r.name(), "r");
    EXPECT_EQ(r.firstChild().name(), "x");
    EXPECT_EQ(r.firstChild("y").name(), "y");
    EXPECT_EQ(r.firstChild("x").nextSibling("x").text(), "two");
    EXPECT_EQ(r.firstChild("x").nextSibling().name(), "y");
    EXPECT_EQ(r.children("x").size(), 2u);
    EXPECT_EQ(r.firstChild("x").attribute("n"), "1");
    EXPECT_FALSE(r.firstChild("x").attribute("m"));
    // A missing element converts to false, and calls on it return empty results instead of
    // failing.
    EXPECT_FALSE(r.firstChild("z"));
    EXPECT_EQ(r.childText("z"), "");
    EXPECT_EQ(r.firstChild("z").firstChild("q").text(), "");
}

TEST(XmlWrite, Cp1252BytesWithDeclarationEscapesAndCrLf)
{
    CXmlDocument d;
    CXmlElement root = d.createRoot("R");
    // Input text is UTF-8. The attribute is given as a number and written in decimal.
    root.addChild("A", "K\xC3\xA4yt\xC3\xB6 & <x> \"q\" \xE2\x82\xAC").setAttribute("Ver", 9000);
    root.addChild("N", 12);
    root.addChild("E");
    const auto bytes = d.saveCp1252();
    ASSERT_TRUE(bytes);
    // The expected output has a Windows-1252 declaration, CRLF line ends, tab indentation and "<E
    // />" for an empty element. Quotes in text are not escaped, and the euro sign becomes byte 80.
    EXPECT_EQ(*bytes, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                      "<R>\r\n"
                      "\t<A Ver=\"9000\">K\xE4yt\xF6 &amp; &lt;x&gt; \"q\" \x80</A>\r\n"
                      "\t<N>12</N>\r\n"
                      "\t<E />\r\n"
                      "</R>\r\n");
    // And it reads back to the same texts.
    CXmlDocument back;
    ASSERT_TRUE(back.load(*bytes).ok);
    EXPECT_EQ(back.root().childText("A"), "K\xC3\xA4yt\xC3\xB6 & <x> \"q\" \xE2\x82\xAC");
}

TEST(XmlWrite, CharacterOutsideCp1252IsRefused)
{
    CXmlDocument d;
    d.createRoot("R").addChild("A", "\xC5\x81");
    std::string bad;
    // The optional out-parameter receives the UTF-8 text of the character that has no CP1252 byte.
    EXPECT_FALSE(d.saveCp1252(&bad));
    EXPECT_EQ(bad, "\xC5\x81");
}

TEST(XmlEscape, FiveEntitiesAndCharacterReferences)
{
    // `escapeText` escapes all five characters, including both kinds of quote.
    EXPECT_EQ(escapeText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#228;", "\xC3\xA4"},
        {"&unknown; & &#; &#xZZ; &#0;", "&unknown; & &#; &#xZZ; &#0;"},
        {"&#1114112;", "&#1114112;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeText(c.in), c.out) << c.in;
    // Escaping and then unescaping returns the original text.
    EXPECT_EQ(unescapeText(escapeText("x<&>\"'y")), "x<&>\"'y");
}

} // namespace
} // namespace kelvo::xml
