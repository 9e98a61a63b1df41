// Skeletons of the skeletal animation runtime described in memory by tests, and written in the
// two forms the runtime reads (JSON and binary, of the 3.8 skeleton format) from that one
// description, so that both readers are held to the same records.
//
// Names refer to other records (bones, slots, constraints, skins, events); positions are written
// as given (the readers scale them). Colours are 0xRRGGBBAA.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rooktest {

struct SpineModel {
    struct Bone {
        std::string name, parent; // parent "" for a root
        float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
        // "normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"
        std::string transform = "normal";
        bool skin = false;
        uint32_t color = 0x989898ff;
    };
    struct Slot {
        std::string name, bone;
        uint32_t color = 0xffffffff;
        bool hasDark = false;
        uint32_t dark = 0; // 0xRRGGBB
        std::string attachment;
        std::string blend = "normal"; // "normal", "additive", "multiply", "screen"
    };
    struct Constraint {
        std::string name;
        int order = 0;
        bool skin = false;
        std::vector<std::string> bones;
        std::string target; // a bone, or for a path constraint a slot
    };
    struct Ik : Constraint {
        float mix = 1, softness = 0;
        bool bendPositive = true, compress = false, stretch = false, uniform = false;
    };
    struct Transform : Constraint {
        float rotation = 0, x = 0, y = 0, scaleX = 0, scaleY = 0, shearY = 0;
        float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
        bool local = false, relative = false;
    };
    struct Path : Constraint {
        std::string positionMode = "percent", spacingMode = "length", rotateMode = "tangent";
        float rotation = 0, position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
    };
    struct Attachment {
        std::string slot, key;
        std::string name; // "" for the key
        // "region", "mesh", "linkedmesh", "boundingbox", "path", "point", "clipping"
        std::string type = "region";
        std::string path; // "" for the name
        uint32_t color = 0xffffffff;
        // Region and point placement; region, mesh and linked mesh size.
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
        // Meshes: UVs, triangles, hull vertex count and edges (doubled vertex indices, as
        // written). Vertices of vertex attachments as written: 2 per vertex, or weighted: per
        // vertex a bone count, then per bone its index, x, y and weight.
        std::vector<float> uvs;
        std::vector<int> triangles;
        std::vector<float> vertices;
        int vertexCount = 0; // of bounding boxes, paths and clippings (meshes count their UVs)
        int hull = 0;
        std::vector<int> edges;
        // Linked meshes.
        std::string parent, parentSkin;
        bool deform = true;
        // Paths.
        bool closed = false, constantSpeed = true;
        std::vector<float> lengths;
        // Clippings: the end slot ("" for none).
        std::string end;

        int countVertices() const { return type == "mesh" ? static_cast<int>(uvs.size() / 2) : vertexCount; }
        bool weighted() const { return vertices.size() != static_cast<size_t>(countVertices()) * 2; }
    };
    struct Skin {
        std::string name;
        std::vector<std::string> bones, ik, transform, path;
        std::vector<Attachment> attachments;
    };
    struct Event {
        std::string name;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue, audio;
        float volume = 1, balance = 0;
        // The audio path (with volume and balance) is written even when empty.
        bool audioGiven = false;
        bool hasAudio() const { return audioGiven || !audio.empty(); }
    };
    struct Curve {
        enum Kind { Linear, Stepped, Bezier } kind = Linear;
        float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    };
    struct Key {
        float time = 0;
        // rotate: angle; translate, scale, shear: x, y; color: r, g, b, a; twoColor: light r, g,
        // b, a, dark r, g, b (colours 0 to 1, written as bytes); ik: mix, softness, bend
        // direction (1, -1), compress, stretch (0, 1); transform: rotate, translate, scale,
        // shear mixes; position, spacing: the value; mix: rotate, translate mixes; deform: the
        // values from `offset`.
        std::vector<float> values;
        Curve curve;
        std::string name; // attachment keys
        int offset = 0;   // deform keys
        std::vector<std::pair<std::string, int>> drawOrder; // slot, places moved (draw order keys)
        bool setupOrder = false;                            // a draw order key back to the setup order
    };
    struct Timeline {
        // Bones: "rotate", "translate", "scale", "shear"; slots: "attachment", "color",
        // "twoColor"; "ik", "transform"; paths: "position", "spacing", "mix"; "deform";
        // "drawOrder".
        std::string kind;
        std::string target;          // the bone, slot or constraint (deform: the slot)
        std::string skin, attachment; // deform keys
        std::vector<Key> keys;
    };
    struct EventKey {
        float time = 0;
        std::string name;
        // Values the key gives itself (else the event's).
        bool hasInt = false, hasFloat = false, hasString = false;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    struct Animation {
        std::string name;
        std::vector<Timeline> timelines;
        std::vector<EventKey> events;
    };

    std::string hash = "model", version = "3.8.99";
    float x = 0, y = 0, width = 0, height = 0, fps = 30;
    std::string images, audio;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Ik> ik;
    std::vector<Transform> transform;
    std::vector<Path> path;
    std::vector<Skin> skins; // "default" first when there is one
    std::vector<Event> events;
    std::vector<Animation> animations;

    // The skeleton in its JSON form.
    std::string json() const;
    // The skeleton in its binary form; `nonessential` adds what only the editor uses (colours
    // of bones and of attachments that are not drawn, mesh edges and sizes, fps and folders).
    std::string binary(bool nonessential = true) const;

    // The skin of that name, added when missing.
    Skin& skin(const std::string& name);
    Bone& addBone(const std::string& name, const std::string& parent = "");
    Slot& addSlot(const std::string& name, const std::string& bone, const std::string& attachment = "");
    // An attachment of that type under `key` for the slot in the skin.
    Attachment& addAttachment(const std::string& skin, const std::string& slot, const std::string& key, const std::string& type);
};

} // namespace rooktest
