// Text bundles (".r3t"): one JSON object parsed in place in the kept text. Every member is read
// through the checked accessors below, so a required key that is missing or of the wrong type
// fails the request and no array is read past its end.
#include <rapidjson/document.h>

#include <memory>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DNames.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

using namespace bundle3d;
// (rook has a JsonValue of its own.)
using JsonValue = rapidjson::Value;

// Holds the parsed tree behind Bundle3D's _jsonDocument. The parse works in place, so the tree's
// strings point into _jsonText instead of owning copies: the text must stay unchanged and alive
// for as long as this document is read.
struct Bundle3D::JsonDocument {
    // A parse stack of 1 KiB to start with; the parse is iterative, so nesting costs no stack.
    rapidjson::Document document{nullptr, 1024};
};

// Defined after the struct because delete needs the complete type to run the rapidjson document's
// destructor.
void Bundle3D::JsonDocumentDeleter::operator()(JsonDocument* document) const { delete document; }

namespace {

// The member of an object, or null (also when value is not an object).
const JsonValue* member(const JsonValue& value, const char* key)
{
    // FindMember may be called on objects only (rapidjson asserts on it), so this test lets
    // callers pass array elements of unknown type straight in. When a key occurs twice, the first
    // one is found.
    if (!value.IsObject())
        return nullptr;
    auto it = value.FindMember(key);
    return it == value.MemberEnd() ? nullptr : &it->value;
}

// An array member, or null when it is missing or not an array.
const JsonValue* arrayMember(const JsonValue& value, const char* key)
{
    const JsonValue* found = member(value, key);
    return found && found->IsArray() ? found : nullptr;
}

// An optional array member: true with null when it is missing, false when it is not an array.
bool optionalArray(const JsonValue& value, const char* key, const JsonValue*& array)
{
    // After a false return, array still points at the value of the wrong type, so callers must
    // test the result before they look at the pointer.
    array = member(value, key);
    return !array || array->IsArray();
}

// A required string: a missing key and a value of another type both give false and leave out as it
// was. An empty string is accepted, so callers that need text check for it themselves.
bool stringMember(const JsonValue& value, const char* key, std::string& out)
{
    const JsonValue* found = member(value, key);
    if (!found || !found->IsString())
        return false;
    // Copies by stored length, so the result owns its characters and a string with an embedded
    // zero character is not cut short.
    out.assign(found->GetString(), found->GetStringLength());
    return true;
}

// An integer written without fraction or exponent, narrowed to its low 32 bits.
bool integerValue(const JsonValue& value, uint32_t& out)
{
    // Non-negative integers take the first branch and negative ones the second: 4294967301 becomes
    // 5 and -1 becomes 4294967295. A value such as 3.0 is stored as a double and is refused.
    if (value.IsUint64())
        out = static_cast<uint32_t>(value.GetUint64());
    else if (value.IsInt64())
        out = static_cast<uint32_t>(static_cast<uint64_t>(value.GetInt64()));
    else
        return false;
    return true;
}

// A required integer: missing and wrongly typed both give false, with out untouched.
bool integerMember(const JsonValue& value, const char* key, uint32_t& out)
{
    const JsonValue* found = member(value, key);
    return found && integerValue(*found, out);
}

// A number member as a float; 0 when missing; false when present and not a number.
bool numberMember(const JsonValue& value, const char* key, float& out)
{
    const JsonValue* found = member(value, key);
    // Set before the checks, so out is 0 after a false return too.
    out = 0.f;
    if (!found)
        return true;
    if (!found->IsNumber())
        return false;
    // GetDouble also converts values written as integers, so 2 and 2.0 read alike.
    out = static_cast<float>(found->GetDouble());
    return true;
}

// Up to 16 numbers in Mat4 element order over the identity (elements not given, or not numbers,
// keep the identity's).
Mat4 matrixMember(const JsonValue& value, const char* key)
{
    Mat4 matrix;
    const JsonValue* array = arrayMember(value, key);
    if (!array)
        return matrix;
    // Caps the loop at the matrix size. An array of 12 numbers fills m[0] to m[11] and leaves
    // m[12] to m[15] from the identity; numbers after the sixteenth are ignored.
    const rapidjson::SizeType count = array->Size() < 16 ? array->Size() : 16;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if ((*array)[i].IsNumber())
            matrix.m[i] = static_cast<float>((*array)[i].GetDouble());
    }
    return matrix;
}

