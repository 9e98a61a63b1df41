// rook::ui::TabHeader: the header of one tab of a tab control, a check button with a title label
// drawn over its images. A tap selects it (never unselects it) and tells its tab control.
#pragma once

#include <functional>
#include <string>

#include "rook/widgets/controls/AbstractCheckButton.h"

namespace rook {
class Label;
}

namespace rook {
namespace ui {

class TabControl;

class TabHeader : public AbstractCheckButton {
public:
    enum class EventType { HEADER_SELECTED = 0, HEADER_UNSELECTED = 1 };
    // How the title's font was given: a system font name, a TrueType file or a bitmap font.
    enum class FontType { SYSTEM = 0, TTF = 1, BMFONT = 2 };
    using SelectionCallback = std::function<void(int index, EventType)>;

    static TabHeader* create();
    static TabHeader* create(const std::string& titleStr, const std::string& backGround, const std::string& cross,
                             TextureResType texType = TextureResType::LOCAL);
    static TabHeader* create(const std::string& titleStr, const std::string& backGround,
                             const std::string& backGroundSelected, const std::string& cross,
                             const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                             TextureResType texType = TextureResType::LOCAL);

    std::string getDescription() const override { return "TabHeader"; }

    Label* getTitleRenderer() const { return _titleLabel; }
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color4B& color);
    const Color4B& getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    // A file name that exists picks a bitmap font (".fnt") or a TrueType file; anything else is
    // a system font name.
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    FontType getTitleFontType() const { return _fontType; }

    // Its position among the tabs of its control; -1 outside a control.
    int getIndexInTabControl() const;

protected:
    TabHeader();
    ~TabHeader() override;

    void createRenderers() override;
    void handleSizeChanged() override;
    void dispatchReleaseUp() override;
    void dispatchSelectionEvent(bool selected) override;
    void copyOwnProperties(Widget* model) override;
    Widget* createCloneInstance() override;

    // Lays the header out again at its custom size with the title centred.
    void refreshTitleLayout();

    Label* _titleLabel = nullptr;
    float _titleFontSize = 12.0f;
    TabControl* _tabControl = nullptr; // not retained: the control owns its headers
    SelectionCallback _selectionCallback;
    FontType _fontType = FontType::SYSTEM;

    friend class TabControl;
};

} // namespace ui
} // namespace rook
