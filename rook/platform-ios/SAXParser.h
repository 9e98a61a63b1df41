// rook::SAXParser: delivers an XML document to a SAXDelegator as a stream of events
// (element start with its attributes, element end, text). `parse` goes through tinyxml2;
// `parseIntrusive` runs the engine's own streaming parser over a writable buffer that it
// changes in place (no allocation per node).
#pragma once

#include <cstddef>
#include <string>

namespace rook {

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // `atts` is a null-terminated array: name, value, name, value, ... in document order.
    // Every text is NUL-terminated UTF-8 and valid only during the call; `ctx` is the parser.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void characters(void* ctx, const char* s, size_t len) = 0;
};

class SAXParser {
public:
    SAXParser() = default;

    // Accepts any encoding name; the parsers read UTF-8.
    bool init(const char* encoding);
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }
    SAXDelegator* getDelegator() const { return _delegator; }

    // Parses a whole document; false (and no events) when it is not well-formed XML.
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through FileUtils; false when it is missing, empty or not well-formed.
    bool parse(const std::string& filename);
    // Parses `xmlData` in place: the parser writes terminators into it, and the byte at
    // xmlData[dataLength] must be a NUL. False on malformed markup; events delivered
    // before the error stay delivered.
    bool parseIntrusive(char* xmlData, size_t dataLength);

private:
    SAXDelegator* _delegator = nullptr;
};

} // namespace rook