// The first count numbers of an array member; false when it is missing, shorter, or holds
// something else there.
bool floatsMember(const JsonValue& value, const char* key, float* out, rapidjson::SizeType count)
{
    const JsonValue* array = arrayMember(value, key);
    // A longer array is accepted and its tail ignored; callers that need an exact length compare
    // Size() themselves, as the aabb reading does.
    if (!array || array->Size() < count)
        return false;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        // A failure here can leave the first elements of out already written, so out is usable
        // only after true.
        if (!(*array)[i].IsNumber())
            return false;
        out[i] = static_cast<float>((*array)[i].GetDouble());
    }
    return true;
}

// Fills the vertex layout of a mesh. A mesh without the key is accepted and keeps no attributes,
// which makes its getVertexByteSize() 0; one bad entry refuses the whole mesh.
bool readAttributes(const JsonValue& mesh, BundleMeshData& data)
{
    const JsonValue* attributes = nullptr;
    if (!optionalArray(mesh, "attributes", attributes))
        return false;
    if (!attributes)
        return true;
    data.attributeCount = static_cast<int>(attributes->Size());
    // Sized before the loop so that each entry can be filled in place at its own index, keeping
    // file order and attributeCount equal to the list's size.
    data.attributes.resize(attributes->Size());
    for (rapidjson::SizeType i = 0; i < attributes->Size(); ++i) {
        const JsonValue& attribute = (*attributes)[i];
        uint32_t size = 0;
        std::string type;
        std::string name;
        if (!integerMember(attribute, "size", size) || !stringMember(attribute, "type", type)
            || !stringMember(attribute, "attribute", name)
            || !makeAttribute(size, parseGLType(type), parseGLProgramAttribute(name), data.attributes[i]))
            return false;
    }
    return true;
}

// Indices (low 16 bits of each integer) appended to list, at most limit of them.
bool readIndices(const JsonValue* array, std::vector<unsigned short>& list, size_t limit)
{
    if (!array)
        return true;
    // Elements from limit onward are not looked at, so a wrong type there does not fail the read.
    for (rapidjson::SizeType i = 0; i < array->Size() && i < limit; ++i) {
        uint32_t index = 0;
        if (!integerValue((*array)[i], index))
            return false;
        // Keeps the low 16 bits: 65535 stays as it is, while 65537 becomes 1.
        list.push_back(static_cast<unsigned short>(index));
    }
    return true;
}

// Appends the numbers as floats, at most limit of them; a missing array is accepted and adds
// nothing. A false return leaves the floats read so far in vertices.
bool readVertices(const JsonValue* array, std::vector<float>& vertices, size_t limit)
{
    if (!array)
        return true;
    for (rapidjson::SizeType i = 0; i < array->Size() && i < limit; ++i) {
        if (!(*array)[i].IsNumber())
            return false;
        vertices.push_back(static_cast<float>((*array)[i].GetDouble()));
    }
    return true;
}

