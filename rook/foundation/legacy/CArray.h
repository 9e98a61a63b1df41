// The legacy C arrays: rkArray holds engine objects and retains each one it stores (the
// legacy array, and the object lists of the scheduler and the action manager); rkCArray
// holds plain pointer-sized values without retaining them. Both grow by doubling.
// Indices at or beyond the count are ignored by the operations that take one.
#pragma once

#include <sys/types.h>

namespace rook {

class Ref;

struct rkArray {
    ssize_t num = 0; // count
    ssize_t max = 0; // capacity
    Ref** arr = nullptr;
};

// A new array with the given capacity (0 means 7), slots zero-filled.
rkArray* rkArrayNew(ssize_t capacity);
// Releases every object, frees the array and sets the pointer to null; nothing for null.
void rkArrayFree(rkArray*& arr);
void rkArrayDoubleCapacity(rkArray* arr);
// Doubles the capacity until count + extra fits.
void rkArrayEnsureExtraCapacity(rkArray* arr, ssize_t extra);
// Capacity down to the count (at least 1).
void rkArrayShrink(rkArray* arr);
// First index holding that pointer, or -1.
ssize_t rkArrayGetIndexOfObject(rkArray* arr, Ref* object);
bool rkArrayContainsObject(rkArray* arr, Ref* object);
// Retains and appends; the capacity must already suffice (the call does nothing otherwise).
void rkArrayAppendObject(rkArray* arr, Ref* object);
void rkArrayAppendObjectWithResize(rkArray* arr, Ref* object);
void rkArrayAppendArray(rkArray* arr, rkArray* plusArr);
void rkArrayAppendArrayWithResize(rkArray* arr, rkArray* plusArr);
void rkArrayInsertObjectAtIndex(rkArray* arr, Ref* object, ssize_t index);
void rkArraySwapObjectsAtIndexes(rkArray* arr, ssize_t index1, ssize_t index2);
// Releases the objects from the last to the first.
void rkArrayRemoveAllObjects(rkArray* arr);
void rkArrayRemoveObjectAtIndex(rkArray* arr, ssize_t index, bool releaseObj = true);
// Releases the object and moves the last one into its slot.
void rkArrayFastRemoveObjectAtIndex(rkArray* arr, ssize_t index);
void rkArrayFastRemoveObject(rkArray* arr, Ref* object);
void rkArrayRemoveObject(rkArray* arr, Ref* object, bool releaseObj = true);
void rkArrayRemoveArray(rkArray* arr, rkArray* minusArr);

struct rkCArray {
    ssize_t num = 0;
    ssize_t max = 0;
    void** arr = nullptr;
};

// A new array with the given capacity (0 means 7).
rkCArray* rkCArrayNew(ssize_t capacity);
void rkCArrayFree(rkCArray* arr);
// Inserts at index; the capacity doubles first when only one free slot is left.
void rkCArrayInsertValueAtIndex(rkCArray* arr, void* value, ssize_t index);
void rkCArrayRemoveValueAtIndex(rkCArray* arr, ssize_t index);

} // namespace rook
