/*
 * Converts between the editor's XML for a 2D sprite, a SpriteProps table and a rook::Sprite.
 * buildOptionsFromXml nests the common node options, the image reference and the blend pair in one
 * table. createNodeFromOptions starts from an empty sprite and leaves the rest to applyOptions,
 * which has NodeReader set the common options first and then adds image, blending, color and
 * flipping. An image that cannot be found leaves the sprite without it but does not stop the other
 * options.
 */
#include "rook/editor-support/readers/nodes/SpriteReader.h"

#include <new>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("SpriteReader", &SpriteReader::createInstance);

const flatbuffers::SpriteProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::SpriteProps*>(options);
}
} // namespace

SpriteReader* SpriteReader::getInstance()
{
    static SpriteReader* instance = new (std::nothrow) SpriteReader();
    return instance;
}

rook::Ref* SpriteReader::createInstance() { return getInstance(); }

int SpriteReader::resourceTypeOf(const char* type) { return RsbSerializer::getInstance()->resourceTypeOf(type); }

flatbuffers::Offset<flatbuffers::Table> SpriteReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                           flatbuffers::FlatBufferBuilder* builder)
{
    // The node options and the file reference are complete before CreateSpriteProps begins, as
    // FlatBuffers tables cannot be built inside each other.
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    const ResourceElements elements(object, ResourceElements::TypeRule::SpriteFrames);
    auto file = elements.resource.write(builder);
    // A FlatBuffers struct is stored inline in its table, so it is passed by address and has to
    // live until CreateSpriteProps returns.
    const flatbuffers::BlendPair blend(elements.blendSource, elements.blendDestination);
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateSpriteProps(*builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o), file, &blend).o);
}

bool SpriteReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void SpriteReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    auto* sprite = dynamic_cast<rook::Sprite*>(node);
    const flatbuffers::SpriteProps* p = options != nullptr ? props(options) : nullptr;
    const flatbuffers::WidgetProps* nodeOptions = p != nullptr ? p->nodeOptions() : nullptr;
    // Comes before the type test, so a node that is not a Sprite still gets its common options.
    // With null options the call is made with a null table.
    NodeReader::getInstance()->applyNodeOptions(node, nodeOptions);
    if (sprite == nullptr || p == nullptr)
        return;

    if (const flatbuffers::ResourceRef* file = p->fileNameData()) {
        const std::string path = file->path() != nullptr ? file->path()->str() : std::string();
        // Type 0 takes the path as an image file, type 1 as the name of a sprite frame, which is
        // why only type 0 asks FileUtils. Any other type leaves the image as it is.
        if (file->resourceType() == 0) {
            if (!path.empty() && rook::FileUtils::getInstance()->isFileExist(path))
                sprite->setTexture(path);
        } else if (file->resourceType() == 1) {
            if (rook::SpriteFrame* frame = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName(path))
                sprite->setSpriteFrame(frame);
        }
    }
    if (const flatbuffers::BlendPair* blend = p->blendFunc())
        sprite->setBlendFunc(rook::BlendFunc{uint32_t(blend->src()), uint32_t(blend->dst())});

    if (nodeOptions != nullptr) {
        if (const flatbuffers::ColorARGB* color = nodeOptions->color()) {
            // Opacity and color are set only when they differ from 255, so the default color makes
            // no call. Alpha 128 with white, for example, changes the opacity alone.
            if (color->a() != 255)
                sprite->setOpacity(color->a());
            if (color->r() != 255 || color->g() != 255 || color->b() != 255)
                sprite->setColor(rook::Color3B(color->r(), color->g(), color->b()));
        }
        // Flipping is only ever switched on here; a false flag does not undo a flip the sprite
        // already has.
        if (nodeOptions->flipX())
            sprite->setFlippedX(true);
        if (nodeOptions->flipY())
            sprite->setFlippedY(true);
    }
}

rook::Node* SpriteReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Sprite* sprite = rook::Sprite::create();
    if (sprite != nullptr)
        applyOptions(sprite, options);
    return sprite;
}

} // namespace rookstudio
