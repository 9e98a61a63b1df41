/*
 * Reads bitmap-font descriptions, in text or binary form, and turns them into atlases.
 * FontFNT::create gets the parsed description from loadConfiguration, which caches it by full
 * path; on a miss BMFontConfiguration::create reads the file and initWithData picks the parser.
 * Both parsers fill the same page, glyph and kerning tables, from which newFontAtlas loads the
 * images and defines the letters. Glyph and kerning records with character codes out of range are
 * skipped, while a missing common record or an unnamed page rejects the whole description.
 */
#include "rook/scene/label/FontFNT.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/ByteOrder.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/label/FontAtlas.h"

namespace rook {

namespace {

// Page numbers beyond this are refused: no real font has that many page images.
constexpr int kBitmapFontMaxPages = 1024;
// The last Unicode code point; both parsers skip glyphs and kerning pairs beyond it.
constexpr long kBitmapFontMaxChar = 0x10FFFF;

// Never destroyed: descriptions still cached at exit stay reachable rather than leak.
std::map<std::string, BMFontConfiguration*>& bitmapFontConfigurations()
{
    static auto* cache = new std::map<std::string, BMFontConfiguration*>();
    return *cache;
}

// Packs an ordered pair into one map key, the first character in the upper 32 bits. A (0x41) then
// V (0x56) gives 0x0000004100000056, so "AV" and "VA" are separate pairs.
uint64_t bitmapFontKerningKey(char32_t first, char32_t second)
{
    return (static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second);
}

// The key=value pairs of one text line after its tag; quoted values may hold blanks.
std::map<std::string, std::string> bitmapFontPairs(const std::string& line, size_t from)
{
    // For example, ` id=65 face="My Font" bold` gives id as 65 and face as My Font, and drops
    // bold.
    std::map<std::string, std::string> pairs;
    size_t i = from;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') {
            // A bare word: skip it.
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // A quote that is never closed takes the rest of the line as its value.
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? n : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? n : close + 1;
        } else {
            const size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t')
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // A value without a key, as in "=5", is dropped. When a key is repeated, the last value
        // stays.
        if (!key.empty())
            pairs[key] = value;
    }
    return pairs;
}

// The integer value of a key; `fallback` when absent or not a number in range.
long bitmapFontNumber(const std::map<std::string, std::string>& pairs, const char* key, long fallback = 0)
{
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty())
        return fallback;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(it->second.c_str(), &end, 10);
    // The int limits matter where long is wider than int, because callers cast the result to int.
    // If end has not moved, there were no digits; text after the digits is ignored.
    if (errno != 0 || end == it->second.c_str() || value < INT_MIN || value > INT_MAX)
        return fallback;
    return value;
}

// Clamps instead of letting the cast wrap: 40000 becomes 32767, not a negative offset.
short bitmapFontShort(long value)
{
    return static_cast<short>(value < SHRT_MIN ? SHRT_MIN : (value > SHRT_MAX ? SHRT_MAX : value));
}

// Reads the two bytes as a signed value, so 0xFFFE is -2. Offsets, advances and kerning amounts
// may be negative.
int16_t bitmapFontS16(const unsigned char* p) { return static_cast<int16_t>(readLE16(p)); }

} // namespace

