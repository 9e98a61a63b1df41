// Fuzz entry point for the header lines of HTTP responses: the bytes cut into lines as the
// transfer hands them to the connection (each whole, with its line feed), each line in a heap
// block of its own size, up to a line the connection takes for a malformed response (which
// fails the transfer: a plain field line, an HTTP token, a colon and a value without CR or NUL,
// may be one only when it names Content-Length); the fields kept must be trimmed, named and
// unique by name, and the status must follow the last status line. Each input is read as from
// an HTTP/1 connection and as from an HTTP/2 one.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "rook/network/HttpAsynConnection.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::network::HttpAsynConnection;

namespace {

void headerFuzzCheck(bool holds)
{
    if (!holds)
        abort();
}

// Without the blanks a field's name and value are trimmed of: spaces and tabs in front, those
// and line ends behind.
bool headerFuzzTrimmed(const std::string& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return text.empty() || (!blank(text.front()) && !blank(text.back()) && text.back() != '\r' && text.back() != '\n');
}

// The same name but for the case of its letters, over every byte (names may hold NUL bytes).
bool headerFuzzSameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && !(std::isalpha(x) && std::isalpha(y) && (x ^ y) == 0x20))
            return false;
    }
    return true;
}

// An HTTP token, a colon and a value, without CR, LF or NUL before the line's end.
bool headerFuzzPlainField(const std::string& line)
{
    size_t end = line.size();
    if (end > 0 && line[end - 1] == '\n')
        --end;
    if (end > 0 && line[end - 1] == '\r')
        --end;
    const size_t colon = line.find(':');
    if (colon == 0 || colon >= end)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (!std::isalnum(c) && !std::strchr("!#$%&'*+-.^_`|~", c))
            return false;
    }
    return line.find_first_of(std::string("\r\n\0", 3)) >= end;
}

void fuzzHeaderLinesOver(const uint8_t* data, size_t size, bool http2)
{
    HttpAsynConnection connection;
    connection.setOverHttp2(http2);
    const char* text = reinterpret_cast<const char*>(data);
    bool sawStatus = false;
    for (size_t at = 0; at < size;) {
        const void* feed = std::memchr(text + at, '\n', size - at);
        const size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - text) + 1 : size;
        std::string line(text + at, end - at);
        if (line.back() != '\n')
            line += '\n';  // only whole lines are handed over
        std::unique_ptr<char[]> exact(new char[line.size()]);
        std::memcpy(exact.get(), line.data(), line.size());
        const bool taken = connection.receiveHeaderLine(exact.get(), line.size());
        sawStatus = sawStatus || (taken && line.compare(0, 5, "HTTP/") == 0);
        at = end;
        if (!taken) {
            headerFuzzCheck(!headerFuzzPlainField(line)
                            || (line.size() > 15 && headerFuzzSameName(line.substr(0, 14), "Content-Length")));
            break;
        }
    }
    const auto& fields = connection.responseHeader;
    for (size_t i = 0; i < fields.size(); ++i) {
        headerFuzzCheck(!fields[i].first.empty() && headerFuzzTrimmed(fields[i].first));
        headerFuzzCheck(fields[i].first.find(':') == std::string::npos);
        headerFuzzCheck(fields[i].second.find('\n') == std::string::npos);
        for (size_t j = i + 1; j < fields.size(); ++j)
            headerFuzzCheck(!headerFuzzSameName(fields[i].first, fields[j].first));
    }
    if (sawStatus) {
        const long code = connection.responseCode();
        headerFuzzCheck(connection.statusString
                        == (code == 200 ? std::string("OK") : HttpAsynConnection::localizedStringForStatusCode(code)));
        headerFuzzCheck(connection.hasResponseError == (code < 200 || code >= 300));
    }
}

} // namespace

int fuzzHttpHeaderLines(const uint8_t* data, size_t size)
{
    fuzzHeaderLinesOver(data, size, false);
    fuzzHeaderLinesOver(data, size, true);
    return 0;
}
