// Sections: instance; documents; node entries; timeline tables.
#include "rook/editor-support/formats/RsbSerializer.h"

#include <tinyxml2.h>

#include <new>

#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/NodeOptions_generated.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/editor-support/readers/ReaderRegistry.h"
#include "rook/editor-support/readers/nodes/ComAudioReader.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/editor-support/readers/nodes/ProjectNodeReader.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

using tinyxml2::XMLElement;
namespace fb = flatbuffers;

// ---- instance ----

RsbSerializer* RsbSerializer::getInstance()
{
    // Made on the first call and never deleted. A failed allocation gives null rather than an
    // exception, and later calls return that null again, since the static is set once.
    static RsbSerializer* instance = new (std::nothrow) RsbSerializer();
    return instance;
}

RsbSerializer::RsbSerializer() { registerXmlReaderClasses(); }

// The result is stored with a texture keyframe, and 1 also makes buildPropertyTrack hand the plist
// to addPlist. "MarkedSubImage" is 0 while _isSimulator is set and 1 otherwise; an unknown or
// missing type is 1.
int RsbSerializer::resourceTypeOf(const char* type) const
{
    if (is(type, "Normal") || is(type, "Default"))
        return 0;
    if (is(type, "MarkedSubImage") && _isSimulator)
        return 0;
    return 1;
}

// buildNodeEntryFor uses this for the reader lookup alone: "Label" is read by "TextReader", while
// the node entry keeps the name "Label". Names must match whole and are mapped once.
std::string RsbSerializer::mapLegacyClassName(const std::string& className)
{
    static const char* const kNames[][2] = {{"Panel", "Layout"},         {"TextArea", "Text"},
                                            {"TextButton", "Button"},    {"Label", "Text"},
                                            {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"}};
    for (const auto& pair : kNames)
        if (className == pair[0])
            return pair[1];
    return className;
}

// ---- documents ----

fb::FlatBufferBuilder* RsbSerializer::buildDocumentFromXmlFileForSimulator(const std::string& fileName)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    const std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    if (text.empty()) {
        rook::log("rookstudio: editor layout %s cannot be read", fileName.c_str());
        return nullptr;
    }
    return buildDocumentFromXml(text);
}

// Builds with the simulator's form of the ProjectNode options. The returned builder stays the
// serializer's own: it is gone after releaseBuilder or the next document built, so its bytes must
// be used or copied before.
fb::FlatBufferBuilder* RsbSerializer::buildDocumentFromXml(const std::string& xmlText)
{
    return buildDocument(xmlText, true);
}

// Differs from buildDocumentFromXml in one point: ProjectNode elements get their options from
// ProjectNodeReader. The parameter does not touch _isSimulator, which resourceTypeOf reads.
fb::FlatBufferBuilder* RsbSerializer::buildPublishedDocumentFromXml(const std::string& xmlText)
{
    return buildDocument(xmlText, false);
}

fb::FlatBufferBuilder* RsbSerializer::buildDocument(const std::string& xmlText, bool simulator)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr) {
        rook::log("rookstudio: editor layout refused: %s", document.ErrorStr());
        return nullptr;
    }

    // Down the first children (and along siblings, never back up) to the "Content" element.
    const XMLElement* content = nullptr;
    // A Content element with attributes is no match but is walked into, so a bare Content nested
    // in it can be found. PropertyGroup is looked at on the way, hence only one met before Content
    // can set _version.
    for (const XMLElement* e = document.RootElement()->FirstChildElement(); e != nullptr;) {
        if (is(e->Name(), "PropertyGroup") && e->Attribute("Version") != nullptr)
            _version = e->Attribute("Version");
        if (is(e->Name(), "Content") && e->FirstAttribute() == nullptr) {
            content = e;
            break;
        }
        e = e->FirstChildElement() != nullptr ? e->FirstChildElement() : e->NextSiblingElement();
    }
    if (content == nullptr)
        return nullptr;

    // A builder left from an earlier document is released rather than forgotten.
    releaseBuilder();
    // From here _builder is the target of the helpers below and of the readers that get it as an
    // argument. The refusals above return earlier and leave the previous builder standing.
    _builder = new fb::FlatBufferBuilder(1024);
    fb::Offset<fb::NodeEntry> nodeTree;
    fb::Offset<fb::ActionSheet> action;
    std::vector<fb::Offset<fb::AnimationClip>> clips;
    // The children may come in any order, as their results meet only in CreateRsbDocument. Of
    // repeated Animation or ObjectData elements the last counts, while clips add up. Without one
    // of those two its offset stays null, and FlatBuffers omits the field.
    for (const XMLElement* e = content->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (is(e->Name(), "Animation")) {
            action = buildActionSheet(e);
        } else if (is(e->Name(), "ObjectData")) {
            std::string type = e->Attribute("ctype") != nullptr ? e->Attribute("ctype") : "NodeObjectData";
            if (type == "GameNodeObjectData" || type == "GameLayerObjectData")
                type = "NodeObjectData";
            nodeTree = buildNodeEntryFor(e, type, simulator);
        } else if (is(e->Name(), "AnimationList")) {
            for (const XMLElement* clip = e->FirstChildElement(); clip != nullptr; clip = clip->NextSiblingElement())
                clips.push_back(buildAnimationClip(clip));
        }
    }

    // The plist strings are written after the loop, since building the tracks can still add
    // plists. Strings and vectors must be complete before CreateRsbDocument begins its table, as
    // FlatBuffers does not allow one object to be written inside another.
    auto version = _builder->CreateString(_version);
    std::vector<fb::Offset<fb::String>> textures, second;
    for (const std::string& plist : _textures)
        textures.push_back(_builder->CreateString(plist));
    for (const std::string& plist : _textureSecondList)
        second.push_back(_builder->CreateString(plist));
    auto texturesVector = _builder->CreateVector(textures);
    auto secondVector = _builder->CreateVector(second);
    auto clipsVector = _builder->CreateVector(clips);
    _builder->Finish(fb::CreateRsbDocument(*_builder, version, texturesVector, secondVector, nodeTree, action, clipsVector));
    // The lists gather per document; without clearing them the next document would name these
    // plists too.
    _textures.clear();
    _textureSecondList.clear();
    return _builder;
}

