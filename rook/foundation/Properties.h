// rook::Properties: the engine's nested property files (material files use this format),
// read into a tree of namespaces holding ordered name/value pairs, child namespaces and
// variables, with inheritance between namespaces, typed getters and cursors.
//
// Format, line by line (white space before each line is skipped):
//   // comment            /* block comment ... */
//   name = value          a pair ("=" inside the value is kept; a line "name =" with nothing
//                         after the "=" ends the current namespace)
//   ${var} = value        sets a variable; a value that is exactly "${var}" reads it
//   name [id] [: parent] {    opens a child namespace ("{" may also come on the next line;
//   }                         "name id {}" is an empty one); the child inherits the pairs
//                             and children of the namespace whose id is `parent`
//   name [id]             a pair whose value is the id (or empty)
#pragma once

#include <string>
#include <vector>

namespace rook {

class Data;
class Mat4;
class Quaternion;
class Vec2;
class Vec3;
class Vec4;

class Properties {
public:
    enum Type { NONE = 0, STRING, NUMBER, VECTOR2, VECTOR3, VECTOR4, MATRIX };

    // Reads the file named before the last "#" of the url (through FileUtils) and returns
    // its root, or a copy of the namespace that the "/"-separated path after the "#" names,
    // matched by id level by level, as a tree the caller deletes. Null for an empty url or
    // a path that names nothing; a missing or empty file gives an empty root.
    static Properties* createNonRefCounted(const std::string& url);
    // Parses the bytes of a property file and returns its root, or (with a path) a copy of
    // the namespace that the "/"-separated path names, matched by id level by level, as a
    // tree the caller deletes. Null when the path names nothing.
    static Properties* createNonRefCountedFromData(const Data& data, const std::string& namespacePath = "");

    ~Properties();

    // The namespace name ("material", "technique"...); empty for the root.
    const char* getNamespace() const { return _namespace.c_str(); }
    const char* getId() const { return _id.c_str(); }
    // The id named after ":" in the header, empty when none.
    const char* getParentId() const { return _parentId.c_str(); }
    Properties* getParent() const { return _parent; }

    // The first descendant (depth first, in list order) whose id (or, with searchNames,
    // namespace name) equals `id`; only the children without recurse. Null when none.
    Properties* getNamespace(const char* id, bool searchNames = false, bool recurse = true) const;

    // Cursor walks: each call moves to the next child/property and returns it (the
    // property's name), or null after the last; the call after that starts again.
    Properties* getNextNamespace();
    const char* getNextProperty();
    void rewind();

    // True when a property has exactly this name (variables are not resolved).
    bool exists(const char* name) const;

    // A null name means the property at the cursor. Values that are exactly "${var}" read
    // the variable (nearest node first); a name of that form reads the variable itself.
    const char* getString(const char* name = nullptr, const char* defaultValue = nullptr) const;
    // Replaces the first property of the name, or appends one; without a name, the value at
    // the cursor (false when the cursor is at the end). A null value is the empty text.
    bool setString(const char* name, const char* value);

    Type getType(const char* name = nullptr) const;
    // True exactly when the value is "true"; the default when the property is missing.
    bool getBool(const char* name = nullptr, bool defaultValue = false) const;
    // 0 when missing or not a number.
    int getInt(const char* name = nullptr) const;
    float getFloat(const char* name = nullptr) const;
    long getLong(const char* name = nullptr) const;

    // Sixteen comma-separated numbers in storage order; otherwise the identity and false.
    bool getMat4(const char* name, Mat4* out) const;
    bool getVec2(const char* name, Vec2* out) const;
    bool getVec3(const char* name, Vec3* out) const;
    bool getVec4(const char* name, Vec4* out) const;
    // "x,y,z,degrees": the rotation about the normalised axis; otherwise identity and false.
    bool getQuaternionFromAxisAngle(const char* name, Quaternion* out) const;
    // "#RRGGBB" into a Vec3, "#RRGGBBAA" into a Vec4, channels divided by 255.
    bool getColor(const char* name, Vec3* out) const;
    bool getColor(const char* name, Vec4* out) const;

    // The variable of this node or the nearest ancestor that has it; the default if none.
    const char* getVariable(const char* name, const char* defaultValue = nullptr) const;
    // Updates the outermost node (from here up to the root) that has the variable, or
    // adds it to this node. A null value is the empty text.
    void setVariable(const char* name, const char* value);

    // Parsers of the getters above, over a text; `out` may be null.
    static bool parseVec2(const char* str, Vec2* out);
    static bool parseVec3(const char* str, Vec3* out);
    static bool parseVec4(const char* str, Vec4* out);
    static bool parseAxisAngle(const char* str, Quaternion* out);
    static bool parseColor(const char* str, Vec3* out);
    static bool parseColor(const char* str, Vec4* out);

    Properties(const Properties& copy);
    Properties& operator=(const Properties&) = delete;

private:
    struct Property {
        std::string name;
        std::string value;
    };
    struct Reader;
    struct Resolution;

    Properties();
    static Properties* create(const Data& data, bool hasPath, const std::string& namespacePath);
    Properties(Reader& reader, const char* name, const char* id, const char* parentId, Properties* parent,
               bool readContent);

    void readProperties(Reader& reader);
    // Handles one line of a namespace; false when the line ends the namespace.
    bool readLine(Reader& reader, char* line);
    // Resolves the children of this namespace, which lies `depth` levels below the root; each
    // namespace inherits once (see Resolution in the source for the limits).
    void resolveInheritance(Resolution& resolution, Properties* root, int depth);
    // Resolves `derived`, found below this namespace (`depth` levels below the root) at
    // `derivedDepth`; its base is looked for below this namespace.
    void resolveNamespace(Resolution& resolution, Properties* root, Properties* derived, int depth, int derivedDepth);
    void inheritFrom(Resolution& resolution, Properties* root, Properties* derived, int depth, int derivedDepth);
    Properties* findForInheritance(Resolution& resolution, const char* id, int* depth) const;
    // The number of namespaces and properties from this one down; `height` grows to the
    // deepest level below it (this one being `level`).
    size_t countElements(int level, int* height) const;
    void mergeWith(const Properties* overrides);
    Properties* clone() const;
    void deleteChildren();
    const Property* findProperty(const char* name) const;
    const char* resolveValue(const std::string& value, const char* defaultValue) const;

    std::string _namespace;
    std::string _id;
    std::string _parentId;
    std::vector<Property> _properties;
    size_t _propertiesCursor = 0; // == size: the end position
    std::vector<Properties*> _namespaces;
    size_t _namespacesCursor = 0;
    std::vector<Property>* _variables = nullptr;
    Properties* _parent = nullptr;
    // Where inheritance stands for this namespace: not yet applied; being applied (meeting it
    // again is a cycle); applied, though children merged in since may still need it; applied to
    // the whole subtree.
    enum class Inheritance : unsigned char { Pending, InProgress, Applied, Complete };
    Inheritance _inheritance = Inheritance::Pending;
    // In a root: namespaces that inheritance replaced, kept while copies may point at them.
    std::vector<Properties*> _detached;
};

} // namespace rook
