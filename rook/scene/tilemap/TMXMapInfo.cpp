/*
 * Turns TMX text into layer, tileset and object group records by acting as the delegate of a SAX
 * parser. The entry points reset the results, set the directory that names resolve against and
 * hand the text to parseText, whose parser calls back into startElement, characters and
 * endElement. The stack of open elements and the current property owner tell these callbacks where
 * a tile, property or data element belongs. Layer data is only collected during the parse and is
 * decoded afterwards, layer by layer. An external tileset runs a second parser over the same
 * object, so it adds to the same lists. The first failure sets a flag that turns the later
 * callbacks into mere stack keeping.
 */
#include "rook/scene/tilemap/TMXMapInfo.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/Base64.h"
#include "rook/foundation/ByteOrder.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ZipUtils.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

namespace {

// Walks a null-terminated list of alternating names and values. Null means the attribute is
// absent, while an attribute written as "" gives a pointer to an empty string. The pointer is into
// the caller's array, so it must not outlive the parser callback.
const char* tmxAttr(const char** atts, const char* name)
{
    if (!atts)
        return nullptr;
    // Testing both the name and its value ends the walk even when a name has no partner, instead
    // of stepping past the terminator.
    for (int i = 0; atts[i] && atts[i + 1]; i += 2) {
        if (std::strcmp(atts[i], name) == 0)
            return atts[i + 1];
    }
    return nullptr;
}

// An absent attribute and an empty one look the same here; callers that must tell them apart use
// tmxAttr.
std::string tmxAttrString(const char** atts, const char* name)
{
    const char* value = tmxAttr(atts, name);
    return value ? std::string(value) : std::string();
}

// A whole decimal number of the attribute, or fallback when it is missing or not one.
long long tmxAttrInt(const char** atts, const char* name, long long fallback)
{
    const char* value = tmxAttr(atts, name);
    if (!value || !*value)
        return fallback;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(value, &end, 10);
    // An end still at the start means no digits were found. Text after the digits is ignored, so
    // "12px" reads as 12 while "px" gives the fallback.
    if (errno != 0 || end == value)
        return fallback;
    return parsed;
}

float tmxAttrFloat(const char** atts, const char* name, float fallback)
{
    const char* value = tmxAttr(atts, name);
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    const float parsed = std::strtof(value, &end);
    // strtof accepts "inf" and "nan" and returns infinity on overflow. Turning them away here
    // keeps them out of later arithmetic and of conversions to integers, such as a layer's
    // opacity.
    if (end == value || !std::isfinite(parsed))
        return fallback;
    return parsed;
}

// "a/./b/../c" -> "a/c"; false when ".." climbs above the start of the path.
bool tmxNormalisePath(const std::string& path, std::string* out)
{
    // Splitting drops empty parts, and with them the leading slash, so it is remembered here and
    // put back when the parts are joined.
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop also runs with start equal to the size, which gives one empty part that is dropped.
    // Thus "/maps/" becomes "/maps", and an empty path stays empty.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // The check is made at each step, not on the final result: "a/../../b" fails at the
            // second "..". The output is left untouched on failure.
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string joined = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += '/';
        joined += parts[i];
    }
    *out = joined;
    return true;
}

// The directory part of a path, ending in "/", or "" without one.
std::string tmxDirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether path lies inside the directory root (both normalised; an empty root is the
// relative starting point and holds every relative path).
bool tmxInside(const std::string& path, const std::string& root)
{
    if (root.empty())
        return !path.empty() && path[0] != '/';
    if (path.compare(0, root.size(), root) != 0)
        return false;
    // A matching prefix must end at a directory boundary. The root "/maps" holds "/maps/a.png" but
    // not "/maps2/a.png", whose next character is "2". After normalising, just the root "/" still
    // ends in a slash.
    return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

// Inflates a zlib or gzip stream of exactly `expected` bytes; false on any error or another size.
// The output grows with what the stream really holds, not with what the map claims. Gzip data of
// several members is inflated whole, member after member.
bool tmxInflateExactly(const unsigned char* in, size_t inLength, std::vector<unsigned char>* out, size_t expected)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, 15 + 32) != Z_OK) // zlib or gzip header
        return false;
    const size_t limit = expected + 1; // one more byte shows data beyond the expected size
    // Starts with at most 64 KiB and doubles when full. A layer of 1000 x 1000 cells expects
    // 4,000,000 bytes and gets there in six doublings, the last one cut to 4,000,001.
    out->assign(std::min<size_t>(limit, 64 * 1024), 0);
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        // A full buffer at the limit means the stream holds more than expected. Leaving with the
        // status still Z_OK makes the test after the loop fail.
        if (produced == out->size()) {
            if (out->size() >= limit)
                break;
            out->resize(std::min(limit, out->size() * 2));
        }
        stream.next_out = out->data() + produced;
        stream.avail_out = static_cast<uInt>(out->size() - produced);
        // Truncated input ends the loop as well: once inflate can make no progress it returns
        // Z_BUF_ERROR instead of Z_OK.
        status = inflate(&stream, Z_NO_FLUSH);
        produced = out->size() - stream.avail_out;
        // At the end of one gzip member, inflateReset readies the stream for the next and keeps
        // the input position, and its Z_OK keeps the loop going. The first test limits this to
        // data that began as gzip; bytes after the end of a zlib stream are ignored.
        if (status == Z_STREAM_END && ZipUtils::isGZipBuffer(in, static_cast<ssize_t>(inLength))
            && ZipUtils::isGZipBuffer(stream.next_in, static_cast<ssize_t>(stream.avail_in)))
            status = inflateReset(&stream);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != expected)
        return false;
    // Cuts off the spare byte, so that the vector holds just the data.
    out->resize(expected);
    return true;
}