std::vector<unsigned char> RsbSerializer::buildSimulatorDocument(const std::string& xmlFileName)
{
    setSimulator(true);
    fb::FlatBufferBuilder* builder = buildDocumentFromXmlFileForSimulator(xmlFileName);
    if (builder == nullptr)
        return {};
    // The bytes are copied out first because releaseBuilder frees the buffer they lie in. Failure
    // is told by an empty vector.
    std::vector<unsigned char> document(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize());
    releaseBuilder();
    return document;
}

void RsbSerializer::releaseBuilder()
{
    if (_builder != nullptr) {
        _builder->Clear();
        delete _builder;
        _builder = nullptr;
    }
}

// ---- node entries ----

fb::Offset<fb::NodeEntry> RsbSerializer::buildNodeEntry(const XMLElement* element, const std::string& typeName)
{
    // Writes into the current _builder and makes none, so it needs a build in progress.
    // ProjectNode options take the published form.
    return buildNodeEntryFor(element, typeName, false);
}

fb::Offset<fb::NodeEntry> RsbSerializer::buildNodeEntry(const XMLElement* element, const std::string& typeName,
                                                         fb::FlatBufferBuilder* builder, const XMLElement* children)
{
    // The helpers write to the _builder member, so the caller's builder takes its place during the
    // call and the previous one returns afterwards; this lets it run in the midst of another
    // build. The returned offset has meaning only inside the builder passed in.
    fb::FlatBufferBuilder* current = _builder;
    _builder = builder;
    auto entry = buildNodeEntryFor(element, typeName, false, children);
    _builder = current;
    return entry;
}

