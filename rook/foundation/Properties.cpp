/*
 * Reads a text of nested, brace-delimited namespaces into a tree of nodes, lets namespaces inherit
 * from others, and answers typed queries on the result. A load first builds the whole tree, every
 * node reading from one shared Reader, then resolves inheritance over it, and last either returns
 * the root or clones the namespace a path names and deletes the rest. The typed getters go through
 * getString, which also replaces variables, and leave the conversion to the parse functions or
 * sscanf. Each node owns its children, while the cursors behind the getNext calls are state of the
 * node itself.
 */
#include "rook/foundation/Properties.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

namespace {

// Includes the terminating zero, so a read takes at most 2047 bytes and the remainder of a longer
// line comes back as the next one.
const size_t kLineBufferSize = 2048;
// Each open namespace has its own line buffer on the stack, so 200 of them take 200 * 2048 =
// 409600 bytes.
const int kMaxDepth = 200;
// See Properties::Resolution.
const size_t kPropertiesInheritanceWork = 1 << 16;
// A file of 1000 bytes may thus cost 65536 + 64 * 1000 = 129536 units of work.
const size_t kPropertiesInheritanceWorkPerByte = 64;
const int kPropertiesMaxInheritanceDepth = 2 * kMaxDepth + 64;
const int kPropertiesMaxTreeDepth = 2 * kMaxDepth;

bool isWhiteSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Trims white space at both ends in place.
char* trim(char* s)
{
    if (s == nullptr) {
        return nullptr;
    }
    while (isWhiteSpace(static_cast<unsigned char>(*s))) {
        ++s;
    }
    size_t len = std::strlen(s);
    while (len > 0 && isWhiteSpace(static_cast<unsigned char>(s[len - 1]))) {
        s[--len] = '\0';
    }
    return s;
}

std::string trimmed(const char* begin, const char* end)
{
    while (begin < end && isWhiteSpace(static_cast<unsigned char>(*begin))) {
        ++begin;
    }
    while (end > begin && isWhiteSpace(static_cast<unsigned char>(end[-1]))) {
        --end;
    }
    return std::string(begin, end);
}

// The variable name of a text of the form "${name}", or false.
bool variableName(const char* text, std::string* name)
{
    size_t len = text ? std::strlen(text) : 0;
    if (len < 4 || text[0] != '$' || text[1] != '{' || text[len - 1] != '}') {
        return false;
    }
    // For "${speed}", 8 characters long, this takes 5 from index 2: "speed"; the minimum of 4
    // above rules out an empty name.
    name->assign(text + 2, len - 3);
    return true;
}

} // namespace

// The bytes of the file being read and the read position, shared by all nodes of a read.
struct Properties::Reader {
    const unsigned char* bytes;
    size_t size;
    size_t pos;
    int depth; // namespaces open

    bool atEnd() const { return pos >= size; }
    void skipWhiteSpace()
    {
        while (pos < size && isWhiteSpace(bytes[pos])) {
            ++pos;
        }
    }
    // Copies the text up to the next newline (not consumed) or at most the buffer's
    // room into `line`.
    void readLine(char* line)
    {
        size_t n = 0;
        while (pos < size && bytes[pos] != '\n' && n < kLineBufferSize - 1) {
            line[n++] = static_cast<char>(bytes[pos++]);
        }
        line[n] = '\0';
    }
};

// Limits of one inheritance resolution. Each namespace inherits once, but copies of copies can
// still multiply a small file into an enormous tree, so the work (namespaces searched, walked
// and copied, properties copied) is limited to a fixed allowance plus an amount per byte read;
// chains of inheritance and nesting are limited in depth to keep the recursion off the edge of
// the stack.
struct Properties::Resolution {
    size_t allowance;
    size_t workLeft;
    int depth = 0;
    // Once set it stays set, and spend and enter then refuse everything, so a limit is reported
    // once and the remaining namespaces inherit nothing.
    bool exhausted = false;