// The hierarchy node of a skin with its subtree: its transform and its children's indices.
bool collectBoneChildren(const JsonValue& node, BundleSkinData* skindata, int depth, int maxDepth)
{
    std::string name;
    // The depth test comes first and bounds the recursion: with maxDepth 3, nodes at depths 0, 1
    // and 2 are read and one at depth 3 fails the whole skin.
    if (depth >= maxDepth || !stringMember(node, "id", name))
        return false;
    // Skin bones must all be registered before this walk, since a node bone's index is the skin
    // bone count plus its position. With skin bones hip (0) and knee (1) under a hierarchy node
    // named root, root gets index 2, boneChildren[2] is {0} and boneChildren[0] is {1}.
    const int index = skindata->setBoneTransform(name, matrixMember(node, "tansform"));
    // A parent is handled before its children, so the first index stored is that of the
    // hierarchy's top node. A skin record that already has a root keeps it, so reused data needs a
    // reset() first.
    if (skindata->rootBone == -1)
        skindata->rootBone = index;
    const JsonValue* children = nullptr;
    if (!optionalArray(node, "children", children))
        return false;
    if (!children)
        return true;
    for (const JsonValue& child : children->GetArray()) {
        std::string childName;
        if (!stringMember(child, "id", childName))
            return false;
        // Adding the child here fixes its index, with an identity transform if it is a new node
        // bone. The recursion below finds the same name again, gets the same index and stores the
        // real transform.
        skindata->boneChildren[index].push_back(skindata->addBone(childName));
        if (!collectBoneChildren(child, skindata, depth + 1, maxDepth))
            return false;
    }
    return true;
}

} // namespace

// Reads the text, parses it and picks up the version; the other loaders work on the document kept
// here. Each failure path clears again, so no half-loaded bundle is left behind.
bool Bundle3D::loadJsonBundle(const std::string& path)
{
    clear();
    _jsonText = FileUtils::getInstance()->getStringFromFile(path);
    _jsonDocument.reset(new (std::nothrow) JsonDocument());
    if (!_jsonDocument) {
        clear();
        return false;
    }
    rapidjson::Document& document = _jsonDocument->document;
    // Parsing in place writes decoded strings back into the buffer, hence the mutable pointer. The
    // parser stops at the string's terminating zero, so an empty text is a parse error and not a
    // read past the end.
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(&_jsonText[0]);
    if (document.HasParseError() || !document.IsObject()) {
        clear();
        return false;
    }
    const JsonValue* version = member(document, "version");
    if (version && version->IsString()) {
        _version.assign(version->GetString(), version->GetStringLength());
    } else if (version && version->IsArray()) {
        // A version given as an array counts as "1.2" whatever it holds, which also makes
        // loadAnimationJson look under "animation". A missing version, or one of another type,
        // refuses the bundle.
        _version = "1.2";
    } else {
        clear();
        return false;
    }
    return true;
}

// Appends the meshes of the "meshes" array to meshdatas. Without a document or without that key it
// succeeds and adds nothing. On failure the meshes finished before the bad one stay in meshdatas,
// and the unfinished one is freed by its unique_ptr.
bool Bundle3D::loadMeshesJson(BundleMeshDatas& meshdatas)
{
    if (!_jsonDocument)
        return true;
    const JsonValue* meshes = nullptr;
    if (!optionalArray(_jsonDocument->document, "meshes", meshes))
        return false;
    if (!meshes)
        return true;
    for (const JsonValue& mesh : meshes->GetArray()) {
        auto data = std::make_unique<BundleMeshData>();
        const JsonValue* vertices = nullptr;
        const JsonValue* parts = nullptr;
        if (!mesh.IsObject() || !readAttributes(mesh, *data) || !optionalArray(mesh, "vertices", vertices)
            || !optionalArray(mesh, "parts", parts))
            return false;
        data->vertexFloatCount = vertices ? static_cast<int>(vertices->Size()) : 0;
        // The vertices are read before the parts because a part without a stored box has its
        // bounds computed from them. max_size() as the limit means the array is taken whole.
        if (!readVertices(vertices, data->vertexData, data->vertexData.max_size()))
            return false;
        if (parts) {
            for (const JsonValue& part : parts->GetArray()) {
                std::string id;
                const JsonValue* indices = nullptr;
                if (!stringMember(part, "id", id) || !optionalArray(part, "indices", indices))
                    return false;
                // Ids, index lists and bounds each get one entry per part, also for a part without
                // indices, so the same position in the three lists means the same part.
                data->partIds.push_back(std::move(id));
                std::vector<unsigned short> list;
                if (!readIndices(indices, list, list.max_size()))
                    return false;
                float corners[6];
                const JsonValue* aabb = arrayMember(part, "aabb");
                AABB box;
                // A stored box is used only with exactly six numbers, minimum corner first; a
                // missing, shorter, longer or non-numeric one falls back to the computed box
                // instead of failing the mesh.
                if (aabb && aabb->Size() == 6 && floatsMember(part, "aabb", corners, 6))
                    box.set(Vec3(corners[0], corners[1], corners[2]), Vec3(corners[3], corners[4], corners[5]));
                else
                    box = computeSubMeshAABB(data->vertexData, data->getVertexByteSize(), list);
                // Moved only after the box is done, since computeSubMeshAABB reads the list and
                // the move empties it.
                data->partIndices.push_back(std::move(list));
                data->partCount = static_cast<int>(data->partIndices.size());
                data->partBounds.push_back(box);
            }
        }
        // Ownership passes to the set only once the mesh is complete.
        meshdatas.meshes.push_back(data.release());
    }
    return true;
}