// The most bytes deflate makes of one byte it reads.
constexpr uint64_t kMaxInflateRatio = 1032;

// Comma-separated decimal tile values; false on anything else.
bool tmxParseCsv(const std::string& text, std::vector<uint32_t>* out)
{
    const char* p = text.c_str();
    // True at the start and after a comma. It makes "1,,2" fail at the second comma, "1 2" at the
    // second number and "1,2," at the end, while blank text passes with no values.
    bool expectValue = true;
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
        } else if (*p == ',') {
            if (expectValue)
                return false;
            expectValue = true;
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            if (!expectValue)
                return false;
            uint64_t value = 0;
            while (*p >= '0' && *p <= '9') {
                value = value * 10 + static_cast<uint64_t>(*p - '0');
                // Checking after each digit keeps the 64-bit value from wrapping on a long run of
                // digits. The full 32-bit range is allowed because flips use the top bits:
                // 2147483649 is tile 1 flipped horizontally.
                if (value > 0xFFFFFFFFull)
                    return false;
                ++p;
            }
            out->push_back(static_cast<uint32_t>(value));
            expectValue = false;
        } else {
            return false;
        }
    }
    return !expectValue || out->empty();
}

} // namespace

// ---------------------------------------------------------------------------
// Layer and tileset records

TMXLayerInfo::~TMXLayerInfo()
{
    // The array comes from malloc or calloc, so it goes back through free. Whoever takes the tiles
    // over must clear _ownTiles, or they would be freed twice.
    if (_ownTiles)
        std::free(_tiles);
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const
{
    Rect rect;
    rect.size = _tileSize;
    gid &= kTMXFlippedMask;
    // A GID below the tileset's first one falls back to its first tile, since the unsigned
    // subtraction would wrap to a huge index.
    const uint32_t index = gid >= _firstGid ? gid - _firstGid : 0;
    const float step = _tileSize.width + static_cast<float>(_spacing);
    // The last column has no spacing after it, so one spacing is added before dividing. With
    // 32-pixel tiles, margin 1, spacing 2 and an image 136 wide, (136 - 2 + 2) / 34 gives 4
    // columns; without the addition it would give 3. A step of 0 skips the division.
    int columns = step > 0.0f
                      ? static_cast<int>((_imageSize.width - static_cast<float>(_margin * 2) + _spacing) / step)
                      : 1;
    // An image width of 0, as when the file gives none, would lead to 0 columns and a division by
    // zero below.
    if (columns < 1)
        columns = 1;
    const uint32_t column = index % static_cast<uint32_t>(columns);
    const uint32_t row = index / static_cast<uint32_t>(columns);
    // With the 4 columns of that example and a first GID of 1, GID 6 has index 5, so column 1 and
    // row 1, and its corner lies at (35, 35).
    rect.origin.x = static_cast<float>(column) * step + static_cast<float>(_margin);
    rect.origin.y = static_cast<float>(row) * (_tileSize.height + static_cast<float>(_spacing)) +
                    static_cast<float>(_margin);
    return rect;
}

// ---------------------------------------------------------------------------
// Loading

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    return makeAutoreleased(new (std::nothrow) TMXMapInfo(), [&](TMXMapInfo* m) { return m->initWithTMXFile(tmxFile); });
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    return makeAutoreleased(new (std::nothrow) TMXMapInfo(),
                            [&](TMXMapInfo* m) { return m->initWithXML(tmxString, resourcePath); });
}

TMXMapInfo::TMXMapInfo() = default;
TMXMapInfo::~TMXMapInfo() = default;