// Writes one node and, by recursion, its subtree; children come before their parent because a
// FlatBuffers table refers to what is already written. childrenElement stands in when the element
// has no Children of its own, and it is not passed down.
fb::Offset<fb::NodeEntry> RsbSerializer::buildNodeEntryFor(const XMLElement* element, const std::string& typeName,
                                                            bool simulator, const XMLElement* childrenElement)
{
    // "ButtonObjectData" is cut at 6 and gives "Button"; a name without "ObjectData" in it is
    // taken whole.
    const size_t cut = typeName.find("ObjectData");
    const std::string className = cut == std::string::npos ? typeName : typeName.substr(0, cut);

    fb::Offset<fb::Table> options;
    if (className == "ProjectNode") {
        options = simulator ? fb::Offset<fb::Table>(buildProjectNodeOptionsForSimulator(element).o)
                            : ProjectNodeReader::getInstance()->buildOptionsFromXml(element, _builder);
    } else if (className == "SimpleAudio") {
        // Handled apart because this reader's name does not follow the pattern of the lookup
        // below, class name plus "Reader".
        options = ComAudioReader::getInstance()->buildOptionsFromXml(element, _builder);
    } else {
        // When the object is no NodeReaderProtocol the options stay null. The entry is still
        // written with its class name and children, only without a holder, so the tree keeps its
        // shape.
        rook::Ref* object = rook::ObjectFactory::getInstance()->createObject(mapLegacyClassName(className) + "Reader");
        if (auto* reader = dynamic_cast<NodeReaderProtocol*>(object))
            options = reader->buildOptionsFromXml(element, _builder);
    }
    fb::Offset<fb::OptionsHolder> holder;
    if (!options.IsNull())
        holder = fb::CreateOptionsHolder(*_builder, fb::Offset<fb::OptionsTable>(options.o));

    std::vector<fb::Offset<fb::NodeEntry>> children;
    const XMLElement* list = element->FirstChildElement("Children");
    if (list == nullptr)
        list = childrenElement;
    if (list != nullptr) {
        for (const XMLElement* child = list->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
            const char* type = child->Attribute("ctype");
            children.push_back(buildNodeEntryFor(child, type != nullptr ? type : "NodeObjectData", simulator));
        }
    }

    auto classNameOffset = _builder->CreateString(className);
    auto childrenVector = _builder->CreateVector(children);
    auto customClassName = _builder->CreateString(xml::toText(element->Attribute("CustomClassName")));
    return fb::CreateNodeEntry(*_builder, classNameOffset, childrenVector, holder, customClassName);
}

// Uses NodeReader's result as the widget part and adds the file name and speed. Without
// InnerActionSpeed the speed is 1; without FileData the file name is empty, and of several the
// last Path counts.
fb::Offset<fb::ProjectNodeProps> RsbSerializer::buildProjectNodeOptionsForSimulator(const XMLElement* element)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(element, _builder);
    const char* speed = element->Attribute("InnerActionSpeed");
    std::string fileName;
    for (const XMLElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        if (is(child->Name(), "FileData"))
            fileName = xml::toText(child->Attribute("Path"));
    auto fileNameOffset = _builder->CreateString(fileName);
    return fb::CreateProjectNodeProps(*_builder, fb::Offset<fb::WidgetProps>(nodeOptions.o), fileNameOffset,
                                      speed != nullptr ? xml::toFloat(speed) : 1.0f);
}

// ---- timeline tables ----

fb::Offset<fb::ActionSheet> RsbSerializer::buildActionSheet(const XMLElement* element)
{
    std::vector<fb::Offset<fb::PropertyTrack>> tracks;
    for (const XMLElement* track = element->FirstChildElement(); track != nullptr; track = track->NextSiblingElement())
        tracks.push_back(buildPropertyTrack(track));
    auto tracksVector = _builder->CreateVector(tracks);
    auto activeName = _builder->CreateString(xml::toText(element->Attribute("ActivedAnimationName")));
    return fb::CreateActionSheet(*_builder, xml::toInt(element->Attribute("Duration")),
                                 xml::toFloat(element->Attribute("Speed")), tracksVector, activeName);
}

