// A string-keyed (or other-keyed) map of engine objects that holds one reference to each value
// it stores: inserting retains the value (and releases one it replaces), erasing or clearing
// releases, and so does destroying the map.
#pragma once

#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {

template <class K, class V>
class Map {
    static_assert(std::is_pointer<V>::value, "rook::Map holds pointers to engine objects");

public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() { _data.max_load_factor(1.0f); }
    ~Map() { clear(); }

    Map(const Map& other) : _data(other._data)
    {
        for (auto& entry : _data)
            entry.second->retain();
    }
    Map& operator=(const Map& other)
    {
        if (this != &other) {
            for (auto& entry : other._data)
                entry.second->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // Stores the value under the key, retaining it; a value stored before is released.
    void insert(const K& key, V value)
    {
        // Checked here rather than on the class so that a map of a type only declared so far
        // can be a member.
        static_assert(std::is_convertible<V, const Ref*>::value, "rook::Map values must be Ref objects");
        if (value == nullptr)
            return;
        value->retain();
        auto found = _data.find(key);
        if (found != _data.end()) {
            found->second->release();
            found->second = value;
        } else {
            _data.emplace(key, value);
        }
    }
    // The value under the key, or null.
    V at(const K& key) const
    {
        auto found = _data.find(key);
        return found != _data.end() ? found->second : nullptr;
    }
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }
    // Removes and releases the value under the key; false when there is none.
    bool erase(const K& key)
    {
        auto found = _data.find(key);
        if (found == _data.end())
            return false;
        V value = found->second;
        _data.erase(found);
        value->release();
        return true;
    }
    void clear()
    {
        std::unordered_map<K, V> old;
        old.swap(_data);
        for (auto& entry : old)
            entry.second->release();
    }
    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& entry : _data)
            result.push_back(entry.first);
        return result;
    }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

private:
    std::unordered_map<K, V> _data;
};

} // namespace rook
