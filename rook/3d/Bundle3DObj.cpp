// Wavefront models: the OBJ text and its material libraries are parsed by tinyobjloader, read
// through the file utilities; each shape's separate position, normal and texture coordinate
// indices are merged into one vertex list, its faces grouped into parts by material. A shape of
// more vertices than 16-bit indices reach gets 32-bit ones.
#include <tiny_obj_loader.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DNames.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

namespace {

// The whole text of a file; false when it cannot be read (an empty file is an empty text).
bool readText(const std::string& path, std::string& text)
{
    // The bytes go straight into the caller's string through the adapter; a status other than Ok
    // counts as unreadable.
    ResizableBufferAdapter<std::string> buffer(&text);
    return FileUtils::getInstance()->readFileContents(path, &buffer) == FileReadStatus::Ok;
}

// Material libraries read through the file utilities from one base directory.
class MaterialLibraryReader : public tinyobj::MaterialReader {
public:
    explicit MaterialLibraryReader(std::string baseDirectory) : _baseDirectory(std::move(baseDirectory)) {}

    // Called by tinyobj::LoadObj when the OBJ text names a material library. An unreadable library
    // adds a warning and returns false, which tinyobjloader does not treat as a failed parse;
    // parseObj looks only at the return value and err, so the shapes still load, without those
    // materials.
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* materialMap, std::string* warn, std::string* err) override
    {
        std::string text;
        if (!readText(_baseDirectory + name, text)) {
            if (warn)
                *warn += "Material file [ " + _baseDirectory + name + " ] not found.\n";
            return false;
        }
        std::istringstream stream(text);
        tinyobj::LoadMtl(materialMap, materials, &stream, warn, err);
        return true;
    }

private:
    // Empty or ending in a separator, because library names are appended directly: "models/" and
    // "car.mtl" give "models/car.mtl".
    std::string _baseDirectory;
};

// One shape as the records need it: one vertex list (position, then normal and texture
// coordinate when the shape has them), indices, three per triangle, and one material per
// triangle (-1 for none).
struct ObjShape {
    std::string name;
    std::vector<float> positions;
    // Empty when no corner of the shape has a normal, otherwise 3 floats for each vertex in
    // positions. texCoords follows the same rule with 2 floats, so one vertex number serves the
    // three lists.
    std::vector<float> normals;
    std::vector<float> texCoords;
    // Numbers of merged vertices, not the file's own position numbers.
    std::vector<uint32_t> indices;
    // Entry t belongs to the corners at indices[3 * t] to indices[3 * t + 2].
    std::vector<int> materialIds;
};

// Merges the shape's index triples into one vertex list; an error text when it fails.
std::string mergeShape(const tinyobj::attrib_t& attrib, const tinyobj::shape_t& shape, int materialCount,
                       ObjShape& out)
{
    out.name = shape.name;
    const auto& mesh = shape.mesh;
    // Settled over the whole shape before any vertex is written, because its vertices share one
    // layout: a single corner with a normal gives each vertex one, zero where the file has none.
    bool hasNormals = false;
    bool hasTexCoords = false;
    for (const auto& index : mesh.indices) {
        hasNormals = hasNormals || index.normal_index >= 0;
        hasTexCoords = hasTexCoords || index.texcoord_index >= 0;
    }

    const size_t positionCount = attrib.vertices.size() / 3;
    const size_t normalCount = attrib.normals.size() / 3;
    const size_t texCoordCount = attrib.texcoords.size() / 2;
    // From a corner's position, normal and texture coordinate indices to its merged vertex.
    // Corners (0,0,0), (1,0,0), (0,0,0) give indices 0, 1, 0 and two vertices; (0,1,0) then
    // becomes vertex 2, since the same position with another normal needs its own entry.
    std::map<std::tuple<int, int, int>, uint32_t> merged;
    size_t offset = 0;
    for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
        const size_t corners = mesh.num_face_vertices[face];
        // Must come before the corners are read, as the loop below indexes up to offset + 2
        // unchecked.
        if (offset + corners > mesh.indices.size())
            return "Face past the end of the index list\n";
        // Only triangles are kept. A skipped face still moves offset on, or later faces would read
        // its corners, and it adds no material entry, which keeps materialIds in step with
        // indices.
        if (corners != 3) {
            offset += corners;
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            const tinyobj::index_t& index = mesh.indices[offset + c];
            // A position is required, so a negative index is refused. A negative normal or texture
            // coordinate index means the corner has none and is let through to be filled with
            // zeros.
            if (index.vertex_index < 0 || static_cast<size_t>(index.vertex_index) >= positionCount
                || (index.normal_index >= 0 && static_cast<size_t>(index.normal_index) >= normalCount)
                || (index.texcoord_index >= 0 && static_cast<size_t>(index.texcoord_index) >= texCoordCount))
                return "Face with an index out of range\n";
            const auto key = std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
            auto found = merged.find(key);
            if (found == merged.end()) {
                if (merged.size() >= UINT32_MAX)
                    return "Shape [" + shape.name + "] has more vertices than 32-bit indices reach\n";
                // The size before the insertion is the number of the vertex about to be appended,
                // so the first one is 0.
                const auto vertex = static_cast<uint32_t>(merged.size());
                found = merged.emplace(key, vertex).first;
                const size_t v = static_cast<size_t>(index.vertex_index) * 3;
                out.positions.insert(out.positions.end(), &attrib.vertices[v], &attrib.vertices[v] + 3);
                if (hasNormals) {
                    float normal[3] = {0.f, 0.f, 0.f};
                    if (index.normal_index >= 0) {
                        const size_t n = static_cast<size_t>(index.normal_index) * 3;
                        std::copy(&attrib.normals[n], &attrib.normals[n] + 3, normal);
                    }
                    out.normals.insert(out.normals.end(), normal, normal + 3);
                }
                if (hasTexCoords) {
                    float uv[2] = {0.f, 0.f};
                    if (index.texcoord_index >= 0) {
                        const size_t t = static_cast<size_t>(index.texcoord_index) * 2;
                        std::copy(&attrib.texcoords[t], &attrib.texcoords[t] + 2, uv);
                    }
                    out.texCoords.insert(out.texCoords.end(), uv, uv + 2);
                }
            }
            out.indices.push_back(found->second);
        }
        // An id missing or outside the material list becomes -1, so that addParts never names a
        // material that loadObjModel did not create.
        const int material = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
        out.materialIds.push_back(material >= 0 && material < materialCount ? material : -1);
        offset += corners;
    }
    return std::string();
}

