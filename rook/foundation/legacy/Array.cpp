#include "rook/foundation/legacy/Array.h"

#include "rook/foundation/Value.h"
#include "rook/foundation/legacy/CloneGuard.h"
#include "rook/foundation/legacy/String.h"
#include "rook/platform-ios/FileUtils.h"

#include <algorithm>
#include <cstdlib>

namespace rook {

__Array::__Array() = default;

__Array::~__Array()
{
    rkArrayFree(data);
}

bool __Array::initWithCapacity(ssize_t capacity)
{
    data = rkArrayNew(capacity);
    return data != nullptr;
}

__Array* __Array::create()
{
    return createWithCapacity(7);
}

__Array* __Array::createWithCapacity(ssize_t capacity)
{
    auto* array = new __Array();
    if (!array->initWithCapacity(capacity)) {
        delete array;
        return nullptr;
    }
    array->autorelease();
    return array;
}

__Array* __Array::createWithObject(Ref* object)
{
    __Array* array = create();
    if (array)
        array->addObject(object);
    return array;
}

__Array* __Array::createWithArray(__Array* otherArray)
{
    return otherArray ? otherArray->clone() : nullptr;
}

__Array* __Array::createWithContentsOfFile(const std::string& fileName)
{
    ValueVector values = FileUtils::getInstance()->getValueVectorFromFile(fileName);
    __Array* array = createWithCapacity(static_cast<ssize_t>(values.size()));
    if (!array)
        return nullptr;
    for (const Value& value : values)
        array->addObject(__String::create(value.asString()));
    return array;
}

Ref* __Array::getObjectAtIndex(ssize_t index) const
{
    return index >= 0 && index < data->num ? data->arr[index] : nullptr;
}

Ref* __Array::getLastObject() const
{
    return data->num > 0 ? data->arr[data->num - 1] : nullptr;
}

Ref* __Array::getRandomObject() const
{
    if (data->num == 0)
        return nullptr;
    float r = static_cast<float>(rand()) * (1.0f / 2147483648.0f);
    if (r >= 1.0f)
        r = 0.0f;
    return data->arr[static_cast<ssize_t>(static_cast<float>(data->num) * r)];
}

ssize_t __Array::getIndexOfObject(Ref* object) const
{
    return rkArrayGetIndexOfObject(data, object);
}

bool __Array::containsObject(Ref* object) const
{
    return rkArrayContainsObject(data, object);
}

bool __Array::isEqualToArray(__Array* otherArray)
{
    if (!otherArray || otherArray->count() < count())
        return false;
    for (ssize_t i = 0; i < count(); ++i)
        if (getObjectAtIndex(i) != otherArray->getObjectAtIndex(i))
            return false;
    return true;
}

void __Array::addObject(Ref* object)
{
    rkArrayAppendObjectWithResize(data, object);
}

void __Array::addObjectsFromArray(__Array* otherArray)
{
    if (otherArray)
        rkArrayAppendArrayWithResize(data, otherArray->data);
}

void __Array::insertObject(Ref* object, ssize_t index)
{
    rkArrayInsertObjectAtIndex(data, object, index);
}

void __Array::removeLastObject(bool releaseObj)
{
    if (data->num > 0)
        rkArrayRemoveObjectAtIndex(data, data->num - 1, releaseObj);
}

void __Array::removeObject(Ref* object, bool releaseObj)
{
    rkArrayRemoveObject(data, object, releaseObj);
}

void __Array::removeObjectAtIndex(ssize_t index, bool releaseObj)
{
    rkArrayRemoveObjectAtIndex(data, index, releaseObj);
}

void __Array::removeObjectsInArray(__Array* otherArray)
{
    if (otherArray)
        rkArrayRemoveArray(data, otherArray->data);
}

void __Array::removeAllObjects()
{
    rkArrayRemoveAllObjects(data);
}

void __Array::fastRemoveObject(Ref* object)
{
    rkArrayFastRemoveObject(data, object);
}

void __Array::fastRemoveObjectAtIndex(ssize_t index)
{
    rkArrayFastRemoveObjectAtIndex(data, index);
}

void __Array::exchangeObject(Ref* object1, Ref* object2)
{
    ssize_t index1 = rkArrayGetIndexOfObject(data, object1);
    ssize_t index2 = rkArrayGetIndexOfObject(data, object2);
    if (index1 == -1 || index2 == -1)
        return;
    rkArraySwapObjectsAtIndexes(data, index1, index2);
}

void __Array::exchangeObjectAtIndex(ssize_t index1, ssize_t index2)
{
    rkArraySwapObjectsAtIndexes(data, index1, index2);
}

void __Array::replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObject)
{
    if (index < 0 || index >= data->num)
        return;
    rkArrayInsertObjectAtIndex(data, object, index);
    rkArrayRemoveObjectAtIndex(data, index + 1, releaseObject);
}

void __Array::reverseObjects()
{
    if (data->num < 2)
        return;
    for (ssize_t k = 0; k < data->num / 2; ++k)
        rkArraySwapObjectsAtIndexes(data, k, data->num - 1 - k);
}

void __Array::reduceMemoryFootprint()
{
    rkArrayShrink(data);
}

void __Array::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__Array* __Array::clone() const
{
    __Array* copy = createWithCapacity(std::max<ssize_t>(data->num, 1));
    if (!copy)
        return nullptr;
    CloneGuard guard(this);
    for (ssize_t i = 0; i < data->num; ++i) {
        Ref* object = data->arr[i];
        if (!object)
            break;
        // An array that holds itself, directly or further down, is left out of its own copy.
        if (CloneGuard::isCloning(object))
            continue;
        auto* clonable = dynamic_cast<Clonable*>(object);
        if (!clonable)
            continue;
        if (Ref* cloned = dynamic_cast<Ref*>(clonable->clone()))
            copy->addObject(cloned);
    }
    return copy;
}

} // namespace rook
