/*
 * Builds a script as a tree of objects and writes it out as indented text, four spaces per level.
 * The building calls return the object itself so that they chain, and entries are written in the
 * order they were added. A child is copied when it is added, so later changes to it do not show.
 */
#include "tests/particle3d/ScriptText.h"

namespace rooktest {

ScriptObject::ScriptObject(std::string className, std::vector<std::string> header) : _header(std::move(className))
{
    for (const std::string& word : header)
        _header += " " + word;
}

ScriptObject& ScriptObject::property(const std::string& keyword, const std::string& values)
{
    // Empty values leave the keyword alone, without a trailing space.
    _entries.push_back({keyword + (values.empty() ? "" : " " + values), {}});
    return *this;
}

ScriptObject& ScriptObject::object(const ScriptObject& child)
{
    _entries.push_back({std::string(), {child}});
    return *this;
}

ScriptObject& ScriptObject::braceOnHeaderLine()
{
    _braceOnHeaderLine = true;
    return *this;
}

std::string ScriptObject::text(int indent) const
{
    const std::string pad(static_cast<size_t>(indent) * 4, ' ');
    std::string out = pad + _header + (_braceOnHeaderLine ? " {\n" : "\n" + pad + "{\n");
    for (const Entry& entry : _entries)
        out += entry.child.empty() ? pad + "    " + entry.line + "\n" : entry.child.front().text(indent + 1);
    return out + pad + "}\n";
}

std::string scriptOf(const std::vector<ScriptObject>& objects)
{
    std::string out;
    for (const ScriptObject& object : objects)
        out += object.text();
    return out;
}

} // namespace rooktest