// ---------------------------------------------------------------------------
// BMFontConfiguration

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    if (path.empty())
        return nullptr;
    Data data = files->getDataFromFile(path);
    if (data.isNull()) {
        log("BMFontConfiguration: \"%s\" is empty or cannot be read", fntFile.c_str());
        return nullptr;
    }
    auto* configuration = new (std::nothrow) BMFontConfiguration();
    if (!configuration)
        return nullptr;
    // The resolved path is passed on because addPage looks for the page images relative to it.
    if (!configuration->initWithData(data.getBytes(), static_cast<size_t>(data.getSize()), path)) {
        log("BMFontConfiguration: \"%s\" is not a bitmap-font description", fntFile.c_str());
        // Deleted directly, as the object has not been autoreleased and nobody else holds it yet.
        delete configuration;
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

// Empties the tables, parses, then checks the result as a whole. On false the tables may be partly
// filled, so the object should be discarded, as create does.
bool BMFontConfiguration::initWithData(const unsigned char* data, size_t size, const std::string& fntFile)
{
    _fontDefDictionary.clear();
    _kerning.clear();
    _pages.clear();
    if (!data || size == 0)
        return false;
    bool parsed;
    // Three letters mark the binary form, and the fourth byte, its version, is checked in
    // parseBinary. Everything else is tried as text, where data without a "common" line fails.
    if (size >= 4 && data[0] == 'B' && data[1] == 'M' && data[2] == 'F')
        parsed = parseBinary(data, size, fntFile);
    else
        parsed = parseText(std::string(reinterpret_cast<const char*>(data), size), fntFile);
    if (!parsed || _pages.empty())
        return false;
    // Every page must be named, and every glyph must lie on a page that is.
    for (const std::string& page : _pages)
        if (page.empty())
            return false;
    // This waits until parsing is over because a glyph may come before its page. With two pages, a
    // glyph on page 2 is dropped and the rest of the font stays usable.
    for (auto it = _fontDefDictionary.begin(); it != _fontDefDictionary.end();) {
        if (it->second.page < 0 || static_cast<size_t>(it->second.page) >= _pages.size())
            it = _fontDefDictionary.erase(it);
        else
            ++it;
    }
    return true;
}

// Page ids index _pages directly and may come in any order. If id 2 comes first, the list grows to
// three entries with 0 and 1 empty; if those are never named, initWithData refuses the font. An id
// out of range or an empty name changes nothing.
void BMFontConfiguration::addPage(int id, const std::string& file, const std::string& fntFile)
{
    if (id < 0 || id >= kBitmapFontMaxPages || file.empty())
        return;
    if (static_cast<size_t>(id) >= _pages.size())
        _pages.resize(static_cast<size_t>(id) + 1);
    _pages[static_cast<size_t>(id)] = FileUtils::getInstance()->fullPathFromRelativeFile(file, fntFile);
}

// Goes line by line, taking the first word as the tag and the rest as key=value pairs. Tags are
// compared whole, so a "chars" line is not taken for a "char". Unknown tags are ignored, and the
// result is true only if a "common" line was seen.
bool BMFontConfiguration::parseText(const std::string& text, const std::string& fntFile)
{
    bool sawCommon = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Without this, lines ending in CR LF would leave the CR in their last unquoted value,
        // such as a file name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t tagEnd = line.find_first_of(" \t");
        const std::string tag = line.substr(0, tagEnd);
        if (tagEnd == std::string::npos)
            continue;
        if (tag == "char") {
            const auto pairs = bitmapFontPairs(line, tagEnd);
            const long id = bitmapFontNumber(pairs, "id", -1);
            const long width = bitmapFontNumber(pairs, "width");
            const long height = bitmapFontNumber(pairs, "height");
            // A missing id arrives as -1 and is skipped here. Zero width or height is accepted,
            // since a blank such as the space still needs its advance.
            if (id < 0 || id > kBitmapFontMaxChar || width < 0 || height < 0)
                continue;
            BMFontDef def;
            def.charID = static_cast<char32_t>(id);
            def.rect = Rect(static_cast<float>(bitmapFontNumber(pairs, "x")),
                            static_cast<float>(bitmapFontNumber(pairs, "y")), static_cast<float>(width),
                            static_cast<float>(height));
            def.xOffset = bitmapFontShort(bitmapFontNumber(pairs, "xoffset"));
            def.yOffset = bitmapFontShort(bitmapFontNumber(pairs, "yoffset"));
            def.xAdvance = bitmapFontShort(bitmapFontNumber(pairs, "xadvance"));
            def.page = static_cast<int>(bitmapFontNumber(pairs, "page"));
            // A character defined twice keeps its last definition.
            _fontDefDictionary[def.charID] = def;
        } else if (tag == "kerning") {
            const auto pairs = bitmapFontPairs(line, tagEnd);
            const long first = bitmapFontNumber(pairs, "first", -1);
            const long second = bitmapFontNumber(pairs, "second", -1);
            if (first < 0 || second < 0 || first > kBitmapFontMaxChar || second > kBitmapFontMaxChar)
                continue;
            _kerning[bitmapFontKerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                static_cast<int>(bitmapFontShort(bitmapFontNumber(pairs, "amount")));
        } else if (tag == "info") {
            const auto pairs = bitmapFontPairs(line, tagEnd);
            auto face = pairs.find("face");
            if (face != pairs.end())
                _fontName = face->second;
            // A size of -32 is stored as 32. INT_MIN has no positive counterpart in int, so it
            // becomes INT_MAX.
            const long fontSize = bitmapFontNumber(pairs, "size");
            // Some tools write the size negated (matched to the character height).
            _fontSize = static_cast<int>(fontSize < 0 ? (fontSize == INT_MIN ? INT_MAX : -fontSize) : fontSize);
        } else if (tag == "common") {
            const auto pairs = bitmapFontPairs(line, tagEnd);
            _commonHeight = static_cast<int>(bitmapFontNumber(pairs, "lineHeight"));
            _base = static_cast<int>(bitmapFontNumber(pairs, "base"));
            sawCommon = true;
        } else if (tag == "page") {
            const auto pairs = bitmapFontPairs(line, tagEnd);
            auto file = pairs.find("file");
            // A page line without an id passes -1, which addPage refuses.
            addPage(static_cast<int>(bitmapFontNumber(pairs, "id", -1)), file == pairs.end() ? "" : file->second,
                    fntFile);
        }
    }
    return sawCommon;
}

// Walks a chain of blocks, each a type byte, a four-byte little-endian length and that many bytes
// of content. A block that claims more than is left fails the parse, while fewer than five bytes
// at the end are ignored. As in parseText, a common block is required.
bool BMFontConfiguration::parseBinary(const unsigned char* data, size_t size, const std::string& fntFile)
{
    if (size < 4 || data[3] != 3)
        return false;  // only version 3 is known
    bool sawCommon = false;
    size_t at = 4;
    while (at + 5 <= size) {
        const unsigned char type = data[at];
        const uint32_t blockSize = readLE32(data + at + 1);
        at += 5;
        // Comparing with the bytes left, rather than adding blockSize to at, keeps a huge length
        // from overflowing the sum. The loop condition ensures that at has not passed size.
        if (blockSize > size - at)
            return false;
        const unsigned char* block = data + at;
        switch (type) {
        case 1:  // info: size, flags, ..., then the face name
            // The info block is optional in effect: one too short for its fixed part is passed
            // over, and name and size stay as they were.
            if (blockSize >= 14) {
                const int16_t fontSize = bitmapFontS16(block);
                _fontSize = fontSize < 0 ? -fontSize : fontSize;
                const char* name = reinterpret_cast<const char*>(block + 14);
                // The length is bounded by the block, so a name without a terminating zero does
                // not read past it.
                _fontName.assign(name, strnlen(name, blockSize - 14));
            }
            break;
        case 2:  // common
            if (blockSize < 15)
                return false;
            _commonHeight = readLE16(block);
            _base = readLE16(block + 2);
            sawCommon = true;
            break;
        case 3: {  // pages: zero-terminated names one after the other
            size_t offset = 0;
            int id = 0;
            // Ids follow the order of the names. In "a.png", zero, "b.png", zero, which is 12
            // bytes, the names start at 0 and 6 and become pages 0 and 1.
            while (offset < blockSize) {
                const char* name = reinterpret_cast<const char*>(block + offset);
                const size_t length = strnlen(name, blockSize - offset);
                // An empty name still uses up an id, so later pages keep their positions; the gap
                // it leaves before them makes initWithData refuse the font.
                addPage(id++, std::string(name, length), fntFile);
                offset += length + 1;
            }
            break;
        }
        case 4:  // chars, 20 bytes each
            // Only whole records are read: 45 bytes give two glyphs and the last 5 are ignored.
            for (size_t offset = 0; offset + 20 <= blockSize; offset += 20) {
                const unsigned char* c = block + offset;
                const uint32_t id = readLE32(c);
                if (id > kBitmapFontMaxChar)
                    continue;
                BMFontDef def;
                def.charID = static_cast<char32_t>(id);
                // Position and size are unsigned here, so the check for negative sizes in
                // parseText has no counterpart.
                def.rect = Rect(readLE16(c + 4), readLE16(c + 6), readLE16(c + 8), readLE16(c + 10));
                def.xOffset = bitmapFontS16(c + 12);
                def.yOffset = bitmapFontS16(c + 14);
                def.xAdvance = bitmapFontS16(c + 16);
                def.page = c[18];
                _fontDefDictionary[def.charID] = def;
            }
            break;
        case 5:  // kerning pairs, 10 bytes each
            for (size_t offset = 0; offset + 10 <= blockSize; offset += 10) {
                const unsigned char* k = block + offset;
                const uint32_t first = readLE32(k), second = readLE32(k + 4);
                if (first > kBitmapFontMaxChar || second > kBitmapFontMaxChar)
                    continue;
                _kerning[bitmapFontKerningKey(first, second)] = bitmapFontS16(k + 8);
            }
            break;
        default:
            break;
        }
        // The step uses the declared length, not what a case consumed, so unknown block types and
        // leftover bytes are skipped alike.
        at += blockSize;
    }
    return sawCommon;
}

// A pair that is not listed has no adjustment and gives 0.
int BMFontConfiguration::getKerning(char32_t first, char32_t second) const
{
    auto it = _kerning.find(bitmapFontKerningKey(first, second));
    return it == _kerning.end() ? 0 : it->second;
}

const std::string& BMFontConfiguration::getAtlasName() const
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string kNone;
    return _pages.empty() ? kNone : _pages.front();
}

