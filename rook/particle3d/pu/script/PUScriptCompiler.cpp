/*
 * Turns script text into an abstract tree in three steps, lexing, parsing and conversion, and
 * moves the result into a cache keyed by file name. The conversion is a recursive walk in which
 * _current is the node being filled, _nodes the list for top-level nodes and _tooDeep the signal
 * to stop. These members are shared by the walk's methods, so one compiler object can run only one
 * conversion at a time. Callers get pointers into the cache and must not delete them.
 */
#include "rook/particle3d/pu/script/PUScriptCompiler.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "rook/particle3d/pu/script/PUConcreteNode.h"
#include "rook/particle3d/pu/script/PUScriptLexer.h"
#include "rook/particle3d/pu/script/PUScriptParser.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

PUScriptCompiler::~PUScriptCompiler() = default;

PUScriptCompiler* PUScriptCompiler::Instance()
{
    static PUScriptCompiler compiler;
    return &compiler;
}

const PUAbstractNodeList* PUScriptCompiler::compile(const std::string& file, bool& isFirstCompile)
{
    auto cached = _compiledScripts.find(file);
    if (cached != _compiledScripts.end()) {
        isFirstCompile = false;
        // Stays valid while other files are added, since an unordered_map does not move its
        // elements when it rehashes. Compiling the same file again keeps the list but deletes the
        // nodes in it.
        return &cached->second;
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(file);
    // Set before the outcome is known: a file that yields no tree gives true together with null,
    // and is read again on the next call.
    isFirstCompile = true;
    return compileText(text, file);
}

const PUAbstractNodeList* PUScriptCompiler::compileText(const std::string& text, const std::string& file)
{
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, file, tokens);
    PUConcreteNodeList nodes;
    if (!PUScriptParser().parse(nodes, tokens) || !compile(nodes, file))
        return nullptr;
    return &_compiledScripts[file];
}

bool PUScriptCompiler::compile(const PUConcreteNodeList& nodes, const std::string& file)
{
    if (nodes.empty())
        return false;
    // Converting into a local list keeps an earlier tree of this file intact on failure; the
    // list's destructor then frees whatever was built so far.
    PUAbstractNodeList converted;
    convertToAST(nodes, converted);
    if (_tooDeep)
        return false;
    // A file compiled again through this call replaces its tree.
    PUAbstractNodeList& output = _compiledScripts[file];
    // Clearing the list drops the pointers without deleting the nodes, so they are deleted first.
    for (PUAbstractNode* node : output)
        delete node;
    output.clear();
    // The splice leaves converted empty, so its destructor does not delete the nodes the cache now
    // owns.
    output.splice(output.end(), converted);
    return true;
}

void PUScriptCompiler::convertToAST(const PUConcreteNodeList& nodes, PUAbstractNodeList& output)
{
    _current = nullptr;
    _nodes = &output;
    _tooDeep = false;
    for (PUConcreteNode* node : nodes)
        visit(node, 1);
    _nodes = nullptr;
}

// Hands node to the owner that _current stands for: the top-level list, a property's values or an
// object's children. An atom can hold nothing, so under one the node is deleted.
void PUScriptCompiler::append(PUAbstractNode* node)
{
    if (!_current)
        _nodes->push_back(node);
    else if (_current->type == ANT_PROPERTY)
        static_cast<PUPropertyAbstractNode*>(_current)->values.push_back(node);
    else if (_current->type == ANT_OBJECT)
        static_cast<PUObjectAbstractNode*>(_current)->children.push_back(node);
    else
        delete node;
}

// The shape of a concrete node decides what it becomes. Without children it is an atom; with an
// opening and a closing brace as its last two children it is an object; otherwise it is a
// property. So "scale 1 2 3" gives a property with three atoms, while a word alone on its line
// gives just an atom.
void PUScriptCompiler::visit(PUConcreteNode* node, unsigned depth)
{
    if (_tooDeep)
        return;
    if (depth > PUScriptParser::MAX_DEPTH) {
        std::printf("nesting deeper than %u levels at line %u ScriptCompiler::compile\n", PUScriptParser::MAX_DEPTH,
                    node->line);
        _tooDeep = true;
        return;
    }
    if (node->children.empty()) {
        auto* atom = new (std::nothrow) PUAtomAbstractNode(_current);
        if (!atom)
            return;
        atom->file = node->file;
        atom->line = node->line;
        atom->value = node->token;
        append(atom);
        return;
    }

    auto last = node->children.end();
    --last;
    const bool isObject = node->children.size() >= 2 && (*last)->type == CONCRETE_RBRACE
                          && (*std::prev(last))->type == CONCRETE_LBRACE;
    if (isObject) {
        auto* object = new (std::nothrow) PUObjectAbstractNode(_current);
        if (!object)
            return;
        object->file = node->file;
        object->line = node->line;
        object->className = node->token;

        auto child = node->children.begin();
        // In "emitter Box fast {" the class name is "emitter", the name "Box" and "fast" goes to
        // values. A quoted first item is not taken as the name and lands in values too.
        if ((*child)->type == CONCRETE_WORD) {
            object->name = (*child)->token;
            ++child;
        }
        for (; child != node->children.end() && (*child)->type != CONCRETE_LBRACE; ++child) {
            auto* value = new (std::nothrow) PUAtomAbstractNode(object);
            if (!value)
                continue;
            value->file = (*child)->file;
            value->line = (*child)->line;
            value->value = (*child)->token;
            // Stored directly, because append would put the atom among the object's children.
            object->values.push_back(value);
        }

        PUAbstractNode* outer = _current;
        _current = object;
        // The statements hang below the brace node, which is itself one level below the header:
        // for a header at depth 1 the brace lies at 2 and the statements at 3.
        for (PUConcreteNode* statement : (*std::prev(last))->children)
            visit(statement, depth + 2);
        _current = outer;
        append(object);
        return;
    }

    auto* property = new (std::nothrow) PUPropertyAbstractNode(_current);
    if (!property)
        return;
    property->file = node->file;
    property->line = node->line;
    property->name = node->token;
    PUAbstractNode* outer = _current;
    _current = property;
    for (PUConcreteNode* child : node->children)
        visit(child, depth + 1);
    // Restored before append, which must attach the property to its surroundings and not to
    // itself.
    _current = outer;
    append(property);
}

} // namespace rook