    explicit Resolution(size_t inputSize)
        : allowance(kPropertiesInheritanceWork + kPropertiesInheritanceWorkPerByte * inputSize), workLeft(allowance)
    {
    }
    bool spend(size_t work)
    {
        if (exhausted) {
            return false;
        }
        if (work > workLeft) {
            RKLOGERROR("Properties: inheritance would search or copy more than %zu namespaces and properties for "
                       "this file; the rest is not inherited",
                       allowance);
            exhausted = true;
            return false;
        }
        workLeft -= work;
        return true;
    }
    bool enter(const Properties* node)
    {
        if (exhausted) {
            return false;
        }
        if (depth >= kPropertiesMaxInheritanceDepth) {
            RKLOGERROR("Properties: inheritance of '%s' goes deeper than %d levels; the rest is not inherited",
                       node->_id.c_str(), kPropertiesMaxInheritanceDepth);
            exhausted = true;
            return false;
        }
        ++depth;
        return true;
    }
    void leave() { --depth; }
    // Whether the namespace may have children reaching `depth` levels below the root.
    bool fits(const Properties* node, int depth)
    {
        if (depth <= kPropertiesMaxTreeDepth) {
            return true;
        }
        RKLOGERROR("Properties: inheritance of '%s' would nest namespaces deeper than %d; inheritance ignored",
                   node->_id.c_str(), kPropertiesMaxTreeDepth);
        return false;
    }
};

Properties::Properties() = default;

// Builds a node and, with readContent, reads its body recursively up to the closing brace. The
// parent is set before reading because setVariable walks up from the node while its lines are
// read.
Properties::Properties(Reader& reader, const char* name, const char* id, const char* parentId, Properties* parent,
                       bool readContent)
    : _namespace(name ? name : ""), _id(id ? id : ""), _parentId(parentId ? parentId : ""), _parent(parent)
{
    if (readContent) {
        if (reader.depth >= kMaxDepth) {
            // Deeper nesting than any real file has: stop reading rather than run out of stack.
            RKLOGERROR("Properties: namespaces nested deeper than %d; the rest of the file is ignored", kMaxDepth);
            reader.pos = reader.size;
            return;
        }
        ++reader.depth;
        readProperties(reader);
        --reader.depth;
    }
    rewind();
}

// Copies the subtree but neither variables nor detached nodes. The parent pointers, the children's
// included, stay those of the originals, so variables are still looked up along the original
// chain. Only a Complete state is carried over; a copy of a namespace that is unfinished or has
// merged children starts as Pending and goes through inheritance again.
Properties::Properties(const Properties& copy)
    : _namespace(copy._namespace),
      _id(copy._id),
      _parentId(copy._parentId),
      _properties(copy._properties),
      _parent(copy._parent),
      _inheritance(copy._inheritance == Inheritance::Complete ? Inheritance::Complete : Inheritance::Pending)
{
    _namespaces.reserve(copy._namespaces.size());
    for (const Properties* child : copy._namespaces) {
        _namespaces.push_back(new Properties(*child));
    }
    rewind();
}

Properties::~Properties()
{
    deleteChildren();
    for (Properties* p : _detached) {
        delete p;
    }
    delete _variables;
}

void Properties::deleteChildren()
{
    for (Properties* child : _namespaces) {
        delete child;
    }
    _namespaces.clear();
    _namespacesCursor = 0;
}

// "scenes/a.txt#b/c" loads "scenes/a.txt" and picks namespace c inside b. With a "#" and nothing
// after it a path is still given, and it selects a child with an empty id. The caller owns the
// result.
Properties* Properties::createNonRefCounted(const std::string& url)
{
    if (url.empty()) {
        return nullptr;
    }
    // The file is what comes before the last "#"; the namespace path what follows it.
    size_t hash = url.rfind('#');
    if (hash == std::string::npos) {
        return create(FileUtils::getInstance()->getDataFromFile(url), false, std::string());
    }
    return create(FileUtils::getInstance()->getDataFromFile(url.substr(0, hash)), true, url.substr(hash + 1));
}

Properties* Properties::createNonRefCountedFromData(const Data& data, const std::string& namespacePath)
{
    return create(data, !namespacePath.empty(), namespacePath);
}

