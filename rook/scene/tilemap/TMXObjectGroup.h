// A named group of the objects of a TMX map, with its properties and offset. Each object is a
// value map of its attributes ("name", "type", "id", "x", "y", "width", "height", "rotation",
// "gid", "visible", and "points" or "polylinePoints" for polygons and polylines) and of its own
// properties. Positions are in points with the origin at the bottom-left of the map; the points
// of polygons and polylines are relative to the object's position, y up.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;
    ~TMXObjectGroup() override = default;

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& groupName) { _groupName = groupName; }

    // The property of that name, or a null value.
    Value getProperty(const std::string& propertyName) const;
    // A copy of the first object whose "name" is objectName, or an empty map.
    ValueMap getObject(const std::string& objectName) const;

    // The group's offset as the file gives it (pixels, y down).
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    const ValueVector& getObjects() const { return _objects; }
    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

protected:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

} // namespace rook