std::string BMFontConfiguration::getDescription() const
{
    return "<BMFontConfiguration | Glyphs:" + std::to_string(_fontDefDictionary.size()) +
           " Kernings:" + std::to_string(_kerning.size()) + " Image = " + getAtlasName() + ">";
}

// ---------------------------------------------------------------------------
// FontFNT

BMFontConfiguration* FontFNT::loadConfiguration(const std::string& fntFile)
{
    if (fntFile.empty())
        return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (path.empty())
        return nullptr;
    // The key is the resolved path, so different names for one file share a description. Failed
    // loads are not stored and are tried again next time.
    auto& cache = bitmapFontConfigurations();
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second;
    BMFontConfiguration* configuration = BMFontConfiguration::create(path);
    if (!configuration)
        return nullptr;
    // create returns an autoreleased object, so the cache takes its own reference. The caller gets
    // a borrowed pointer and must retain it to keep it beyond a purge, as the FontFNT constructor
    // does.
    configuration->retain();
    cache[path] = configuration;
    return configuration;
}

// Gives up only the cache's references. Living fonts keep their descriptions, and the next load of
// the same path reads the file again.
void FontFNT::purgeCachedData()
{
    auto& cache = bitmapFontConfigurations();
    for (auto& entry : cache)
        entry.second->release();
    cache.clear();
}

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = loadConfiguration(fntFile);
    if (!configuration)
        return nullptr;
    auto* font = new (std::nothrow) FontFNT(configuration, imageOffset);
    if (!font)
        return nullptr;
    font->autorelease();
    return font;
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration), _imageOffset(imageOffset)
{
    _configuration->retain();
}