// Reads the single mesh of the older layout: the first entry of "mesh" and the first entry of its
// "body", with further entries ignored. No "mesh" array is a success that adds nothing, but an
// empty one is a failure.
bool Bundle3D::loadMeshJsonV1(BundleMeshDatas& meshdatas)
{
    if (!_jsonDocument)
        return true;
    const JsonValue* meshArray = arrayMember(_jsonDocument->document, "mesh");
    if (!meshArray)
        return true;
    if (meshArray->Empty())
        return false;
    const JsonValue& mesh = (*meshArray)[0];
    const JsonValue* body = arrayMember(mesh, "body");
    if (!body || body->Empty())
        return false;
    const JsonValue& first = (*body)[0];

    auto data = std::make_unique<BundleMeshData>();
    uint32_t vertexSize = 0;
    uint32_t indexCount = 0;
    const JsonValue* vertices = nullptr;
    const JsonValue* indices = nullptr;
    if (!readAttributes(mesh, *data) || !integerMember(first, "vertexsize", vertexSize)
        || !integerMember(first, "indexnum", indexCount) || !optionalArray(first, "vertices", vertices)
        || !optionalArray(first, "indices", indices))
        return false;
    // The stated sizes are padded with zeros: a size no file of this length could mean is refused
    // before anything is allocated from it.
    if (vertexSize > _jsonText.size() || indexCount > _jsonText.size())
        return false;
    // The stated size counts floats, not vertices or bytes.
    data->vertexFloatCount = static_cast<int>(vertexSize);
    if (!readVertices(vertices, data->vertexData, vertexSize))
        return false;
    // Brings the list to the stated length: with vertexsize 24, an array of 20 numbers gets four
    // zeros, and one of 30 has already been cut to its first 24 by the limit above.
    data->vertexData.resize(vertexSize, 0.f);
    std::vector<unsigned short> list;
    if (!readIndices(indices, list, indexCount))
        return false;
    // Padded entries are index 0 and so refer to the first vertex. Padding comes before the box so
    // that the bounds are computed from the same list that is stored.
    list.resize(indexCount, 0);
    data->partBounds.push_back(computeSubMeshAABB(data->vertexData, data->getVertexByteSize(), list));
    data->partIndices.push_back(std::move(list));
    meshdatas.meshes.push_back(data.release());
    return true;
}

