// rookstudio::WidgetReader: the base of every widget reader and the reader of a plain widget.
// It reads the properties every widget shares, in all four forms of an editor widget: the
// "options" object of an older JSON widget file, the same object in compact binary form, an
// editor XML object element (written as a WidgetProps table) and that table in a binary layout.
// A derived reader reads the common properties through the operations below and then its own.
//
// The compact binary pass: a derived reader brackets its key loop with beginBinaryProperties
// and endBinaryProperties; inside it, readBinaryCommonProperty and readBinaryColorProperty take
// the keys every widget shares, and the pass state collects what endBinaryProperties applies
// together (position and size percentages, size, colour, opacity, position, anchor point).
//
// Each reader class has one instance (getInstance), also reached through rook::ObjectFactory
// under its class name, "WidgetReader" here.
#pragma once

#include <functional>
#include <string>

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/editor-support/readers/WidgetReaderProtocol.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"

namespace flatbuffers {
struct WidgetProps;
}

namespace rookstudio {

class WidgetReader : public rook::Ref, public WidgetReaderProtocol, public NodeReaderProtocol {
public:
    static WidgetReader* getInstance();
    static rook::Ref* createInstance();

    // Older widget files.
    void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) override;
    virtual void readJsonColorProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) override;

    // Editor XML and binary layouts: the options table is a WidgetProps.
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The text-to-value rules of the compact binary form: C atoi; true exactly for "1";
    // decimal text with at most seven digits after the point.
    static int toInt(const char* text);
    static bool toBool(const char* text);
    static float toFloat(const char* text);

protected:
    WidgetReader() = default;

    // The properties every widget's table holds, applied in the widget readers' order.
    void applyWidgetProps(rook::ui::Widget* widget, const flatbuffers::WidgetProps* props);

    void beginBinaryProperties(rook::ui::Widget* widget);
    void endBinaryProperties(rook::ui::Widget* widget);
    // One key of the compact binary pass that every widget shares; false for any other key.
    bool readBinaryCommonProperty(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* child,
                                  const char* key, const char* value);
    // One colour, opacity, flip or anchor-point key; false for any other key.
    bool readBinaryColorProperty(rook::ui::Widget* widget, const char* key, const char* value);

    void applyJsonAnchorPoint(rook::ui::Widget* widget, const rapidjson::Value& options);
    // A resource named in the options: type 0 (a file beside the widget file) is prefixed with
    // the GUI reader's file path, type 1 (a sprite-frame name) is used alone; any other type,
    // or no such key, gives the empty text.
    std::string jsonResourcePath(const rapidjson::Value& options, const char* key, int resourceType);
    // The cap insets named in the options ("capInsetsX", "capInsetsY", "capInsetsWidth",
    // "capInsetsHeight"): a missing origin is 0, a missing width or height sizeDefault.
    static rook::Rect jsonCapInsets(const rapidjson::Value& options, float sizeDefault);
    // The same from a compact binary resource node (its first child's text); a text of two
    // characters or fewer gives the empty text.
    std::string binaryResourcePath(RookLoader* loader, stExpRookNode* resource, int resourceType);

    // A compact binary resource node: its resource type (the third child's value, 0 when it has
    // fewer children) and its path by binaryResourcePath.
    std::string binaryResource(RookLoader* loader, stExpRookNode* resource, int* resourceType);
    // One compact binary pass over a widget node's children, framed by beginBinaryProperties and
    // endBinaryProperties: each child goes to the common keys, then the colour keys, then `own`
    // (its key, value text and node); `beforeEnd` runs after the children.
    using OwnKey = std::function<void(const char* key, const char* value, stExpRookNode* child)>;
    void readBinaryPass(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* node, const OwnKey& own,
                        const std::function<void()>& beforeEnd = nullptr);
    // One cap-inset key of a compact binary pass ("capInsetsX", "capInsetsY", "capInsetsWidth",
    // "capInsetsHeight") into the rectangle; false for any other key.
    static bool readBinaryInset(const char* key, const char* value, rook::Rect* insets);
    // A font named in the older forms: the GUI reader's file path followed by the name when that
    // is a file, else the name itself.
    static std::string fontFileOrName(const std::string& name);

    // Compact binary pass state.
    rook::Vec2 _sizePercent;
    rook::Vec2 _positionPercent;
    float _width = 0;
    float _height = 0;
    rook::Color3B _color;
    uint8_t _opacity = 255;
    rook::Vec2 _position;
    bool _isAdaptScreen = false;
    rook::Vec2 _anchorPoint;

private:
    void readBinaryLayoutParameter(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* parameter);
};

} // namespace rookstudio
