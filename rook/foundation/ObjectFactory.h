// rook::ObjectFactory: the process-wide registry that makes engine objects from a class
// name given as text (the editor-format loaders ask it for readers, widgets and
// components). Classes register themselves during static initialisation with an
// ObjectFactory::TypeInfo; the first registration of a name wins.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace rook {

class Ref;

class ObjectFactory {
public:
    typedef Ref* (*Instance)();
    typedef std::function<Ref*()> InstanceFunc;

    struct TypeInfo {
        TypeInfo() = default;
        // Stores both and registers a copy of itself with the factory at once.
        TypeInfo(const std::string& type, Instance ins);
        TypeInfo(const std::string& type, const InstanceFunc& func);
        TypeInfo(const TypeInfo& other) = default;
        TypeInfo& operator=(const TypeInfo& other) = default;
        ~TypeInfo();

        std::string _class;
        Instance _fun = nullptr;
        // Used when _fun is null (classes defined by scripts).
        InstanceFunc _func;
    };

    static ObjectFactory* getInstance();
    // Deletes the factory and all its records; the next getInstance starts empty.
    static void destroyInstance();

    // Stores a copy under its class name unless that name is already there.
    void registerType(const TypeInfo& t);
    // A new object of the named class, or null. Asking for a name never registered leaves
    // an empty record under it, so a later registration of that name is ignored.
    Ref* createObject(const std::string& name);

    virtual ~ObjectFactory();

    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

private:
    ObjectFactory();

    std::unordered_map<std::string, TypeInfo> _typeMap;
};

} // namespace rook