Properties* Properties::create(const Data& data, bool hasPath, const std::string& namespacePath)
{
    Reader reader{data.getBytes(), data.isNull() ? 0 : static_cast<size_t>(data.getSize()), 0, 0};
    Properties* root = new Properties(reader, nullptr, nullptr, nullptr, nullptr, true);
    {
        Resolution resolution(reader.size);
        root->resolveInheritance(resolution, root, 0);
    }
    if (!hasPath) {
        return root;
    }
    // Each "/"-separated element (empty ones included) names a child by id.
    const Properties* found = root;
    size_t start = 0;
    while (found != nullptr) {
        size_t slash = namespacePath.find('/', start);
        std::string element =
            namespacePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Properties* next = nullptr;
        for (const Properties* child : found->_namespaces) {
            if (child->_id == element) {
                next = child;
                break;
            }
        }
        found = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    Properties* result = found ? found->clone() : nullptr;
    delete root;
    return result;
}

// Fills this node line by line until readLine reports the end of the namespace or the bytes run
// out. White space before a line is skipped first, so the tests for comment marks can look at the
// first characters.
void Properties::readProperties(Reader& reader)
{
    char line[kLineBufferSize];
    bool inComment = false;
    while (true) {
        reader.skipWhiteSpace();
        if (reader.atEnd()) {
            return;
        }
        reader.readLine(line);
        if (inComment) {
            char* t = trim(line);
            size_t len = std::strlen(t);
            if (std::strncmp(t, "*/", 2) == 0 || (len >= 2 && std::strcmp(t + len - 2, "*/") == 0)) {
                inComment = false;
            }
            continue;
        }
        if (std::strncmp(line, "/*", 2) == 0) {
            inComment = true;
            continue;
        }
        if (std::strncmp(line, "//", 2) == 0) {
            continue;
        }
        if (!readLine(reader, line)) {
            return;
        }
    }
}

// Takes one line, either a property or the header of a namespace, whose body is then read before
// this returns. False ends the current namespace: at a closing brace, and also at an equals line
// that has no name or nothing after the sign.
bool Properties::readLine(Reader& reader, char* line)
{
    // Looked for before any brace, as a variable line such as "${speed} = 5" has both.
    if (std::strchr(line, '=') != nullptr) {
        char* name = line;
        while (*name == '=') {
            ++name;
        }
        char* equals = std::strchr(name, '=');
        if (*name == '\0' || equals == nullptr || equals[1] == '\0') {
            return false;
        }
        *equals = '\0';
        name = trim(name);
        char* value = trim(equals + 1);
        std::string variable;
        if (variableName(name, &variable)) {
            setVariable(variable.c_str(), value);
        } else {
            _properties.push_back(Property{name, value});
        }
        return true;
    }

    // A header or a bare pair: "name [id] [: parentId] [{ [}]]".
    const char* openBrace = std::strchr(line, '{');
    const char* closeBrace = std::strchr(line, '}');
    const char* lastNonWhite = nullptr;
    for (const char* p = line; *p; ++p) {
        if (!isWhiteSpace(static_cast<unsigned char>(*p))) {
            lastNonWhite = p;
        }
    }
    // With a closing brace last on the line, as in "shadow {}", the body is over already; reading
    // on would take the lines that follow into the wrong namespace.
    const bool emptyNamespace = openBrace != nullptr && closeBrace != nullptr && closeBrace == lastNonWhite;

    const char* const nameDelimiters = " \t\n{";
    char* name = line + std::strspn(line, nameDelimiters);
    char* rest = name + std::strcspn(name, nameDelimiters);
    if (*name == '\0' || name[0] == '}') {
        return false;
    }
    // The id runs up to ":" or "{"; the parent id from a ":" up to "{".
    char* idEnd = rest + std::strcspn(rest, ":{");
    // "material a : b {" leaves rest at " a : b {", so the id is "a" and the parent id "b"; the
    // line is cut at rest only below, once both are copied out.
    std::string id = trimmed(rest, idEnd);
    std::string parentId;
    if (*idEnd == ':') {
        char* parentStart = idEnd + 1;
        parentId = trimmed(parentStart, parentStart + std::strcspn(parentStart, "{"));
    }
    *rest = '\0';
    // A carriage return is not a delimiter above, so a name alone on its line may still end in
    // one.
    name = trim(name);

    if (openBrace != nullptr) {
        _namespaces.push_back(new Properties(reader, name, id.c_str(), parentId.c_str(), this, !emptyNamespace));
        return true;
    }
    reader.skipWhiteSpace();
    if (!reader.atEnd() && reader.bytes[reader.pos] == '{') {
        ++reader.pos;
        _namespaces.push_back(new Properties(reader, name, id.c_str(), parentId.c_str(), this, true));
    } else {
        _properties.push_back(Property{name, id});
    }
    return true;
}

// Goes depth first: what lies inside an earlier child is found before a later sibling. If child a
// holds x and another x follows a as a sibling, a recursive search returns the inner one.
Properties* Properties::getNamespace(const char* id, bool searchNames, bool recurse) const
{
    if (id == nullptr) {
        return nullptr;
    }
    for (Properties* child : _namespaces) {
        const std::string& key = searchNames ? child->_namespace : child->_id;
        if (key == id) {
            return child;
        }
        if (recurse) {
            if (Properties* found = child->getNamespace(id, searchNames, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The end position, equal to the size, doubles as the start: with two children the cursor runs 2,
// 0, 1, 2, giving the first, the second, then null, and the next call begins again.
Properties* Properties::getNextNamespace()
{
    _namespacesCursor = _namespacesCursor >= _namespaces.size() ? 0 : _namespacesCursor + 1;
    return _namespacesCursor < _namespaces.size() ? _namespaces[_namespacesCursor] : nullptr;
}

const char* Properties::getNextProperty()
{
    _propertiesCursor = _propertiesCursor >= _properties.size() ? 0 : _propertiesCursor + 1;
    return _propertiesCursor < _properties.size() ? _properties[_propertiesCursor].name.c_str() : nullptr;
}

// Both cursors go to the end position, from which the next step is to index 0. It depends on the
// sizes, so this has to be repeated after a list is replaced.
void Properties::rewind()
{
    _propertiesCursor = _properties.size();
    _namespacesCursor = _namespaces.size();
}

bool Properties::exists(const char* name) const
{
    if (name == nullptr) {
        return false;
    }
    for (const Property& p : _properties) {
        if (p.name == name) {
            return true;
        }
    }
    return false;
}

// A null name stands for the property the cursor is at, which lets a caller read values while
// stepping with getNextProperty; the answer is null when the cursor is at the end. Of equal names
// the first counts.
const Properties::Property* Properties::findProperty(const char* name) const
{
    if (name == nullptr) {
        return _propertiesCursor < _properties.size() ? &_properties[_propertiesCursor] : nullptr;
    }
    for (const Property& p : _properties) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// The answer points into the stored value or variable, so it holds only until that text changes.
// One step is taken: a variable whose own text is "${other}" is returned as it stands.
const char* Properties::resolveValue(const std::string& value, const char* defaultValue) const
{
    std::string variable;
    if (variableName(value.c_str(), &variable)) {
        return getVariable(variable.c_str(), defaultValue);
    }
    return value.c_str();
}

const char* Properties::getString(const char* name, const char* defaultValue) const
{
    std::string variable;
    if (name != nullptr && variableName(name, &variable)) {
        return getVariable(variable.c_str(), defaultValue);
    }
    const Property* p = findProperty(name);
    return p ? resolveValue(p->value, defaultValue) : defaultValue;
}

// Changes the first property of the name or appends a new one; a null name changes the one at the
// cursor and gives false when there is none. Appending may move the list, which ends pointers got
// from getString.
bool Properties::setString(const char* name, const char* value)
{
    const char* text = value ? value : "";
    if (name == nullptr) {
        if (_propertiesCursor >= _properties.size()) {
            return false;
        }
        _properties[_propertiesCursor].value = text;
        return true;
    }
    for (Property& p : _properties) {
        if (p.name == name) {
            p.value = text;
            return true;
        }
    }
    _properties.push_back(Property{name, text});
    return true;
}

// Judges by the text after variables are replaced, and apart from single numbers by the commas
// alone: "1,2,3" and "a,b,c" both have two and count as VECTOR3.
Properties::Type Properties::getType(const char* name) const
{
    const char* value = getString(name);
    if (value == nullptr) {
        return NONE;
    }
    int commas = 0;
    for (const char* p = value; *p; ++p) {
        if (*p == ',') {
            ++commas;
        }
    }
    switch (commas) {
    case 0: {
        // A number needs a digit first, after at most one minus, and has at most one dot: "-1.5"
        // passes, while ".5", "+1" and "1e3" are strings.
        const char* p = value;
        if (*p == '-') {
            ++p;
        }
        if (*p < '0' || *p > '9') {
            return STRING;
        }
        bool dot = false;
        for (; *p; ++p) {
            if (*p == '.' && !dot) {
                dot = true;
            } else if (*p < '0' || *p > '9') {
                return STRING;
            }
        }
        return NUMBER;
    }
    case 1:
        return VECTOR2;
    case 2:
        return VECTOR3;
    case 3:
        return VECTOR4;
    case 15:
        return MATRIX;
    default:
        return STRING;
    }
}

bool Properties::getBool(const char* name, bool defaultValue) const
{
    const char* value = getString(name);
    return value ? std::strcmp(value, "true") == 0 : defaultValue;
}

int Properties::getInt(const char* name) const
{
    const char* value = getString(name);
    int result = 0;
    // Reads the leading number and ignores what follows, so "3.9" gives 3; a missing property and
    // a text without a number both give 0.
    if (value == nullptr || std::sscanf(value, "%d", &result) != 1) {
        return 0;
    }
    return result;
}

float Properties::getFloat(const char* name) const
{
    const char* value = getString(name);
    float result = 0.0f;
    if (value == nullptr || std::sscanf(value, "%f", &result) != 1) {
        return 0.0f;
    }
    return result;
}

long Properties::getLong(const char* name) const
{
    const char* value = getString(name);
    long result = 0;
    if (value == nullptr || std::sscanf(value, "%ld", &result) != 1) {
        return 0;
    }
    return result;
}

bool Properties::getMat4(const char* name, Mat4* out) const
{
    const char* value = getString(name);
    // Read into a local array first, so a list that breaks off leaves no half-filled matrix
    // behind: out gets all 16 values or the identity. With a null out only the check is made.
    float m[16];
    if (value != nullptr &&
        std::sscanf(value, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &m[0], &m[1], &m[2], &m[3], &m[4],
                    &m[5], &m[6], &m[7], &m[8], &m[9], &m[10], &m[11], &m[12], &m[13], &m[14], &m[15]) == 16) {
        if (out) {
            std::memcpy(out->m, m, sizeof(m));
        }
        return true;
    }
    if (out) {
        out->setIdentity();
    }
    return false;
}

namespace {

// Reads `count` comma-separated floats; all zero on failure.
bool scanFloats(const char* str, int count, float* v)
{
    static const char* const formats[5] = {"", "%f", "%f,%f", "%f,%f,%f", "%f,%f,%f,%f"};
    // All four addresses are passed whatever the count, so v needs room for four floats; sscanf
    // ignores the arguments its format has no use for. Numbers past the count are ignored too,
    // while "1,2" for a count of 3 fails.
    if (str != nullptr && std::sscanf(str, formats[count], &v[0], &v[1], &v[2], &v[3]) == count) {
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = 0.0f;
    }
    return false;
}

// "#" and `digits` hexadecimal digits; the channels (most significant first) over 255.
bool scanColor(const char* str, int digits, float* channels)
{
    unsigned int color = 0;
    bool ok = str != nullptr && std::strlen(str) == static_cast<size_t>(digits) + 1 && str[0] == '#' &&
              std::sscanf(str + 1, "%x", &color) == 1;
    int count = digits / 2;
    for (int i = 0; i < count; ++i) {
        // For "#ff8000" the shifts are 16, 8 and 0, giving 255, 128 and 0, so 1, about 0.502 and
        // 0.
        channels[i] = ok ? static_cast<float>((color >> (8 * (count - 1 - i))) & 0xFF) / 255.0f : 0.0f;
    }
    return ok;
}

} // namespace

bool Properties::parseVec2(const char* str, Vec2* out)
{
    float v[4];
    bool ok = scanFloats(str, 2, v);
    if (out) {
        out->set(v[0], v[1]);
    }
    return ok;
}

bool Properties::parseVec3(const char* str, Vec3* out)
{
    float v[4];
    bool ok = scanFloats(str, 3, v);
    if (out) {
        out->set(v[0], v[1], v[2]);
    }
    return ok;
}

bool Properties::parseVec4(const char* str, Vec4* out)
{
    float v[4];
    bool ok = scanFloats(str, 4, v);
    if (out) {
        out->set(v[0], v[1], v[2], v[3]);
    }
    return ok;
}

bool Properties::parseAxisAngle(const char* str, Quaternion* out)
{
    float v[4];
    bool ok = scanFloats(str, 4, v);
    if (out) {
        if (ok) {
            // The factor is pi / 180: an angle written as 90 is passed on as about 1.5708.
            Quaternion::createFromAxisAngle(Vec3(v[0], v[1], v[2]), v[3] * 0.017453292f, out);
        } else {
            out->set(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    return ok;
}

bool Properties::parseColor(const char* str, Vec3* out)
{
    float c[3];
    bool ok = scanColor(str, 6, c);
    if (out) {
        out->set(c[0], c[1], c[2]);
    }
    return ok;
}

bool Properties::parseColor(const char* str, Vec4* out)
{
    float c[4];
    bool ok = scanColor(str, 8, c);
    if (out) {
        out->set(c[0], c[1], c[2], c[3]);
    }
    return ok;
}

bool Properties::getVec2(const char* name, Vec2* out) const { return parseVec2(getString(name), out); }
bool Properties::getVec3(const char* name, Vec3* out) const { return parseVec3(getString(name), out); }
bool Properties::getVec4(const char* name, Vec4* out) const { return parseVec4(getString(name), out); }
bool Properties::getQuaternionFromAxisAngle(const char* name, Quaternion* out) const
{
    return parseAxisAngle(getString(name), out);
}
bool Properties::getColor(const char* name, Vec3* out) const { return parseColor(getString(name), out); }
bool Properties::getColor(const char* name, Vec4* out) const { return parseColor(getString(name), out); }

const char* Properties::getVariable(const char* name, const char* defaultValue) const
{
    if (name == nullptr) {
        return defaultValue;
    }
    for (const Properties* node = this; node != nullptr; node = node->_parent) {
        if (node->_variables) {
            for (const Property& v : *node->_variables) {
                if (v.name == name) {
                    return v.value.c_str();
                }
            }
        }
    }
    return defaultValue;
}

// The walk goes on to the top even after a match, so the definition furthest out is the one
// overwritten; only a name unknown on the whole way up is added, to this node.
void Properties::setVariable(const char* name, const char* value)
{
    if (name == nullptr) {
        return;
    }
    const char* text = value ? value : "";
    Property* outermost = nullptr;
    for (Properties* node = this; node != nullptr; node = node->_parent) {
        if (node->_variables) {
            for (Property& v : *node->_variables) {
                if (v.name == name) {
                    outermost = &v;
                }
            }
        }
    }
    if (outermost) {
        outermost->value = text;
        return;
    }
    if (_variables == nullptr) {
        _variables = new std::vector<Property>();
    }
    _variables->push_back(Property{name, text});
}

void Properties::resolveInheritance(Resolution& resolution, Properties* root, int depth)
{
    _namespacesCursor = _namespaces.size();
    while (Properties* derived = getNextNamespace()) {
        resolveNamespace(resolution, root, derived, depth, depth + 1);
    }
}

// Moves derived through its states: Pending to InProgress to Complete, and from Applied, the state
// merged copies get, once more through InProgress for the sake of its children. This node is where
// bases are looked up, and derivedDepth is derived's level below the root.
void Properties::resolveNamespace(Resolution& resolution, Properties* root, Properties* derived, int depth,
                                  int derivedDepth)
{
    switch (derived->_inheritance) {
    case Inheritance::Complete:
        // A copy of a resolved namespace, or one resolved as the base of another.
        return;
    case Inheritance::InProgress:
        RKLOGERROR("Properties: namespace '%s' inherits from itself through '%s'; inheritance ignored",
                   derived->_id.c_str(), derived->_parentId.c_str());
        return;
    case Inheritance::Pending:
        inheritFrom(resolution, root, derived, depth, derivedDepth);
        return;
    case Inheritance::Applied:
        // Inherited already; children merged into it since still need resolving.
        if (resolution.enter(derived)) {
            derived->_inheritance = Inheritance::InProgress;
            derived->resolveInheritance(resolution, root, derivedDepth);
            derived->_inheritance = Inheritance::Complete;
            resolution.leave();
        }
        return;
    }
}

Properties* Properties::findForInheritance(Resolution& resolution, const char* id, int* depth) const
{
    // The same search as getNamespace (depth first, ids only), paid for node by node; `depth`
    // goes from this node's depth to the found one's.
    ++*depth;
    // From depth 0 a direct child is found with depth 1 and a grandchild with 2; a branch without
    // a match takes its step back at the end.
    for (Properties* child : _namespaces) {
        if (!resolution.spend(1)) {
            return nullptr;
        }
        if (child->_id == id) {
            return child;
        }
        if (Properties* found = child->findForInheritance(resolution, id, depth)) {
            return found;
        }
    }
    --*depth;
    return nullptr;
}

// Turns derived into a copy of its resolved base with its own content laid over it, then resolves
// its children. Once entered, a namespace whose base is missing or refused keeps its own content
// and still ends Complete, so that others can inherit from it.
void Properties::inheritFrom(Resolution& resolution, Properties* root, Properties* derived, int depth,
                             int derivedDepth)
{
    if (!resolution.enter(derived)) {
        return;
    }
    // Marked before the base is resolved, so that a chain leading back here is noticed. With a : b
    // and b : a, resolving a first goes on to b, which finds a InProgress and keeps its own
    // content; a then inherits from b.
    derived->_inheritance = Inheritance::InProgress;
    if (!derived->_parentId.empty()) {
        // The base is looked for below the namespace that holds the derived one (below this
        // node when the derived one was itself found as a base).
        int baseDepth = depth;
        Properties* base = findForInheritance(resolution, derived->_parentId.c_str(), &baseDepth);
        bool related = false;
        for (const Properties* p = derived->_parent; p && base; p = p->_parent) {
            related = related || p == base;
        }
        for (const Properties* p = base ? base->_parent : nullptr; p; p = p->_parent) {
            related = related || p == derived;
        }
        if (base != nullptr && (base == derived || related || base->_inheritance == Inheritance::InProgress)) {
            RKLOGERROR("Properties: namespace '%s' cannot inherit from '%s' (a cycle); inheritance ignored",
                       derived->_id.c_str(), derived->_parentId.c_str());
        } else if (base != nullptr) {
            resolveNamespace(resolution, root, base, depth, baseDepth);
            // A base left unresolved (a cycle beyond it, or the limits reached) is not copied.
            int baseHeight = 0;
            size_t baseElements = base->countElements(0, &baseHeight);
            int ignored = 0;
            // The order matters: the work is paid for last, when nothing else stands in the way of
            // copying. The height check takes a base of height 2 copied to level 1 as reaching
            // level 3.
            if (base->_inheritance == Inheritance::Complete && resolution.fits(derived, derivedDepth + baseHeight) &&
                resolution.spend(baseElements + derived->countElements(0, &ignored))) {
                // Take what the base offers before the derived namespace's children go, as
                // the base may lie among them.
                Properties overrides(*derived);
                std::vector<Property> baseProperties = base->_properties;
                // The base stays in the tree as a namespace of its own, so its children are
                // copied. Copies that are Complete are not resolved again unless the merge below
                // changes them.
                std::vector<Properties*> baseChildren;
                for (const Properties* child : base->_namespaces) {
                    baseChildren.push_back(new Properties(*child));
                }
                // Copies keep the parent pointer of what they were copied from, so the
                // replaced children may still be pointed at: the root keeps them until it goes.
                for (Properties* child : derived->_namespaces) {
                    root->_detached.push_back(child);
                }
                derived->_namespaces = std::move(baseChildren);
                derived->_properties = std::move(baseProperties);
                derived->rewind();
                // Base {a=1, b=2} and own {b=3, c=4} end as a=1, b=3, c=4: base order first, new
                // names after it.
                derived->mergeWith(&overrides);
            }
        }
    }
    derived->resolveInheritance(resolution, root, derivedDepth);
    derived->_inheritance = Inheritance::Complete;
    resolution.leave();
}

// Counts this node, its properties and everything below, and raises height to the deepest level
// met, so callers start it at 0. A node with two properties and a child with one gives 3 + 2 = 5
// and height 1.
size_t Properties::countElements(int level, int* height) const
{
    *height = std::max(*height, level);
    size_t count = 1 + _properties.size();
    for (const Properties* child : _namespaces) {
        count += child->countElements(level + 1, height);
    }
    return count;
}

// Lays the overrides over this node: properties by name, children by namespace name and id,
// recursively. The overrides are only read, and new children are copies owned by this node.
void Properties::mergeWith(const Properties* overrides)
{
    // Children merged in from the overrides have not been resolved in their new place.
    if (_inheritance == Inheritance::Complete) {
        _inheritance = Inheritance::Applied;
    }
    // Each override replaces the first property of its name or is appended; names are found
    // through an index so that long lists merge in linear time.
    std::unordered_map<std::string, size_t> firstOfName;
    for (size_t i = 0; i < _properties.size(); ++i) {
        firstOfName.emplace(_properties[i].name, i);
    }
    for (const Property& p : overrides->_properties) {
        // Variables are replaced now, as seen from the overrides; one that is not found from there
        // becomes an empty text.
        const char* value = overrides->resolveValue(p.value, nullptr);
        auto found = firstOfName.find(p.name);
        if (found != firstOfName.end()) {
            _properties[found->second].value = value ? value : "";
        } else {
            firstOfName.emplace(p.name, _properties.size());
            _properties.push_back(Property{p.name, value ? value : ""});
        }
    }
    _propertiesCursor = _properties.size();

    // Every child with the same namespace name and id takes the override's content.
    std::unordered_map<std::string, std::vector<Properties*>> sameKey;
    for (Properties* mine : _namespaces) {
        // The newline keeps the two parts apart, so "ab" with "c" differs from "a" with "bc";
        // names and ids read from a file hold none, as lines end there.
        sameKey[mine->_namespace + '\n' + mine->_id].push_back(mine);
    }
    for (const Properties* child : overrides->_namespaces) {
        std::vector<Properties*>& mines = sameKey[child->_namespace + '\n' + child->_id];
        if (mines.empty()) {
            // Later overrides of the same name and id merge into this copy.
            _namespaces.push_back(new Properties(*child));
            mines.push_back(_namespaces.back());
        } else {
            for (Properties* mine : mines) {
                mine->mergeWith(child);
            }
        }
    }
}

// Unlike the copy constructor it links each child to its new parent, so the result is a tree of
// its own. Variables are not taken along.
Properties* Properties::clone() const
{
    Properties* p = new Properties();
    p->_namespace = _namespace;
    p->_id = _id;
    p->_parentId = _parentId;
    p->_properties.reserve(32);
    p->_properties = _properties;
    for (const Properties* child : _namespaces) {
        Properties* c = child->clone();
        c->_parent = p;
        p->_namespaces.push_back(c);
    }
    p->rewind();
    return p;
}

} // namespace rook
