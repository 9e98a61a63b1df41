/*
 * Turns a 3D editor element into a Node3DProps table and sets such a table on a node. Writing goes
 * from XML attributes and children into local defaults, then into a common WidgetProps table, and
 * last into the outer table that points to it. Applying runs the same way back: the 3D transform
 * and camera mask first, then the nested common table through NodeReader. The readers for other 3D
 * kinds can call the same shared instance for their nested table, and writeFileData serves those
 * that also name a file. The instance holds no fields, so calls leave nothing behind for the next
 * one.
 */
#include "rook/editor-support/readers/nodes/Node3DReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>
#include <string>

#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scene/Node.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("Node3DReader", &Node3DReader::createInstance);

// The components an element names ("X", "Y", "Z"), each replacing its value in `v`.
void readVector(const tinyxml2::XMLElement* element, float v[3])
{
    // An attribute the element lacks leaves its slot alone, so the caller's starting values act as
    // defaults: X="5" and Z="2" over {0, 0, 0} give {5, 0, 2}.
    static const char* const names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        if (const char* value = element->Attribute(names[i]))
            v[i] = xml::toFloat(value);
}

} // namespace

Node3DReader* Node3DReader::getInstance()
{
    // Made on the first call and kept for the life of the process. With the nothrow form a failed
    // allocation gives null instead of an exception, and that null would be returned from then on.
    static Node3DReader* instance = new (std::nothrow) Node3DReader();
    return instance;
}

rook::Ref* Node3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::ResourceRef> Node3DReader::writeFileData(const tinyxml2::XMLElement* object,
                                                                           flatbuffers::FlatBufferBuilder* builder)
{
    // Both values live outside the loop, so they carry over from one FileData child to the next. A
    // first child of type "Normal" followed by one with an unknown word gives the second child's
    // path with type 1.
    std::string path;
    int type = 0;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!is(child->Name(), "FileData"))
            continue;
        path = xml::toText(child->Attribute("Path"));
        const char* typeText = xml::toText(child->Attribute("Type"));
        if (is(typeText, "Normal"))
            type = 1;
        else if (is(typeText, "Default"))
            type = 0;
    }
    // FlatBuffers can't build a string while a table is open, so both strings are finished before
    // CreateResourceRef starts its table.
    auto pathOffset = builder->CreateString(path);
    auto plistOffset = builder->CreateString("");
    return flatbuffers::CreateResourceRef(*builder, pathOffset, plistOffset, type);
}

const flatbuffers::Node3DProps* Node3DReader::props(const flatbuffers::Table* options)
{
    // Only the pointer's type changes here and nothing is checked, so the table must have been
    // written as a Node3DProps. Null stays null, which applyOptions relies on.
    return reinterpret_cast<const flatbuffers::Node3DProps*>(options);
}

