// HBox, VBox and RelativeBox: Layouts whose layout type is fixed by their init (horizontal,
// vertical and relative).
#pragma once

#include "rook/widgets/Layout.h"

namespace rook {
namespace ui {

class HBox : public Layout {
public:
    static HBox* create();
    static HBox* create(const Size& size);
    virtual bool initWithSize(const Size& size);

protected:
    bool init() override;
};

class VBox : public Layout {
public:
    static VBox* create();
    static VBox* create(const Size& size);
    virtual bool initWithSize(const Size& size);

protected:
    bool init() override;
};

class RelativeBox : public Layout {
public:
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);
    virtual bool initWithSize(const Size& size);

protected:
    bool init() override;
};

} // namespace ui
} // namespace rook
