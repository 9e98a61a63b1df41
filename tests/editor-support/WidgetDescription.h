// A readable description of a widget tree's common properties, so that trees loaded from the
// different editor forms can be compared as a whole and differences show by name.
#pragma once

#include <string>

namespace rook {
class Node;
}

namespace rooktest {

// One line per node: class, name, tag, action tag, position, scale, rotation and skews,
// visibility, z order, size, anchor point, colour, opacity, flips, touch, size and position
// types and percentages, layout parameter; then its children, indented.
std::string describeWidgetTree(rook::Node* root);

} // namespace rooktest
