// rook::__Array ("RKArray" in scripts): a reference-counted array of engine objects, each
// retained while it is held, over an rkArray.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/CArray.h"
#include "rook/foundation/legacy/DataVisitor.h"

#include <string>

namespace rook {

class __Array : public Ref, public Clonable {
public:
    // New autoreleased arrays.
    static __Array* create();
    static __Array* createWithCapacity(ssize_t capacity); // 0 means 7
    static __Array* createWithObject(Ref* object);
    static __Array* createWithArray(__Array* otherArray); // the other array's clone
    // A string box (Value::asString) for each value of a property-list array file.
    static __Array* createWithContentsOfFile(const std::string& fileName);

    ~__Array() override;

    ssize_t count() const { return data->num; }
    ssize_t capacity() const { return data->max; }
    // Null for an index at or beyond the count.
    Ref* getObjectAtIndex(ssize_t index) const;
    Ref* objectAtIndex(ssize_t index) const { return getObjectAtIndex(index); }
    Ref* getLastObject() const;
    Ref* lastObject() const { return getLastObject(); }
    Ref* getRandomObject() const;
    Ref* randomObject() const { return getRandomObject(); }
    ssize_t getIndexOfObject(Ref* object) const;
    ssize_t indexOfObject(Ref* object) const { return getIndexOfObject(object); }
    bool containsObject(Ref* object) const;
    // True when every object of this array is the same pointer as the one at the same index
    // of the other (which may be longer); false when the other is shorter.
    bool isEqualToArray(__Array* otherArray);

    void addObject(Ref* object);
    void addObjectsFromArray(__Array* otherArray);
    void insertObject(Ref* object, ssize_t index);
    // Replaces the object at the index: the new one is inserted, then the old one removed.
    void setObject(Ref* object, ssize_t index) { replaceObjectAtIndex(index, object, true); }

    void removeLastObject(bool releaseObj = true);
    void removeObject(Ref* object, bool releaseObj = true);
    void removeObjectAtIndex(ssize_t index, bool releaseObj = true);
    void removeObjectsInArray(__Array* otherArray);
    void removeAllObjects();
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(ssize_t index);

    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(ssize_t index1, ssize_t index2);
    void replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    virtual void acceptVisitor(DataVisitor& visitor);
    // A new autoreleased array of the clones of the objects that can be cloned.
    __Array* clone() const override;

    rkArray* data = nullptr;

protected:
    __Array();
    bool initWithCapacity(ssize_t capacity);
};

} // namespace rook

// Iterates the objects of a __Array: RK_ARRAY_FOREACH(array, object) { ... }
#define RK_ARRAY_FOREACH(__array__, __object__)                                                     \
    if ((__array__) && (__array__)->data->num > 0)                                                  \
        for (rook::Ref **__arr__ = (__array__)->data->arr, **__end__ = (__array__)->data->arr + (__array__)->data->num - 1; \
             __arr__ <= __end__ && (((__object__) = *__arr__) != nullptr || true); __arr__++)
