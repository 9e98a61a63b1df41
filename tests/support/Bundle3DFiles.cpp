/*
 * Turns a model description held in memory into the bytes of a binary bundle or the JSON of a text
 * bundle, in the layout of a chosen version, and builds the sample models and files to go with
 * them. The binary writer encodes each section into its own buffer first, because the table at the
 * front must give offsets that depend on the sizes. The text writer sends everything through one
 * small JSON builder that places the commas. Both share the helpers that name attribute slots,
 * look up skin bones and merge a bone's separate key lists into keyframes. The sample cube is
 * built so that its nodes, skin, vertex weights and animation agree on bone order, and the file
 * helper cuts a second, boneless variant from it by position in those lists.
 */
#include "tests/support/Bundle3DFiles.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "tests/support/ImageEncoders.h"

namespace rooktest {

using rook::BundleAnimationData;
using rook::BundleMeshData;
using rook::BundleSkinData;
using rook::Mat4;
using rook::Quaternion;
using rook::Vec3;

namespace {

// Indexed by slot number, so the order matters: slot 6 is the normal, 7 the blend weights and 8
// the blend indices, the numbers skinnedVertexAttributes() uses.
const char* const kSlotNames[] = {"VERTEX_ATTRIB_POSITION",   "VERTEX_ATTRIB_COLOR",        "VERTEX_ATTRIB_TEX_COORD",
                                  "VERTEX_ATTRIB_TEX_COORD1", "VERTEX_ATTRIB_TEX_COORD2",   "VERTEX_ATTRIB_TEX_COORD3",
                                  "VERTEX_ATTRIB_NORMAL",     "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX",
                                  "VERTEX_ATTRIB_TANGENT",    "VERTEX_ATTRIB_BINORMAL"};

// The bound 11 is the length of kSlotNames and has to change with it. A slot outside the table
// gets a placeholder name instead of an out-of-range read.
std::string slotName(int slot)
{
    return slot >= 0 && slot < 11 ? kSlotNames[slot] : "VERTEX_ATTRIB_UNKNOWN";
}

// Layouts that describe attributes by text store the GL constant's name, not its number. A type
// with no case here is written as GL_UNKNOWN.
std::string typeName(GLenum type)
{
    switch (type) {
    case GL_BYTE:
        return "GL_BYTE";
    case GL_UNSIGNED_BYTE:
        return "GL_UNSIGNED_BYTE";
    case GL_SHORT:
        return "GL_SHORT";
    case GL_UNSIGNED_SHORT:
        return "GL_UNSIGNED_SHORT";
    case GL_INT:
        return "GL_INT";
    case GL_UNSIGNED_INT:
        return "GL_UNSIGNED_INT";
    case GL_FLOAT:
        return "GL_FLOAT";
    default:
        return "GL_UNKNOWN";
    }
}

// Versions are compared as whole strings, with no notion of older or newer. The callers list the
// old versions, so a version on none of their lists gets the newest layout.
bool versionIn(const std::string& version, std::initializer_list<const char*> list)
{
    for (const char* v : list) {
        if (version == v)
            return true;
    }
    return false;
}

// The first mesh with every part's indices in one list (the oldest layouts hold one part).
std::vector<unsigned short> joinedIndices(const BundleMeshData& mesh)
{
    // Indices are appended unchanged, with no offset per part, because the parts of a mesh index
    // the same vertex list.
    std::vector<unsigned short> all;
    for (const auto& part : mesh.partIndices)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The first texture with usage DIFFUSE wins; a material without one gives an empty string. The old
// layouts store this path and drop the other textures, such as the cube's normal map.
std::string diffusePath(const BundleMaterial& material)
{
    for (const auto& texture : material.textures) {
        if (texture.usage == "DIFFUSE")
            return texture.path;
    }
    return std::string();
}

// Bone indices run through skinBones first and go on into nodeBones. With 2 skin bones, index 1 is
// skinBones[1] and index 3 is nodeBones[1]. The index is not checked, so it must be below the two
// sizes added together.
std::string boneName(const BundleSkinData& skin, int index)
{
    const int skinCount = static_cast<int>(skin.skinBones.size());
    return index < skinCount ? skin.skinBones[static_cast<size_t>(index)]
                             : skin.nodeBones[static_cast<size_t>(index - skinCount)];
}

// Uses the same combined numbering as boneName(), so each transform list must run parallel to its
// name list.
Mat4 boneTransform(const BundleSkinData& skin, int index)
{
    const int skinCount = static_cast<int>(skin.skinBones.size());
    return index < skinCount ? skin.skinBoneTransforms[static_cast<size_t>(index)]
                             : skin.nodeBoneTransforms[static_cast<size_t>(index - skinCount)];
}

// One key time of a bone with whichever channels have a key at that time.
struct MergedKey {
    // The channel pointers refer into the animation data the key was merged from, so a key must
    // not outlive that data. Null means the channel has no key at this time.
    float time = 0.f;
    const Quaternion* rotation = nullptr;
    const Vec3* scale = nullptr;
    const Vec3* translation = nullptr;
};

// A bone's three key lists (each in time order) merged by time.
std::vector<MergedKey> mergedKeys(const BundleAnimationData& data, const std::string& bone)
{
    // Empty lists that stand in for a channel the bone lacks. They are static because references
    // to them are returned from the lambda and must stay valid after it ends.
    static const std::vector<rook::AnimationVec3Key> noVec3;
    static const std::vector<rook::AnimationQuatKey> noQuat;
    // The explicit return type keeps this a reference; a plain auto would copy the list, and
    // pointers taken into the copy would dangle once this function returns.
    auto find3 = [&bone](const std::map<std::string, std::vector<rook::AnimationVec3Key>>& map) -> const auto& {
        auto it = map.find(bone);
        return it == map.end() ? noVec3 : it->second;
    };
    auto it = data.rotationKeys.find(bone);
    const auto& rotations = it == data.rotationKeys.end() ? noQuat : it->second;
    const auto& scales = find3(data.scaleKeys);
    const auto& translations = find3(data.translationKeys);
    size_t r = 0, s = 0, t = 0;
    std::vector<MergedKey> keys;
    // Each round takes the earliest time still waiting in the three lists and moves past the keys
    // that have it. Rotations at 0 and 1 with a scale at 0.5 give three keys: rotation, scale,
    // rotation.
    while (r < rotations.size() || s < scales.size() || t < translations.size()) {
        float time = INFINITY;
        if (r < rotations.size())
            time = std::min(time, rotations[r].time);
        if (s < scales.size())
            time = std::min(time, scales[s].time);
        if (t < translations.size())
            time = std::min(time, translations[t].time);
        MergedKey key;
        key.time = time;
        // Exact float comparison works here because time was copied from one of these keys, not
        // computed. At least one list therefore advances each round and the loop ends. Keys merge
        // only if their times are bit-for-bit equal in value; 0.5 and a slightly different 0.5
        // stay apart.
        if (r < rotations.size() && rotations[r].time == time)
            key.rotation = &rotations[r++].value;
        if (s < scales.size() && scales[s].time == time)
            key.scale = &scales[s++].value;
        if (t < translations.size() && translations[t].time == time)
            key.translation = &translations[t++].value;
        keys.push_back(key);
    }
    return keys;
}

// A bone counts as animated if it has an entry in at least one of the three maps. The set removes
// repeats and sorts by name, which fixes the order of bones in the output: "arm" comes before
// "root" in the sample.
std::set<std::string> animatedBones(const BundleAnimationData& data)
{
    std::set<std::string> bones;
    for (const auto& entry : data.translationKeys)
        bones.insert(entry.first);
    for (const auto& entry : data.rotationKeys)
        bones.insert(entry.first);
    for (const auto& entry : data.scaleKeys)
        bones.insert(entry.first);
    return bones;
}

// ---- binary ----

void putString(Bytes& out, const std::string& text)
{
    // The length is a 32-bit byte count and no terminator follows, so an empty string takes four
    // zero bytes.
    putLE32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void putFloat(Bytes& out, float value)
{
    // Copies the bit pattern through an integer so that the bytes come out little-endian whatever
    // the host's order; memcpy avoids the undefined behaviour of a pointer cast.
    uint32_t bits = 0;
    memcpy(&bits, &value, 4);
    putLE32(out, bits);
}

void putMatrix(Bytes& out, const Mat4& matrix)
{
    for (float value : matrix.m)
        putFloat(out, value);
}

Bytes binaryMeshes(const BundleModel& model, const std::string& version)
{
    Bytes out;
    // These layouts hold a single mesh with no mesh count, no part list and numeric attribute
    // usages. The caller skips the section when there are no meshes, so at(0) has something to
    // find.
    if (versionIn(version, {"0.1", "0.2"})) {
        const BundleMeshData& mesh = model.meshes.at(0);
        putLE32(out, static_cast<uint32_t>(mesh.attributes.size()));
        for (const auto& attrib : mesh.attributes) {
            putLE32(out, oldMeshUsageOfSlot(attrib.vertexAttrib));
            putLE32(out, static_cast<uint32_t>(attrib.size));
        }
        // Counts floats, not vertices: the sample cube's 24 vertices of 16 floats give 384.
        putLE32(out, static_cast<uint32_t>(mesh.vertexData.size()));
        for (float value : mesh.vertexData)
            putFloat(out, value);
        const auto indices = joinedIndices(mesh);
        putLE32(out, static_cast<uint32_t>(indices.size()));
        for (unsigned short index : indices)
            putLE16(out, index);
        return out;
    }
    // Versions after 0.5 store a bounding box behind each part's indices. A reader that expects it
    // would lose its place if these six floats were missing, and the other way round.
    const bool storedBoxes = !versionIn(version, {"0.3", "0.4", "0.5"});
    putLE32(out, static_cast<uint32_t>(model.meshes.size()));
    for (const auto& mesh : model.meshes) {
        putLE32(out, static_cast<uint32_t>(mesh.attributes.size()));
        for (const auto& attrib : mesh.attributes) {
            putLE32(out, static_cast<uint32_t>(attrib.size));
            putString(out, typeName(attrib.type));
            putString(out, slotName(attrib.vertexAttrib));
        }
        putLE32(out, static_cast<uint32_t>(mesh.vertexData.size()));
        for (float value : mesh.vertexData)
            putFloat(out, value);
        putLE32(out, static_cast<uint32_t>(mesh.partIndices.size()));
        for (size_t p = 0; p < mesh.partIndices.size(); ++p) {
            // Ids and boxes are looked up with at(), so a model whose partIds or partBounds is
            // shorter than partIndices throws instead of writing a broken section.
            putString(out, mesh.partIds.at(p));
            putLE32(out, static_cast<uint32_t>(mesh.partIndices[p].size()));
            for (unsigned short index : mesh.partIndices[p])
                putLE16(out, index);
            if (storedBoxes) {
                const rook::AABB& box = mesh.partBounds.at(p);
                for (float value : {box._min.x, box._min.y, box._min.z, box._max.x, box._max.y, box._max.z})
                    putFloat(out, value);
            }
        }
    }
    return out;
}

Bytes binaryMaterials(const BundleModel& model, const std::string& version)
{
    Bytes out;
    // Version 0.1 is one bare path with no count in front; version 0.2 below adds the count but
    // still keeps one path per material.
    if (version == "0.1") {
        putString(out, diffusePath(model.materials.at(0)));
        return out;
    }
    putLE32(out, static_cast<uint32_t>(model.materials.size()));
    for (const auto& material : model.materials) {
        if (version == "0.2") {
            putString(out, diffusePath(material));
            continue;
        }
        putString(out, material.id);
        for (int i = 0; i < 14; ++i)
            putFloat(out, i * 0.5f); // colours and opacity, which the loader skips
        putLE32(out, static_cast<uint32_t>(material.textures.size()));
        for (const auto& texture : material.textures) {
            putString(out, texture.id);
            putString(out, texture.path);
            for (int i = 0; i < 4; ++i)
                putFloat(out, 1.f); // uv offset and scale, skipped too
            putString(out, texture.usage);
            putString(out, texture.wrapU);
            putString(out, texture.wrapV);
        }
    }
    return out;
}

// Writes a node and then its children depth first, each list preceded by its count so that a
// reader can recurse the same way.
void binaryNode(Bytes& out, const BundleNode& node, bool skeleton)
{
    putString(out, node.id);
    // The flag byte is present for every node, but children are passed false below, so a skeleton
    // flag set on a child node does not reach the file.
    out.push_back(skeleton ? 1 : 0);
    putMatrix(out, node.transform);
    putLE32(out, static_cast<uint32_t>(node.parts.size()));
    for (const auto& part : node.parts) {
        putString(out, part.meshPartId);
        putString(out, part.materialId);
        putLE32(out, static_cast<uint32_t>(part.bones.size()));
        for (const auto& bone : part.bones) {
            putString(out, bone.name);
            putMatrix(out, bone.inverseBindPose);
        }
        // One index group, which the loader skips.
        putLE32(out, 1);
        // The group's length, followed by the indices 0, 1 and 2.
        putLE32(out, 3);
        for (uint32_t i = 0; i < 3; ++i)
            putLE32(out, i);
    }
    putLE32(out, static_cast<uint32_t>(node.children.size()));
    for (const auto& child : node.children)
        binaryNode(out, child, false);
}

Bytes binaryNodes(const BundleModel& model)
{
    Bytes out;
    putLE32(out, static_cast<uint32_t>(model.nodes.size()));
    for (const auto& node : model.nodes)
        binaryNode(out, node, node.skeleton);
    return out;
}

// Writes the bones with their inverse bind poses, then the root bone, then the hierarchy as a flat
// list of links. The caller leaves the section out when skinBones is empty.
Bytes binarySkin(const BundleModel& model)
{
    const BundleSkinData& skin = model.skin;
    Bytes out;
    putString(out, "skin");
    putMatrix(out, Mat4::IDENTITY);
    putLE32(out, static_cast<uint32_t>(skin.skinBones.size()));
    for (size_t i = 0; i < skin.skinBones.size(); ++i) {
        putString(out, skin.skinBones[i]);
        putMatrix(out, skin.inverseBindPoses.at(i));
    }
    putString(out, boneName(skin, skin.rootBone));
    putMatrix(out, boneTransform(skin, skin.rootBone));
    // The number of links goes before the links themselves, so the children of all parents are
    // added up first.
    uint32_t links = 0;
    for (const auto& entry : skin.boneChildren)
        links += static_cast<uint32_t>(entry.second.size());
    putLE32(out, links);
    for (const auto& entry : skin.boneChildren) {
        for (int child : entry.second) {
            // A link is the child's name, the parent's name and the child's transform, in that
            // order. The sample skin gives one link: "arm", "root" and the translation up by 1.
            putString(out, boneName(skin, child));
            putString(out, boneName(skin, entry.first));
            putMatrix(out, boneTransform(skin, child));
        }
    }
    return out;
}

// With flags, each key carries a mask byte and just the channels it has. Without flags, each key
// has all ten floats of rotation, scale and translation.
void binaryAnimation(Bytes& out, const BundleAnimation& animation, bool flags)
{
    putString(out, animation.id);
    putFloat(out, animation.data.duration);
    const auto bones = animatedBones(animation.data);
    putLE32(out, static_cast<uint32_t>(bones.size()));
    for (const auto& bone : bones) {
        putString(out, bone);
        const auto keys = mergedKeys(animation.data, bone);
        putLE32(out, static_cast<uint32_t>(keys.size()));
        for (const auto& key : keys) {
            putFloat(out, key.time);
            // Bit 1 is rotation, 2 scale and 4 translation, the same order in which the values
            // follow. A key with rotation and translation has mask 5 and then 4 + 3 floats.
            if (flags)
                out.push_back(static_cast<unsigned char>((key.rotation ? 1 : 0) | (key.scale ? 2 : 0) | (key.translation ? 4 : 0)));
            const Quaternion rotation = key.rotation ? *key.rotation : Quaternion::identity();
            const Vec3 scale = key.scale ? *key.scale : Vec3(1, 1, 1);
            const Vec3 translation = key.translation ? *key.translation : Vec3();
            if (!flags || key.rotation) {
                for (float v : {rotation.x, rotation.y, rotation.z, rotation.w})
                    putFloat(out, v);
            }
            if (!flags || key.scale) {
                for (float v : {scale.x, scale.y, scale.z})
                    putFloat(out, v);
            }
            if (!flags || key.translation) {
                for (float v : {translation.x, translation.y, translation.z})
                    putFloat(out, v);
            }
        }
    }
}

// ---- text ----

class Json {
public:
    Json& raw(const std::string& text)
    {
        _text += text;
        return *this;
    }
    // Sets _afterKey so that the value written next is not separated from its key by a comma.
    // Every key() must be followed by exactly one value, array or object.
    Json& key(const char* name)
    {
        comma();
        _text += '"';
        _text += name;
        _text += "\":";
        _first = false;
        _afterKey = true;
        return *this;
    }
    // The comma belongs to the container as an item of its parent, so it is settled before _first
    // is set again for the new container's own items.
    Json& open(char bracket)
    {
        comma();
        _text += bracket;
        _first = true;
        return *this;
    }
    // Clearing _first makes the next sibling of the closed container get its comma, even when the
    // container was empty. One flag is enough for any depth because a container that has just been
    // closed is itself an item of its parent.
    Json& close(char bracket)
    {
        _text += bracket;
        _first = false;
        return *this;
    }
    Json& string(const std::string& value)
    {
        comma();
        _text += '"' + value + '"';
        return *this;
    }
    Json& number(double value)
    {
        comma();
        char buffer[32];
        // Nine significant digits are enough to bring any finite float back to exactly the same
        // value.
        snprintf(buffer, sizeof(buffer), "%.9g", value);
        _text += buffer;
        return *this;
    }
    Json& integer(long long value)
    {
        comma();
        _text += std::to_string(value);
        return *this;
    }
    Json& boolean(bool value)
    {
        comma();
        _text += value ? "true" : "false";
        return *this;
    }
    // A count of 0 gives "[]", so an empty vertex list still makes a valid array.
    Json& numbers(const float* values, size_t count)
    {
        open('[');
        for (size_t i = 0; i < count; ++i)
            number(values[i]);
        return close(']');
    }
    const std::string& text() const { return _text; }

private:
    // Called before each item. For {"a":1,"b":2}: key a finds _first set and writes nothing, 1
    // finds _afterKey and writes nothing, key b finds neither and writes the comma.
    void comma()
    {
        if (_afterKey) {
            _afterKey = false;
            return;
        }
        if (!_first)
            _text += ',';
        _first = false;
    }
    std::string _text;
    bool _first = true;
    bool _afterKey = false;
};

void jsonAttributes(Json& json, const BundleMeshData& mesh)
{
    json.key("attributes").open('[');
    for (const auto& attrib : mesh.attributes) {
        json.open('{');
        json.key("size").integer(attrib.size);
        json.key("type").string(typeName(attrib.type));
        json.key("attribute").string(slotName(attrib.vertexAttrib));
        json.close('}');
    }
    json.close(']');
}

// The skeleton flag is written for top-level nodes only. Parts, bones and children are left out
// altogether when empty, where the binary form writes a count of 0.
void jsonNode(Json& json, const BundleNode& node, bool topLevel)
{
    json.open('{');
    json.key("id").string(node.id);
    if (topLevel)
        json.key("skeleton").boolean(node.skeleton);
    json.key("transform").numbers(node.transform.m, 16);
    if (!node.parts.empty()) {
        json.key("parts").open('[');
        for (const auto& part : node.parts) {
            json.open('{');
            json.key("meshpartid").string(part.meshPartId);
            json.key("materialid").string(part.materialId);
            if (!part.bones.empty()) {
                json.key("bones").open('[');
                for (const auto& bone : part.bones) {
                    json.open('{');
                    json.key("node").string(bone.name);
                    json.key("transform").numbers(bone.inverseBindPose.m, 16);
                    json.close('}');
                }
                json.close(']');
            }
            json.close('}');
        }
        json.close(']');
    }
    if (!node.children.empty()) {
        json.key("children").open('[');
        for (const auto& child : node.children)
            jsonNode(json, child, false);
        json.close(']');
    }
    json.close('}');
}

// Nests the children as objects inside their parent, unlike the flat links of binarySkin(). The
// recursion follows boneChildren from the given index, so that table must contain no cycle.
void jsonHierarchy(Json& json, const BundleSkinData& skin, int index)
{
    json.open('{');
    json.key("id").string(boneName(skin, index));
    json.key("tansform").numbers(boneTransform(skin, index).m, 16);
    auto children = skin.boneChildren.find(index);
    if (children != skin.boneChildren.end()) {
        json.key("children").open('[');
        for (int child : children->second)
            jsonHierarchy(json, skin, child);
        json.close(']');
    }
    json.close('}');
}

// Absent channels are simply omitted from a keyframe, so no mask and no neutral values are needed
// here.
void jsonAnimation(Json& json, const BundleAnimation& animation)
{
    json.open('{');
    json.key("id").string(animation.id);
    json.key("length").number(animation.data.duration);
    json.key("bones").open('[');
    for (const auto& bone : animatedBones(animation.data)) {
        json.open('{');
        json.key("boneId").string(bone);
        json.key("keyframes").open('[');
        for (const auto& key : mergedKeys(animation.data, bone)) {
            json.open('{');
            json.key("keytime").number(key.time);
            if (key.translation) {
                const float v[3] = {key.translation->x, key.translation->y, key.translation->z};
                json.key("translation").numbers(v, 3);
            }
            if (key.rotation) {
                const float v[4] = {key.rotation->x, key.rotation->y, key.rotation->z, key.rotation->w};
                json.key("rotation").numbers(v, 4);
            }
            if (key.scale) {
                const float v[3] = {key.scale->x, key.scale->y, key.scale->z};
                json.key("scale").numbers(v, 3);
            }
            json.close('}');
        }
        json.close(']');
        json.close('}');
    }
    json.close(']');
    json.close('}');
}

} // namespace

// Translates a vertex slot to the usage number of binary versions 0.1 and 0.2. The normal, for
// example, is slot 6 but usage 3, and the blend weights are slot 7 but usage 4. Slots without a
// case, such as 1, pass through unchanged.
uint32_t oldMeshUsageOfSlot(int slot)
{
    switch (slot) {
    case 0:
        return 0;
    case 2:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    case 8:
        return 5;
    default:
        return static_cast<uint32_t>(slot);
    }
}

Bytes writeBinaryBundle(const BundleModel& model, uint8_t major, uint8_t minor)
{
    // to_string() promotes the bytes to int, so 0 and 5 give the text "0.5" that versionIn()
    // compares against.
    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    struct Section {
        std::string id;
        uint32_t type;
        Bytes data;
    };
    std::vector<Section> sections;
    if (!model.meshes.empty())
        sections.push_back({"meshes", 34, binaryMeshes(model, version)});
    if (!model.materials.empty())
        sections.push_back({"materials", 16, binaryMaterials(model, version)});
    // Written even when the model has no nodes, with a count of 0, while the other sections are
    // left out when they have no content.
    sections.push_back({"nodes", 2, binaryNodes(model)});
    if (!model.skin.skinBones.empty())
        sections.push_back({"skin", 36, binarySkin(model)});
    if (!model.animations.empty()) {
        if (versionIn(version, {"0.1", "0.2", "0.3", "0.4"})) {
            Bytes data;
            // Versions 0.3 and 0.4 put a count and then all animations in one section. Versions
            // 0.1 and 0.2 have no count, so the loop below stops after the first animation.
            const bool counted = versionIn(version, {"0.3", "0.4"});
            if (counted)
                putLE32(data, static_cast<uint32_t>(model.animations.size()));
            for (const auto& animation : model.animations) {
                binaryAnimation(data, animation, version == "0.4");
                if (!counted)
                    break;
            }
            sections.push_back({"animations", 3, data});
        } else {
            // Later versions give each animation a section of its own, found by its id plus a
            // suffix: "wave" becomes "waveanimation".
            for (const auto& animation : model.animations) {
                Bytes data;
                binaryAnimation(data, animation, true);
                sections.push_back({animation.id + "animation", 3, data});
            }
        }
    }

    // Four signature bytes, two version bytes and the 32-bit section count, then one table entry
    // per section: id length, id, type and offset. This must match what is written below byte for
    // byte, or the offsets point to the wrong place. A lone "nodes" section gives 10 + 4 + 5 + 4 +
    // 4 = 27, which is also its offset.
    size_t headerSize = 4 + 2 + 4;
    for (const auto& section : sections)
        headerSize += 4 + section.id.size() + 4 + 4;
    Bytes out = {'R', '3', 'B', 0, major, minor};
    putLE32(out, static_cast<uint32_t>(sections.size()));
    // Offsets count from the start of the file, and the data blocks follow in table order with no
    // padding.
    size_t offset = headerSize;
    for (const auto& section : sections) {
        putString(out, section.id);
        putLE32(out, section.type);
        putLE32(out, static_cast<uint32_t>(offset));
        offset += section.data.size();
    }
    for (const auto& section : sections)
        out.insert(out.end(), section.data.begin(), section.data.end());
    return out;
}

std::string writeTextBundle(const BundleModel& model, const std::string& version)
{
    // Versions 0.2 and 1.2 share the old layout: one mesh, diffuse paths for materials, no nodes,
    // and singular key names.
    const bool oldLayout = versionIn(version, {"0.2", "1.2"});
    Json json;
    json.open('{');
    // Version 1.2 stores its number as the array [1,2]; the others store a string.
    if (version == "1.2")
        json.key("version").open('[').integer(1).integer(2).close(']');
    else
        json.key("version").string(version);

    if (oldLayout && !model.meshes.empty()) {
        const BundleMeshData& mesh = model.meshes[0];
        json.key("mesh").open('[').open('{');
        jsonAttributes(json, mesh);
        json.key("body").open('[').open('{');
        // The number of floats in "vertices", not of vertices or bytes.
        json.key("vertexsize").integer(static_cast<long long>(mesh.vertexData.size()));
        json.key("vertices").numbers(mesh.vertexData.data(), mesh.vertexData.size());
        const auto indices = joinedIndices(mesh);
        json.key("indexnum").integer(static_cast<long long>(indices.size()));
        json.key("indices").open('[');
        for (unsigned short index : indices)
            json.integer(index);
        json.close(']').close('}').close(']');
        json.close('}').close(']');
    } else if (!oldLayout) {
        json.key("meshes").open('[');
        for (const auto& mesh : model.meshes) {
            json.open('{');
            jsonAttributes(json, mesh);
            json.key("vertices").numbers(mesh.vertexData.data(), mesh.vertexData.size());
            json.key("parts").open('[');
            for (size_t p = 0; p < mesh.partIndices.size(); ++p) {
                json.open('{');
                json.key("id").string(mesh.partIds.at(p));
                json.key("type").string("TRIANGLES");
                json.key("indices").open('[');
                for (unsigned short index : mesh.partIndices[p])
                    json.integer(index);
                json.close(']');
                const rook::AABB& box = mesh.partBounds.at(p);
                const float corners[6] = {box._min.x, box._min.y, box._min.z, box._max.x, box._max.y, box._max.z};
                json.key("aabb").numbers(corners, 6);
                json.close('}');
            }
            json.close(']');
            json.close('}');
        }
        json.close(']');
    }

    // Version 1.2 has room for a single diffuse path and writes an empty one if there is no
    // material. Version 0.2 lists one path per material, and the newer layout writes full
    // materials followed by the nodes.
    if (version == "1.2") {
        json.key("material").open('[').open('{').key("base").open('[').open('{');
        json.key("filename").string(model.materials.empty() ? std::string() : diffusePath(model.materials[0]));
        json.close('}').close(']').close('}').close(']');
    } else if (version == "0.2") {
        json.key("material").open('[');
        for (const auto& material : model.materials)
            json.open('{').key("textures").string(diffusePath(material)).close('}');
        json.close(']');
    } else {
        json.key("materials").open('[');
        for (const auto& material : model.materials) {
            json.open('{');
            json.key("id").string(material.id);
            json.key("textures").open('[');
            for (const auto& texture : material.textures) {
                json.open('{');
                json.key("id").string(texture.id);
                json.key("filename").string(texture.path);
                json.key("type").string(texture.usage);
                json.key("wrapModeU").string(texture.wrapU);
                json.key("wrapModeV").string(texture.wrapV);
                json.close('}');
            }
            json.close(']');
            json.close('}');
        }
        json.close(']');
        json.key("nodes").open('[');
        for (const auto& node : model.nodes)
            jsonNode(json, node, true);
        json.close(']');
    }

    // The skin array holds two different objects in a fixed order: first the bones with their
    // inverse bind poses, then the hierarchy starting at the root bone.
    if (!model.skin.skinBones.empty()) {
        json.key("skin").open('[').open('{').key("bones").open('[');
        for (size_t i = 0; i < model.skin.skinBones.size(); ++i) {
            json.open('{');
            json.key("node").string(model.skin.skinBones[i]);
            json.key("bindshape").numbers(model.skin.inverseBindPoses.at(i).m, 16);
            json.close('}');
        }
        json.close(']').close('}');
        jsonHierarchy(json, model.skin, model.skin.rootBone);
        json.close(']');
    }

    // Written even without animations, as an empty array.
    json.key(oldLayout ? "animation" : "animations").open('[');
    for (const auto& animation : model.animations)
        jsonAnimation(json, animation);
    json.close(']');
    json.close('}');
    return json.text();
}

// Position, normal, texture coordinate, blend weights and blend indices: 3 + 3 + 2 + 4 + 4 = 16
// floats per vertex. The vertex array in skinnedCubeModel() follows this order, and
// writeCubeFiles() relies on the first three making up 8 floats.
std::vector<rook::MeshVertexAttrib> skinnedVertexAttributes()
{
    auto attrib = [](int slot, int size) {
        rook::MeshVertexAttrib a;
        a.size = size;
        a.type = GL_FLOAT;
        a.vertexAttrib = slot;
        a.attribSizeBytes = size * 4;
        return a;
    };
    return {attrib(0, 3), attrib(6, 3), attrib(2, 2), attrib(7, 4), attrib(8, 4)};
}

BundleModel skinnedCubeModel()
{
    BundleModel model;
    BundleMeshData mesh;
    mesh.attributes = skinnedVertexAttributes();

    // Faces +y, +x, +z (part "top"), then -y, -x, -z (part "rest"). For a face of normal n the
    // corners are n/2 + s u + t v with v = n x u, counter-clockwise seen from outside.
    const Vec3 normals[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::vector<unsigned short> parts[2];
    for (int f = 0; f < 6; ++f) {
        const Vec3 n = normals[f];
        // Any axis at right angles to n will do for u. The choice cycles the axes, x to y, y to z
        // and z to x, so u is never parallel to n and the cross product is never zero.
        const Vec3 u = std::fabs(n.x) > 0 ? Vec3(0, 1, 0) : std::fabs(n.y) > 0 ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        Vec3 v;
        Vec3::cross(n, u, &v);
        for (int c = 0; c < 4; ++c) {
            // For face 0, n is +y, u is +z and v is +x, so corner 0 lands at (-0.5, 0.5, -0.5).
            const Vec3 p = n * 0.5f + u * corners[c][0] + v * corners[c][1];
            // The upper corners follow bone 1 and the lower ones bone 0, each with full weight.
            // The numbers index the part's bone list {"root", "arm"} below, so reordering that
            // list would swap them.
            const float bone = p.y > 0 ? 1.f : 0.f;
            const float vertex[16] = {p.x, p.y, p.z, n.x, n.y, n.z, corners[c][0] + 0.5f, corners[c][1] + 0.5f,
                                      1, 0, 0, 0, bone, 0, 0, 0};
            mesh.vertexData.insert(mesh.vertexData.end(), vertex, vertex + 16);
        }
        // Corners are not shared between faces, since each face needs its own normal and texture
        // coordinates. Face 3 starts at vertex 12, and its two triangles are 12 13 14 and 12 14
        // 15.
        const auto base = static_cast<unsigned short>(4 * f);
        for (unsigned short i : {0, 1, 2, 0, 2, 3})
            parts[f < 3 ? 0 : 1].push_back(static_cast<unsigned short>(base + i));
    }
    mesh.partIds = {"top", "rest"};
    for (auto& part : parts) {
        // The whole cube is the tight box for both parts: the y face spans x and z, and the x face
        // spans y.
        mesh.partBounds.push_back(rook::AABB(Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f)));
        mesh.partIndices.push_back(part);
    }
    model.meshes.push_back(mesh);

    BundleMaterial red;
    red.id = "red";
    red.textures.push_back({"redDiffuse", "red.png", "DIFFUSE", "REPEAT", "CLAMP"});
    red.textures.push_back({"redNormal", "textures/red_n.png", "NORMAL", "CLAMP", "CLAMP"});
    BundleMaterial blue;
    blue.id = "blue";
    blue.textures.push_back({"blueDiffuse", "blue.png", "DIFFUSE", "CLAMP", "REPEAT"});
    model.materials = {red, blue};

    Mat4 up;
    Mat4::createTranslation(0, 1, 0, &up);
    Mat4 down;
    // The arm sits 1 above the root, so its inverse bind pose moves 1 down. In the bind pose the
    // two cancel and the cube keeps its shape.
    Mat4::createTranslation(0, -1, 0, &down);

    BundleNode root;
    root.id = "root";
    root.skeleton = true;
    BundleNode arm;
    arm.id = "arm";
    arm.transform = up;
    root.children.push_back(arm);
    BundleNode cube;
    cube.id = "cube";
    const std::vector<BundleBone> bones = {{"root", Mat4::IDENTITY}, {"arm", down}};
    cube.parts.push_back({"top", "red", bones});
    cube.parts.push_back({"rest", "blue", bones});
    // The order matters: writeCubeFiles() picks the cube as nodes[1].
    model.nodes = {root, cube};

    // Bone 0 is the root and bone 1 the arm. The names must match the node ids and the animation's
    // bone names, and the index in boneChildren refers to this list.
    model.skin.skinBones = {"root", "arm"};
    model.skin.inverseBindPoses = {Mat4::IDENTITY, down};
    model.skin.skinBoneTransforms = {Mat4::IDENTITY, up};
    model.skin.boneChildren[0] = {1};
    model.skin.rootBone = 0;

    BundleAnimation wave;
    wave.id = "wave";
    wave.data.duration = 2.f;
    // A turn of 45 degrees about the z axis.
    const Quaternion turned(Vec3(0, 0, 1), static_cast<float>(M_PI / 4));
    // Key times are fractions of the clip.
    wave.data.translationKeys["arm"] = {{0.f, Vec3(0, 1, 0)}, {0.5f, Vec3(0, 1.5f, 0)}, {1.f, Vec3(0, 1, 0)}};
    // All three channels of a bone have keys at the same times, so they merge into full keyframes,
    // three for the arm and two for the root, and the layout without flags needs no neutral
    // values. First and last keys are equal, so a repeated clip does not jump.
    wave.data.rotationKeys["arm"] = {{0.f, Quaternion::identity()}, {0.5f, turned}, {1.f, Quaternion::identity()}};
    wave.data.scaleKeys["arm"] = {{0.f, Vec3(1, 1, 1)}, {0.5f, Vec3(1, 1, 1)}, {1.f, Vec3(1, 1, 1)}};
    wave.data.translationKeys["root"] = {{0.f, Vec3()}, {1.f, Vec3()}};
    wave.data.rotationKeys["root"] = {{0.f, Quaternion::identity()}, {1.f, Quaternion::identity()}};
    wave.data.scaleKeys["root"] = {{0.f, Vec3(1, 1, 1)}, {1.f, Vec3(1, 1, 1)}};
    model.animations.push_back(wave);
    return model;
}

// Makes side * side vertices in the z = 0 plane, from -extent to extent both ways, and 2 * (side -
// 1) * (side - 1) triangles. The step divides by side - 1, so side must be at least 2.
std::string gridObj(int side, float extent)
{
    std::string text = "o grid\n";
    char line[96];
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const float x = -extent + 2 * extent * column / (side - 1);
            const float y = -extent + 2 * extent * row / (side - 1);
            snprintf(line, sizeof line, "v %.6g %.6g 0\n", x, y);
            text += line;
        }
    }
    for (int row = 0; row + 1 < side; ++row) {
        for (int column = 0; column + 1 < side; ++column) {
            // With side 3 the first cell has a = 1, b = 2, c = 4 and d = 5, giving the faces 1 2 5
            // and 1 5 4, both counter-clockwise seen from +z. Vertices must have been written row
            // by row for these numbers to fit.
            const int a = row * side + column + 1; // OBJ counts from 1
            const int b = a + 1;
            const int c = a + side;
            const int d = c + 1;
            snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
            text += line;
        }
    }
    return text;
}

CubeFiles writeCubeFiles(const TempDir& dir, const std::string& folder)
{
    // An empty folder gives no prefix at all, so the paths do not start with a slash.
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    struct Texture {
        const char* name;
        uint8_t r, g, b;
    };
    // The names match the diffuse paths in skinnedCubeModel(), and each picture is 16 opaque
    // pixels of one colour.
    for (const Texture& texture : {Texture{"red.png", 255, 0, 0}, Texture{"blue.png", 0, 0, 255}}) {
        Bytes pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), {texture.r, texture.g, texture.b, 255});
        const Bytes png = encodePng(pixels, 4, 4, 4);
        dir.write(prefix + texture.name, std::string(png.begin(), png.end()));
    }
    CubeFiles files;
    BundleModel model = skinnedCubeModel();
    files.skinned = dir.write(prefix + "cube.r3t", writeTextBundle(model, "0.7"));
    // Keeps position, normal and texture coordinate. The vertex data has to shrink with the
    // attribute list, or a reader would step through it with the wrong stride.
    model.meshes[0].attributes.resize(3);
    std::vector<float> plain;
    // Copies the first 8 of each vertex's 16 floats, taking the 384 floats down to 192. The vertex
    // order does not change, so the indices stay valid.
    for (size_t v = 0; v < model.meshes[0].vertexData.size(); v += 16)
        plain.insert(plain.end(), &model.meshes[0].vertexData[v], &model.meshes[0].vertexData[v] + 8);
    model.meshes[0].vertexData = plain;
    // The blend attributes are gone, so the parts must no longer name bones.
    for (auto& part : model.nodes[1].parts)
        part.bones.clear();
    // The braces copy the cube node before the list is replaced, so assigning from the list's own
    // element is well defined. The root and arm nodes are dropped.
    model.nodes = {model.nodes[1]};
    files.plain = dir.write(prefix + "plain.r3t", writeTextBundle(model, "0.7"));
    return files;
}

} // namespace rooktest
