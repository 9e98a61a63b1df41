// The older bitmap-font label: a node showing its text in a bitmap font (".fnt" description and
// page images) through a Label, with the classic creators and setters.
#pragma once

#include <string>

#include "rook/foundation/FontDefinition.h"
#include "rook/scene/label/LegacyLabel.h"

namespace rook {

class Sprite;

class LabelBMFont : public LegacyLabel {
public:
    // An empty label without a font.
    static LabelBMFont* create();
    // Null when the font does not load. A width above 0 wraps the text.
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    LabelBMFont() = default;

    // An empty font file name leaves the label without a font (true); false when the font does
    // not load.
    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }
    void setAlignment(TextHAlignment alignment);
    void setWidth(float width);
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() const override;
    // The sprite of the letter at that index, or null.
    Sprite* getLetter(int index);

    std::string getDescription() const override;

private:
    std::string _fntFile;
};

} // namespace rook