// Clears the results of an earlier load and restores the defaults. The state used only while
// reading is reset in parseText, so calling parseXMLFile or parseXMLString directly adds to the
// lists already held.
void TMXMapInfo::internalInit(const std::string& tmxFileName, const std::string& resourcePath)
{
    _tilesets.clear();
    _layers.clear();
    _objectGroups.clear();
    _properties.clear();
    _tileProperties.clear();
    _orientation = TMXOrientationOrtho;
    _staggerAxis = TMXStaggerAxis_Y;
    _staggerIndex = TMXStaggerIndex_Odd;
    _hexSideLength = 0;
    _mapSize = Size::ZERO;
    _tileSize = Size::ZERO;
    _TMXFileName = tmxFileName.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(tmxFileName);
    _resources = resourcePath;
    _externalTilesetFilename.clear();
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = TMXLayerAttribNone;
    _parentElement = TMXPropertyNone;
    _parentGID = 0;
    _currentFirstGID = 0;
    _recordFirstGID = true;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile)
{
    internalInit(tmxFile, "");
    return !_TMXFileName.empty() && parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    internalInit("", resourcePath);
    return parseXMLString(tmxString);
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename)
{
    FileUtils* files = FileUtils::getInstance();
    // This method can be called directly with an unresolved name, so the lookup is done here too.
    // The directory must come from the full path, as both resolving and the first root depend on
    // it.
    const std::string path = files->fullPathForFilename(xmlFilename);
    const std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    // An empty file is treated like an unreadable one.
    if (text.empty()) {
        RKLOGWARN("TMX: cannot read \"%s\"", xmlFilename.c_str());
        return false;
    }
    _sourceDirectory = tmxDirectoryOf(path);
    return parseText(text.data(), text.size());
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString)
{
    _sourceDirectory = _resources;
    // tmxDirectoryOf also ends its result in a slash, so the directory has the same form for maps
    // read from files and from text.
    if (!_sourceDirectory.empty() && _sourceDirectory.back() != '/')
        _sourceDirectory += '/';
    return parseText(xmlString.data(), xmlString.size());
}

bool TMXMapInfo::parseText(const char* text, size_t length)
{
    // Names may resolve into the map's own directory and the search paths.
    _roots.clear();
    std::string root;
    // This root may normalise to an empty string, which admits relative paths. The roots are
    // settled once for the whole load; reading an external tileset changes the directory names
    // start from but not the roots.
    if (tmxNormalisePath(_sourceDirectory, &root))
        _roots.push_back(root);
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> places = files->getSearchPaths();
    places.push_back(files->getDefaultResourceRootPath());
    for (const std::string& place : places) {
        // A search path that normalises to nothing is left out, because an empty root would admit
        // every relative path.
        if (!place.empty() && tmxNormalisePath(place, &root) && !root.empty())
            _roots.push_back(root);
    }

    _failed = false;
    _sawMap = false;
    _elements.clear();
    _externalDepth = 0;
    _readingData = false;
    _mapCells = 0;
    _xmlTiles.clear();
    _layerData.clear();
    _propertyName.clear();
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    // A failure noted by a callback does not stop the parser; it reads on to the end while the
    // callbacks do nothing more. The result here speaks only of the XML itself.
    if (!parser.parse(text, length)) {
        RKLOGWARN("TMX: the map is not well-formed XML");
        _layerData.clear();
        return false;
    }
    if (!_failed && !_sawMap)
        fail("no map element");
    // Reached only after a complete parse, when the declared layer sizes have all been checked.
    // The first layer that does not decode ends the loop, so a failed load may leave some layers
    // with tiles and others without.
    for (LayerData& data : _layerData) {
        if (_failed)
            break;
        decodeLayerData(data);
    }
    // The entries hold plain pointers to layers owned by _layers, so they are dropped before a
    // caller can change that list.
    _layerData.clear();
    return !_failed;
}

namespace {
// Atomic because the limit is shared by all maps and may be set on one thread while another loads.
// It is read afresh for each layer element, so a change can take effect during a load.
std::atomic<uint64_t> s_maxMapCells{TMXMapInfo::MAX_LAYER_CELLS};
} // namespace

void TMXMapInfo::setMaxMapCells(uint64_t cells) { s_maxMapCells = cells; }

uint64_t TMXMapInfo::getMaxMapCells() { return s_maxMapCells; }

void TMXMapInfo::fail(const char* reason, const std::string& detail)
{
    // Only the flag is set and control returns to the caller, which must leave by itself; hence
    // the "return fail(...)" form. Later failures are often results of the first and are not
    // logged.
    if (!_failed)
        RKLOGWARN("TMX: %s%s%s", reason, detail.empty() ? "" : ": ", detail.c_str());
    _failed = true;
}

