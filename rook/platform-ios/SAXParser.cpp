#include "rook/platform-ios/SAXParser.h"

#include <tinyxml2.h>

#include <cstring>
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
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a != nullptr; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        atts.push_back(nullptr);
        _parser->getDelegator()->startElement(_parser, element.Value(), atts.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        _parser->getDelegator()->endElement(_parser, element.Value());
        return true;
    }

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

} // namespace

bool SAXParser::init(const char*) { return true; }

bool SAXParser::parse(const char* xmlData, size_t dataLength)
{
    if (_delegator == nullptr || xmlData == nullptr) {
        return false;
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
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
    RapidXmlSaxHander handler(this);
    rapidxml::xml_sax_parser parser(&handler);
    return parser.parse(xmlData, static_cast<long>(dataLength));
}

} // namespace rook
