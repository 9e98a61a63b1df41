/*
 * Copies a resource record's type, file and plist into a map built anew per call.
 */
#include "rook/scripting/lua-bindings/manual/ui/LuaUiConversions.h"

#include "rook/widgets/Widget.h"

rook::ValueMap luaui_resource(const rook::ui::ResourceRecord& record)
{
    rook::ValueMap map;
    map["type"] = record.type;
    map["file"] = record.file;
    map["plist"] = record.plist;
    return map;
}
