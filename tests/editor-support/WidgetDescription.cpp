/*
 * Turns a node tree into text, depth first with a parent's line before those of its children.
 * describeWidgetTree starts an empty string and passes it by reference to the recursive describe,
 * which appends the node's own line and then calls itself one level deeper for the children. Node
 * properties come first, then widget properties when a dynamic_cast succeeds, then those of the
 * layout parameter. The order of fields is fixed, so two trees can be compared by comparing their
 * strings.
 */
#include "tests/editor-support/WidgetDescription.h"

#include <cstdio>
#include <typeinfo>

#include "rook/widgets/LayoutParameter.h"
#include "rook/widgets/Widget.h"

namespace rooktest {

namespace {

// %g keeps six significant digits and drops trailing zeros: 64.0 gives "64" and 0.5 gives "0.5".
// Values that differ only after the sixth digit print alike.
std::string f(float v)
{
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

std::string pair(float a, float b) { return "(" + f(a) + "," + f(b) + ")"; }

void describe(rook::Node* node, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ');
    // The dereferenced pointer makes typeid give the dynamic class. Its spelling depends on the
    // compiler, so descriptions are comparable only within one build.
    const char* mangled = typeid(*node).name();
    out += mangled;
    out += " name=" + node->getName() + " tag=" + std::to_string(node->getTag());
    out += " pos=" + pair(node->getPositionX(), node->getPositionY());
    out += " scale=" + pair(node->getScaleX(), node->getScaleY());
    out += " rot=" + pair(node->getRotationSkewX(), node->getRotationSkewY());
    out += std::string(" visible=") + (node->isVisible() ? "1" : "0");
    out += " z=" + std::to_string(node->getLocalZOrder());
    out += " size=" + pair(node->getContentSize().width, node->getContentSize().height);
    out += " anchor=" + pair(node->getAnchorPoint().x, node->getAnchorPoint().y);
    const rook::Color3B c = node->getColor();
    out += " color=" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    out += " opacity=" + std::to_string(node->getOpacity());
    if (auto* w = dynamic_cast<rook::ui::Widget*>(node)) {
        out += " actionTag=" + std::to_string(w->getActionTag());
        out += std::string(" flip=") + (w->isFlippedX() ? "1" : "0") + (w->isFlippedY() ? "1" : "0");
        out += std::string(" touch=") + (w->isTouchEnabled() ? "1" : "0");
        out += std::string(" ignoreSize=") + (w->isIgnoreContentAdaptWithSize() ? "1" : "0");
        out += " sizeType=" + std::to_string(int(w->getSizeType())) + pair(w->getSizePercent().x, w->getSizePercent().y);
        out += " posType=" + std::to_string(int(w->getPositionType())) +
               pair(w->getPositionPercent().x, w->getPositionPercent().y);
        if (rook::ui::LayoutParameter* p = w->getLayoutParameter()) {
            const rook::ui::Margin& m = p->getMargin();
            out += " param=" + std::to_string(int(p->getLayoutType())) + "[" + f(m.left) + "," + f(m.top) + "," +
                   f(m.right) + "," + f(m.bottom) + "]";
            if (auto* linear = dynamic_cast<rook::ui::LinearLayoutParameter*>(p))
                out += " gravity=" + std::to_string(int(linear->getGravity()));
            if (auto* relative = dynamic_cast<rook::ui::RelativeLayoutParameter*>(p))
                out += " relative=" + relative->getRelativeName() + ">" + relative->getRelativeToWidgetName() +
                       " align=" + std::to_string(int(relative->getAlign()));
        }
    }
    // Ends the node's line before the children append theirs.
    out += "\n";
    for (rook::Node* child : node->getChildren())
        describe(child, depth + 1, out);
}

} // namespace

std::string describeWidgetTree(rook::Node* root)
{
    std::string out;
    // A null root gives an empty string.
    if (root != nullptr)
        describe(root, 0, out);
    return out;
}

} // namespace rooktest
