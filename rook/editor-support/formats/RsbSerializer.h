// rookstudio::RsbSerializer: turns a layout document of the UI and scene editor, stored as XML,
// into a binary layout document held in a flatbuffers builder (the layout loader's simulator
// path reads editor XML this way). It writes the document, the node tree and the timeline
// tables itself and asks the reader of each node's class for the node's options table.
//
// What it shares with the readers while a document is built: the list of sprite sheets the
// layout needs (readers append the sheet of every sprite-frame resource they write), the
// simulator flag (which decides the resource type of the editor's "MarkedSubImage"), and the
// conversion rules of XML values (XmlValues.h).
#pragma once

#include <string>
#include <vector>

namespace flatbuffers {
class FlatBufferBuilder;
template <typename T>
struct Offset;
struct NodeEntry;
struct ActionSheet;
struct PropertyTrack;
struct EasingCurve;
struct AnimationClip;
struct ProjectNodeProps;
} // namespace flatbuffers

namespace tinyxml2 {
class XMLElement;
}

namespace rookstudio {

class RsbSerializer {
public:
    // The single serializer; making it registers the readers of editor XML.
    static RsbSerializer* getInstance();

    // Builds the document of the editor XML file into a new builder and returns it (the buffer
    // starts at its buffer pointer, its length is its size); the caller calls releaseBuilder
    // when done. Null, with a log line, when the file cannot be read or parsed, and null
    // without one when the XML holds no "Content" element without attributes.
    flatbuffers::FlatBufferBuilder* buildDocumentFromXmlFileForSimulator(const std::string& fileName);
    // The same from the XML text itself. Nested layouts are named as the editor wrote them
    // (read as XML on the simulator path).
    flatbuffers::FlatBufferBuilder* buildDocumentFromXml(const std::string& xmlText);
    // The document as the editor publishes it: nested layouts are named by their binary
    // layouts (".rsb" in place of the editor file's extension).
    flatbuffers::FlatBufferBuilder* buildPublishedDocumentFromXml(const std::string& xmlText);
    void releaseBuilder();
    // In simulator mode, the document of the editor XML file copied out of the builder (which
    // is released, free for the nested layouts read from the copy); empty when there is none.
    std::vector<unsigned char> buildSimulatorDocument(const std::string& xmlFileName);
    flatbuffers::FlatBufferBuilder* getBuilder() const { return _builder; }

    // The NodeEntry of an object element and its subtree, written into the current builder.
    flatbuffers::Offset<flatbuffers::NodeEntry> buildNodeEntry(const tinyxml2::XMLElement* element,
                                                               const std::string& typeName);
    // The same into the given builder, the children taken from `children` (the element's own
    // first "Children" element when null).
    flatbuffers::Offset<flatbuffers::NodeEntry> buildNodeEntry(const tinyxml2::XMLElement* element,
                                                               const std::string& typeName,
                                                               flatbuffers::FlatBufferBuilder* builder,
                                                               const tinyxml2::XMLElement* children);

    // "Normal" and "Default" give 0 (a plain file); "MarkedSubImage" gives 0 in simulator mode;
    // anything else gives 1 (a sprite frame inside a sprite sheet).
    int resourceTypeOf(const char* type) const;
    void setSimulator(bool simulator) { _isSimulator = simulator; }
    bool isSimulator() const { return _isSimulator; }
    // Appends a sprite sheet the layout needs (written into the document when it is finished).
    void addPlist(const std::string& plistFile) { _textures.push_back(plistFile); }
    const std::string& getVersion() const { return _version; }

    // "Panel" → "Layout", "TextArea" and "Label" → "Text", "TextButton" → "Button",
    // "LabelAtlas" → "TextAtlas", "LabelBMFont" → "TextBMFont"; other names unchanged.
    static std::string mapLegacyClassName(const std::string& className);

private:
    RsbSerializer();

    flatbuffers::FlatBufferBuilder* buildDocument(const std::string& xmlText, bool simulator);

    flatbuffers::Offset<flatbuffers::NodeEntry> buildNodeEntryFor(const tinyxml2::XMLElement* element,
                                                                  const std::string& typeName, bool simulator,
                                                                  const tinyxml2::XMLElement* children = nullptr);
    flatbuffers::Offset<flatbuffers::ProjectNodeProps> buildProjectNodeOptionsForSimulator(
        const tinyxml2::XMLElement* element);
    flatbuffers::Offset<flatbuffers::ActionSheet> buildActionSheet(const tinyxml2::XMLElement* element);
    flatbuffers::Offset<flatbuffers::PropertyTrack> buildPropertyTrack(const tinyxml2::XMLElement* element);
    flatbuffers::Offset<flatbuffers::EasingCurve> buildEasingCurve(const tinyxml2::XMLElement* keyframe);
    flatbuffers::Offset<flatbuffers::AnimationClip> buildAnimationClip(const tinyxml2::XMLElement* element);

    std::vector<std::string> _textures;
    std::vector<std::string> _textureSecondList; // nothing appends to it
    bool _isSimulator = false;
    flatbuffers::FlatBufferBuilder* _builder = nullptr;
    std::string _version;
};

} // namespace rookstudio