std::string TMXMapInfo::resolveReference(const std::string& name) const
{
    // Refuses absolute names, backslashes, embedded null characters and anything with a URL scheme
    // before the name is joined to a directory.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("://") != std::string::npos)
        return std::string();
    // Joined to the directory of the file being read, through the lookup dictionary.
    const std::string joined = FileUtils::getInstance()->fullPathFromRelativeFile(name, _sourceDirectory);
    std::string normalised;
    // The ".." parts must be resolved before comparing with the roots: "/data/maps/../x.png"
    // begins with "/data/maps/" as text, yet it names "/data/x.png".
    if (!tmxNormalisePath(joined, &normalised) || normalised.empty())
        return std::string();
    for (const std::string& root : _roots) {
        if (tmxInside(normalised, root))
            return normalised;
    }
    return std::string();
}

// ---------------------------------------------------------------------------
// Elements

void TMXMapInfo::startElement(void* /*ctx*/, const char* cname, const char** atts)
{
    const std::string name(cname);
    const std::string parent = _elements.empty() ? std::string() : _elements.back();
    // The push comes before the failure test, matching the pop in endElement, so the stack stays
    // balanced after a failure. The parent is read first, or it would be the element itself.
    _elements.push_back(name);
    if (_failed)
        return;

    if (name == "map") {
        // An external tileset starts with an empty stack, so the parent alone would not reveal a
        // map element at the top of such a file; the depth does.
        if (_externalDepth > 0 || !parent.empty())
            return fail("a map element inside another element");
        _sawMap = true;
        const std::string orientation = tmxAttrString(atts, "orientation");
        if (orientation == "orthogonal")
            _orientation = TMXOrientationOrtho;
        else if (orientation == "isometric")
            _orientation = TMXOrientationIso;
        else if (orientation == "hexagonal")
            _orientation = TMXOrientationHex;
        else if (orientation == "staggered")
            _orientation = TMXOrientationStaggered;
        else
            return fail("unsupported orientation", orientation);
        if (tmxAttrInt(atts, "infinite", 0) != 0)
            return fail("infinite maps are not supported");
        const long long width = tmxAttrInt(atts, "width", 0), height = tmxAttrInt(atts, "height", 0);
        const long long tileWidth = tmxAttrInt(atts, "tilewidth", 0), tileHeight = tmxAttrInt(atts, "tileheight", 0);
        // Sizes are stored as floats, which hold whole numbers up to 16,777,216 exactly, so values
        // within 0xFFFF convert back without loss when cells are counted.
        if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF || tileWidth < 0 || tileHeight < 0 ||
            tileWidth > 0xFFFF || tileHeight > 0xFFFF)
            return fail("map sizes out of range");
        _mapSize = Size(static_cast<float>(width), static_cast<float>(height));
        _tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
        _hexSideLength = static_cast<int>(std::clamp<long long>(tmxAttrInt(atts, "hexsidelength", 0), 0, 0xFFFF));
        _staggerAxis = tmxAttrString(atts, "staggeraxis") == "x" ? TMXStaggerAxis_X : TMXStaggerAxis_Y;
        _staggerIndex = tmxAttrString(atts, "staggerindex") == "even" ? TMXStaggerIndex_Even : TMXStaggerIndex_Odd;
        _parentElement = TMXPropertyMap;
    } else if (name == "tileset") {
        const std::string source = tmxAttrString(atts, "source");
        if (!source.empty()) {
            const long long firstGid = tmxAttrInt(atts, "firstgid", 1);
            // The low 29 bits hold a GID, so 0x1FFFFFFF is the largest; anything above would run
            // into the flip bits.
            if (firstGid < 0 || firstGid > 0x1FFFFFFF)
                return fail("tileset first GID out of range");
            // The file is read to its end before this call returns, so tilesets enter the list in
            // the order in which the map names them.
            readExternalTileset(source, static_cast<uint32_t>(firstGid));
            return;
        }
        auto* tileset = new (std::nothrow) TMXTilesetInfo();
        if (!tileset)
            return fail("out of memory");
        tileset->_name = tmxAttrString(atts, "name");
        // Within an external file the first GID comes from the map's reference to it, and one
        // written in the file itself is ignored.
        long long firstGid = _recordFirstGID ? tmxAttrInt(atts, "firstgid", 1) : _currentFirstGID;
        if (firstGid < 0 || firstGid > 0x1FFFFFFF)
            firstGid = 0;
        tileset->_firstGid = static_cast<uint32_t>(firstGid);
        tileset->_spacing = static_cast<int>(std::clamp<long long>(tmxAttrInt(atts, "spacing", 0), 0, 0xFFFF));
        tileset->_margin = static_cast<int>(std::clamp<long long>(tmxAttrInt(atts, "margin", 0), 0, 0xFFFF));
        tileset->_tileSize =
            Size(static_cast<float>(std::clamp<long long>(tmxAttrInt(atts, "tilewidth", static_cast<long long>(_tileSize.width)), 0, 0xFFFF)),
                 static_cast<float>(std::clamp<long long>(tmxAttrInt(atts, "tileheight", static_cast<long long>(_tileSize.height)), 0, 0xFFFF)));
        _tilesets.pushBack(tileset);
        // The list keeps its own reference, so the one from new is given up here.
        tileset->release();
    } else if (name == "tileoffset") {
        if (parent == "tileset" && !_tilesets.empty())
            _tilesets.back()->_tileOffset = Vec2(tmxAttrFloat(atts, "x", 0), tmxAttrFloat(atts, "y", 0));
    } else if (name == "tile") {
        // A tile element is either a cell of layer data or the description of one tile in a
        // tileset; the parent decides which.
        if (parent == "data" && _readingData) {
            // One cell of XML layer data.
            if (_layerAttribs != TMXLayerAttribNone)
                return fail("tile elements inside encoded layer data");
            TMXLayerInfo* layer = _layers.back();
            const uint64_t cells = static_cast<uint64_t>(layer->_layerSize.width) * static_cast<uint64_t>(layer->_layerSize.height);
            // Tested before adding, so the list cannot outgrow the layer's checked size however
            // many elements follow. Too few elements are noticed later, in decodeLayerData.
            if (_xmlTiles.size() >= cells)
                return fail("more tile elements than cells", layer->_name);
            _xmlTiles.push_back(static_cast<uint32_t>(std::clamp<long long>(tmxAttrInt(atts, "gid", 0), 0, 0xFFFFFFFFll)));
        } else if (parent == "tileset" && !_tilesets.empty()) {
            const long long id = tmxAttrInt(atts, "id", -1);
            if (id < 0 || id > 0x1FFFFFFF)
                return;
            // The id counts from 0 within its tileset: id 5 in a tileset starting at GID 100 is
            // GID 105. Both parts are at most 0x1FFFFFFF, so the sum fits an int.
            _parentGID = static_cast<int>(_tilesets.back()->_firstGid + static_cast<uint32_t>(id));
            _parentElement = TMXPropertyTile;
        }
    } else if (name == "layer") {
        const long long width = tmxAttrInt(atts, "width", 0), height = tmxAttrInt(atts, "height", 0);
        // The product is taken in 64 bits. A layer of 8192 x 8192 is exactly the limit of
        // 67,108,864 cells and passes; one row more fails.
        if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF ||
            static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > MAX_LAYER_CELLS)
            return fail("layer size out of range");
        // The search leaves out the last entry, which is this layer itself. A nested layer would
        // become _layers.back(), and the outer one's data would then be filed under it.
        if (std::find(_elements.begin(), _elements.end() - 1, "layer") != _elements.end() - 1)
            return fail("a layer inside a layer", tmxAttrString(atts, "name"));
        _mapCells += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        // The total is tested before the record is made and before any of this layer's data is
        // collected.
        if (_mapCells > getMaxMapCells())
            return fail("the layers together hold more cells than a map may",
                        std::to_string(_mapCells) + " > " + std::to_string(getMaxMapCells()));
        auto* layer = new (std::nothrow) TMXLayerInfo();
        if (!layer)
            return fail("out of memory");
        layer->_name = tmxAttrString(atts, "name");
        layer->_layerSize = Size(static_cast<float>(width), static_cast<float>(height));
        layer->_visible = tmxAttrString(atts, "visible") != "0";
        const float opacity = std::clamp(tmxAttrFloat(atts, "opacity", 1.0f), 0.0f, 1.0f);
        // Adding 0.5 rounds to the nearest value: an opacity of 0.5 gives 128, and 1.0 gives
        // 255.5, which is cut to 255.
        layer->_opacity = static_cast<unsigned char>(255.0f * opacity + 0.5f);
        layer->_offset = Vec2(tmxAttrFloat(atts, "offsetx", 0), tmxAttrFloat(atts, "offsety", 0));
        _layers.pushBack(layer);
        layer->release();
        _layerHasData = false;
        _parentElement = TMXPropertyLayer;
    } else if (name == "objectgroup") {
        auto* group = new (std::nothrow) TMXObjectGroup();
        if (!group)
            return fail("out of memory");
        group->setGroupName(tmxAttrString(atts, "name"));
        group->setPositionOffset(Vec2(tmxAttrFloat(atts, "offsetx", 0), tmxAttrFloat(atts, "offsety", 0)));
        _objectGroups.pushBack(group);
        group->release();
        _parentElement = TMXPropertyObjectGroup;
    } else if (name == "image") {
        if (parent != "tileset" || _tilesets.empty())
            return; // images of single tiles or image layers are not drawn
        TMXTilesetInfo* tileset = _tilesets.back();
        tileset->_originSourceImage = tmxAttrString(atts, "source");
        tileset->_sourceImage = resolveReference(tileset->_originSourceImage);
        // An image without a source also ends here, since an empty name resolves to an empty path.
        if (tileset->_sourceImage.empty())
            return fail("the tileset image lies outside where the map may look", tileset->_originSourceImage);
        tileset->_imageSize = Size(static_cast<float>(std::clamp<long long>(tmxAttrInt(atts, "width", 0), 0, 0xFFFF)),
                                   static_cast<float>(std::clamp<long long>(tmxAttrInt(atts, "height", 0), 0, 0xFFFF)));
    } else if (name == "data") {
        // Data elsewhere is passed over; _readingData stays false, so its text and tile elements
        // are not collected.
        if (parent != "layer" || _layers.empty())
            return;
        if (_layerHasData)
            return fail("a layer with two data elements");
        const std::string encoding = tmxAttrString(atts, "encoding");
        const std::string compression = tmxAttrString(atts, "compression");
        // Without an encoding the cells are tile elements. Compression is accepted only with
        // base64, so CSV or plain elements that name one fail below.
        if (encoding.empty() && compression.empty()) {
            _layerAttribs = TMXLayerAttribNone;
        } else if (encoding == "base64") {
            _layerAttribs = TMXLayerAttribBase64;
            if (compression == "gzip")
                _layerAttribs |= TMXLayerAttribGzip;
            else if (compression == "zlib")
                _layerAttribs |= TMXLayerAttribZlib;
            else if (!compression.empty())
                return fail("unsupported layer compression", compression);
        } else if (encoding == "csv" && compression.empty()) {
            _layerAttribs = TMXLayerAttribCSV;
        } else {
            return fail("unsupported layer encoding", encoding + " " + compression);
        }
        _readingData = true;
        _layerHasData = true;
        _xmlTiles.clear();
        _currentString.clear();
        // Text is gathered only for CSV and base64; the white space between tile elements would be
        // of no use.
        _storingCharacters = _layerAttribs != TMXLayerAttribNone;
    } else if (name == "chunk") {
        return fail("chunked (infinite) layer data is not supported");
    } else if (name == "object") {
        if (parent == "objectgroup" && !_objectGroups.empty())
            startObject(atts);
    } else if (name == "polygon" || name == "polyline") {
        // The object that holds the shape was added by its own start tag, so it is the last one of
        // the last group.
        if (parent != "object" || _objectGroups.empty() || _objectGroups.back()->getObjects().empty())
            return;
        const float scale = Director::getInstance()->getContentScaleFactor();
        ValueVector points;
        const std::string text = tmxAttrString(atts, "points");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string pair = text.substr(start, end - start);
            const size_t comma = pair.find(',');
            // Repeated spaces give empty pieces, which have no comma and are skipped.
            if (comma != std::string::npos) {
                ValueMap point;
                point["x"] = Value(std::strtof(pair.c_str(), nullptr) / scale);
                // y is negated because nodes measure it upwards. At scale 2, "10,20" becomes (5,
                // -10).
                point["y"] = Value(-std::strtof(pair.c_str() + comma + 1, nullptr) / scale);
                points.push_back(Value(std::move(point)));
            }
            start = end + 1;
        }
        ValueMap& object = _objectGroups.back()->getObjects().back().asValueMap();
        object[name == "polygon" ? "points" : "polylinePoints"] = Value(std::move(points));
    } else if (name == "properties") {
        // Properties belong to the element that holds them; those of other elements (tilesets,
        // image layers, groups) are not kept.
        if (parent == "map")
            _parentElement = TMXPropertyMap;
        else if (parent == "layer")
            _parentElement = TMXPropertyLayer;
        else if (parent == "objectgroup")
            _parentElement = TMXPropertyObjectGroup;
        else if (parent == "object")
            _parentElement = TMXPropertyObject;
        else if (parent == "tile" && _elements.size() >= 3 && _elements[_elements.size() - 3] == "tileset")
            _parentElement = TMXPropertyTile;
        else
            _parentElement = TMXPropertyNone;
    } else if (name == "property") {
        const std::string propertyName = tmxAttrString(atts, "name");
        // The test is for presence, so value="" makes a property with empty text instead of
        // waiting for the element's content.
        if (tmxAttr(atts, "value")) {
            addProperty(propertyName, Value(tmxAttrString(atts, "value")));
        } else {
            // The value is the element's text.
            _propertyName = propertyName;
            _currentString.clear();
            _storingCharacters = true;
        }
    }
}

