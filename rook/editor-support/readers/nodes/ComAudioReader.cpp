/*
 * Turns an audio object's XML into a table and later serves that table in two separate steps.
 * applyOptions puts the common options on a node that already exists, and
 * createComponentFromOptions makes the audio component. Neither step calls the other or attaches
 * the component to the node, so a caller needs both and must add the component itself.
 */
#include "rook/editor-support/readers/nodes/ComAudioReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/editor-support/scene/ComAudio.h"

namespace rookstudio {

namespace {
// A volume text truncated toward zero (saturating; not-a-number gives 0).
int volumeOf(const char* text)
{
    // The fraction is dropped rather than rounded: "79.9" gives 79 and "-0.5" gives 0.
    return truncateToInt(xml::toFloat(text));
}

const flatbuffers::ComAudioProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::ComAudioProps*>(options);
}
} // namespace

ComAudioReader* ComAudioReader::getInstance()
{
    static ComAudioReader* instance = new (std::nothrow) ComAudioReader();
    return instance;
}

flatbuffers::Offset<flatbuffers::Table> ComAudioReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                             flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    const bool loop = xml::toBool(object->Attribute("Loop"));
    const int volume = volumeOf(object->Attribute("Volume"));
    const std::string name = xml::toText(object->Attribute("Name"));
    // The resource and the name are written before the table that refers to them, since
    // FlatBuffers does not allow nested building.
    auto file = ResourceElements(object, ResourceElements::TypeRule::Ignored).resource.write(builder);
    auto nameOffset = builder->CreateString(name);
    return flatbuffers::Offset<flatbuffers::Table>(
        flatbuffers::CreateComAudioProps(*builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o),
                                         nameOffset, false, loop, volume, file)
            .o);
}

bool ComAudioReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void ComAudioReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    // The null test comes before nodeOptions is read, because calling an accessor on a null table
    // would dereference it.
    NodeReader::getInstance()->applyNodeOptions(node, options != nullptr ? props(options)->nodeOptions() : nullptr);
}

ComAudio* ComAudioReader::createComponentFromOptions(const flatbuffers::Table* options)
{
    ComAudio* audio = ComAudio::create();
    // Null comes back only when the creation itself failed; without a table the caller gets a
    // component with its default settings.
    if (audio == nullptr || options == nullptr)
        return audio;
    const flatbuffers::ComAudioProps* p = props(options);
    const flatbuffers::ResourceRef* file = p->fileNameData();
    // Only resource type 0 with a path is taken as a sound file. In other cases the component is
    // still returned, with its loop flag and name but no file set here.
    if (file != nullptr && file->resourceType() == 0 && file->path() != nullptr) {
        const std::string path = file->path()->str();
        audio->setFile(path.c_str());
    }
    audio->setLoop(p->loop());
    // A table without a name leaves the component the name it was created with.
    if (p->name() != nullptr)
        audio->setName(p->name()->str());
    return audio;
}

} // namespace rookstudio