// Parses the OBJ text at path and its material libraries (from mtlBaseDirectory); an error text
// that is empty on success.
std::string parseObj(std::vector<ObjShape>& shapes, std::vector<tinyobj::material_t>& materials, const std::string& path,
                     const std::string& mtlBaseDirectory)
{
    std::string text;
    if (!readText(path, text))
        return "Cannot open file [" + path + "]\n";
    std::istringstream stream(std::move(text));

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> parsed;
    std::string warn;
    std::string err;
    MaterialLibraryReader reader(mtlBaseDirectory);
    // The last two arguments ask for polygons to be split into triangles and for no default vertex
    // colours.
    if (!tinyobj::LoadObj(&attrib, &parsed, &materials, &warn, &err, &stream, &reader, true, false))
        return err.empty() ? std::string("Cannot parse [" + path + "]\n") : err;
    // A text in err is a failure even if the parser returned true; warnings are dropped.
    if (!err.empty())
        return err;
    for (const auto& shape : parsed) {
        ObjShape merged;
        // The material count is final only after LoadObj has returned. If a later shape fails,
        // shapes already holds the earlier ones, and loadObjModel discards them.
        std::string error = mergeShape(attrib, shape, static_cast<int>(materials.size()), merged);
        if (!error.empty())
            return error;
        shapes.push_back(std::move(merged));
    }
    return std::string();
}

// Keeps the last separator, so a file name can be appended directly: "models/car.obj" gives
// "models/", and "car.obj" gives an empty string.
std::string directoryOf(const std::string& path, const char* separators)
{
    const size_t at = path.find_last_of(separators);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The vertices that 16-bit indices reach.
constexpr size_t kShortIndexVertices = 65536;

// The shape's triangles grouped by material id, ascending (faces without a material first), as
// index lists of the mesh's width, with their boxes, part ids and the node's models.
template <class Index>
void addParts(const ObjShape& shape, BundleMeshData& mesh, std::vector<std::vector<Index>>& lists, NodeData& node,
              int& partCounter)
{
    // The map's key order puts -1 first. Triangles with materials 1, -1, 1 make two parts:
    // triangle 1 without a material, then triangles 0 and 2 with material 1.
    std::map<int, std::vector<Index>> groups;
    for (size_t t = 0; t < shape.materialIds.size(); ++t) {
        auto& list = groups[shape.materialIds[t]];
        for (size_t c = 0; c < 3; ++c)
            list.push_back(static_cast<Index>(shape.indices[3 * t + c]));
    }
    for (auto& group : groups) {
        // The box needs the mesh's attributes and vertex data filled in already, and must be
        // computed before the next line moves the index list away. Box, list and part id are
        // pushed once per group, so they share a position.
        mesh.partBounds.push_back(Bundle3D::computeSubMeshAABB(mesh.vertexData, mesh.getVertexByteSize(), group.second));
        lists.push_back(std::move(group.second));
        // The counter runs on across the shapes of the file, which keeps part ids unique between
        // meshes: "1", "2" and so on.
        mesh.partIds.push_back(std::to_string(++partCounter));
        auto* model = new ModelData();
        model->meshPartId = mesh.partIds.back();
        // One-based to match the ids given in loadObjModel: material 0 is "1". An empty id stands
        // for no material.
        model->materialId = group.first < 0 ? std::string() : std::to_string(group.first + 1);
        node.models.push_back(model);
    }
}

// The result of makeAttribute can be ignored, as the sizes passed here, 2 and 3, are below its
// limit.
MeshVertexAttrib floatAttribute(uint32_t size, int slot)
{
    MeshVertexAttrib attrib;
    bundle3d::makeAttribute(size, GL_FLOAT, slot, attrib);
    return attrib;
}

} // namespace

