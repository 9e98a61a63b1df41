// The older system-font label: a node showing its text in a system font through a Label, set up
// by name, size, box and alignments or by a whole font definition, with a shadow and a stroke.
#pragma once

#include <string>

#include "rook/foundation/FontDefinition.h"
#include "rook/scene/label/LegacyLabel.h"

namespace rook {

class LabelTTF : public LegacyLabel {
public:
    // An empty label in the default system font.
    static LabelTTF* create();
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& string, FontDefinition& textDefinition);

    LabelTTF() = default;

    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& string, FontDefinition& textDefinition);

    void setTextDefinition(const FontDefinition& theDefinition);
    FontDefinition getTextDefinition() const;

    // A shadow of the opacity (0..1) at the offset; the blur is kept, not drawn.
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool updateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool updateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool updateTexture = true);
    // Both switch every effect of the label off, the shadow and the stroke alike.
    void disableShadow(bool updateTexture = true);
    void disableStroke(bool updateTexture = true);

    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const;
    void setFontSize(float fontSize);
    float getFontSize() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const;
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const;
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const;
    // Mirror the text.
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

private:
    bool _flippedX = false;
    bool _flippedY = false;
};

} // namespace rook