// Gives one FrameEntry per child element, in document order and not sorted by FrameIndex. The
// property chooses which slot of the entry is filled; the zeros in the calls are null offsets for
// the slots before it. VisibleForFrame fills the seventh, for example, so a changed argument count
// would put a key in another kind's place.
fb::Offset<fb::PropertyTrack> RsbSerializer::buildPropertyTrack(const XMLElement* element)
{
    const std::string property = xml::toText(element->Attribute("Property"));
    fb::FlatBufferBuilder& b = *_builder;
    std::vector<fb::Offset<fb::FrameEntry>> frames;
    for (const XMLElement* key = element->FirstChildElement(); key != nullptr; key = key->NextSiblingElement()) {
        const int frameIndex = xml::toInt(key->Attribute("FrameIndex"));
        const bool tween = xml::boolAttribute(key, "Tween", true);
        fb::Offset<fb::FrameEntry> made;
        if (property == "VisibleForFrame") {
            // The curve is a table of its own and must be finished before CreateBoolKey starts
            // one; the other kinds that have an easing keep the same order.
            auto easing = buildEasingCurve(key);
            auto value = fb::CreateBoolKey(b, frameIndex, tween, xml::boolAttribute(key, "Value", true), easing);
            made = fb::CreateFrameEntry(b, 0, 0, 0, 0, 0, 0, value);
        } else if (property == "Position") {
            auto easing = buildEasingCurve(key);
            const fb::PositionXY position(xml::toFloat(key->Attribute("X")), xml::toFloat(key->Attribute("Y")));
            made = fb::CreateFrameEntry(b, fb::CreatePositionKey(b, frameIndex, tween, &position, easing));
        } else if (property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
            // Three properties share the scale slot for their X and Y, and only the track's
            // property name tells them apart afterwards. The struct is copied into the table, so a
            // local is enough.
            auto easing = buildEasingCurve(key);
            const fb::ScaleXY scale(xml::toFloat(key->Attribute("X")), xml::toFloat(key->Attribute("Y")));
            made = fb::CreateFrameEntry(b, 0, fb::CreateScaleKey(b, frameIndex, tween, &scale, easing));
        } else if (property == "CColor") {
            // A channel that no child carries stays 0, and if several carry it the last wins.
            // Alpha is fixed at 255: an R of 10 alone gives (255, 10, 0, 0).
            uint8_t r = 0, g = 0, bl = 0;
            for (const XMLElement* c = key->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
                if (c->Attribute("R") != nullptr)
                    r = xml::toByte(c->Attribute("R"));
                if (c->Attribute("G") != nullptr)
                    g = xml::toByte(c->Attribute("G"));
                if (c->Attribute("B") != nullptr)
                    bl = xml::toByte(c->Attribute("B"));
            }
            auto easing = buildEasingCurve(key);
            const fb::ColorARGB color(255, r, g, bl);
            made = fb::CreateFrameEntry(b, 0, 0, fb::CreateColorKey(b, frameIndex, tween, &color, easing));
        } else if (property == "FileData") {
            // The three values carry over from child to child. Type is evaluated after Plist, so a
            // child that has both hands addPlist its own plist.
            std::string path, plist;
            int type = 0;
            for (const XMLElement* c = key->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
                if (c->Attribute("Path") != nullptr)
                    path = c->Attribute("Path");
                if (c->Attribute("Plist") != nullptr)
                    plist = c->Attribute("Plist");
                if (c->Attribute("Type") != nullptr)
                    type = resourceTypeOf(c->Attribute("Type"));
                if (type == 1)
                    addPlist(plist);
            }
            auto easing = buildEasingCurve(key);
            auto pathOffset = b.CreateString(path);
            auto plistOffset = b.CreateString(plist);
            auto texture = fb::CreateResourceRef(b, pathOffset, plistOffset, type);
            made = fb::CreateFrameEntry(b, 0, 0, 0, fb::CreateTextureKey(b, frameIndex, tween, texture, easing));
        } else if (property == "FrameEvent") {
            auto easing = buildEasingCurve(key);
            auto value = b.CreateString(xml::toText(key->Attribute("Value")));
            made = fb::CreateFrameEntry(b, 0, 0, 0, 0, fb::CreateEventKey(b, frameIndex, tween, value, easing));
        } else if (property == "Alpha" || property == "ZOrder") {
            auto easing = buildEasingCurve(key);
            auto value = fb::CreateIntKey(b, frameIndex, tween, xml::toInt(key->Attribute("Value")), easing);
            made = fb::CreateFrameEntry(b, 0, 0, 0, 0, 0, value);
        } else if (property == "ActionValue") {
            // An unknown or missing InnerActionType counts like LoopAction, 0. SingleFrameIndex is
            // stored for each of the types, not just for SingleFrame.
            int type = 0;
            const char* typeText = key->Attribute("InnerActionType");
            if (is(typeText, "LoopAction"))
                type = 0;
            else if (is(typeText, "NoLoopAction"))
                type = 1;
            else if (is(typeText, "SingleFrame"))
                type = 2;
            auto easing = buildEasingCurve(key);
            // The editor spells the attribute so.
            auto name = b.CreateString(xml::toText(key->Attribute("CurrentAniamtionName")));
            auto value = fb::CreateInnerActionKey(b, frameIndex, tween, type, name,
                                                  xml::toInt(key->Attribute("SingleFrameIndex")), easing);
            made = fb::CreateFrameEntry(b, 0, 0, 0, 0, 0, 0, 0, value);
        } else if (property == "BlendFunc") {
            // The one keyframe kind written without an easing curve, even when the keyframe has
            // child elements.
            const fb::BlendPair blend(xml::intAttribute(key, "Src", 1), xml::intAttribute(key, "Dst", 771));
            auto value = fb::CreateBlendKey(b, frameIndex, tween, &blend);
            made = fb::CreateFrameEntry(b, 0, 0, 0, 0, 0, 0, 0, 0, value);
        } else {
            // A property without a keyframe kind: an empty entry keeps the frame count.
            made = fb::CreateFrameEntry(b);
        }
        frames.push_back(made);
    }
    auto propertyOffset = b.CreateString(property);
    auto framesVector = b.CreateVector(frames);
    return fb::CreatePropertyTrack(b, propertyOffset, xml::toInt(element->Attribute("ActionTag")), framesVector);
}

