// rook::ui::LayoutComponent: keeps its owner node placed and sized against the owner's parent,
// by edge with margins, by fractions of the parent's size, or stretched between the margins.
// A node has at most one, named "__ui_layout".
#pragma once

#include "rook/foundation/Geometry.h"
#include "rook/scene/Component.h"

namespace rook {
class Node;
}

namespace rook {
namespace ui {

class LayoutComponent : public Component {
public:
    // The numbers matter: refreshLayout casts either enum to int and one switch serves both axes.
    // Low side has to stay 1, high side 2 and centre 3 in both.
    enum class HorizontalEdge { None = 0, Left = 1, Right = 2, Center = 3 };
    enum class VerticalEdge { None = 0, Bottom = 1, Top = 2, Center = 3 };

    // The key by which bindLayoutComponent looks for an existing component on a node.
    static const char* const COMPONENT_NAME; // "__ui_layout"

    // Public for the scripts' "new", which constructs without running init.
    LayoutComponent();
    static LayoutComponent* create();
    static LayoutComponent* bindLayoutComponent(Node* node);

    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setHorizontalEdge(HorizontalEdge edge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    void setVerticalEdge(VerticalEdge edge);

    float getLeftMargin() const { return _leftMargin; }
    // Margin setters just store the number; refreshLayout applies it. A position or size setter
    // that runs in between measures the margins afresh and overwrites it.
    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getTopMargin() const { return _topMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }

    bool isPositionPercentXEnabled() const { return _usingPositionPercentX; }
    void setPositionPercentXEnabled(bool enable);
    // Percent values throughout are fractions of the parent's length, so 0.5 means half and 50
    // means fifty times.
    float getPositionPercentX() const { return _positionPercentX; }
    void setPositionPercentX(float percent);
    bool isPositionPercentYEnabled() const { return _usingPositionPercentY; }
    void setPositionPercentYEnabled(bool enable);
    float getPositionPercentY() const { return _positionPercentY; }
    void setPositionPercentY(float percent);

    bool isPercentWidthEnabled() const { return _usingPercentWidth; }
    void setPercentWidthEnabled(bool enable);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentWidth(float percent);
    bool isPercentHeightEnabled() const { return _usingPercentHeight; }
    void setPercentHeightEnabled(bool enable);
    float getPercentHeight() const { return _percentHeight; }
    void setPercentHeight(float percent);

    bool isStretchWidthEnabled() const { return _isStretchWidthEnabled; }
    void setStretchWidthEnabled(bool enable);
    bool isStretchHeightEnabled() const { return _isStretchHeightEnabled; }
    void setStretchHeightEnabled(bool enable);

    void setUsingPercentContentSize(bool enable);
    // True when both axes use fractions; with one of them on it answers false.
    bool getUsingPercentContentSize() const { return _usingPercentWidth && _usingPercentHeight; }
    void setPercentContentSize(const Size& percent);
    // The Size here carries two fractions, not a width and height in points.
    Size getPercentContentSize() const { return Size(_percentWidth, _percentHeight); }

    const Vec2& getAnchorPosition() const;
    void setAnchorPosition(const Vec2& point);
    const Vec2& getPosition() const;
    void setPosition(const Vec2& position);
    const Size& getSize() const;
    void setSize(const Size& size);
    // Read from the owner at each call, so it also shows changes made past this component. Without
    // an owner it is 0.
    float getSizeWidth() const { return getSize().width; }
    void setSizeWidth(float width);
    float getSizeHeight() const { return getSize().height; }
    void setSizeHeight(float height);

    // Switches refreshLayout off and on. The position and size setters don't look at it and go on
    // working.
    void setActiveEnabled(bool enable) { _actived = enable; }
    // Limits refreshLayout to axes without an edge, and there to values governed by an enabled
    // fraction.
    void setPercentOnlyEnabled(bool enable) { _isPercentOnly = enable; }

    void refreshLayout();

protected:
    // Null without an owner as well as without a parent, so one check covers both.
    Node* ownerParent() const;
    void refreshHorizontalMargin();
    void refreshVerticalMargin();

    // The setters keep an edge and a percent position from being on together for one axis. Code
    // that writes these fields directly has to do the same.
    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    // Distances from the parent's sides to the owner's box. They turn negative when the owner
    // sticks out past that side.
    float _leftMargin = 0;
    float _rightMargin = 0;
    float _bottomMargin = 0;
    float _topMargin = 0;
    bool _usingPositionPercentX = false;
    float _positionPercentX = 0;
    bool _usingPositionPercentY = false;
    float _positionPercentY = 0;
    bool _isStretchWidthEnabled = false;
    bool _isStretchHeightEnabled = false;
    bool _usingPercentWidth = false;
    float _percentWidth = 0;
    bool _usingPercentHeight = false;
    float _percentHeight = 0;
    bool _actived = true;
    bool _isPercentOnly = false;
};

} // namespace ui
} // namespace rook
