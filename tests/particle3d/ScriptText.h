// A writer of particle and material scripts for the tests: objects with their header words,
// property lines and nested objects, written in the scripts' text form.
#pragma once

#include <string>
#include <vector>

namespace rooktest {

class ScriptObject {
public:
    // className and the header words after it ("emitter", {"Box", "fountain"}).
    explicit ScriptObject(std::string className, std::vector<std::string> header = {});

    // A property line: the keyword and its values as written ("1 2 3").
    ScriptObject& property(const std::string& keyword, const std::string& values);
    ScriptObject& object(const ScriptObject& child);
    // The block opens on the header's line instead of the next one.
    ScriptObject& braceOnHeaderLine();

    std::string text(int indent = 0) const;

private:
    struct Entry {
        std::string line;                 // a property line, or
        std::vector<ScriptObject> child;  // one nested object
    };
    std::string _header;
    bool _braceOnHeaderLine = false;
    std::vector<Entry> _entries;
};

// The objects one after the other, as a whole script.
std::string scriptOf(const std::vector<ScriptObject>& objects);

} // namespace rooktest
