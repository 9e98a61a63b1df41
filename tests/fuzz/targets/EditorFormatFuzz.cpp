// Editor formats. Compact binary JSON documents: a document that loads is walked whole through
// every node accessor, and each object node's members are read as a plain widget's options by
// the widget reader base (no file is opened: the reader base names no resources).
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <cstdlib>

#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/widgets/Widget.h"

namespace {

// Visits every node once; returns the number visited (a loaded document is a tree).
size_t walk(rookstudio::RookLoader* loader, rookstudio::stExpRookNode* node, rook::ui::Widget* widget)
{
    size_t visited = 1;
    const int type = node->getType(loader);
    if (type < rookstudio::kRookNull || type > rookstudio::kRookNumber)
        abort();
    (void)node->getName(loader);
    (void)node->getValue(loader);
    if (type == rookstudio::kRookObject)
        rookstudio::WidgetReader::getInstance()->readBinaryProperties(widget, loader, node);
    rookstudio::stExpRookNode* children = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i)
        visited += walk(loader, &children[i], widget);
    return visited;
}

} // namespace

int fuzzCompactJson(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    rookstudio::RookLoader loader;
    if (!loader.loadBuffer(data, size))
        return 0;
    rook::ui::Widget* widget = rook::ui::Widget::create();
    // Every record is at least 16 bytes of the input (or of what it inflated to).
    const size_t visited = walk(&loader, loader.getRootNode(), widget);
    if (visited > (size_t(256) << 20) / 16)
        abort();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
