/*
 * Turns an XML document into start, end and text calls on a delegator, along two separate routes.
 * parse() blanks out the document type declaration, builds a whole tinyxml2 tree and then walks it
 * with XmlSaxHander, so a malformed document is rejected before the first event. parseIntrusive()
 * lets the streaming parser work in the caller's buffer and passes events on through
 * RapidXmlSaxHander as they arise. Both handlers use the delegator without a null test, so the
 * entry points check it first. It is fetched anew for each event: a callback may swap it but must
 * not clear it.
 */
#include "rook/platform-ios/SAXParser.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <vector>

#include "rook/foundation/Data.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/XmlSaxParser.h"

namespace rook {

namespace {

// Walks a tinyxml2 document and turns its nodes into delegator events.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override
    {
        // Names and values are laid out in pairs with a closing null: a="1" b="2" becomes a, 1, b,
        // 2, null. The strings belong to the tinyxml2 document and the array to this call, so the
        // delegator must copy what it wants to keep.
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a != nullptr; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        atts.push_back(nullptr);
        _parser->getDelegator()->startElement(_parser, element.Value(), atts.data());
        // True tells tinyxml2 to go on into the children; false would skip them.
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        _parser->getDelegator()->endElement(_parser, element.Value());
        return true;
    }

    // CDATA sections arrive here too, as tinyxml2 stores them as text nodes. Comments and
    // declarations have no override and give no event.
    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* s = text.Value();
        _parser->getDelegator()->characters(_parser, s, std::strlen(s));
        return true;
    }

private:
    SAXParser* _parser;
};

// Forwards the streaming parser's element and text events to the delegator.
class RapidXmlSaxHander : public rapidxml::xml_sax2_handler {
public:
    explicit RapidXmlSaxHander(SAXParser* parser) : _parser(parser) {}

    // The name length and the attribute count are dropped, as the delegator relies on the
    // terminators instead.
    void startElement(const char* name, size_t, const char** atts, int) override
    {
        _parser->getDelegator()->startElement(_parser, name, atts);
    }
    void endElement(const char* name, size_t) override { _parser->getDelegator()->endElement(_parser, name); }
    void characters(const char* text, size_t len) override
    {
        _parser->getDelegator()->characters(_parser, text, len);
    }

private:
    SAXParser* _parser;
};

// The extent of the document type declaration in the prolog ("<!DOCTYPE" up to the '>' outside
// its internal subset's brackets), or false when there is none.
bool findDocumentType(const char* xml, size_t length, size_t* begin, size_t* end)
{
    size_t i = 0;
    if (length >= 3 && std::memcmp(xml, "\xEF\xBB\xBF", 3) == 0) {
        i = 3;
    }
    auto skipPast = [&](const char* terminator) {
        const size_t n = std::strlen(terminator);
        for (; i + n <= length; ++i) {
            if (std::memcmp(xml + i, terminator, n) == 0) {
                i += n;
                return true;
            }
        }
        return false;
    };
    // White space, processing instructions and comments may stand before the declaration. Anything
    // else, such as the root element, ends the search with false.
    while (i < length) {
        const char c = xml[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (length - i >= 2 && std::memcmp(xml + i, "<?", 2) == 0) {
            if (!skipPast("?>")) {
                return false;
            }
        } else if (length - i >= 4 && std::memcmp(xml + i, "<!--", 4) == 0) {
            if (!skipPast("-->")) {
                return false;
            }
        } else if (length - i >= 9 && std::memcmp(xml + i, "<!DOCTYPE", 9) == 0) {
            *begin = i;
            // Inside the brackets a '>' only closes an inner declaration. In <!DOCTYPE a [<!ENTITY
            // b "c">]> the '>' after "c" is met at depth 1 and passed over; the last one is at
            // depth 0 and gives begin 0 and end 30.
            int brackets = 0;
            for (i += 9; i < length; ++i) {
                if (xml[i] == '[') {
                    ++brackets;
                } else if (xml[i] == ']' && brackets > 0) {
                    --brackets;
                } else if (xml[i] == '>' && brackets == 0) {
                    *end = i + 1;
                    return true;
                }
            }
            // *begin is already set here although no end was found, so callers may use the two
            // values only after a true result.
            return false;
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

bool SAXParser::init(const char*) { return true; }

bool SAXParser::parse(const char* xmlData, size_t dataLength)
{
    if (_delegator == nullptr || xmlData == nullptr) {
        return false;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The document type declaration gives no events; it is blanked out before parsing, as the
    // tree parser would end it at the first '>' of an internal subset and take the rest for text.
    size_t doctypeBegin = 0, doctypeEnd = 0;
    tinyxml2::XMLError parsed;
    if (findDocumentType(xmlData, dataLength, &doctypeBegin, &doctypeEnd)) {
        // The input is const, so the blanking is done on a copy. Spaces of equal number keep the
        // rest of the text at its offsets. The copy may go once Parse() returns, since tinyxml2
        // keeps its own buffer.
        std::string copy(xmlData, dataLength);
        copy.replace(doctypeBegin, doctypeEnd - doctypeBegin, doctypeEnd - doctypeBegin, ' ');
        parsed = document.Parse(copy.data(), copy.size());
    } else {
        parsed = document.Parse(xmlData, dataLength);
    }
    if (parsed != tinyxml2::XML_SUCCESS) {
        return false;
    }
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename)
{
    Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull()) {
        return false;
    }
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool SAXParser::parseIntrusive(char* xmlData, size_t dataLength)
{
    if (_delegator == nullptr) {
        return false;
    }
    // The document type declaration is not blanked out on this route; the buffer goes to the
    // streaming parser as it is.
    RapidXmlSaxHander handler(this);
    rapidxml::xml_sax_parser parser(&handler);
    return parser.parse(xmlData, static_cast<long>(dataLength));
}

} // namespace rook