// The outputs are reset first and filled only after the whole text has parsed, so a failure leaves
// no half-built model in them. Each shape becomes one mesh and one node at the same position in
// their lists.
bool Bundle3D::loadObjModel(BundleMeshDatas& meshdatas, BundleMaterialDatas& materialdatas, NodeDatas& nodedatas,
                            const std::string& fullPath, const char* mtlBasePath)
{
    meshdatas.reset();
    materialdatas.reset();
    nodedatas.reset();

    // A base path given by the caller is used as it stands, so it needs its trailing separator.
    const std::string mtlBase = mtlBasePath ? std::string(mtlBasePath) : directoryOf(fullPath, "/\\");
    std::vector<ObjShape> shapes;
    std::vector<tinyobj::material_t> materials;
    if (!parseObj(shapes, materials, fullPath, mtlBase).empty())
        return false;

    const std::string textureDirectory = directoryOf(fullPath, "/");
    for (size_t i = 0; i < materials.size(); ++i) {
        BundleMaterialData material;
        material.id = std::to_string(i + 1);
        BundleTextureData texture;
        // A material without a diffuse map still gets a texture entry, with an empty file name.
        texture.filename = materials[i].diffuse_texname.empty() ? std::string() : textureDirectory + materials[i].diffuse_texname;
        texture.usage = TextureUsage::DIFFUSE;
        texture.wrapS = GL_CLAMP_TO_EDGE;
        texture.wrapT = GL_CLAMP_TO_EDGE;
        material.textures.push_back(std::move(texture));
        materialdatas.materials.push_back(std::move(material));
    }

    int partCounter = 0;
    // A shape without triangles still yields a mesh and a node, both without parts.
    for (const ObjShape& shape : shapes) {
        auto mesh = std::make_unique<BundleMeshData>();
        const bool hasNormals = !shape.normals.empty();
        const bool hasTexCoords = !shape.texCoords.empty();
        // The attributes are pushed in the order in which the loop below interleaves the floats:
        // position, normal, texture coordinate. With all three a vertex is 3 + 3 + 2 = 8 floats,
        // 32 bytes. The second argument is the slot that parseGLProgramAttribute gives the
        // attribute's name.
        if (!shape.positions.empty())
            mesh->attributes.push_back(floatAttribute(3, 0));
        if (hasNormals)
            mesh->attributes.push_back(floatAttribute(3, 6));
        if (hasTexCoords)
            mesh->attributes.push_back(floatAttribute(2, 2));

        for (size_t k = 0; k < shape.positions.size() / 3; ++k) {
            mesh->vertexData.insert(mesh->vertexData.end(), &shape.positions[3 * k], &shape.positions[3 * k] + 3);
            if (hasNormals)
                mesh->vertexData.insert(mesh->vertexData.end(), &shape.normals[3 * k], &shape.normals[3 * k] + 3);
            if (hasTexCoords)
                mesh->vertexData.insert(mesh->vertexData.end(), &shape.texCoords[2 * k], &shape.texCoords[2 * k] + 2);
        }

        auto node = std::make_unique<NodeData>();
        node->id = shape.name;
        // 65536 vertices still fit, their highest index being 65535; one more needs the wide
        // lists. Only one of the two lists is filled for a mesh.
        if (shape.positions.size() / 3 > kShortIndexVertices)
            addParts(shape, *mesh, mesh->widePartIndices, *node, partCounter);
        else
            addParts(shape, *mesh, mesh->partIndices, *node, partCounter);
        nodedatas.nodes.push_back(node.release());
        meshdatas.meshes.push_back(mesh.release());
    }
    return true;
}

} // namespace rook
