// A vector of engine objects that holds one reference to each element it stores.
// Elements are Ref subclasses (T is a pointer type such as Node*). Storing an element retains
// it; removing it, overwriting the vector or destroying it releases it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {

// T must be a complete Ref subclass where a Vector of it is instantiated, because the second
// assertion needs the inheritance to be visible. The adding methods ignore null, so a null from
// at(), front() or back() means there is no such element.
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "rook::Vector holds pointers to engine objects");
    static_assert(std::is_convertible<T, const Ref*>::value, "rook::Vector elements must be Ref objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    // The argument is a capacity, not a size: the vector stays empty, and zero or a negative
    // number reserves nothing.
    explicit Vector(ptrdiff_t capacity) { reserve(capacity); }
    // Goes through pushBack, so null pointers in the list are skipped and the size can be smaller
    // than the list.
    Vector(std::initializer_list<T> list)
    {
        for (T obj : list)
            pushBack(obj);
    }
    ~Vector() { clear(); }

    // Copies the pointers, not the objects, so both vectors then hold their own reference to the
    // same elements.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references move along with the pointers, so no count changes. Clearing other makes sure
    // that its destructor releases nothing.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            // Retain the new elements first: the two vectors may share some.
            std::vector<T> incoming = other._data;
            // The references are taken on a local copy, so the assignment still works if releasing
            // the old elements destroys the owner of other.
            for (T obj : incoming)
                obj->retain();
            clear();
            _data = std::move(incoming);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            // Releases the elements held so far; the incoming ones keep the references that other
            // had taken. Without the self check this would empty the vector before moving from it.
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    // Capacity
    void reserve(ptrdiff_t n)
    {
        if (n > 0)
            _data.reserve(static_cast<size_t>(n));
    }
    ptrdiff_t capacity() const { return static_cast<ptrdiff_t>(_data.capacity()); }
    // Signed, like the index parameters, so that index checks compare like with like and a
    // negative index can be refused.
    ptrdiff_t size() const { return static_cast<ptrdiff_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ptrdiff_t max_size() const { return static_cast<ptrdiff_t>(_data.max_size()); }
    void shrinkToFit() { _data.shrink_to_fit(); }

    // Iteration
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    // Writing a pointer through a non-const iterator changes no reference count. Reordering the
    // elements this way keeps the counts right; storing a different object does not.
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    // Lookup. Out-of-range indices give null rather than reading past the storage.
    T at(ptrdiff_t index) const
    {
        return (index >= 0 && index < size()) ? _data[static_cast<size_t>(index)] : nullptr;
    }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    // Compares addresses and gives the first match, or -1 when there is none.
    ptrdiff_t getIndex(T object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<ptrdiff_t>(it - _data.begin());
    }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    bool contains(T object) const { return find(object) != _data.end(); }
    // Equal means the same pointers in the same order; the objects' contents are not compared.
    bool equals(const Vector& other) const { return _data == other._data; }

    // Adding
    void pushBack(T object)
    {
        // Null is ignored rather than stored, because clear() and the other methods call release()
        // on elements without testing them.
        if (!object)
            return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other)
    {
        // Without the copy, appending a vector to itself would grow the storage while the loop
        // walks it.
        std::vector<T> copy = other._data; // other may be *this
        for (T obj : copy)
            pushBack(obj);
    }
    void insert(ptrdiff_t index, T object)
    {
        // An index equal to size() is valid and appends; beyond that the call does nothing.
        if (!object || index < 0 || index > size())
            return;
        _data.insert(_data.begin() + index, object);
        object->retain();
    }

    // Removing
    void popBack()
    {
        if (_data.empty())
            return;
        // The slot is removed before the release, so a destructor run by it no longer finds the
        // object here.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence of object, or every occurrence when removeAll is set.
    void eraseObject(T object, bool removeAll = false)
    {
        if (!object)
            return;
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                // Erasing moves the later elements down and gives the position of the next one, so
                // the iterator advances only when nothing was removed. With A, A, B both A are
                // found, and one reference is released for each.
                if (*it == object) {
                    it = _data.erase(it);
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    iterator erase(iterator position)
    {
        // The pointer is read before its slot goes and released afterwards. The position must
        // refer to an element; end() is not accepted here, unlike an out-of-range index in the
        // overload below.
        T obj = *position;
        iterator next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(iterator first, iterator last)
    {
        for (iterator it = first; it != last; ++it)
            (*it)->release();
        return _data.erase(first, last);
    }
    iterator erase(ptrdiff_t index)
    {
        if (index < 0 || index >= size())
            return _data.end();
        return erase(_data.begin() + index);
    }
    void clear()
    {
        std::vector<T> old;
        old.swap(_data); // releasing may run destructors that look at this vector
        for (T obj : old)
            obj->release();
    }

    // Reordering and replacing
    void swap(T a, T b)
    {
        // With duplicates the first occurrence of each object is exchanged. If either object is
        // absent nothing changes, and the counts stay as they are since both remain stored.
        ptrdiff_t ia = getIndex(a), ib = getIndex(b);
        if (ia >= 0 && ib >= 0)
            std::swap(_data[static_cast<size_t>(ia)], _data[static_cast<size_t>(ib)]);
    }
    void swap(ptrdiff_t a, ptrdiff_t b)
    {
        if (a >= 0 && a < size() && b >= 0 && b < size())
            std::swap(_data[static_cast<size_t>(a)], _data[static_cast<size_t>(b)]);
    }
    void replace(ptrdiff_t index, T object)
    {
        if (!object || index < 0 || index >= size())
            return;
        T old = _data[static_cast<size_t>(index)];
        // Retaining before releasing matters when the new object is the old one: a count of 1 goes
        // to 2 and back to 1, where the other order would reach 0 and destroy it.
        object->retain();
        _data[static_cast<size_t>(index)] = object;
        old->release();
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // The plain pointers, for code that only reads them.
    const std::vector<T>& getData() const { return _data; }

private:
    // For the copy constructor, whose pointers were copied without references being taken.
    void retainAll()
    {
        for (T obj : _data)
            obj->retain();
    }

    // Holds one reference per slot, so an object stored twice is retained twice.
    std::vector<T> _data;
};

} // namespace rook
