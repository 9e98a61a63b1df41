#include "rook/foundation/legacy/CArray.h"

#include "rook/foundation/Log.h"
#include "rook/foundation/Ref.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace rook {

namespace {

constexpr ssize_t kDefaultCapacity = 7;

template <typename T>
bool reallocSlots(T**& slots, ssize_t capacity)
{
    void* grown = realloc(slots, static_cast<size_t>(capacity) * sizeof(T*));
    if (!grown) {
        log("rkArray: cannot grow to %zd slots", capacity);
        return false;
    }
    slots = static_cast<T**>(grown);
    return true;
}

bool validIndex(const rkArray* arr, ssize_t index)
{
    return arr && index >= 0 && index < arr->num;
}

} // namespace

rkArray* rkArrayNew(ssize_t capacity)
{
    if (capacity <= 0)
        capacity = kDefaultCapacity;
    auto* arr = new (std::nothrow) rkArray();
    if (!arr)
        return nullptr;
    arr->arr = static_cast<Ref**>(calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    if (!arr->arr) {
        delete arr;
        return nullptr;
    }
    arr->max = capacity;
    return arr;
}

void rkArrayFree(rkArray*& arr)
{
    if (!arr)
        return;
    rkArrayRemoveAllObjects(arr);
    free(arr->arr);
    delete arr;
    arr = nullptr;
}

void rkArrayDoubleCapacity(rkArray* arr)
{
    ssize_t capacity = arr->max > 0 ? arr->max * 2 : 1;
    if (reallocSlots(arr->arr, capacity))
        arr->max = capacity;
}

void rkArrayEnsureExtraCapacity(rkArray* arr, ssize_t extra)
{
    ssize_t needed = arr->num + extra;
    ssize_t capacity = arr->max > 0 ? arr->max : 1;
    while (capacity < needed)
        capacity *= 2;
    if (capacity != arr->max && reallocSlots(arr->arr, capacity))
        arr->max = capacity;
}

void rkArrayShrink(rkArray* arr)
{
    if (arr->max <= arr->num || (arr->num == 0 && arr->max == 1))
        return;
    ssize_t capacity = arr->num > 0 ? arr->num : 1;
    if (reallocSlots(arr->arr, capacity))
        arr->max = capacity;
}

ssize_t rkArrayGetIndexOfObject(rkArray* arr, Ref* object)
{
    for (ssize_t i = 0; i < arr->num; ++i)
        if (arr->arr[i] == object)
            return i;
    return -1;
}

bool rkArrayContainsObject(rkArray* arr, Ref* object)
{
    return rkArrayGetIndexOfObject(arr, object) != -1;
}

void rkArrayAppendObject(rkArray* arr, Ref* object)
{
    if (arr->num >= arr->max)
        return;
    if (object)
        object->retain();
    arr->arr[arr->num++] = object;
}

void rkArrayAppendObjectWithResize(rkArray* arr, Ref* object)
{
    rkArrayEnsureExtraCapacity(arr, 1);
    rkArrayAppendObject(arr, object);
}

void rkArrayAppendArray(rkArray* arr, rkArray* plusArr)
{
    for (ssize_t i = 0; i < plusArr->num; ++i)
        rkArrayAppendObject(arr, plusArr->arr[i]);
}

void rkArrayAppendArrayWithResize(rkArray* arr, rkArray* plusArr)
{
    rkArrayEnsureExtraCapacity(arr, plusArr->num);
    rkArrayAppendArray(arr, plusArr);
}

void rkArrayInsertObjectAtIndex(rkArray* arr, Ref* object, ssize_t index)
{
    if (index < 0 || index > arr->num)
        return;
    rkArrayEnsureExtraCapacity(arr, 1);
    if (arr->num >= arr->max)
        return;
    memmove(&arr->arr[index + 1], &arr->arr[index], static_cast<size_t>(arr->num - index) * sizeof(Ref*));
    if (object)
        object->retain();
    arr->arr[index] = object;
    ++arr->num;
}

void rkArraySwapObjectsAtIndexes(rkArray* arr, ssize_t index1, ssize_t index2)
{
    if (!validIndex(arr, index1) || !validIndex(arr, index2))
        return;
    Ref* object = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = object;
}

void rkArrayRemoveAllObjects(rkArray* arr)
{
    while (arr->num > 0) {
        Ref* object = arr->arr[--arr->num];
        if (object)
            object->release();
    }
}

void rkArrayRemoveObjectAtIndex(rkArray* arr, ssize_t index, bool releaseObj)
{
    if (!validIndex(arr, index))
        return;
    Ref* object = arr->arr[index];
    --arr->num;
    memmove(&arr->arr[index], &arr->arr[index + 1], static_cast<size_t>(arr->num - index) * sizeof(Ref*));
    if (releaseObj && object)
        object->release();
}

void rkArrayFastRemoveObjectAtIndex(rkArray* arr, ssize_t index)
{
    if (!validIndex(arr, index))
        return;
    Ref* object = arr->arr[index];
    ssize_t last = --arr->num;
    arr->arr[index] = arr->arr[last];
    if (object)
        object->release();
}

void rkArrayFastRemoveObject(rkArray* arr, Ref* object)
{
    ssize_t index = rkArrayGetIndexOfObject(arr, object);
    if (index != -1)
        rkArrayFastRemoveObjectAtIndex(arr, index);
}

void rkArrayRemoveObject(rkArray* arr, Ref* object, bool releaseObj)
{
    ssize_t index = rkArrayGetIndexOfObject(arr, object);
    if (index != -1)
        rkArrayRemoveObjectAtIndex(arr, index, releaseObj);
}

void rkArrayRemoveArray(rkArray* arr, rkArray* minusArr)
{
    for (ssize_t i = 0; i < minusArr->num; ++i)
        rkArrayRemoveObject(arr, minusArr->arr[i], true);
}

// ---------------------------------------------------------------------------------------
// rkCArray

rkCArray* rkCArrayNew(ssize_t capacity)
{
    if (capacity <= 0)
        capacity = kDefaultCapacity;
    auto* arr = new (std::nothrow) rkCArray();
    if (!arr)
        return nullptr;
    arr->arr = static_cast<void**>(malloc(static_cast<size_t>(capacity) * sizeof(void*)));
    if (!arr->arr) {
        delete arr;
        return nullptr;
    }
    arr->max = capacity;
    return arr;
}

void rkCArrayFree(rkCArray* arr)
{
    if (!arr)
        return;
    free(arr->arr);
    delete arr;
}

void rkCArrayInsertValueAtIndex(rkCArray* arr, void* value, ssize_t index)
{
    if (index < 0 || index > arr->num)
        return;
    if (arr->num + 1 >= arr->max) {
        ssize_t capacity = arr->max * 2;
        if (!reallocSlots(arr->arr, capacity))
            return;
        arr->max = capacity;
    }
    memmove(&arr->arr[index + 1], &arr->arr[index], static_cast<size_t>(arr->num - index) * sizeof(void*));
    arr->arr[index] = value;
    ++arr->num;
}

void rkCArrayRemoveValueAtIndex(rkCArray* arr, ssize_t index)
{
    if (index < 0 || index >= arr->num)
        return;
    --arr->num;
    memmove(&arr->arr[index], &arr->arr[index + 1], static_cast<size_t>(arr->num - index) * sizeof(void*));
}

} // namespace rook