// Appends one material per entry of "materials". Unlike the mesh loaders, it fails when there is
// no document or no such array. Materials completed before a bad entry remain in materialdatas.
bool Bundle3D::readMaterialsJson(BundleMaterialDatas& materialdatas)
{
    const JsonValue* materials = _jsonDocument ? arrayMember(_jsonDocument->document, "materials") : nullptr;
    if (!materials)
        return false;
    for (const JsonValue& material : materials->GetArray()) {
        BundleMaterialData data;
        const JsonValue* textures = nullptr;
        if (!stringMember(material, "id", data.id) || !optionalArray(material, "textures", textures))
            return false;
        if (textures) {
            for (const JsonValue& texture : textures->GetArray()) {
                std::string filename, type, wrapU, wrapV;
                // The four strings are required for each texture, and one missing fails the call;
                // an unknown usage name is still accepted and becomes UNSPECIFIED.
                if (!stringMember(texture, "filename", filename) || !stringMember(texture, "type", type)
                    || !stringMember(texture, "wrapModeU", wrapU) || !stringMember(texture, "wrapModeV", wrapV))
                    return false;
                BundleTextureData textureData;
                textureData.filename = textureFileName(filename);
                textureData.usage = parseTextureUsage(type);
                textureData.wrapS = parseWrapMode(wrapU);
                textureData.wrapT = parseWrapMode(wrapV);
                data.textures.push_back(std::move(textureData));
            }
        }
        materialdatas.materials.push_back(std::move(data));
    }
    return true;
}

// Takes one texture from the first material's "base" list and ignores the rest. An empty
// "material" array or a material without "base" succeeds with nothing added. The material made
// here has no id, so findMaterial finds it under the empty id.
bool Bundle3D::readMaterialJsonV1(BundleMaterialDatas& materialdatas)
{
    const JsonValue* materials = _jsonDocument ? arrayMember(_jsonDocument->document, "material") : nullptr;
    if (!materials)
        return false;
    if (materials->Empty())
        return true;
    const JsonValue* base = member((*materials)[0], "base");
    if (!base)
        return true;
    std::string filename;
    if (!base->IsArray() || base->Empty() || !stringMember((*base)[0], "filename", filename))
        return false;
    BundleMaterialData material;
    material.textures.push_back(diffuseTexture(filename));
    materialdatas.materials.push_back(std::move(material));
    return true;
}

// Folds every entry of "material" into one material without an id, adding one texture per entry in
// file order. Here "textures" is a single file name, not an array. An empty array still yields one
// material, with no textures.
bool Bundle3D::readMaterialJsonV2(BundleMaterialDatas& materialdatas)
{
    const JsonValue* materials = _jsonDocument ? arrayMember(_jsonDocument->document, "material") : nullptr;
    if (!materials)
        return false;
    BundleMaterialData material;
    for (const JsonValue& entry : materials->GetArray()) {
        std::string filename;
        if (!stringMember(entry, "textures", filename))
            return false;
        material.textures.push_back(diffuseTexture(filename));
    }
    materialdatas.materials.push_back(std::move(material));
    return true;
}

