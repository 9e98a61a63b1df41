// rook::__String ("RKString" in scripts): a reference-counted box holding one string.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/DataVisitor.h"

#include <cstddef>
#include <string>

namespace rook {

class __String : public Ref, public Clonable {
public:
    __String() = default;
    explicit __String(const char* str) : _string(str ? str : "") {}
    explicit __String(const std::string& str) : _string(str) {}
    ~__String() override;

    static __String* create(const std::string& str);
    // Copies the bytes into a C string: the text stops at the first zero byte. Null for null
    // bytes.
    static __String* createWithData(const unsigned char* data, size_t nLen);
    // printf-style text, cut to 102399 bytes.
    static __String* createWithFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    // The whole file (resolved through the file utilities) as text.
    static __String* createWithContentsOfFile(const std::string& filename);

    const char* getCString() const { return _string.c_str(); }
    int length() const { return static_cast<int>(_string.length()); }

    // 0 for the empty text, else the C library's atoi (uintValue: the same bits, unsigned).
    int intValue() const;
    unsigned int uintValue() const;
    // 0 for the empty text, else utils::atof.
    float floatValue() const;
    double doubleValue() const;
    // False for the empty text, "0" and "false"; true otherwise.
    bool boolValue() const;

    int compare(const char* str) const;

    // True when the object is a string box with exactly the same bytes.
    virtual bool isEqual(const Ref* object);
    virtual void acceptVisitor(DataVisitor& visitor);
    __String* clone() const override;

    std::string _string;
};

} // namespace rook
