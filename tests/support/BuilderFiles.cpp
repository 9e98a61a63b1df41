/*
 * An RkbiDocument is turned into bytes: a head with a string table, then the sequences and the
 * node tree. The builders in rkbi assemble values from typed pieces, and Encoder walks the
 * document and writes them through RkbiBits, which holds the number and text encodings. The body
 * refers to strings by their index in the table, so encode() walks the document once to collect
 * them and again to write. Fields are told apart by position, so the order of the writes is the
 * format.
 */
#include "tests/support/BuilderFiles.h"

#include <cmath>
#include <cstring>
#include <map>

namespace rooktest {

// ---- primitives ----

void RkbiBits::code(uint64_t value)
{
    // length becomes the index of the top set bit: 0 for 1, 2 for 5, 3 for 8. The result is an
    // Elias gamma code. A value of 0 gives the same lone one bit as 1.
    int length = 0;
    while ((value >> (length + 1)) != 0)
        ++length;
    // length zeros, a one, then the bits below the top one, most significant first; bits fill
    // each byte from bit 0 upward.
    std::vector<bool> bits(static_cast<size_t>(length), false);
    // For 5, binary 101, the bits are 0, 0, 1, 0, 1; placed from bit 0 upward they set bits 2 and
    // 4, which is the single byte 0x14.
    bits.push_back(true);
    for (int i = length - 1; i >= 0; --i)
        bits.push_back(((value >> i) & 1) != 0);
    uint8_t current = 0;
    int used = 0;
    for (bool bit : bits) {
        if (bit)
            current |= uint8_t(1u << used);
        if (++used == 8) {
            bytes.push_back(current);
            current = 0;
            used = 0;
        }
    }
    // A code has 2 * length + 1 bits, an odd number, so the last byte is always part full. Pushing
    // it pads with zeros and lets the next write start on a whole byte.
    if (used != 0)
        bytes.push_back(current);
}

void RkbiBits::rawFloat(float value, uint8_t type)
{
    bytes.push_back(type);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putLE32(bytes, bits);
}

void RkbiBits::floatValue(float value)
{
    // The first four cases fit in a type byte alone. Negative zero equals 0.0f, so its sign is
    // tested too; it goes on to the whole-number case below.
    if (value == 0.0f && !std::signbit(value))
        bytes.push_back(0);
    else if (value == 1.0f)
        bytes.push_back(1);
    else if (value == -1.0f)
        bytes.push_back(2);
    else if (value == 0.5f)
        bytes.push_back(3);
    else if (value == std::floor(value) && std::fabs(value) < 1e9f) {
        // 3.0 becomes type 4 and the signed integer 3, while 2.5 is written raw. The 1e9 bound
        // keeps the cast within int32_t and sends infinities to the raw form; NaN gets there too,
        // as it equals nothing.
        bytes.push_back(4);
        signedInt(static_cast<int32_t>(value));
    } else {
        rawFloat(value);
    }
}

void RkbiBits::utf8(const std::string& text)
{
    // The length counts bytes, not characters, and has to fit in 16 bits.
    putBE16(bytes, static_cast<uint16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// ---- values ----

namespace rkbi {

// Each builder fixes the order of its pieces, and nothing in the output names that order, so a
// value has to be paired with the property or channel type that expects it.
RkbiValue position(float x, float y, int reference)
{
    return RkbiValue().number(x).number(y).unsignedInt(reference);
}
RkbiValue size(float width, float height, int kind)
{
    return RkbiValue().number(width).number(height).unsignedInt(kind);
}
RkbiValue point(float x, float y)
{
    return RkbiValue().number(x).number(y);
}
RkbiValue scale(float x, float y, int kind)
{
    return RkbiValue().number(x).number(y).unsignedInt(kind);
}
RkbiValue number(float value)
{
    return RkbiValue().number(value);
}
RkbiValue integer(int value)
{
    return RkbiValue().signedInt(value);
}
RkbiValue variance(float value, float variance)
{
    return RkbiValue().number(value).number(variance);
}
RkbiValue boolean(bool value)
{
    return RkbiValue().boolean(value);
}
RkbiValue spriteFrame(const std::string& sheet, const std::string& file)
{
    return RkbiValue().string(sheet).string(file);
}
RkbiValue text(const std::string& value)
{
    return RkbiValue().string(value);
}
RkbiValue byte(uint8_t value)
{
    return RkbiValue().byte(value);
}
RkbiValue color(uint8_t r, uint8_t g, uint8_t b)
{
    return RkbiValue().byte(r).byte(g).byte(b);
}
RkbiValue colorVariance(const float (&channels)[8])
{
    RkbiValue value;
    for (float channel : channels)
        value.number(channel);
    return value;
}
RkbiValue flip(bool x, bool y)
{
    return RkbiValue().boolean(x).boolean(y);
}
RkbiValue blend(uint32_t source, uint32_t destination)
{
    return RkbiValue().unsignedInt(source).unsignedInt(destination);
}
RkbiValue menuCallback(const std::string& selector, int target)
{
    return RkbiValue().string(selector).unsignedInt(target);
}
RkbiValue animation(const std::string& file, const std::string& name)
{
    return RkbiValue().string(file).string(name);
}
RkbiValue controlCallback(const std::string& selector, int target, uint32_t events)
{
    return RkbiValue().string(selector).unsignedInt(target).unsignedInt(events);
}
RkbiValue scaledFloat(float value, int kind)
{
    return RkbiValue().number(value).unsignedInt(kind);
}

} // namespace rkbi

// Keeps one entry per sequence id, in order of first use: a second channel for the same id joins
// the first one's list, because node() writes the id once per entry, followed by the count of its
// channels.
RkbiNode& RkbiNode::animate(int sequenceId, RkbiChannel channel)
{
    for (auto& entry : animated)
        if (entry.first == sequenceId) {
            entry.second.push_back(std::move(channel));
            return *this;
        }
    animated.push_back({sequenceId, {std::move(channel)}});
    return *this;
}

// ---- the document ----

namespace {

// Writes the document twice: first to gather the string cache, then with it.
class Encoder {
public:
    void cached(const std::string& text)
    {
        auto found = _index.find(text);
        if (found == _index.end()) {
            // The index is the size of strings before the push, so it equals the position the text
            // then gets. Caching "a", "b", "a" writes 0, 1, 0.
            found = _index.emplace(text, static_cast<uint32_t>(strings.size())).first;
            strings.push_back(text);
        }
        out.unsignedInt(found->second);
    }

    void value(const RkbiValue& value)
    {
        for (const RkbiValue::Piece& piece : value.pieces) {
            switch (piece.kind) {
            case RkbiValue::Kind::Byte:
                out.byte(static_cast<uint8_t>(piece.integer));
                break;
            case RkbiValue::Kind::Unsigned:
                out.unsignedInt(static_cast<uint32_t>(piece.integer));
                break;
            case RkbiValue::Kind::Signed:
                out.signedInt(static_cast<int32_t>(piece.integer));
                break;
            case RkbiValue::Kind::Float:
                out.floatValue(piece.number);
                break;
            case RkbiValue::Kind::Cached:
                cached(piece.text);
                break;
            }
        }
    }

    // Writes the node, then its children depth first. scriptControlled is handed down unchanged,
    // so controller strings are present in all nodes or in none, matching the flag in the head.
    void node(const RkbiNode& node, bool scriptControlled)
    {
        cached(node.className);
        if (scriptControlled)
            cached(node.controller);
        out.unsignedInt(static_cast<uint32_t>(node.assignment));
        // An assignment of 0 leaves the member name out entirely; the number just written tells
        // whether a string follows.
        if (node.assignment != 0)
            cached(node.member);
        out.unsignedInt(static_cast<uint32_t>(node.animated.size()));
        for (const auto& sequence : node.animated) {
            out.unsignedInt(static_cast<uint32_t>(sequence.first));
            out.unsignedInt(static_cast<uint32_t>(sequence.second.size()));
            for (const RkbiChannel& channel : sequence.second) {
                cached(channel.name);
                out.unsignedInt(static_cast<uint32_t>(channel.type));
                out.unsignedInt(static_cast<uint32_t>(channel.keyframes.size()));
                for (const RkbiKeyframe& keyframe : channel.keyframes) {
                    out.floatValue(keyframe.time);
                    out.unsignedInt(static_cast<uint32_t>(keyframe.easing));
                    // Only easings 2 to 7 carry a parameter. Easing 1 gives time, easing, value;
                    // easing 2 gives time, easing, option, value.
                    if (keyframe.easing >= 2 && keyframe.easing <= 7)
                        out.floatValue(keyframe.option);
                    value(keyframe.value);
                }
            }
        }
        out.unsignedInt(static_cast<uint32_t>(node.properties.size()));
        out.unsignedInt(static_cast<uint32_t>(node.extras.size()));
        // Both counts are already written, so the two lists run on as one: with counts 3 and 2,
        // five records follow and the first three are the properties.
        for (const auto* list : {&node.properties, &node.extras})
            for (const RkbiProperty& property : *list) {
                out.unsignedInt(static_cast<uint32_t>(property.type));
                cached(property.name);
                out.byte(property.platform);
                value(property.value);
            }
        out.unsignedInt(static_cast<uint32_t>(node.children.size()));
        for (const RkbiNode& child : node.children)
            this->node(child, scriptControlled);
    }

    void body(const RkbiDocument& document)
    {
        out.unsignedInt(static_cast<uint32_t>(document.sequences.size()));
        for (const RkbiSequence& sequence : document.sequences) {
            out.floatValue(sequence.duration);
            cached(sequence.name);
            out.unsignedInt(static_cast<uint32_t>(sequence.id));
            out.signedInt(sequence.chained);
            out.unsignedInt(static_cast<uint32_t>(sequence.callbacks.size()));
            for (const RkbiCallback& callback : sequence.callbacks) {
                out.floatValue(callback.time);
                cached(callback.name);
                out.unsignedInt(static_cast<uint32_t>(callback.target));
            }
            out.unsignedInt(static_cast<uint32_t>(sequence.sounds.size()));
            for (const RkbiSound& sound : sequence.sounds) {
                out.floatValue(sound.time);
                cached(sound.file);
                out.floatValue(sound.pitch);
                out.floatValue(sound.pan);
                out.floatValue(sound.gain);
            }
        }
        out.signedInt(document.autoPlay);
        node(document.root, document.scriptControlled);
    }

    RkbiBits out;
    std::vector<std::string> strings;

private:
    std::map<std::string, uint32_t> _index;
};

} // namespace

Bytes RkbiDocument::encode() const
{
    Encoder gather;
    gather.body(*this);
    Encoder write;
    for (const std::string& text : gather.strings)
        write.cached(text); // the same order; what this writes is dropped
    write.out.bytes.clear();
    // Every string is already known here, so this pass adds none and its indices are those of the
    // list written in the head.
    write.body(*this);

    RkbiBits head;
    putText(head.bytes, "ibkr");
    head.unsignedInt(version);
    head.boolean(scriptControlled);
    head.unsignedInt(static_cast<uint32_t>(gather.strings.size()));
    for (const std::string& text : gather.strings)
        head.utf8(text);
    Bytes bytes = head.bytes;
    bytes.insert(bytes.end(), write.out.bytes.begin(), write.out.bytes.end());
    return bytes;
}

} // namespace rooktest
