/*
 * Makes a scroll view and maps record properties onto its setters. Size, clipping, bouncing,
 * container and direction need the node to be a ScrollView, while scale is applied to any node.
 * Names left over go to the NodeLoader method of the same kind.
 */
#include "rook/editor-support/builder/loaders/ScrollViewLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/widgets/extension/ScrollView.h"

namespace rookbuilder {

ScrollViewLoader* ScrollViewLoader::create()
{
    return createLoader<ScrollViewLoader>();
}

rook::Node* ScrollViewLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::extension::ScrollView::create();
}

void ScrollViewLoader::applySize(rook::Node* node, rook::Node* parent, const char* propertyName,
                                 const rook::Size& size, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* view = dynamic_cast<rook::extension::ScrollView*>(node);
    // A contentSize of 320 by 200 ends as a setViewSize call with 320 by 200, and NodeLoader does
    // not get to apply it to the node.
    if (view && name == "contentSize")
        view->setViewSize(size); // the view's size, not the node's
    else
        NodeLoader::applySize(node, parent, propertyName, size, reader);
}

void ScrollViewLoader::applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    bool value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* view = dynamic_cast<rook::extension::ScrollView*>(node);
    if (view && name == "clipsToBounds")
        view->setClippingToBounds(value);
    else if (view && name == "bounces")
        view->setBounceable(value);
    else
        NodeLoader::applyBoolean(node, parent, propertyName, value, reader);
}

void ScrollViewLoader::applyBuilderFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                                        rook::Node* fileNode, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* view = dynamic_cast<rook::extension::ScrollView*>(node);
    if (view && name == "container") {
        // The nested node is passed on as it comes, null included.
        view->setContainer(fileNode);
        // The inset is refreshed after the container is set, so that the update runs with the new
        // container in place.
        view->updateInset();
    } else {
        NodeLoader::applyBuilderFile(node, parent, propertyName, fileNode, reader);
    }
}

void ScrollViewLoader::applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                                  RKBReader* reader)
{
    const std::string name = propertyName;
    // Taken here before NodeLoader::applyFloat can see it, as one factor for the whole node. The
    // node is used without a cast or a test, so it must not be null.
    if (name == "scale")
        node->setScale(value);
    else
        NodeLoader::applyFloat(node, parent, propertyName, value, reader);
}

void ScrollViewLoader::applyIntegerChoice(rook::Node* node, rook::Node* parent, const char* propertyName,
                                          int value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* view = dynamic_cast<rook::extension::ScrollView*>(node);
    // The record's integer is cast without translation, so its values must agree with
    // ScrollView::Direction.
    if (view && name == "direction")
        view->setDirection(static_cast<rook::extension::ScrollView::Direction>(value));
    else
        NodeLoader::applyIntegerChoice(node, parent, propertyName, value, reader);
}

} // namespace rookbuilder