void TMXMapInfo::startObject(const char** atts)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    ValueMap object;
    object["name"] = Value(tmxAttrString(atts, "name"));
    std::string type = tmxAttrString(atts, "type");
    if (type.empty())
        type = tmxAttrString(atts, "class");
    object["type"] = Value(type);
    object["id"] = Value(static_cast<int>(std::clamp<long long>(tmxAttrInt(atts, "id", 0), 0, 0x7FFFFFFF)));
    const float width = tmxAttrFloat(atts, "width", 0), height = tmxAttrFloat(atts, "height", 0);
    // Files measure y down from the map's top; nodes measure it up from the bottom.
    const float mapHeight = _mapSize.height * _tileSize.height;
    object["x"] = Value(tmxAttrFloat(atts, "x", 0) / scale);
    // Subtracting the height as well gives the lower edge. In a map 320 pixels high, an object at
    // y 64 with height 32 gets 320 - 64 - 32 = 224 at scale 1.
    object["y"] = Value((mapHeight - tmxAttrFloat(atts, "y", 0) - height) / scale);
    object["width"] = Value(width / scale);
    object["height"] = Value(height / scale);
    object["rotation"] = Value(tmxAttrFloat(atts, "rotation", 0));
    // The key exists only when the file gives a gid, so its presence sets tile objects apart from
    // plain shapes.
    if (tmxAttr(atts, "gid"))
        object["gid"] = Value(static_cast<unsigned int>(std::clamp<long long>(tmxAttrInt(atts, "gid", 0), 0, 0xFFFFFFFFll)));
    object["visible"] = Value(tmxAttrString(atts, "visible") != "0");
    // The caller has checked that a group exists. From here on the last entry is the open object,
    // which its shape points and properties are added to.
    _objectGroups.back()->getObjects().push_back(Value(std::move(object)));
    _parentElement = TMXPropertyObject;
}

