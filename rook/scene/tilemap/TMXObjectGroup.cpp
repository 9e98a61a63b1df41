/*
 * Looks up a group's properties and objects by name, answering with copies, so changes to a result
 * leave the group as it was.
 */
#include "rook/scene/tilemap/TMXObjectGroup.h"

namespace rook {

Value TMXObjectGroup::getProperty(const std::string& propertyName) const
{
    auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const
{
    for (const Value& object : _objects) {
        // Entries that aren't maps are passed over, since asObjects-style lookups need a map.
        if (object.getType() != Value::Type::MAP)
            continue;
        const ValueMap& map = object.asValueMap();
        auto name = map.find("name");
        if (name != map.end() && name->second.asString() == objectName)
            return map;
    }
    return ValueMap();
}

} // namespace rook