flatbuffers::Offset<flatbuffers::Table> Node3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                           flatbuffers::FlatBufferBuilder* builder)
{
    // These values stand for any attribute the element leaves out: a visible node at full alpha
    // with zero tags and camera mask. Attributes with other names are passed over.
    std::string name, frameEvent, customProperty;
    int actionTag = 0, tag = 0, alpha = 255, cameraMask = 0;
    bool visible = true;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "Name"))
            name = value;
        else if (is(key, "ActionTag"))
            actionTag = xml::toInt(value);
        else if (is(key, "Tag"))
            tag = xml::toInt(value);
        else if (is(key, "Alpha"))
            alpha = xml::toInt(value);
        else if (is(key, "VisibleForFrame"))
            visible = xml::toBool(value);
        else if (is(key, "FrameEvent"))
            frameEvent = value;
        else if (is(key, "UserData"))
            customProperty = value;
        else if (is(key, "CameraFlagMode"))
            cameraMask = xml::toInt(value);
    }

    float position[3] = {0, 0, 0}, rotation[3] = {0, 0, 0}, scale[3] = {0, 0, 0};
    // The common table's 2D scale is 1 where the element gives none, its colour opaque white.
    float scaleX = 1, scaleY = 1;
    const flatbuffers::ColorARGB white(255, 255, 255, 255);
    flatbuffers::ColorARGB color = white;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* element = child->Name();
        if (is(element, "Position3D")) {
            readVector(child, position);
        } else if (is(element, "Rotation3D")) {
            readVector(child, rotation);
        } else if (is(element, "Scale3D")) {
            readVector(child, scale);
            // The 2D scale is read apart from the 3D one because it starts from 1, not 0. With
            // only X="2" given, scaleX becomes 2 and scaleY stays 1. Z has no 2D counterpart.
            if (const char* x = child->Attribute("X"))
                scaleX = xml::toFloat(x);
            if (const char* y = child->Attribute("Y"))
                scaleY = xml::toFloat(y);
        } else if (is(element, "CColor")) {
            color = readColor(child, white, true);
        }
    }

    // The common options: a relative layout that does nothing, no callbacks.
    auto edge = builder->CreateString("");
    auto layout = flatbuffers::CreateLayoutComponentProps(*builder, false, false, 0, 0, false, false, 0, 0, false, false,
                                                          edge, edge, 0, 0, 0, 0);
    // The layout table and these strings come before CreateWidgetProps for the same reason: a
    // table must not be begun while another object is still to be built inside it.
    auto nameOffset = builder->CreateString(name);
    auto frameEventOffset = builder->CreateString(frameEvent);
    auto customPropertyOffset = builder->CreateString(customProperty);
    // Skew, position, scale, anchor and size are FlatBuffers structs, stored inline in the table.
    // They are passed by address and copied during the create call, so they only need to live
    // until it returns.
    const flatbuffers::SkewAngles skew(0, 0);
    const flatbuffers::PositionXY position2D(position[0], position[1]);
    const flatbuffers::ScaleXY scale2D(scaleX, scaleY);
    const flatbuffers::AnchorXY anchor(0, 0);
    const flatbuffers::SizeWH size(0, 0);
    // The cast keeps the low eight bits of alpha, so 255 is stored as it is and 256 would be
    // stored as 0.
    auto nodeOptions = flatbuffers::CreateWidgetProps(
        *builder, nameOffset, actionTag, &skew, 0, visible, static_cast<uint8_t>(alpha), tag, &position2D, &scale2D,
        &anchor, &color, &size, false, false, false, false, frameEventOffset, customPropertyOffset, 0, 0, layout);
    const flatbuffers::Vector3XYZ position3D(position[0], position[1], position[2]);
    const flatbuffers::Vector3XYZ rotation3D(rotation[0], rotation[1], rotation[2]);
    const flatbuffers::Vector3XYZ scale3D(scale[0], scale[1], scale[2]);
    // The common table has to be complete by now, since the outer table stores only its offset.
    auto options = flatbuffers::CreateNode3DProps(*builder, nodeOptions, &position3D, &rotation3D, &scale3D, cameraMask);
    // The protocol returns an untyped table offset, so the typed one is rewrapped with the same
    // number. Callers that nest it must cast it back to Node3DProps.
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

bool Node3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

// The 3D values go in before the common ones, which repeat x and y of the position and scale. For
// a position of (10, 20, 30) the second step sets (10, 20) again, so both steps agree on x and y.
void Node3DReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::Node3DProps* p = props(options);
    // A null node or null table ends the call with nothing changed. Readers that nest this table
    // depend on it when their own options are missing.
    if (node == nullptr || p == nullptr)
        return;
    // Struct fields are optional in a FlatBuffers table and read as null when absent, so each one
    // is tested and a missing one keeps the node's present value.
    if (const flatbuffers::Vector3XYZ* v = p->position3D())
        node->setPosition3D(rook::Vec3(v->x(), v->y(), v->z()));
    if (const flatbuffers::Vector3XYZ* v = p->rotation3D())
        node->setRotation3D(rook::Vec3(v->x(), v->y(), v->z()));
    if (const flatbuffers::Vector3XYZ* v = p->scale3D()) {
        node->setScaleX(v->x());
        node->setScaleY(v->y());
        node->setScaleZ(v->z());
    }
    node->setCameraMask(static_cast<uint16_t>(p->cameraMask()), true);
    // The writer always writes the common options; a table without them keeps the 3D values.
    if (p->nodeOptions() != nullptr)
        NodeReader::getInstance()->applyNodeOptions(node, p->nodeOptions());
}

rook::Node* Node3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Node* node = rook::Node::create();
    // With null options applyOptions returns at once, so the caller gets a node with its default
    // state, not null.
    if (node != nullptr)
        applyOptions(node, options);
    return node;
}

} // namespace rookstudio
