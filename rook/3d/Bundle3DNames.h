// The names that 3D bundle files use for component types, vertex attributes, texture usages and
// wrap modes, shared by the binary and the text loaders.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "rook/3d/Bundle3DData.h"

namespace rook {
namespace bundle3d {

// Most components per vertex attribute that a file may declare (GL takes at most 4; the limit
// keeps byte sizes far from overflowing).
constexpr uint32_t kMaxAttribComponents = 64;

// GL_BYTE ... GL_FLOAT from their names; 0 for another name.
inline GLenum parseGLType(const std::string& name)
{
    static const struct {
        const char* name;
        GLenum value;
    } types[] = {{"GL_BYTE", GL_BYTE},   {"GL_UNSIGNED_BYTE", GL_UNSIGNED_BYTE}, {"GL_SHORT", GL_SHORT},
                 {"GL_UNSIGNED_SHORT", GL_UNSIGNED_SHORT}, {"GL_INT", GL_INT}, {"GL_UNSIGNED_INT", GL_UNSIGNED_INT},
                 {"GL_FLOAT", GL_FLOAT}};
    for (const auto& type : types) {
        if (name == type.name)
            return type.value;
    }
    return 0;
}

// The renderer's attribute slot (0 to 10) of an attribute name; -1 for another name.
inline int parseGLProgramAttribute(const std::string& name)
{
    static const char* const names[] = {
        "VERTEX_ATTRIB_POSITION",    "VERTEX_ATTRIB_COLOR",      "VERTEX_ATTRIB_TEX_COORD",
        "VERTEX_ATTRIB_TEX_COORD1",  "VERTEX_ATTRIB_TEX_COORD2", "VERTEX_ATTRIB_TEX_COORD3",
        "VERTEX_ATTRIB_NORMAL",      "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX",
        "VERTEX_ATTRIB_TANGENT",     "VERTEX_ATTRIB_BINORMAL"};
    for (int i = 0; i < static_cast<int>(sizeof(names) / sizeof(names[0])); ++i) {
        if (name == names[i])
            return i;
    }
    return -1;
}

inline TextureUsage parseTextureUsage(const std::string& name)
{
    static const char* const names[] = {"NONE", "DIFFUSE", "EMISSIVE", "AMBIENT", "SPECULAR",
                                        "SHININESS", "NORMAL", "BUMP", "TRANSPARENCY", "REFLECTION"};
    for (int i = 0; i < static_cast<int>(sizeof(names) / sizeof(names[0])); ++i) {
        if (name == names[i])
            return static_cast<TextureUsage>(i + 1);
    }
    return TextureUsage::UNSPECIFIED;
}

// GL_REPEAT for "REPEAT", GL_CLAMP_TO_EDGE for "CLAMP", 0 for another name.
inline GLenum parseWrapMode(const std::string& name)
{
    if (name == "REPEAT")
        return GL_REPEAT;
    if (name == "CLAMP")
        return GL_CLAMP_TO_EDGE;
    return 0;
}

// Fills an attribute; false when it declares more components than any attribute can have.
inline bool makeAttribute(uint32_t size, GLenum type, int slot, MeshVertexAttrib& attrib)
{
    if (size > kMaxAttribComponents)
        return false;
    attrib.size = static_cast<GLint>(size);
    attrib.type = type;
    attrib.vertexAttrib = slot;
    attrib.attribSizeBytes = static_cast<int>(size) * 4;
    return true;
}

// True when every index of every part names a whole vertex of the mesh. The loaders refuse
// meshes that fail it, so that neither box computation nor drawing reads past the vertices.
template <class Index>
bool indicesBelow(const std::vector<std::vector<Index>>& parts, size_t vertexCount)
{
    for (const auto& part : parts) {
        for (Index index : part) {
            if (index >= vertexCount)
                return false;
        }
    }
    return true;
}

inline bool indicesWithinVertices(const BundleMeshData& mesh)
{
    const size_t floatsPerVertex = static_cast<size_t>(mesh.getVertexByteSize() / 4);
    const size_t vertexCount = floatsPerVertex > 0 ? mesh.vertexData.size() / floatsPerVertex : 0;
    return indicesBelow(mesh.partIndices, vertexCount) && indicesBelow(mesh.widePartIndices, vertexCount);
}

} // namespace bundle3d
} // namespace rook
