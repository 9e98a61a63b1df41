// Layout managers: made by a Layout for one layout pass, they set the positions of its widget
// children (never their sizes) from their layout parameters.
#pragma once

#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Geometry.h"

namespace rook {
namespace ui {

class LayoutProtocol;
class RelativeLayoutParameter;
class Widget;

class LayoutManager : public Ref {
public:
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

// Stacks children from the top down; gravity places them left, right or centred.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Stacks children from the left; gravity places them top, bottom or centred.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Places each child against the parent or against a named sibling; a child whose sibling is
// not placed yet waits for a later sweep (as many sweeps as children).
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    void collectWidgets(LayoutProtocol* layout);
    Widget* referenceSibling(Widget* widget);
    bool calculateFinalPosition(LayoutProtocol* layout);
    void applyMargins();

    int _widgetChildrenCount = 0;
    std::vector<Widget*> _widgetChildren; // retained while listed
    Widget* _widget = nullptr;
    float _finalPositionX = 0;
    float _finalPositionY = 0;
    RelativeLayoutParameter* _relativeWidgetLP = nullptr;
};

} // namespace ui
} // namespace rook
