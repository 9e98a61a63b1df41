// rookstudio::WidgetReaderProtocol: what a reader of the older widget files offers: setting a
// widget's properties from the "options" object of one widget, in the JSON form or in its
// compact binary form. Loaders call readers only through this interface.
#pragma once

#include <rapidjson/fwd.h>

namespace rook {
namespace ui {
class Widget;
}
} // namespace rook

namespace rookstudio {

class RookLoader;
struct stExpRookNode;

class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() {}
    virtual void readJsonProperties(rook::ui::Widget* widget, const rapidjson::Value& options) = 0;
    virtual void readBinaryProperties(rook::ui::Widget* widget, RookLoader* loader, stExpRookNode* options) = 0;
};

} // namespace rookstudio
