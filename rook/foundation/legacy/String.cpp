/*
 * Makes string boxes from text, bytes, a format or a file, and reads the text back as numbers or a
 * truth value. The factories go through create, so their boxes are autoreleased. The readers parse
 * the text again on each call, and nothing is cached.
 */
#include "rook/foundation/legacy/String.h"

#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rook {

namespace {
// 102400 bytes, the last of which is left for the terminator that vsnprintf writes.
constexpr size_t kFormatBufferSize = 1024 * 100;
}

__String::~__String() = default;

__String* __String::create(const std::string& str)
{
    __String* box = new __String(str);
    box->autorelease();
    return box;
}

__String* __String::createWithData(const unsigned char* data, size_t nLen)
{
    if (!data)
        return nullptr;
    char* text = static_cast<char*>(malloc(nLen + 1));
    if (!text)
        return nullptr;
    memcpy(text, data, nLen);
    text[nLen] = '\0';
    // The conversion to std::string ends at the first zero byte: the four bytes a, b, 0, c give
    // the text "ab".
    __String* box = create(text);
    free(text);
    return box;
}

__String* __String::createWithFormat(const char* format, ...)
{
    // The box exists before the buffer is requested, so a failed allocation yields an empty box
    // instead of null.
    __String* box = create("");
    char* buffer = static_cast<char*>(malloc(kFormatBufferSize));
    if (buffer) {
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, kFormatBufferSize, format, args);
        va_end(args);
        box->_string = buffer;
        free(buffer);
    }
    return box;
}

__String* __String::createWithContentsOfFile(const std::string& filename)
{
    return create(FileUtils::getInstance()->getStringFromFile(filename));
}

int __String::intValue() const
{
    return _string.empty() ? 0 : atoi(_string.c_str());
}

unsigned int __String::uintValue() const
{
    return static_cast<unsigned int>(intValue());
}

float __String::floatValue() const
{
    return _string.empty() ? 0.0f : static_cast<float>(utils::atof(_string.c_str()));
}

double __String::doubleValue() const
{
    return _string.empty() ? 0.0 : utils::atof(_string.c_str());
}

bool __String::boolValue() const
{
    if (_string.empty())
        return false;
    // Only these exact spellings are false; "0.0" and "False" count as true.
    return strcmp(_string.c_str(), "0") != 0 && strcmp(_string.c_str(), "false") != 0;
}

int __String::compare(const char* str) const
{
    return strcmp(getCString(), str);
}

bool __String::isEqual(const Ref* object)
{
    const auto* other = dynamic_cast<const __String*>(object);
    // A null object or one of another class fails the cast and compares unequal. Lengths count
    // here, so bytes after an embedded zero matter, unlike in compare.
    return other && other->_string == _string;
}

void __String::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__String* __String::clone() const
{
    return create(_string);
}

} // namespace rook
