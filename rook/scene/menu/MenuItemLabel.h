// A menu item that shows a label (any node; text goes through the label interface when the
// node has one). Selecting it zooms it to 1.2 times its resting scale, unselecting zooms it
// back; while disabled it is drawn in the disabled colour.
#pragma once

#include <string>

#include "rook/scene/menu/MenuItem.h"

namespace rook {

class MenuItemLabel : public MenuItem {
public:
    // The tag of the zoom action run while selected.
    static const int ZOOM_ACTION_TAG;

    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, const MenuCallback& callback);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // ---- not virtual ----
    // The new label joins the item anchored at its bottom-left corner and gives the item its
    // size; the previous one is removed. The current label again, or a node that already has
    // a parent, changes nothing.
    void setLabel(Node* label);
    Node* getLabel() const { return _label; }
    // Through the label interface; a label without it keeps its text (and getString is empty).
    void setString(const std::string& text);
    std::string getString() const;
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    const Color3B& getDisabledColor() const { return _disabledColor; }

    bool initWithLabel(Node* label, const MenuCallback& callback);

    // Only constructs; create or an init makes the object usable.
    MenuItemLabel() = default;

protected:
    ~MenuItemLabel() override = default;

    // Runs the zoom to scale in place of the one running.
    void zoomTo(float scale);

    Color3B _colorBackup;
    float _originalScale = 1.0f;
    Color3B _disabledColor;
    Node* _label = nullptr; // a child

private:
    RK_DISALLOW_COPY_AND_ASSIGN(MenuItemLabel);
};

} // namespace rook
