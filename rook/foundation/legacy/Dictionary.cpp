/*
 * Stores retained objects in a uthash table whose head is _elements, under string or integer keys.
 * The first successful store fixes _dictType, and the keyed methods test it before they touch the
 * table, so a lookup does not hash the wrong key field. Entries enter through addElement and leave
 * through removeElement; the setters retain an object before adding it, and removeElement gives
 * that reference back. Removing entries does not reset the key kind, even when the table becomes
 * empty.
 */
#include "rook/foundation/legacy/Dictionary.h"

#include "rook/foundation/Log.h"
#include "rook/foundation/legacy/CloneGuard.h"

#include <cstring>

namespace rook {

DictElement::DictElement(const char* key, Ref* object) : _intKey(0), _object(object)
{
    // Callers have checked the length.
    size_t length = strlen(key);
    // The buffer has 256 bytes, so a key of the full 255 bytes puts its terminator at index 255,
    // the last one.
    memcpy(_strKey, key, length);
    _strKey[length] = '\0';
    memset(&hh, 0, sizeof(hh));
}

DictElement::DictElement(intptr_t key, Ref* object) : _intKey(key), _object(object)
{
    _strKey[0] = '\0';
    memset(&hh, 0, sizeof(hh));
}

__Dictionary* __Dictionary::create()
{
    auto* dict = new __Dictionary();
    dict->autorelease();
    return dict;
}

__Dictionary::~__Dictionary()
{
    removeAllObjects();
}

unsigned int __Dictionary::count() const
{
    return HASH_COUNT(_elements);
}

// The caller must have retained the object and made sure the key is absent, since the uthash add
// macros do not look for duplicates. The entry goes to the end of the insertion order.
void __Dictionary::addElement(DictElement* element)
{
    if (_dictType == DictType::STRING_KEY)
        HASH_ADD_STR(_elements, _strKey, element);
    else
        HASH_ADD(hh, _elements, _intKey, sizeof(element->_intKey), element);
}

void __Dictionary::removeElement(DictElement* element)
{
    HASH_DEL(_elements, element);
    // The pointer is read before the entry is deleted, and the release comes last because it may
    // run the object's destructor, which should no longer find the entry in the table.
    Ref* object = element->_object;
    delete element;
    if (object)
        object->release();
}

Ref* __Dictionary::objectForStringKey(const std::string& key) const
{
    if (_dictType != DictType::STRING_KEY || key.size() > DictElement::kMaxKeyLength)
        return nullptr;
    DictElement* element = nullptr;
    HASH_FIND_STR(_elements, key.c_str(), element);
    return element ? element->_object : nullptr;
}

Ref* __Dictionary::objectForIntKey(intptr_t key) const
{
    if (_dictType != DictType::INT_KEY)
        return nullptr;
    DictElement* element = nullptr;
    // The key is hashed as raw bytes, so the size given here must match the one in addElement.
    HASH_FIND(hh, _elements, &key, sizeof(key), element);
    return element ? element->_object : nullptr;
}

void __Dictionary::setObjectForStringKey(Ref* object, const std::string& key)
{
    if (!object)
        return;
    // The key buffer holds 255 bytes; a zero byte would cut the key short.
    if (key.size() > DictElement::kMaxKeyLength || key.find('\0') != std::string::npos) {
        log("__Dictionary: key of %zu bytes cannot be stored (at most %zu, no zero bytes)", key.size(),
            DictElement::kMaxKeyLength);
        return;
    }
    if (_dictType == DictType::UNKNOWN)
        _dictType = DictType::STRING_KEY;
    if (_dictType != DictType::STRING_KEY)
        return;
    DictElement* element = nullptr;
    HASH_FIND_STR(_elements, key.c_str(), element);
    // Storing the same object again changes neither its reference count nor its place in the
    // order.
    if (element && element->_object == object)
        return;
    // The old object stays valid until its replacement is in place.
    Ref* old = element ? element->_object : nullptr;
    if (old)
        old->retain();
    // A replaced key moves to the end of the order: with a, b, c stored, setting a again to
    // another object gives b, c, a.
    if (element)
        removeElement(element);
    object->retain();
    addElement(new DictElement(key.c_str(), object));
    if (old)
        old->release();
}

void __Dictionary::setObjectForIntKey(Ref* object, intptr_t key)
{
    if (!object)
        return;
    if (_dictType == DictType::UNKNOWN)
        _dictType = DictType::INT_KEY;
    if (_dictType != DictType::INT_KEY)
        return;
    DictElement* element = nullptr;
    HASH_FIND(hh, _elements, &key, sizeof(key), element);
    if (element && element->_object == object)
        return;
    Ref* old = element ? element->_object : nullptr;
    if (old)
        old->retain();
    if (element)
        removeElement(element);
    object->retain();
    addElement(new DictElement(key, object));
    if (old)
        old->release();
}

void __Dictionary::removeObjectForStringKey(const std::string& key)
{
    if (_dictType != DictType::STRING_KEY || key.size() > DictElement::kMaxKeyLength)
        return;
    DictElement* element = nullptr;
    HASH_FIND_STR(_elements, key.c_str(), element);
    if (element)
        removeElement(element);
}

void __Dictionary::removeObjectForIntKey(intptr_t key)
{
    if (_dictType != DictType::INT_KEY)
        return;
    DictElement* element = nullptr;
    HASH_FIND(hh, _elements, &key, sizeof(key), element);
    if (element)
        removeElement(element);
}

void __Dictionary::removeAllObjects()
{
    DictElement* element = nullptr;
    DictElement* next = nullptr;
    // HASH_ITER fetches the next entry before the body runs, which is what allows the body to
    // delete the current one.
    HASH_ITER(hh, _elements, element, next)
    {
        removeElement(element);
    }
}

void __Dictionary::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__Dictionary* __Dictionary::clone() const
{
    __Dictionary* copy = create();
    CloneGuard guard(this);
    for (DictElement* element = _elements; element; element = static_cast<DictElement*>(element->hh.next)) {
        // A dictionary that holds itself, directly or further down, is left out of its own copy.
        if (CloneGuard::isCloning(element->_object))
            continue;
        // Objects that are not Clonable are skipped, so the copy can hold fewer entries than this
        // dictionary.
        auto* clonable = dynamic_cast<Clonable*>(element->_object);
        if (!clonable)
            continue;
        Ref* cloned = dynamic_cast<Ref*>(clonable->clone());
        if (!cloned)
            continue;
        // The setter retains the clone and gives the copy its key kind; if nothing is stored, the
        // copy stays UNKNOWN.
        if (_dictType == DictType::STRING_KEY)
            copy->setObjectForStringKey(cloned, element->_strKey);
        else if (_dictType == DictType::INT_KEY)
            copy->setObjectForIntKey(cloned, element->_intKey);
    }
    return copy;
}

} // namespace rook
