/*
 * Writes an element's common options as a WidgetProps table and applies such a table to a node.
 * Applying first decodes the table into a CommonOptions value, then copies it to the node setter
 * by setter, and ends with the layout component. Other readers nest the same table in their own
 * and come in through applyNodeOptions, so a change there reaches their nodes too.
 */
#include "rook/editor-support/readers/nodes/NodeReader.h"

#include <new>

#include "rook/editor-support/formats/RsbCommon_generated.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scene/Node.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("NodeReader", &NodeReader::createInstance);
}

NodeReader* NodeReader::getInstance()
{
    static NodeReader* instance = new (std::nothrow) NodeReader();
    return instance;
}

rook::Ref* NodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> NodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                         flatbuffers::FlatBufferBuilder* builder)
{
    return flatbuffers::Offset<flatbuffers::Table>(writeCommonOptions(object, builder, false).o);
}

bool NodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(reinterpret_cast<const flatbuffers::WidgetProps*>(options));
}

void NodeReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    applyNodeOptions(node, reinterpret_cast<const flatbuffers::WidgetProps*>(options));
}

void NodeReader::applyNodeOptions(rook::Node* node, const flatbuffers::WidgetProps* options)
{
    const CommonOptions o(options);
    node->setName(o.name);
    node->setPosition(o.position);
    // Scale, skew, anchor, z order, visibility and opacity are set only when they differ from the
    // value tested for, so the node otherwise keeps what it had. A scale x of 1 leaves an earlier
    // setScaleX(2) standing.
    if (o.scale.x != 1.0f)
        node->setScaleX(o.scale.x);
    if (o.scale.y != 1.0f)
        node->setScaleY(o.scale.y);
    if (o.rotationSkew.x != 0.0f)
        node->setRotationSkewX(o.rotationSkew.x);
    if (o.rotationSkew.y != 0.0f)
        node->setRotationSkewY(o.rotationSkew.y);
    // The anchor is set as a pair when either half differs: (0.5, 0) is applied whole, (0.5, 0.5)
    // is skipped.
    if (o.anchorPoint.x != 0.5f || o.anchorPoint.y != 0.5f)
        node->setAnchorPoint(o.anchorPoint);
    if (o.zOrder != 0)
        node->setLocalZOrder(o.zOrder);
    // This can hide a node but not show one that is already hidden.
    if (!o.visible)
        node->setVisible(false);
    node->setContentSize(o.size);
    if (o.alpha != 255)
        node->setOpacity(o.alpha);
    // The colour's own alpha is left out here, since opacity comes from the separate alpha option
    // above.
    node->setColor(rook::Color3B(o.color.r, o.color.g, o.color.b));
    node->setTag(o.tag);
    ComExtensionData::attachTo(node, o.customProperty, o.actionTag);
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    applyLayoutComponent(node, options);
}

void NodeReader::applyLayoutComponent(rook::Node* node, const flatbuffers::WidgetProps* options)
{
    // The namespace qualifier is needed: an unqualified call would find this member first and
    // recurse without end.
    rookstudio::applyLayoutComponent(node, options);
}

rook::Node* NodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Node* node = rook::Node::create();
    if (node != nullptr)
        applyOptions(node, options);
    return node;
}

} // namespace rookstudio
