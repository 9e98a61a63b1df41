#include "rook/widgets/containers/TabHeader.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/RetainGuard.h"
#include "rook/widgets/containers/TabControl.h"

namespace rook {
namespace ui {

TabHeader::TabHeader() = default;

TabHeader::~TabHeader() { _selectionCallback = nullptr; }

namespace {

// The check button's set-up, then the header's own: the front cross hidden, anchored at the
// middle of its bottom edge.
TabHeader* finishHeader(TabHeader* header, bool ok, const std::string& title)
{
    return makeAutoreleased(header, [ok, &title](TabHeader* h) {
        if (!ok)
            return false;
        h->getRendererFrontCross()->setVisible(false);
        if (!title.empty())
            h->setTitleText(title);
        h->setAnchorPoint(Vec2(0.5f, 0.0f));
        return true;
    });
}

} // namespace

TabHeader* TabHeader::create()
{
    auto* header = new (std::nothrow) TabHeader();
    if (!header)
        return nullptr;
    return finishHeader(header, header->init(), std::string());
}

TabHeader* TabHeader::create(const std::string& titleStr, const std::string& backGround,
                             const std::string& cross, TextureResType texType)
{
    auto* header = new (std::nothrow) TabHeader();
    if (!header)
        return nullptr;
    return finishHeader(header, header->init(backGround, "", cross, "", "", texType), titleStr);
}

TabHeader* TabHeader::create(const std::string& titleStr, const std::string& backGround,
                             const std::string& backGroundSelected, const std::string& cross,
                             const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                             TextureResType texType)
{
    auto* header = new (std::nothrow) TabHeader();
    if (!header)
        return nullptr;
    const bool ok = header->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return finishHeader(header, ok, titleStr);
}

void TabHeader::createRenderers()
{
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    _titleLabel = Label::create();
    for (Sprite* s : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                      _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer})
        addRendererChild(s, -2, -1);
    addRendererChild(_titleLabel, -1, -1); // the title over the images
}

void TabHeader::handleSizeChanged()
{
    AbstractCheckButton::handleSizeChanged();
    if (_titleLabel)
        _titleLabel->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
}

void TabHeader::refreshTitleLayout()
{
    setContentSize(_customSize);
    handleSizeChanged();
}

void TabHeader::dispatchReleaseUp()
{
    RetainGuard keep(this);
    Widget::dispatchReleaseUp();
    if (_isSelected)
        return;
    setSelected(true);
    dispatchSelectionEvent(true);
}

void TabHeader::dispatchSelectionEvent(bool selected)
{
    if (!_tabControl)
        return;
    RetainGuard keep(this);
    const EventType type = selected ? EventType::HEADER_SELECTED : EventType::HEADER_UNSELECTED;
    const int index = getIndexInTabControl();
    if (_selectionCallback && index != -1)
        _selectionCallback(index, type);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(type));
}

int TabHeader::getIndexInTabControl() const { return _tabControl ? _tabControl->indexOfTabHeader(this) : -1; }

// ---- title ----

void TabHeader::setTitleText(const std::string& text)
{
    if (!_titleLabel || _titleLabel->getString() == text)
        return;
    _titleLabel->setString(text);
    refreshTitleLayout();
}

std::string TabHeader::getTitleText() const { return _titleLabel ? _titleLabel->getString() : std::string(); }

void TabHeader::setTitleColor(const Color4B& color)
{
    if (_titleLabel)
        _titleLabel->setTextColor(color);
}

const Color4B& TabHeader::getTitleColor() const
{
    static const Color4B white(255, 255, 255, 255);
    return _titleLabel ? _titleLabel->getTextColor() : white;
}

void TabHeader::setTitleFontSize(float size)
{
    _titleFontSize = size;
    if (!_titleLabel)
        return;
    if (_fontType == FontType::TTF) {
        TTFConfig config = _titleLabel->getTTFConfig();
        config.fontSize = size;
        _titleLabel->setTTFConfig(config);
    } else if (_fontType == FontType::SYSTEM) {
        _titleLabel->setSystemFontSize(size);
    }
    if (_fontType != FontType::BMFONT)
        refreshTitleLayout();
}

void TabHeader::setTitleFontName(const std::string& fontName)
{
    if (!_titleLabel)
        return;
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        std::string lower = fontName;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find(".fnt") != std::string::npos) {
            _titleLabel->setBMFontFilePath(fontName, Vec2::ZERO, 0);
            _fontType = FontType::BMFONT;
        } else {
            TTFConfig config = _titleLabel->getTTFConfig();
            config.fontFilePath = fontName;
            config.fontSize = _titleFontSize;
            _titleLabel->setTTFConfig(config);
            _fontType = FontType::TTF;
        }
    } else {
        _titleLabel->setSystemFontName(fontName);
        if (_fontType == FontType::TTF)
            _titleLabel->requestSystemFontRefresh();
        _titleLabel->setSystemFontSize(_titleFontSize);
        _fontType = FontType::SYSTEM;
    }
    refreshTitleLayout();
}

std::string TabHeader::getTitleFontName() const
{
    if (!_titleLabel)
        return std::string();
    switch (_fontType) {
    case FontType::TTF:
        return _titleLabel->getTTFConfig().fontFilePath;
    case FontType::BMFONT:
        return _titleLabel->getBMFontFilePath();
    default:
        return _titleLabel->getSystemFontName();
    }
}

// ---- cloning ----

Widget* TabHeader::createCloneInstance() { return TabHeader::create(); }

void TabHeader::copyOwnProperties(Widget* widget)
{
    AbstractCheckButton::copyOwnProperties(widget);
    auto* model = dynamic_cast<TabHeader*>(widget);
    if (!model)
        return;
    _fontType = model->_fontType;
    _titleFontSize = model->_titleFontSize;
    _selectionCallback = model->_selectionCallback;
}

} // namespace ui
} // namespace rook
