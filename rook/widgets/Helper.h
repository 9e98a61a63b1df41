// rook::ui::Helper: class functions over widget trees and UI geometry: searches by tag, name or
// action tag, UTF-8 substrings by characters, refreshing the layout components of a node's
// children, restricting nine-slice cap insets to a texture, and a node's bounding box on the
// screen for the native views.
#pragma once

#include <cstddef>
#include <string>

#include "rook/foundation/Geometry.h"

namespace rook {
class Node;
}

namespace rook {
namespace ui {

class Widget;

class Helper {
public:
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
    static std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                                std::string::size_type length);
    static void changeLayoutSystemActiveState(bool active) { _activeLayout = active; }
    static bool isLayoutSystemActive() { return _activeLayout; }
    // Refreshes the layout components of the node's direct children.
    static void doLayout(Node* rootNode);
    // What a layout component does after placing its owner: page views lay out their pages
    // first; the owner's children follow.
    static void refreshOwnerLayout(Node* owner);
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);
    // In pixels of the GL view's frame, origin top left.
    static Rect convertBoundingBoxToScreen(Node* node);

private:
    static bool _activeLayout;
};

} // namespace ui
} // namespace rook
