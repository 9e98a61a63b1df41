#include "rook/scene/label/LabelBMFont.h"

#include "rook/foundation/Log.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelCreate.h"

namespace rook {

LabelBMFont* LabelBMFont::create()
{
    return createInitialised<LabelBMFont>([](LabelBMFont* label) { return label->_label != nullptr; });
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    return createInitialised<LabelBMFont>([&](LabelBMFont* label) {
        return label->initWithString(str, fntFile, width, alignment, imageOffset);
    });
}

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    if (!_label)
        return false;
    if (!fntFile.empty()) {
        if (!_label->setBMFontFilePath(fntFile, imageOffset))
            return false;
        _fntFile = fntFile;
    }
    _label->setMaxLineWidth(width);
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    _label->setString(str);
    return true;
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset)
{
    if (_label && _label->setBMFontFilePath(fntFile, imageOffset))
        _fntFile = fntFile;
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    if (_label)
        _label->setAlignment(alignment, _label->getVerticalAlignment());
}

void LabelBMFont::setWidth(float width)
{
    if (_label)
        _label->setMaxLineWidth(width);
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    if (_label)
        _label->setLineBreakWithoutSpace(breakWithoutSpace);
}

void LabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    if (_label)
        _label->setOpacityModifyRGB(isOpacityModifyRGB);
}

bool LabelBMFont::isOpacityModifyRGB() const { return _label && _label->isOpacityModifyRGB(); }

Sprite* LabelBMFont::getLetter(int index) { return _label ? _label->getLetter(index) : nullptr; }

std::string LabelBMFont::getDescription() const
{
    return "<LabelBMFont | Tag = " + std::to_string(_tag) + ", Label = '" + getString() + "'>";
}

} // namespace rook