void TMXMapInfo::addProperty(const std::string& name, const Value& value)
{
    // The owner is the last record of its kind, which is the one being read. Properties without a
    // kept owner fall through to the default and are dropped.
    switch (_parentElement) {
    case TMXPropertyMap:
        _properties[name] = value;
        break;
    case TMXPropertyLayer:
        if (!_layers.empty())
            _layers.back()->getProperties()[name] = value;
        break;
    case TMXPropertyObjectGroup:
        if (!_objectGroups.empty())
            _objectGroups.back()->getProperties()[name] = value;
        break;
    case TMXPropertyObject:
        // The object's own attributes keep their values.
        if (!_objectGroups.empty() && !_objectGroups.back()->getObjects().empty()) {
            ValueMap& object = _objectGroups.back()->getObjects().back().asValueMap();
            // emplace leaves an existing key alone, so a property called "x" cannot move the
            // object. A repeated name keeps its first value here, while for the other owners the
            // last one wins.
            object.emplace(name, value);
        }
        break;
    case TMXPropertyTile: {
        Value& tile = _tileProperties[_parentGID];
        // Looking up a new GID creates an entry that is not a map yet. It is turned into one once,
        // and later properties of the tile join it.
        if (tile.getType() != Value::Type::MAP)
            tile = Value(ValueMap());
        tile.asValueMap()[name] = value;
        break;
    }
    default:
        break;
    }
}

