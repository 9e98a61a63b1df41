// Builder files (".rkbi") written by tests, byte by byte from the format's description: a
// document is described as plain records (sequences, a node tree with properties and animated
// channels) and encoded with its string cache gathered from the names and paths it uses, in
// order of first use.
//
// Encodings: packed integers are Elias-gamma codes read from bit 0 of a byte upward (unsigned
// values as value + 1, signed values v >= 0 as 2v + 1 and v < 0 as -2v), each starting on a new
// byte; floats a type byte (0 -> 0, 1 -> 1, 2 -> -1, 3 -> 0.5, 4 -> a signed packed integer, other
// -> four little-endian bytes); strings a big-endian 16-bit length and the bytes; cached strings
// a packed index into the string cache.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Bytes.h"

namespace rooktest {

// The primitive writer.
class RkbiBits {
public:
    void byte(uint8_t value) { bytes.push_back(value); }
    void boolean(bool value) { bytes.push_back(value ? 1 : 0); }
    // A packed code value (at least 1).
    void code(uint64_t value);
    void unsignedInt(uint32_t value) { code(uint64_t(value) + 1); }
    void signedInt(int32_t value)
    {
        code(value >= 0 ? 2 * uint64_t(value) + 1 : 2 * uint64_t(-int64_t(value)));
    }
    // The shortest form: one of the four constants, an integer, or the four bytes.
    void floatValue(float value);
    // Always the four bytes, after the type byte given.
    void rawFloat(float value, uint8_t type = 5);
    void utf8(const std::string& text);

    Bytes bytes;
};

// A value as a list of primitive pieces; strings are kept by text and become cache indexes when
// the document is encoded.
class RkbiValue {
public:
    enum class Kind { Byte, Unsigned, Signed, Float, Cached };
    struct Piece {
        Kind kind;
        int64_t integer;
        float number;
        std::string text;
    };

    RkbiValue& byte(uint8_t value) { return add({Kind::Byte, value, 0, {}}); }
    RkbiValue& boolean(bool value) { return byte(value ? 1 : 0); }
    RkbiValue& unsignedInt(uint32_t value) { return add({Kind::Unsigned, value, 0, {}}); }
    RkbiValue& signedInt(int32_t value) { return add({Kind::Signed, value, 0, {}}); }
    RkbiValue& number(float value) { return add({Kind::Float, 0, value, {}}); }
    RkbiValue& string(const std::string& text) { return add({Kind::Cached, 0, 0, text}); }

    std::vector<Piece> pieces;

private:
    RkbiValue& add(Piece piece)
    {
        pieces.push_back(std::move(piece));
        return *this;
    }
};

namespace rkbi {

// Property type codes of the format.
enum PropertyCode {
    kPosition = 0,
    kSize = 1,
    kPoint = 2,
    kPointAlt = 3,
    kScale = 4,
    kDegrees = 5,
    kInteger = 6,
    kFloat = 7,
    kFloatVariance = 8,
    kBoolean = 9,
    kSpriteFrame = 10,
    kTexture = 11,
    kByte = 12,
    kColor3 = 13,
    kColorVariance = 14,
    kFlip = 15,
    kBlendFunc = 16,
    kFontFile = 17,
    kText = 18,
    kFontName = 19,
    kIntegerChoice = 20,
    kMenuCallback = 21,
    kAnimation = 22,
    kBuilderFile = 23,
    kString = 24,
    kControlCallback = 25,
    kScaledFloat = 26,
    kFloatPair = 27,
};

// Property values in the encoding of their type.
RkbiValue position(float x, float y, int reference = 0);
RkbiValue size(float width, float height, int kind = 0);
RkbiValue point(float x, float y); // also PointAlt and FloatPair, and two-float keyframes
RkbiValue scale(float x, float y, int kind = 0);
RkbiValue number(float value); // Degrees, Float
RkbiValue integer(int value);  // Integer, IntegerChoice
RkbiValue variance(float value, float variance);
RkbiValue boolean(bool value);
RkbiValue spriteFrame(const std::string& sheet, const std::string& file);
RkbiValue text(const std::string& value); // Texture, FontFile, Text, FontName, BuilderFile, String
RkbiValue byte(uint8_t value);
RkbiValue color(uint8_t r, uint8_t g, uint8_t b);
RkbiValue colorVariance(const float (&channels)[8]);
RkbiValue flip(bool x, bool y);
RkbiValue blend(uint32_t source, uint32_t destination);
RkbiValue menuCallback(const std::string& selector, int target);
RkbiValue animation(const std::string& file, const std::string& name);
RkbiValue controlCallback(const std::string& selector, int target, uint32_t events);
RkbiValue scaledFloat(float value, int kind);

} // namespace rkbi

struct RkbiProperty {
    int type;
    std::string name;
    RkbiValue value;
    uint8_t platform = 0;
};

struct RkbiKeyframe {
    float time;
    int easing;
    float option; // written only for easing kinds 2 to 7
    RkbiValue value;
};

// The keyframes of one animated property in one sequence.
struct RkbiChannel {
    std::string name;
    int type;
    std::vector<RkbiKeyframe> keyframes;
};

struct RkbiNode {
    explicit RkbiNode(std::string className) : className(std::move(className)) {}

    RkbiNode& property(int type, const std::string& name, RkbiValue value, uint8_t platform = 0)
    {
        properties.push_back({type, name, std::move(value), platform});
        return *this;
    }
    RkbiNode& extra(int type, const std::string& name, RkbiValue value, uint8_t platform = 0)
    {
        extras.push_back({type, name, std::move(value), platform});
        return *this;
    }
    RkbiNode& animate(int sequenceId, RkbiChannel channel);
    RkbiNode& outlet(int target, const std::string& name)
    {
        assignment = target;
        member = name;
        return *this;
    }
    RkbiNode& child(RkbiNode node)
    {
        children.push_back(std::move(node));
        return *this;
    }

    std::string className;
    std::string controller; // written in script-controlled documents
    int assignment = 0;
    std::string member;
    std::vector<std::pair<int, std::vector<RkbiChannel>>> animated;
    std::vector<RkbiProperty> properties;
    std::vector<RkbiProperty> extras;
    std::vector<RkbiNode> children;
};

struct RkbiCallback {
    float time;
    std::string name;
    int target;
};

struct RkbiSound {
    float time;
    std::string file;
    float pitch, pan, gain;
};

struct RkbiSequence {
    RkbiSequence(float duration, std::string name, int id, int chained = -1)
        : duration(duration), name(std::move(name)), id(id), chained(chained)
    {
    }

    float duration;
    std::string name;
    int id;
    int chained = -1;
    std::vector<RkbiCallback> callbacks;
    std::vector<RkbiSound> sounds;
};

struct RkbiDocument {
    RkbiNode root{"RKNode"};
    std::vector<RkbiSequence> sequences;
    int autoPlay = -1;
    bool scriptControlled = false;
    uint32_t version = 5;

    Bytes encode() const;
};

} // namespace rooktest