namespace {

// One node object with its subtree; null when it is malformed (a part without both ids, a bone
// without its node) or nested too deep. A child that fails is left out of its parent.
NodeData* readNodeJson(const JsonValue& value, bool singleSprite, bool identityForSkinned, int depth, int maxDepth)
{
    std::string id;
    const JsonValue* parts = nullptr;
    const JsonValue* children = nullptr;
    if (depth >= maxDepth || !stringMember(value, "id", id) || !optionalArray(value, "parts", parts)
        || !optionalArray(value, "children", children))
        return nullptr;
    // Held by unique_ptr so that an early return frees the node together with the models already
    // attached to it.
    auto node = std::make_unique<NodeData>();
    node->id = std::move(id);
    // Read now but stored later, since whether the node keeps it depends on the parts below.
    const Mat4 transform = matrixMember(value, "transform");

    bool skinned = false;
    if (parts) {
        for (const JsonValue& part : parts->GetArray()) {
            auto model = std::make_unique<ModelData>();
            const JsonValue* bones = nullptr;
            // Both ids must be present and non-empty. One bad part discards the node and its whole
            // subtree, not just that part.
            if (!stringMember(part, "meshpartid", model->meshPartId) || !stringMember(part, "materialid", model->materialId)
                || model->meshPartId.empty() || model->materialId.empty() || !optionalArray(part, "bones", bones))
                return nullptr;
            if (bones) {
                for (const JsonValue& bone : bones->GetArray()) {
                    std::string name;
                    if (!stringMember(bone, "node", name))
                        return nullptr;
                    model->bones.push_back(std::move(name));
                    // Pushed together with the bone name, so inverseBindPoses[i] belongs to
                    // bones[i]; a bone without a matrix gets the identity.
                    model->inverseBindPoses.push_back(matrixMember(bone, "transform"));
                }
                // An empty "bones" array does not make the node skinned.
                if (!model->bones.empty())
                    skinned = true;
            }
            node->models.push_back(model.release());
        }
    }
    // The conditional applies to the whole && expression: with identityForSkinned false the file's
    // transform is kept in every case. With it true, a skinned node gets the identity, and so does
    // each node below a single top-level entry, because singleSprite is handed down unchanged.
    node->transform = identityForSkinned && (skinned || singleSprite) ? Mat4::IDENTITY : transform;

    if (children) {
        for (const JsonValue& child : children->GetArray()) {
            // A null child is skipped while its siblings are kept, so a tree nested too deep loses
            // only the branches beyond the limit.
            if (NodeData* childNode = readNodeJson(child, singleSprite, identityForSkinned, depth + 1, maxDepth))
                node->children.push_back(childNode);
        }
    }
    return node.release();
}

} // namespace

// Fills the two top-level lists of nodedatas, which take ownership of the trees. Malformed entries
// are skipped and the result is still true; false means there was no document or no "nodes" array.
bool Bundle3D::readNodesJson(NodeDatas& nodedatas)
{
    const JsonValue* nodes = _jsonDocument ? arrayMember(_jsonDocument->document, "nodes") : nullptr;
    if (!nodes)
        return false;
    // Counts the entries of the array, skeletons and malformed ones included: one visible node
    // beside one skeleton makes two, so neither is treated as single.
    const bool single = nodes->Size() == 1;
    for (const JsonValue& value : nodes->GetArray()) {
        NodeData* node = readNodeJson(value, single, identityForSkinnedNodes(), 0, kMaxNodeDepth);
        if (!node)
            continue;
        const JsonValue* skeleton = member(value, "skeleton");
        // Only a JSON true counts, so a 1 or "true" leaves the node in the visible tree. The
        // IsBool test must come first because GetBool requires a boolean. The flag is looked at on
        // top-level entries only.
        const bool isSkeleton = skeleton && skeleton->IsBool() && skeleton->GetBool();
        (isSkeleton ? nodedatas.skeleton : nodedatas.nodes).push_back(node);
    }
    return true;
}

// Reads a two-element "skin" array: the first element lists the skin bones, the second is the top
// node of the bone hierarchy. After a false return skindata may be partly filled.
bool Bundle3D::loadSkinJson(BundleSkinData* skindata)
{
    const JsonValue* skin = _jsonDocument ? arrayMember(_jsonDocument->document, "skin") : nullptr;
    if (!skin || skin->Size() < 2)
        return false;
    const JsonValue* bones = arrayMember((*skin)[0], "bones");
    if (!bones)
        return false;
    for (const JsonValue& bone : bones->GetArray()) {
        std::string name;
        if (!stringMember(bone, "node", name))
            return false;
        // A name given twice keeps its first pose, so poses stay parallel to the bones.
        if (skindata->findSkinBone(name) >= 0)
            continue;
        skindata->addSkinBone(name);
        skindata->inverseBindPoses.push_back(matrixMember(bone, "bindshape"));
    }
    // Done between the two passes: the list of skin bones is final by now, so the walk can hand
    // out node bone indices after it. Skin bones the hierarchy does not mention keep the identity
    // set here.
    skindata->skinBoneTransforms.resize(skindata->skinBones.size(), Mat4::IDENTITY);
    return collectBoneChildren((*skin)[1], skindata, 0, kMaxNodeDepth);
}

