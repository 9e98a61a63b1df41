// Collects the engine log's lines (line feed included) while it lives; the log has no sink
// afterwards. One at a time.
#pragma once

#include <string>
#include <vector>

namespace rooktest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return _lines; }
    // Whether some line contains the text.
    bool contains(const std::string& text) const;

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    std::vector<std::string> _lines;
};

} // namespace rooktest