FontFNT::~FontFNT() { RK_SAFE_RELEASE(_configuration); }

float FontFNT::getKerning(char32_t left, char32_t right) const
{
    return static_cast<float>(_configuration->getKerning(left, right));
}

bool FontFNT::hasKerning() const { return _configuration->hasKerning(); }

// When the description gives no size, or 0, the line height stands in for it.
float FontFNT::getOriginalFontSize() const
{
    const int size = _configuration->getFontSize();
    return static_cast<float>(size > 0 ? size : _configuration->getCommonHeight());
}

FontAtlas* FontFNT::newFontAtlas()
{
    // Checked before the atlas exists, so this early return has nothing to release.
    TextureCache* textures = Director::getInstance()->getTextureCache();
    if (!textures)
        return nullptr;
    auto* atlas = new (std::nothrow) FontAtlas(this);
    if (!atlas)
        return nullptr;
    const std::vector<std::string>& pages = _configuration->getPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        Texture2D* texture = textures->addImage(pages[i]);
        if (!texture) {
            log("FontFNT: the page image \"%s\" does not load", pages[i].c_str());
            // One missing page fails the whole atlas, because its glyphs would have no image.
            // Releasing gives up the reference from new.
            atlas->release();
            return nullptr;
        }
        // The texture slot equals the page number, which is what lets def.page serve as the
        // letter's textureID below.
        atlas->setTexture(static_cast<int>(i), texture);
    }
    atlas->setLineHeight(static_cast<float>(_configuration->getCommonHeight()));
    atlas->setAscender(static_cast<float>(_configuration->getBase()));
    for (const auto& entry : _configuration->getFontDefDictionary()) {
        const BMFontDef& def = entry.second;
        FontLetterDefinition letter;
        // The image offset moves every glyph's source rectangle, for a page image placed inside a
        // larger one: a glyph at x 10 with offset 100 is read from x 110.
        letter.U = def.rect.origin.x + _imageOffset.x;
        letter.V = def.rect.origin.y + _imageOffset.y;
        letter.width = def.rect.size.width;
        letter.height = def.rect.size.height;
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        letter.xAdvance = def.xAdvance;
        letter.textureID = def.page;
        // A glyph without area, such as a space, is marked as not valid but is still added with
        // its xAdvance.
        letter.validDefinition = letter.width > 0 && letter.height > 0;
        atlas->addLetterDefinition(def.charID, letter);
    }
    atlas->closeCharacterSet();
    return atlas;
}

} // namespace rook
