// The codes of builder files (".rkbi") shared by the reader, the node loaders and the animation
// manager: target kinds of outlets and callbacks, property types, the kinds that travel with
// positions, sizes and scales, and the easing kinds of keyframes.
#pragma once

namespace rookbuilder {

// Who an outlet, a menu or control callback or a keyframe callback is bound to.
enum class TargetType : int {
    None = 0,
    DocumentRoot = 1, // the animation manager's root node: the document's first node
    Owner = 2,        // the reader's owner
};

// The type of a property, which selects its value encoding, parse and apply operations.
enum class PropertyType : int {
    Position = 0,
    Size = 1,
    Point = 2,
    PointAlt = 3,
    Scale = 4,
    Degrees = 5,
    Integer = 6,
    Float = 7,
    FloatVariance = 8,
    Boolean = 9,
    SpriteFrame = 10,
    Texture = 11,
    Byte = 12,
    Color3 = 13,
    ColorVariance = 14,
    Flip = 15,
    BlendFunc = 16,
    FontFile = 17,
    Text = 18,
    FontName = 19,
    IntegerChoice = 20,
    MenuCallback = 21,
    Animation = 22,
    BuilderFile = 23,
    String = 24,
    ControlCallback = 25,
    ScaledFloat = 26,
    FloatPair = 27,
};
constexpr int kLastPropertyType = 27;

// Where a stored position is measured from.
enum class PositionReference : int {
    BottomLeft = 0,
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    Percent = 4,            // percent of the container size
    MultiplyResolution = 5, // times the resolution scale
};

// How a stored size is meant.
enum class SizeKind : int {
    Absolute = 0,
    Percent = 1,           // both sides in percent of the container
    RelativeContainer = 2, // the container size minus the value
    HorizontalPercent = 3, // width in percent, height absolute
    VerticalPercent = 4,   // height in percent, width absolute
    MultiplyResolution = 5,
};

// Scales (and scaled floats): kind 1 is multiplied by the resolution scale, any other is absolute.
constexpr int kScaleMultiplyResolution = 1;

// How the segment that starts at a keyframe is eased.
enum class EasingKind : int {
    Instant = 0,
    Linear = 1,
    CubicIn = 2, // the rate eases: option = rate
    CubicOut = 3,
    CubicInOut = 4,
    ElasticIn = 5, // the elastic eases: option = period
    ElasticOut = 6,
    ElasticInOut = 7,
    BounceIn = 8,
    BounceOut = 9,
    BounceInOut = 10,
    BackIn = 11,
    BackOut = 12,
    BackInOut = 13,
};

// Whether keyframes of this easing kind carry an option (a rate or a period) in the file.
constexpr bool easingHasOption(int kind)
{
    return kind >= 2 && kind <= 7;
}

} // namespace rookbuilder