// Reads one animation into animationdata: the first in the file for an empty id, otherwise the one
// named. An unknown id gives false. Keys are appended to what the record already holds, and a
// failure midway leaves those read so far.
bool Bundle3D::loadAnimationJson(const std::string& id, BundleAnimationData* animationdata)
{
    const char* key = isVersion({"1.2", "0.2"}) ? "animation" : "animations";
    const JsonValue* animations = _jsonDocument ? arrayMember(_jsonDocument->document, key) : nullptr;
    if (!animations || animations->Empty())
        return false;

    const JsonValue* animation = nullptr;
    if (id.empty()) {
        animation = &(*animations)[0];
    } else {
        for (const JsonValue& candidate : animations->GetArray()) {
            std::string candidateId;
            // Entries without a string id are passed over. The loop does not stop at a match, so
            // of several animations with the same id the last one is used.
            if (stringMember(candidate, "id", candidateId) && candidateId == id)
                animation = &candidate;
        }
    }
    const JsonValue* bones = nullptr;
    // A missing "length" is accepted and gives a duration of 0; one that is not a number fails.
    if (!animation || !animation->IsObject() || !numberMember(*animation, "length", animationdata->duration)
        || !optionalArray(*animation, "bones", bones))
        return false;
    if (!bones)
        return true;

    for (const JsonValue& bone : bones->GetArray()) {
        std::string name;
        const JsonValue* keyframes = nullptr;
        if (!stringMember(bone, "boneId", name) || !optionalArray(bone, "keyframes", keyframes))
            return false;
        // Skipped before the maps are touched, so a bone without "keyframes" gets no entry, while
        // one with an empty array gets an empty entry in each map.
        if (!keyframes)
            continue;
        auto& translations = animationdata->translationKeys[name];
        auto& rotations = animationdata->rotationKeys[name];
        auto& scales = animationdata->scaleKeys[name];
        // The current size is added because a bone listed twice appends to the same lists.
        translations.reserve(translations.size() + keyframes->Size());
        rotations.reserve(rotations.size() + keyframes->Size());
        scales.reserve(scales.size() + keyframes->Size());
        for (const JsonValue& frame : keyframes->GetArray()) {
            const bool hasTranslation = member(frame, "translation") != nullptr;
            const bool hasRotation = member(frame, "rotation") != nullptr;
            const bool hasScale = member(frame, "scale") != nullptr;
            // A frame without any of the three values is passed over before its time is checked,
            // so only frames that carry a key need "keytime".
            if (!hasTranslation && !hasRotation && !hasScale)
                continue;
            const JsonValue* time = member(frame, "keytime");
            if (!time || !time->IsNumber())
                return false;
            const float keytime = static_cast<float>(time->GetDouble());
            // Sized for the four numbers of a rotation; translation and scale use the first three.
            // Each block fills it again before use, so nothing carries over between them.
            float v[4];
            if (hasTranslation) {
                if (!floatsMember(frame, "translation", v, 3))
                    return false;
                // The three lists grow independently: a frame at 0.5 with only a rotation adds one
                // rotation key and nothing here, so equal positions in different lists need not
                // share a time.
                translations.push_back({keytime, Vec3(v[0], v[1], v[2])});
            }
            if (hasRotation) {
                if (!floatsMember(frame, "rotation", v, 4))
                    return false;
                // The four numbers go to the constructor in file order, without normalising them
                // here.
                rotations.push_back({keytime, Quaternion(v[0], v[1], v[2], v[3])});
            }
            if (hasScale) {
                if (!floatsMember(frame, "scale", v, 3))
                    return false;
                scales.push_back({keytime, Vec3(v[0], v[1], v[2])});
            }
        }
    }
    return true;
}

} // namespace rook
