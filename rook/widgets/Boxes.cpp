/*
 * Defines three Layout subclasses through one macro, which is undefined again after its last use.
 * Each create passes a new object and its init step to makeAutoreleased, and init runs
 * Layout::init before it fixes the layout type. From then on the arranging, drawing and clipping
 * are Layout's.
 */
#include "rook/widgets/Boxes.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"

namespace rook {
namespace ui {

// The nothrow new yields null when memory runs out, and that null goes to makeAutoreleased as it
// is. initWithSize must set the size after init, because Layout::init resets the content size to
// zero: create(Size(200, 50)) ends at 200 by 50, and in the reverse order it would end at 0 by 0.
// A failing init makes initWithSize return false with the size untouched.
#define ROOK_WIDGETS_BOX(Box, layoutType)                                                           \
    Box* Box::create() { return makeAutoreleased(new (std::nothrow) Box(), [](Box* b) { return b->init(); }); } \
    Box* Box::create(const Size& size)                                                              \
    {                                                                                               \
        return makeAutoreleased(new (std::nothrow) Box(), [&size](Box* b) { return b->initWithSize(size); }); \
    }                                                                                               \
    bool Box::init()                                                                                \
    {                                                                                               \
        if (!Layout::init())                                                                        \
            return false;                                                                           \
        setLayoutType(layoutType);                                                                  \
        return true;                                                                                \
    }                                                                                               \
    bool Box::initWithSize(const Size& size)                                                        \
    {                                                                                               \
        if (!init())                                                                                \
            return false;                                                                           \
        setContentSize(size);                                                                       \
        return true;                                                                                \
    }

ROOK_WIDGETS_BOX(HBox, Layout::Type::HORIZONTAL)
ROOK_WIDGETS_BOX(VBox, Layout::Type::VERTICAL)
ROOK_WIDGETS_BOX(RelativeBox, Layout::Type::RELATIVE)

#undef ROOK_WIDGETS_BOX

} // namespace ui
} // namespace rook
