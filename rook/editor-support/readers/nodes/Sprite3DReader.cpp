/*
 * Converts between the editor's XML for a 3D model, a Sprite3DProps table and a rook::Sprite3D.
 * buildOptionsFromXml writes the table; createNodeFromOptions makes the sprite, loads the model
 * and hands over to applyOptions. That method sets what belongs to the model and then passes the
 * nested 3D node table to Node3DReader. Loading the model and playing its animation use the same
 * path, taken from the table by modelPath and tested by fileExists. The one shared reader keeps no
 * data between calls.
 */
#include "rook/editor-support/readers/nodes/Sprite3DReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>
#include <string>

#include "rook/3d/Animate3D.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/Node3DOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/Node3DReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("Sprite3DReader", &Sprite3DReader::createInstance);

// A generic Table does not tell its type, so the caller must pass one that was built as
// Sprite3DProps. Null stays null.
const flatbuffers::Sprite3DProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::Sprite3DProps*>(options);
}

// The model file of the table ("" without one).
std::string modelPath(const flatbuffers::Sprite3DProps* p)
{
    const flatbuffers::ResourceRef* file = p != nullptr ? p->fileData() : nullptr;
    return file != nullptr && file->path() != nullptr ? file->path()->str() : std::string();
}

bool fileExists(const std::string& path) { return !path.empty() && rook::FileUtils::getInstance()->isFileExist(path); }
} // namespace

Sprite3DReader* Sprite3DReader::getInstance()
{
    // Initialised once, on the first call. If that allocation fails, the null pointer is kept and
    // later calls return it as well.
    static Sprite3DReader* instance = new (std::nothrow) Sprite3DReader();
    return instance;
}

rook::Ref* Sprite3DReader::createInstance() { return getInstance(); }

int Sprite3DReader::lightFlagOf(const char* text)
{
    if (text == nullptr || std::strncmp(text, "LIGHT", 5) != 0)
        return 0;
    // The whole rest of the text is compared, so "LIGHT12" matches only n = 12 and gives 4096, not
    // the bit of LIGHT1. "LIGHT" alone and "LIGHT01" match nothing.
    for (int n = 0; n <= 12; ++n)
        if (std::to_string(n) == text + 5)
            return 1 << n;
    return 0;
}

flatbuffers::Offset<flatbuffers::Table> Sprite3DReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                             flatbuffers::FlatBufferBuilder* builder)
{
    auto node3DOptions = Node3DReader::getInstance()->buildOptionsFromXml(object, builder);
    bool runAction = false, isFlipped = false;
    int lightFlag = 0;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (is(a->Name(), "RunAction3D"))
            runAction = xml::toBool(a->Value());
        else if (is(a->Name(), "IsFlipped"))
            isFlipped = xml::toBool(a->Value());
        else if (is(a->Name(), "LightFlag"))
            lightFlag = lightFlagOf(a->Value());
    }
    // The file table must be finished before CreateSprite3DProps starts its own, because
    // FlatBuffers does not allow one table to be built inside another.
    auto file = Node3DReader::writeFileData(object, builder);
    auto options = flatbuffers::CreateSprite3DProps(
        *builder, flatbuffers::Offset<flatbuffers::Node3DProps>(node3DOptions.o), file, runAction, isFlipped, lightFlag);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

bool Sprite3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void Sprite3DReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::Sprite3DProps* p = props(options);
    if (node == nullptr || p == nullptr)
        return;
    const flatbuffers::Node3DProps* node3D = p->node3DOptions();
    if (auto* sprite = dynamic_cast<rook::Sprite3D*>(node)) {
        const std::string path = modelPath(p);
        // The animation is read from the model file itself. If either create call gives null, the
        // sprite stays still and the other options are applied all the same.
        if (p->runAction() && fileExists(path)) {
            if (rook::Animation3D* animation = rook::Animation3D::create(path, "")) {
                if (rook::Animate3D* animate = rook::Animate3D::create(animation))
                    sprite->runAction(rook::RepeatForever::create(animate));
            }
        }
        // Either nested table may be absent. A channel at 255 counts as the default, so a fully
        // white, opaque color leaves the sprite's own values untouched.
        if (const flatbuffers::WidgetProps* common = node3D != nullptr ? node3D->nodeOptions() : nullptr) {
            if (const flatbuffers::ColorARGB* color = common->color()) {
                if (color->a() != 255)
                    sprite->setOpacity(color->a());
                if (color->r() != 255 || color->g() != 255 || color->b() != 255)
                    sprite->setColor(rook::Color3B(color->r(), color->g(), color->b()));
            }
        }
        if (p->isFlipped()) {
            sprite->setCullFaceEnabled(true);
            sprite->setCullFace(GL_FRONT);
        }
        // Flags 0 and 1 both give mask 1, so a model without a light flag is treated like one with
        // LIGHT0; LIGHT2 gives 4.
        sprite->setLightMask(p->lightFlag() > 1 ? static_cast<unsigned int>(p->lightFlag()) : 1u);
    }
    // Runs for a node of another type too, which then gets just the 3D node options.
    Node3DReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(node3D));
}

rook::Node* Sprite3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    rook::Sprite3D* sprite = rook::Sprite3D::create();
    if (sprite == nullptr)
        return nullptr;
    // The model is loaded into the empty sprite before applyOptions, so that color, culling and
    // light mask are set on the loaded model.
    const std::string path = modelPath(props(options));
    if (fileExists(path))
        sprite->initWithFile(path);
    applyOptions(sprite, options);
    return sprite;
}

} // namespace rookstudio
