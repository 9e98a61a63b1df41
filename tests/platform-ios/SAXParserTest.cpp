/*
 * Runs XML text through the two ways SAXParser reads memory, a tree parser and one that works
 * inside the caller's buffer, and checks what each reports. A Recorder turns each callback into a
 * line of text, so a whole parse is compared as one string. parseTree and parseIntrusive make a
 * new recorder and parser for each call and return the success flag with the log, so events sent
 * before an error can be checked too. The last test parses files by path instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/SAXParser.h"
#include "tests/support/TempDir.h"

using rook::SAXParser;

namespace {

// Writes every event as one line: "<name k=v ...", ">name", "'text'".
class Recorder : public rook::SAXDelegator {
public:
    // Grows with each event and is not cleared between parses, so a recorder used for several
    // documents holds the events of all of them.
    std::string log;
    void* lastContext = nullptr;

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        lastContext = ctx;
        log += "<" + std::string(name);
        // The attributes come as one flat array, name then value, ended by a null pointer: {x, 1,
        // y, 2, null} is logged as " x=1 y=2". The array itself must not be null, even for an
        // element without attributes.
        for (const char** a = atts; *a; a += 2) {
            log += " " + std::string(a[0]) + "=" + a[1];
        }
        log += "\n";
    }
    void endElement(void* ctx, const char* name) override
    {
        lastContext = ctx;
        log += ">" + std::string(name) + "\n";
    }
    void characters(void* ctx, const char* s, size_t len) override
    {
        lastContext = ctx;
        // The text is NUL-terminated at its length.
        EXPECT_EQ(s[len], '\0');
        log += "'" + std::string(s, len) + "'\n";
    }
};

// Both parsers over the same text; `intrusive` gets a writable copy with a NUL after it.
struct Result {
    bool ok;
    std::string log;
};

Result parseTree(const std::string& xml)
{
    Recorder r;
    SAXParser p;
    p.setDelegator(&r);
    bool ok = p.parse(xml.data(), xml.size());
    if (ok) {
        // The parser must pass itself as the context of its events; with no events the pointer
        // keeps its initial null.
        EXPECT_EQ(r.lastContext, r.log.empty() ? nullptr : &p);
    }
    return {ok, r.log};
}

Result parseIntrusive(const std::string& xml)
{
    Recorder r;
    SAXParser p;
    p.setDelegator(&r);
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    // The size leaves out the added NUL: for "<a/>" the buffer holds five bytes and the parser is
    // told four.
    bool ok = p.parseIntrusive(buffer.data(), xml.size());
    return {ok, r.log};
}

const char kMap[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!-- a comment -->\n"
                    "<map version=\"1.0\" width=\"2\">\n"
                    "  <tileset name='t &amp; s'/>\n"
                    "  <layer name=\"ground\">\n"
                    "    <data encoding=\"csv\">1,2,\n3,4</data>\n"
                    "  </layer>\n"
                    "</map>\n";

// The declaration, the comment and the blank runs have no line here, and &amp; has become &. The
// data text has a line break of its own, so that one event takes up two lines.
const char kMapEvents[] = "<map version=1.0 width=2\n"
                          "<tileset name=t & s\n"
                          ">tileset\n"
                          "<layer name=ground\n"
                          "<data encoding=csv\n"
                          "'1,2,\n3,4'\n"
                          ">data\n"
                          ">layer\n"
                          ">map\n";

} // namespace

TEST(SAXParserTest, EventsInDocumentOrder)
{
    Result tree = parseTree(kMap);
    EXPECT_TRUE(tree.ok);
    // tinyxml2 keeps the whitespace-only text between elements as text nodes.
    std::string withoutBlankText;
    size_t pos = 0;
    while (pos < tree.log.size()) {
        size_t nl = tree.log.find('\n', pos);
        std::string line = tree.log.substr(pos, nl - pos + 1);
        bool blank = line.size() > 2 && line[0] == '\'' && line.find_first_not_of(" \n'") == std::string::npos;
        if (!blank) {
            withoutBlankText += line;
        }
        pos = nl + 1;
    }
    EXPECT_EQ(withoutBlankText, kMapEvents);

    // This log is compared without filtering, so the in-place parser must leave out blank runs
    // itself.
    Result intrusive = parseIntrusive(kMap);
    EXPECT_TRUE(intrusive.ok);
    EXPECT_EQ(intrusive.log, kMapEvents);
}

TEST(SAXParserTest, MalformedXmlFails)
{
    // Two of these rules belong to the tree parser alone: it refuses an empty text and compares
    // closing names, while IntrusiveCases expects the in-place parser to accept "" and "<a></b>".
    const char* bad[] = {"<a><b></a>", "<a x=1/>", "<a", "", "text only", "<a></a><", "<a x=\"1\" x=\"2\"/>"};
    for (const char* xml : bad) {
        EXPECT_FALSE(parseTree(xml).ok) << xml;
    }
    SAXParser noDelegate;
    EXPECT_FALSE(noDelegate.parse("<a/>", 4));
    EXPECT_TRUE(noDelegate.init("UTF-8"));
}

TEST(SAXParserTest, TreeParserReportsCData)
{
    Result r = parseTree("<a><![CDATA[x<y]]></a>");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.log, "<a\n'x<y'\n>a\n");
}

TEST(SAXParserTest, IntrusiveCases)
{
    // Character references come out as UTF-8: &#65; is A, and &#x4e2d; becomes the three bytes E4
    // B8 AD. The largest code point is 10FFFF, so 110000 is an error rather than text.
    const struct {
        const char* name;
        std::string xml;
        bool ok;
        // Compared even when ok is false, because events sent before the error stay sent.
        // "<a><b/>" gives the start of a and both events of b, then fails as a is still open; a
        // start tag that is itself broken, such as "<a x='1/>", gives nothing.
        const char* log;
    } cases[] = {
        {"attributes", "<a x=\"1\" y='2'/>", true, "<a x=1 y=2\n>a\n"},
        {"entities", "<t>&lt;b&gt; &#65;&#x42;</t>", true, "<t\n'<b> AB'\n>t\n"},
        {"entities in values", "<t v=\"&quot;&apos;&amp;&#x4e2d;\"/>", true, "<t v=\"'&\xe4\xb8\xad\n>t\n"},
        {"unknown entity kept", "<t>&nbsp;&</t>", true, "<t\n'&nbsp;&'\n>t\n"},
        {"blank runs give no text", "<a>\n  <b/>\n</a>", true, "<a\n<b\n>b\n>a\n"},
        {"text keeps its white space", "<a> x <b/> y </a>", true, "<a\n' x '\n<b\n>b\n' y '\n>a\n"},
        {"cdata gives its text", "<a><![CDATA[x&amp;]]></a>", true, "<a\n'x&amp;'\n>a\n"},
        {"unclosed cdata", "<a><![CDATA[x]></a>", false, "<a\n"},
        {"closing name not compared", "<a></b>", true, "<a\n>a\n"},
        {"bom", "\xEF\xBB\xBF<a/>", true, "<a\n>a\n"},
        {"prolog", "<?xml version='1.0'?><!-- c --><!DOCTYPE a [<!ELEMENT a ANY>]><?pi x?><a/>", true,
         "<a\n>a\n"},
        {"several roots", "<a/><b/>", true, "<a\n>a\n<b\n>b\n"},
        {"empty", "", true, ""},
        {"unquoted value", "<a x=1/>", false, ""},
        {"missing =", "<a x/>", false, ""},
        {"unterminated quote", "<a x='1/>", false, ""},
        {"text before root", "x<a/>", false, ""},
        {"no element name", "< a/>", false, ""},
        {"unclosed element", "<a><b/>", false, "<a\n<b\n>b\n"},
        {"unclosed comment", "<!-- x", false, ""},
        {"code point too large", "<a>&#x110000;</a>", false, "<a\n"},
        {"missing semicolon", "<a>&#65 </a>", false, "<a\n"},
        {"bad end tag", "<a></a x>", false, "<a\n"},
        {"text runs to the end", "<a>text", false, "<a\n"},
        {"name runs to the end", "<abc", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = parseIntrusive(c.xml);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.log, c.log);
    }
}

TEST(SAXParserTest, BothParsersGiveTheSameEvents)
{
    // Text and CDATA next to each other stay separate events, so the first row has three, and an
    // empty CDATA section still gives one with no characters. The DOCTYPE rows put > and brackets
    // inside the subset, which must not end it early.
    const struct {
        const char* name;
        const char* xml;
        const char* log;
    } cases[] = {
        {"cdata", "<a>x<![CDATA[<y> & z]]>w</a>", "<a\n'x'\n'<y> & z'\n'w'\n>a\n"},
        {"empty cdata", "<a><![CDATA[]]></a>", "<a\n''\n>a\n"},
        {"internal subset", "<?xml version='1.0'?>\n<!DOCTYPE map [\n  <!ELEMENT map ANY>\n  <!ATTLIST map v CDATA #IMPLIED>\n]>\n"
                            "<map v='1'><t>x</t></map>\n",
         "<map v=1\n<t\n'x'\n>t\n>map\n"},
        {"nested brackets and a comment first", "\xEF\xBB\xBF<!-- c -->\n<!DOCTYPE a [<!ENTITY e '[x]>'>]><a/>",
         "<a\n>a\n"},
        {"external only", "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n<plist/>",
         "<plist\n>plist\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result tree = parseTree(c.xml);
        Result intrusive = parseIntrusive(c.xml);
        EXPECT_TRUE(tree.ok);
        EXPECT_TRUE(intrusive.ok);
        EXPECT_EQ(tree.log, c.log);
        EXPECT_EQ(intrusive.log, c.log);
    }
}

TEST(SAXParserTest, IntrusiveRefusesDeepNesting)
{
    // A parser that recursed once per level would need 100000 nested calls here; both must return
    // false instead of running out of stack.
    std::string xml;
    for (int i = 0; i < 100000; ++i) {
        xml += "<a>";
    }
    EXPECT_FALSE(parseIntrusive(xml).ok);
    EXPECT_FALSE(parseTree(xml).ok);
}

TEST(SAXParserTest, ParsesFilesThroughFileUtils)
{
    rooktest::TempDir dir;
    const std::string good = dir.write("map.tmx", kMap);
    const std::string empty = dir.write("empty.tmx", "");
    const std::string broken = dir.write("broken.tmx", "<map><layer></map>");
    Recorder r;
    SAXParser p;
    p.setDelegator(&r);
    EXPECT_TRUE(p.parse(good));
    EXPECT_NE(r.log.find(">map\n"), std::string::npos);
    EXPECT_FALSE(p.parse(empty));
    EXPECT_FALSE(p.parse(dir.path() + "missing.tmx"));
    EXPECT_FALSE(p.parse(broken));
    rook::FileUtils::destroyInstance();
}