// Expects the curve in the keyframe's first child element: its Type, and its own first child as
// the list whose elements are the points. A keyframe without child elements gives a null offset,
// so the key has no easing field; a curve without a list still gets an empty vector of points.
fb::Offset<fb::EasingCurve> RsbSerializer::buildEasingCurve(const XMLElement* keyframe)
{
    const XMLElement* easing = keyframe->FirstChildElement();
    if (easing == nullptr)
        return 0;
    std::vector<fb::CurvePoint> points;
    if (const XMLElement* list = easing->FirstChildElement())
        for (const XMLElement* p = list->FirstChildElement(); p != nullptr; p = p->NextSiblingElement())
            points.emplace_back(xml::toFloat(p->Attribute("X")), xml::toFloat(p->Attribute("Y")));
    auto pointsVector = _builder->CreateVectorOfStructs(points);
    return fb::CreateEasingCurve(*_builder, xml::intAttribute(easing, "Type", -1), pointsVector);
}

fb::Offset<fb::AnimationClip> RsbSerializer::buildAnimationClip(const XMLElement* element)
{
    // The name has to be written before CreateAnimationClip opens its table. The two indices are
    // stored as read, without comparing start and end.
    auto name = _builder->CreateString(xml::toText(element->Attribute("Name")));
    return fb::CreateAnimationClip(*_builder, name, xml::toInt(element->Attribute("StartIndex")),
                                   xml::toInt(element->Attribute("EndIndex")));
}

} // namespace rookstudio
