// Compiles a particle or material script file into its abstract tree and keeps every compiled
// tree, by the path it was asked for, until the program ends: a file is read once however many
// systems are made from it. "import", "set", variables and parent lists pass into the tree as
// ordinary properties and values; nothing is imported, replaced or inherited.
#pragma once

#include <string>
#include <unordered_map>

#include "rook/particle3d/pu/script/PUAbstractNode.h"

namespace rook {

class PUConcreteNode;
class PUConcreteNodeList;

class PUScriptCompiler {
public:
    PUScriptCompiler() = default;
    virtual ~PUScriptCompiler();
    PUScriptCompiler(const PUScriptCompiler&) = delete;
    PUScriptCompiler& operator=(const PUScriptCompiler&) = delete;

    // The compiler of the whole program.
    static PUScriptCompiler* Instance();

    // The cached tree of file, compiled on the first call (isFirstCompile true) and taken from
    // the cache afterwards (false); null when the file yields no nodes (nothing is cached then).
    const PUAbstractNodeList* compile(const std::string& file, bool& isFirstCompile);
    // Converts nodes and caches the result under file; false, caching nothing, when there are no
    // nodes or they nest deeper than PUScriptParser::MAX_DEPTH (a line on standard output names
    // the line where that happens).
    bool compile(const PUConcreteNodeList& nodes, const std::string& file);
    // Lexes, parses and converts text into the cache under file, as compile(file, ...) does with
    // the file's contents; null when the text yields no nodes or nests too deep.
    const PUAbstractNodeList* compileText(const std::string& text, const std::string& file);

private:
    void convertToAST(const PUConcreteNodeList& nodes, PUAbstractNodeList& output);
    // depth: of node in the concrete tree, a top-level node at 1.
    void visit(PUConcreteNode* node, unsigned depth);
    void append(PUAbstractNode* node);

    std::unordered_map<std::string, PUAbstractNodeList> _compiledScripts;
    PUAbstractNode* _current = nullptr;
    PUAbstractNodeList* _nodes = nullptr;
    bool _tooDeep = false;   // during one conversion
};

} // namespace rook
