/*
 * Keeps one lazily made registry of class names and creators; a TypeInfo built with a name enters
 * itself there, and createObject later looks the name up and runs its creator.
 */
#include "rook/foundation/ObjectFactory.h"

namespace rook {

namespace {
// Null before dynamic initialisation starts, so a TypeInfo in another source file's static
// initialiser can already call getInstance.
ObjectFactory* s_sharedFactory = nullptr;
}

ObjectFactory::TypeInfo::TypeInfo(const std::string& type, Instance ins) : _class(type), _fun(ins)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TypeInfo::TypeInfo(const std::string& type, const InstanceFunc& func) : _class(type), _func(func)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TypeInfo::~TypeInfo()
{
    _class.clear();
    _fun = nullptr;
    _func = nullptr;
}

ObjectFactory::ObjectFactory() { _typeMap.max_load_factor(1.0f); }

ObjectFactory::~ObjectFactory() { _typeMap.clear(); }

ObjectFactory* ObjectFactory::getInstance()
{
    if (s_sharedFactory == nullptr) {
        s_sharedFactory = new ObjectFactory();
    }
    return s_sharedFactory;
}

void ObjectFactory::destroyInstance()
{
    delete s_sharedFactory;
    s_sharedFactory = nullptr;
}

void ObjectFactory::registerType(const TypeInfo& t) { _typeMap.emplace(t._class, t); }

Ref* ObjectFactory::createObject(const std::string& name)
{
    // The inserting lookup is deliberate: an unknown name keeps an empty record.
    TypeInfo t = _typeMap[name];
    // The plain function goes first; the std::function is asked only when there is none.
    if (t._fun != nullptr) {
        return t._fun();
    }
    if (t._func) {
        return t._func();
    }
    return nullptr;
}

} // namespace rook