void TMXMapInfo::readExternalTileset(const std::string& source, uint32_t firstGid)
{
    // One level is the limit, so files that name each other cannot recurse without end.
    if (_externalDepth > 0)
        return fail("an external tileset names another one", source);
    const std::string path = resolveReference(source);
    if (path.empty())
        return fail("the external tileset lies outside where the map may look", source);
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty())
        return fail("cannot read the external tileset", path);
    _externalTilesetFilename = path;

    // The tileset file's own names resolve next to it; what it may reach stays the same.
    const std::string savedDirectory = _sourceDirectory;
    // The tileset file is a document with its own outermost element, so it needs an empty stack,
    // while the map's stack must be back before the end tag of the referring element pops it.
    const std::vector<std::string> savedElements = _elements;
    const int savedParent = _parentElement;
    _sourceDirectory = tmxDirectoryOf(path);
    _elements.clear();
    _currentFirstGID = firstGid;
    _recordFirstGID = false;
    ++_externalDepth;
    // The map's parser is still in the middle of its callback, so the nested text gets one of its
    // own.
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    if (!parser.parse(text.data(), text.size()))
        fail("the external tileset is not well-formed XML", path);
    // The state is restored after a failed parse too, because the outer parser goes on calling
    // back.
    --_externalDepth;
    _recordFirstGID = true;
    _sourceDirectory = savedDirectory;
    _elements = savedElements;
    _parentElement = savedParent;
}

