/*
 * Routes the engine's log into the living LogCapture through the file-wide s_lines, which
 * collect() appends to.
 */
#include "tests/support/LogCapture.h"

#include "rook/foundation/Log.h"

namespace rooktest {

namespace {

std::vector<std::string>* s_lines = nullptr;

void collect(const char* text)
{
    if (s_lines)
        s_lines->push_back(text);
}

} // namespace

LogCapture::LogCapture()
{
    // Set before the sink is installed, so that no line is dropped.
    s_lines = &_lines;
    rook::setLogSink(collect);
}

LogCapture::~LogCapture()
{
    // Uninstall the sink before its target goes.
    rook::setLogSink(nullptr);
    s_lines = nullptr;
}

bool LogCapture::contains(const std::string& text) const
{
    for (const std::string& line : _lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace rooktest
