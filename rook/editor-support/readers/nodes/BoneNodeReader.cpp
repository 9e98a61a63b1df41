/*
 * Turns the XML of bones and skeletons into a shared BoneNodeProps table, and that table into
 * timeline nodes. SkeletonNodeReader inherits the XML and verifying steps and differs in the node
 * it creates. In both readers createNodeFromOptions applies the bone's own options first and the
 * common ones second; applyOptions alone leaves the common ones out.
 */
#include "rook/editor-support/readers/nodes/BoneNodeReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/ArmatureOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/editor-support/timeline/BoneNode.h"
#include "rook/editor-support/timeline/SkeletonNode.h"
#include "rook/foundation/ObjectFactory.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_boneRegistration("BoneNodeReader", &BoneNodeReader::createInstance);
rook::ObjectFactory::TypeInfo s_skeletonRegistration("SkeletonNodeReader", &SkeletonNodeReader::createInstance);

// An unchecked cast, valid only for a table laid out as BoneNodeProps; null stays null, which the
// callers test for.
const flatbuffers::BoneNodeProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::BoneNodeProps*>(options);
}
} // namespace

BoneNodeReader* BoneNodeReader::getInstance()
{
    static BoneNodeReader* instance = new (std::nothrow) BoneNodeReader();
    return instance;
}

rook::Ref* BoneNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> BoneNodeReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                             flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    const float length = xml::toFloat(object->Attribute("Length"));
    // These values stand when there is no BlendFunc element, and the same two are the fallbacks
    // for a single missing attribute: an element with only Src="770" gives 770 and 771.
    int src = 1, dst = 771;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "BlendFunc") == 0) {
            src = xml::intAttribute(child, "Src", 1);
            dst = xml::intAttribute(child, "Dst", 771);
        }
    }
    // A FlatBuffers struct is stored inline in its table, so it is passed by address and needs no
    // offset made beforehand. It only has to live until the create call returns.
    const flatbuffers::BlendPair blend(src, dst);
    auto options = flatbuffers::CreateBoneNodeProps(
        *builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o), length, &blend);
    // Only the type of the offset changes, not its value, so that every reader can return the same
    // generic type; props undoes this on reading.
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

bool BoneNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void BoneNodeReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    auto* bone = dynamic_cast<timeline::BoneNode*>(node);
    const flatbuffers::BoneNodeProps* p = props(options);
    if (bone == nullptr)
        return;
    // A null table resets the length to 0, whereas a missing blend function leaves the bone's
    // current one as it is.
    bone->setDebugDrawLength(p != nullptr ? p->length() : 0.0f);
    if (p != nullptr && p->blendFunc() != nullptr)
        bone->setBlendFunc(rook::BlendFunc{uint32_t(p->blendFunc()->src()), uint32_t(p->blendFunc()->dst())});
}

// Shared with the skeleton reader. A null table is passed on to NodeReader as null node options.
void BoneNodeReader::applyCommonOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::BoneNodeProps* p = props(options);
    NodeReader::getInstance()->applyNodeOptions(node, p != nullptr ? p->nodeOptions() : nullptr);
}

rook::Node* BoneNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    timeline::BoneNode* bone = timeline::BoneNode::create();
    if (bone == nullptr)
        return nullptr;
    applyOptions(bone, options);
    applyCommonOptions(bone, options);
    return bone;
}

SkeletonNodeReader* SkeletonNodeReader::getInstance()
{
    // A separate static from the one in BoneNodeReader: the two readers are distinct objects, and
    // this method hides the inherited one.
    static SkeletonNodeReader* instance = new (std::nothrow) SkeletonNodeReader();
    return instance;
}

rook::Ref* SkeletonNodeReader::createInstance() { return getInstance(); }

rook::Node* SkeletonNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    timeline::SkeletonNode* skeleton = timeline::SkeletonNode::create();
    if (skeleton == nullptr)
        return nullptr;
    // The skeleton takes its length and blend function through the cast to BoneNode inside
    // applyOptions, so no skeleton-specific table is needed.
    BoneNodeReader::applyOptions(skeleton, options);
    applyCommonOptions(skeleton, options);
    return skeleton;
}

} // namespace rookstudio