void TMXMapInfo::decodeLayerData(LayerData& data)
{
    TMXLayerInfo* layer = data.layer;
    const size_t cells = static_cast<size_t>(layer->_layerSize.width) * static_cast<size_t>(layer->_layerSize.height);
    std::vector<uint32_t> values;
    if (data.attribs == TMXLayerAttribNone) {
        // startElement has already refused surplus elements, so a difference here means too few.
        if (data.tiles.size() != cells)
            return fail("fewer tile elements than cells", layer->_name);
        values = std::move(data.tiles);
    } else if (data.attribs & TMXLayerAttribCSV) {
        // A digit and a comma for each value but the last, at the least.
        if (cells > 0 && data.text.size() < 2 * cells - 1)
            return fail("layer data too short for the layer's size", layer->_name);
        if (!tmxParseCsv(data.text, &values) || values.size() != cells)
            return fail("CSV layer data does not hold one value per cell", layer->_name);
    } else {
        // Four base64 characters hold three bytes; deflate makes at most kMaxInflateRatio bytes
        // of each byte it reads.
        const uint64_t mostBytes = (static_cast<uint64_t>(data.text.size()) + 3) / 4 * 3;
        const bool compressed = (data.attribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) != 0;
        const uint64_t needed = static_cast<uint64_t>(cells) * 4;
        // Tested before decoding, so a short text cannot claim a huge layer and cost its memory. A
        // compressed layer of 1000 x 1000 cells needs 4,000,000 bytes, hence at least 3876
        // compressed ones, and so no fewer than 5165 characters.
        if (mostBytes * (compressed ? kMaxInflateRatio : 1) < needed)
            return fail("layer data too short for the layer's size", layer->_name);
        unsigned char* decoded = nullptr;
        const int length = base64Decode(reinterpret_cast<const unsigned char*>(data.text.data()),
                                        static_cast<unsigned int>(data.text.size()), &decoded);
        std::vector<unsigned char> bytes;
        bool ok = decoded != nullptr;
        if (ok && compressed)
            ok = tmxInflateExactly(decoded, static_cast<size_t>(length), &bytes, cells * 4);
        else if (ok && static_cast<size_t>(length) == cells * 4)
            bytes.assign(decoded, decoded + length);
        else
            ok = false;
        // The decoder's buffer is released on success and failure alike; by now the bytes needed
        // have been inflated or copied into the vector.
        std::free(decoded);
        if (!ok)
            return fail("layer data does not decode to one value per cell", layer->_name);
        values.resize(cells);
        for (size_t i = 0; i < cells; ++i)
            values[i] = readLE32(&bytes[i * 4]);
    }
    // Allocated with malloc to match the free in the layer's destructor. Asking for at least one
    // value avoids a zero-size request, which may return null and look like a lack of memory.
    auto* tiles = static_cast<uint32_t*>(std::malloc(std::max<size_t>(cells, 1) * sizeof(uint32_t)));
    if (!tiles)
        return fail("out of memory");
    if (cells > 0)
        std::memcpy(tiles, values.data(), cells * sizeof(uint32_t));
    // The old array goes only after the new one is complete, so a failed decode leaves the layer
    // as it was.
    if (layer->_ownTiles)
        std::free(layer->_tiles);
    layer->_tiles = tiles;
    layer->_ownTiles = true;
}

void TMXMapInfo::endElement(void* /*ctx*/, const char* cname)
{
    const std::string name(cname);
    if (!_elements.empty())
        _elements.pop_back();
    if (_failed)
        return;

    if (name == "data") {
        if (_readingData) {
            _readingData = false;
            _storingCharacters = false;
            // Nested layers are refused, so the last layer is the one this data belongs to. The
            // strings and values are moved, which leaves their sources in an unspecified state, so
            // they are cleared afterwards.
            _layerData.push_back(LayerData{_layers.back(), _layerAttribs, std::move(_currentString), std::move(_xmlTiles)});
            _currentString.clear();
            _xmlTiles.clear();
        }
    } else if (name == "layer") {
        if (!_layers.empty() && !_layerHasData) {
            const Size& size = _layers.back()->_layerSize;
            if (size.width * size.height > 0)
                return fail("a layer without data", _layers.back()->_name);
            // Only a layer without cells may lack data. It still gets a one-value array, so that
            // its tile pointer is not null after a successful load.
            _layers.back()->_tiles = static_cast<uint32_t*>(std::calloc(1, sizeof(uint32_t)));
        }
        _parentElement = TMXPropertyNone;
    } else if (name == "property") {
        if (!_propertyName.empty() || _storingCharacters) {
            // True only for a property whose value is its text. One with a value attribute was
            // added at its start tag and did not switch storing on.
            if (_storingCharacters && !_readingData) {
                addProperty(_propertyName, Value(_currentString));
                _storingCharacters = false;
                _currentString.clear();
            }
            _propertyName.clear();
        }
    } else if (name == "object") {
        _parentElement = TMXPropertyObjectGroup;
    } else if (name == "objectgroup" || name == "tile" || name == "map") {
        // A cell of layer data is also a tile element, but its end must not touch the property
        // owner.
        if (!(name == "tile" && _readingData))
            _parentElement = TMXPropertyNone;
    }
}

void TMXMapInfo::characters(void* /*ctx*/, const char* s, size_t len)
{
    // A SAX parser may deliver one run of text in several pieces, so each is appended instead of
    // replacing the last.
    if (_storingCharacters && !_failed)
        _currentString.append(s, len);
}

} // namespace rook
