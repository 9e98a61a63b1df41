// The streaming XML parser behind SAXParser::parseIntrusive: it walks a writable,
// NUL-terminated buffer once, decodes entities and writes terminators in place, and
// reports events to a handler instead of building nodes.
//
// Supported: elements with single- or double-quoted attributes, text, the five predefined
// entities and numeric character references, comments, CDATA sections (skipped, no event),
// declarations, processing instructions and DOCTYPE (skipped). The closing tag's name is
// not compared with the opening one.
#pragma once

#include <cstddef>
#include <vector>

namespace rapidxml {

// Fine-grained events, in the order the parser meets them.
class xml_sax3_handler {
public:
    virtual ~xml_sax3_handler() = default;
    virtual void onElementStart(const char* name, size_t len) = 0;
    virtual void onAttribute(const char* name, size_t nameLen, const char* value, size_t valueLen) = 0;
    virtual void onAttributesEnd() = 0;
    virtual void onElementEnd(const char* name, size_t len) = 0;
    virtual void onText(const char* text, size_t len) = 0;
};

// Gathers the attributes of an element and hands the element over in one call, with a
// null-terminated name/value array.
class xml_sax2_handler : public xml_sax3_handler {
public:
    xml_sax2_handler() { _attributes.reserve(64); }

    void onElementStart(const char* name, size_t len) override;
    void onAttribute(const char* name, size_t nameLen, const char* value, size_t valueLen) override;
    void onAttributesEnd() override;
    void onElementEnd(const char* name, size_t len) override { endElement(name, len); }
    void onText(const char* text, size_t len) override { characters(text, len); }

    virtual void startElement(const char* name, size_t len, const char** atts, int attsCount) = 0;
    virtual void endElement(const char* name, size_t len) = 0;
    virtual void characters(const char* text, size_t len) = 0;

private:
    char* _name = nullptr;
    size_t _nameLen = 0;
    std::vector<const char*> _attributes;
};

// Where and why parsing stopped.
struct parse_error {
    const char* what = nullptr;
    const char* where = nullptr;
};

class xml_sax_parser {
public:
    explicit xml_sax_parser(xml_sax3_handler* handler) : _handler(handler) {}

    // Parses `length` bytes at `text` (which must be followed by a NUL byte); true on
    // success. A length of 0 parses nothing and succeeds.
    bool parse(char* text, long length);
    const parse_error& error() const { return _error; }

private:
    char at(const char* p) const { return p < _end ? *p : '\0'; }
    void skipWhiteSpace(char*& text) const;
    bool startsWith(const char* text, const char* literal) const;
    bool fail(const char* what, const char* where);
    bool skipThrough(char*& text, const char* terminator);
    bool parseNode(char*& text, int depth);
    bool parseElement(char*& text, int depth);
    bool parseContents(char*& text, int depth);
    // Decodes entities in place from `text` up to `stop` (or the end); leaves `text` at the
    // stop character and returns the end of the decoded text, or null after an error.
    char* decode(char*& text, char stop);

    xml_sax3_handler* _handler;
    char* _end = nullptr;
    parse_error _error;
};

} // namespace rapidxml
