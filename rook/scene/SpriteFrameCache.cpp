/*
 * Keeps sprite frames by name and fills that table from parsed property lists. The add methods for
 * sheets obtain a dictionary and a texture and meet in addFramesFromDictionary, which turns each
 * new entry into a frame with makeFrame and stores it with insertFrame. Beside the frames, three
 * index maps record which sheet owns which name and whether a sheet was loaded to its end;
 * insertFrame, eraseFrame, dropSheet and clearIndex keep them in step. The table holds one
 * reference to each stored frame. Aliases live in their own map and lead to a frame name, not to a
 * frame.
 */
#include "rook/scene/SpriteFrameCache.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/GeometryStrings.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/NinePatchImageParser.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/SpriteFrame.h"

namespace rook {

// Both keys share the index maps with property-list names, so they must differ from any list name
// a caller passes.
const char* const SpriteFrameCache::SHEET_ADD_SPRITE_FRAME = "by#addSpriteFrame()";
const char* const SpriteFrameCache::SHEET_FILE_CONTENT = "by#addSpriteFramesWithFileContent()";

namespace {

// Null until the first getInstance and again after destroyInstance.
SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// The result refers into the map, or to Value::Null for a missing key, so it must not outlive the
// map. Nothing is ever inserted by a lookup.
const Value& entry(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// Tells a missing key apart from a stored null value, which entry cannot do.
bool hasEntry(const ValueMap& map, const char* key) { return map.find(key) != map.end(); }

TextureCache* textureCache() { return Director::getInstance()->getTextureCache(); }

// The texture pixel format a sheet asks for by name; false for names not listed.
bool pixelFormatNamed(const std::string& name, Texture2D::PixelFormat* format)
{
    // Built once, at the first call. Some formats have two names, such as A8 and ALPHA.
    static const std::unordered_map<std::string, Texture2D::PixelFormat> formats = {
        {"RGBA8888", Texture2D::PixelFormat::RGBA8888}, {"RGB888", Texture2D::PixelFormat::RGB888},
        {"RGB565", Texture2D::PixelFormat::RGB565},     {"A8", Texture2D::PixelFormat::A8},
        {"ALPHA", Texture2D::PixelFormat::A8},          {"I8", Texture2D::PixelFormat::I8},
        {"AI88", Texture2D::PixelFormat::AI88},         {"ALPHA_INTENSITY", Texture2D::PixelFormat::AI88},
        {"RGBA4444", Texture2D::PixelFormat::RGBA4444}, {"RGB5A1", Texture2D::PixelFormat::RGB5A1},
        {"RGBA5551", Texture2D::PixelFormat::RGB5A1},
    };
    auto it = formats.find(name);
    // The output is left untouched here, so a caller may read it only after a true result.
    if (it == formats.end())
        return false;
    *format = it->second;
    return true;
}

// Base-10 integers separated by white space, up to the first text that is not one (values
// outside 32 bits end the list too).
std::vector<int> integersOf(const std::string& text)
{
    // "12 -3 x 7" gives 12 and -3, and "1,2" gives only 1, because the comma is neither white
    // space nor part of a number.
    std::vector<int> values;
    const char* p = text.c_str();
    for (;;) {
        char* end = nullptr;
        // strtoll reports overflow through errno and never clears it, so an old ERANGE would
        // otherwise end the list too early.
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        // When no number can be read, strtoll leaves end at p; that covers both the end of the
        // text and foreign characters. The range test keeps the cast to int below lossless.
        if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
            break;
        values.push_back(static_cast<int>(v));
        p = end;
    }
    return values;
}

// The mesh of a format-3 frame. Positions are in points, y upwards from the bottom of the
// untrimmed size; texture positions are divided by the texture size. Returns false, with the
// reason, for a mesh that cannot be drawn safely.
bool buildPolygon(const ValueMap& frameDict, const Size& untrimmedSize, const Size& textureSize, float scale,
                  PolygonInfo* info, const char** reason)
{
    const std::vector<int> v = integersOf(entry(frameDict, "vertices").asString());
    const std::vector<int> t = integersOf(entry(frameDict, "verticesUV").asString());
    const std::vector<int> i = integersOf(entry(frameDict, "triangles").asString());
    // Values come in x, y pairs: 7 values make 3 vertices.
    const size_t vertCount = v.size() / 2; // a trailing odd value is ignored
    // An entry with neither vertices nor indices is an ordinary quad, so the null reason keeps
    // makeFrame from logging it.
    if (vertCount == 0 && i.empty()) {
        *reason = nullptr; // no mesh at all
        return false;
    }
    // Indices are stored as unsigned short, which reaches 0 to 65535 and so at most 65536
    // vertices.
    if (vertCount == 0 || vertCount > 65536) {
        *reason = "vertex count out of range";
        return false;
    }
    // Each vertex needs two texture values, so 4 vertices need at least 8; surplus values are
    // ignored.
    if (t.size() < 2 * vertCount) {
        *reason = "fewer texture positions than vertices";
        return false;
    }
    if (i.empty() || i.size() % 3 != 0) {
        *reason = "index count is not a positive multiple of 3";
        return false;
    }
    // Besides keeping each index within the vertices, this check makes the narrowing to unsigned
    // short further down lossless.
    for (int index : i) {
        if (index < 0 || static_cast<size_t>(index) >= vertCount) {
            *reason = "index past the vertices";
            return false;
        }
    }
    // Both sizes are divisors below. Written as a negated comparison, the test refuses NaN as well
    // as zero and negative sizes.
    if (!(textureSize.width > 0) || !(textureSize.height > 0)) {
        *reason = "no texture size";
        return false;
    }

    std::vector<VertexPosColorUV> verts(vertCount);
    for (size_t k = 0; k < vertCount; ++k) {
        VertexPosColorUV& vertex = verts[k];
        // The sheet counts y downwards from the top, so it is flipped before scaling. With an
        // untrimmed height of 100 and scale 2, the sheet position (10, 30) becomes (5, 35).
        vertex.vertices = Vec3(static_cast<float>(v[2 * k]) / scale,
                               (untrimmedSize.height - static_cast<float>(v[2 * k + 1])) / scale, 0.0f);
        vertex.colors = Color4B(255, 255, 255, 255);
        // Texture positions become fractions of the texture: 64 in a texture 256 wide gives 0.25.
        // They are not flipped and not divided by the scale.
        vertex.texCoords = Tex2F(static_cast<float>(t[2 * k]) / textureSize.width,
                                 static_cast<float>(t[2 * k + 1]) / textureSize.height);
    }
    std::vector<unsigned short> indices(i.begin(), i.end());

    // This only points into verts and indices, so both vectors must stay alive until the
    // assignment to the output has made its copy.
    TriangleData data;
    data.verts = verts.data();
    data.vertCount = static_cast<int>(vertCount);
    data.indices = indices.data();
    data.indexCount = static_cast<int>(indices.size());
    PolygonInfo borrowed;
    borrowed.setTriangles(data);
    borrowed.setRect(Rect(0, 0, untrimmedSize.width, untrimmedSize.height));
    *info = borrowed; // owning copy
    return true;
}

// Whether the pixel rect lies inside the image (a nine-patch frame is only read there).
bool insideImage(const Rect& rect, bool rotated, const Image& image)
{
    // The rect keeps the size of the upright picture, so a turned one covers swapped sides in the
    // image: 30 by 50 takes up 50 across and 30 down.
    const float w = rotated ? rect.size.height : rect.size.width;
    const float h = rotated ? rect.size.width : rect.size.height;
    return rect.origin.x >= 0 && rect.origin.y >= 0 && w >= 0 && h >= 0 && rect.origin.x + w <= image.getWidth() &&
           rect.origin.y + h <= image.getHeight();
}

} // namespace

// Creates the cache on first use. The allocation does not throw, so the result is null when memory
// runs out.
SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new (std::nothrow) SpriteFrameCache();
        if (s_sharedSpriteFrameCache)
            s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

// Gives up the reference held here and clears the pointer, so a later getInstance starts with an
// empty cache.
void SpriteFrameCache::destroyInstance() { RK_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

SpriteFrameCache::SpriteFrameCache() = default;

// Returns the references taken in insertFrame; frames that others also retain live on.
SpriteFrameCache::~SpriteFrameCache()
{
    for (auto& named : _spriteFrames)
        named.second->release();
}

bool SpriteFrameCache::init()
{
    // The load factor is set before reserve because reserve derives the bucket count from it.
    _spriteFramesAliases.max_load_factor(1.0f);
    _spriteFramesAliases.reserve(20);
    _spriteFrames.max_load_factor(1.0f);
    _spriteFrames.reserve(20);
    _sheetFrames.max_load_factor(1.0f);
    _frameSheet.max_load_factor(1.0f);
    _sheetComplete.max_load_factor(1.0f);
    clearIndex();
    return true;
}

std::string SpriteFrameCache::texturePathOf(const ValueMap& dictionary, const std::string& plist) const
{
    // A texture name in the metadata wins over the name derived from the property list.
    const ValueMap& metadata = entry(dictionary, "metadata").asValueMap();
    const std::string textureFileName = entry(metadata, "textureFileName").asString();
    if (!textureFileName.empty())
        return FileUtils::getInstance()->fullPathFromRelativeFile(textureFileName, plist);
    // The property list's own name with ".png" in place of its extension.
    const size_t dot = plist.find_last_of('.');
    const size_t slash = plist.find_last_of('/');
    // A dot counts as an extension only after the last slash: "ui/hero.plist" gives "ui/hero.png",
    // while "res.v2/hero" keeps its folder name and gives "res.v2/hero.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    if (isSpriteFramesWithFileLoaded(plist))
        return;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty())
        return;
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    // The sheet key is the name as passed in, not the full path, because
    // isSpriteFramesWithFileLoaded is asked with that same name.
    addFramesFromDictionary(dictionary, texturePathOf(dictionary, plist), plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    // Unlike the overload without a texture, this one does not ask whether the sheet is loaded.
    // The list is read again, but names already stored keep their frames.
    FileUtils* files = FileUtils::getInstance();
    addSpriteFramesWithDictionary(files->getValueMapFromFile(files->fullPathForFilename(plist)), textureFileName, plist);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, const std::string& textureFileName,
                                                     const std::string& plist)
{
    addFramesFromDictionary(dictionary, textureFileName, plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    addFramesFromDictionary(dictionary, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture)
{
    // The parser takes its length as an int, so longer text is refused before the cast.
    if (plistContent.size() > static_cast<size_t>(INT_MAX))
        return;
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromData(
        plistContent.data(), static_cast<int>(plistContent.size()));
    // All sheets given as text share this one key, so the index cannot tell them apart.
    addFramesFromDictionary(dictionary, texture, SHEET_FILE_CONTENT);
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& dictionary, const std::string& textureFileName,
                                               const std::string& sheet)
{
    TextureCache* cache = textureCache();
    if (!cache)
        return;
    const ValueMap& metadata = entry(dictionary, "metadata").asValueMap();
    Texture2D* texture = nullptr;
    Texture2D::PixelFormat format;
    if (pixelFormatNamed(entry(metadata, "pixelFormat").asString(), &format)) {
        // The default format is shared by all texture loads, so it is changed only around this
        // addImage and then put back.
        const Texture2D::PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
        Texture2D::setDefaultAlphaPixelFormat(format);
        texture = cache->addImage(textureFileName);
        Texture2D::setDefaultAlphaPixelFormat(previous);
    } else {
        texture = cache->addImage(textureFileName);
    }
    // Without a texture no frame is made and the sheet is not marked complete, so a later call
    // tries again.
    if (texture)
        addFramesFromDictionary(dictionary, texture, sheet);
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture,
                                               const std::string& sheet)
{
    const Value& framesValue = entry(dictionary, "frames");
    // Leaving here also leaves the sheet unmarked, so a dictionary without frames never counts as
    // loaded.
    if (framesValue.getType() != Value::Type::MAP)
        return;
    const ValueMap& frames = framesValue.asValueMap();
    const ValueMap& metadata = entry(dictionary, "metadata").asValueMap();
    const int format = entry(metadata, "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet '%s' has unsupported format %d; no frames added", sheet.c_str(), format);
        return;
    }
    Size textureSize;
    // Only polygon meshes need this size; when the sheet gives none, makeFrame falls back to the
    // texture's own pixel size.
    if (hasEntry(metadata, "size"))
        textureSize = SizeFromString(entry(metadata, "size").asString());
    TextureCache* cache = textureCache();
    const std::string texturePath = (cache && texture) ? cache->getTextureFilePath(texture) : std::string();
    NinePatchImageParser parser;
    Image* image = nullptr; // loaded once, at the first nine-patch frame

    for (const auto& named : frames) {
        const std::string& name = named.first;
        // Skipping comes before makeFrame, so a skipped entry registers no aliases either and the
        // name stays with the sheet that owns it.
        if (_spriteFrames.count(name))
            continue; // the first sheet to name a frame keeps it
        SpriteFrame* frame = makeFrame(name, named.second.asValueMap(), format, texture, textureSize, true);
        if (!frame)
            continue;
        if (texture && NinePatchImageParser::isNinePatchImage(name)) {
            if (!image) {
                image = new (std::nothrow) Image();
                if (image)
                    image->initWithImageFile(texturePath);
            }
            // The parser reads pixels of the image at this rect, so a frame that reaches outside
            // gets no cap insets but is still stored.
            if (image && insideImage(frame->getRectInPixels(), frame->isRotated(), *image)) {
                parser.setSpriteFrameInfo(image, frame->getRectInPixels(), frame->isRotated());
                // The insets are kept by the texture, not by the frame, which is why
                // removeUnusedSpriteFrames takes them off again.
                texture->setCapInsetsForFrame(frame, parser.parseCapInset());
            }
        }
        insertFrame(sheet, name, frame);
    }
    // Set only after the whole loop, and even when every name was skipped;
    // isSpriteFramesWithFileLoaded therefore also asks for at least one owned name.
    _sheetComplete[sheet] = true;
    RK_SAFE_RELEASE(image);
}

// The formats differ in their keys, but all are reduced to the same four pixel values before the
// frame is created. The caller gets an autoreleased frame, and insertFrame is what keeps it alive.
SpriteFrame* SpriteFrameCache::makeFrame(const std::string& name, const ValueMap& frameDict, int format,
                                         Texture2D* texture, const Size& textureSize, bool full)
{
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size untrimmed;
    switch (format) {
    case 0:
        rect = Rect(entry(frameDict, "x").asFloat(), entry(frameDict, "y").asFloat(),
                    entry(frameDict, "width").asFloat(), entry(frameDict, "height").asFloat());
        offset = Vec2(entry(frameDict, "offsetX").asFloat(), entry(frameDict, "offsetY").asFloat());
        // The sign is dropped, so a stored width of -64 counts as 64.
        untrimmed = Size(std::fabs(static_cast<float>(entry(frameDict, "originalWidth").asInt())),
                         std::fabs(static_cast<float>(entry(frameDict, "originalHeight").asInt())));
        break;
    case 1:
    case 2:
        rect = RectFromString(entry(frameDict, "frame").asString());
        // A "rotated" entry in a format-1 sheet is ignored.
        rotated = format == 2 && entry(frameDict, "rotated").asBool();
        offset = PointFromString(entry(frameDict, "offset").asString());
        untrimmed = SizeFromString(entry(frameDict, "sourceSize").asString());
        break;
    case 3: {
        // Aliases are registered whatever `full` says, so a reload refreshes them too. An alias
        // listed twice leads to the frame handled last.
        for (const Value& alias : entry(frameDict, "aliases").asValueVector())
            _spriteFramesAliases[alias.asString()] = Value(name);
        const Size spriteSize = SizeFromString(entry(frameDict, "spriteSize").asString());
        const Rect textureRect = RectFromString(entry(frameDict, "textureRect").asString());
        // Only the origin comes from textureRect; the size comes from spriteSize. An origin of (2,
        // 4) and a spriteSize of 30 by 50 give a rect of 30 by 50 at (2, 4).
        rect = Rect(textureRect.origin, spriteSize);
        rotated = entry(frameDict, "textureRotated").asBool();
        offset = PointFromString(entry(frameDict, "spriteOffset").asString());
        untrimmed = SizeFromString(entry(frameDict, "spriteSourceSize").asString());
        break;
    }
    // addFramesFromDictionary refuses such formats beforehand, but reloadFramesFromDictionary does
    // not, so its frames can end here.
    default:
        return nullptr;
    }
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, untrimmed);
    if (!frame || format != 3 || !full)
        return frame;

    if (hasEntry(frameDict, "vertices")) {
        // Without a size in the sheet, the texture's own pixel size places the texture positions.
        Size size = textureSize;
        if (!(size.width > 0 && size.height > 0) && texture)
            size = Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
        PolygonInfo info;
        const char* reason = nullptr;
        // A refused mesh does not cost the frame: it is returned without a polygon and drawn as a
        // quad.
        if (buildPolygon(frameDict, untrimmed, size, Director::getInstance()->getContentScaleFactor(), &info,
                         &reason))
            frame->setPolygonInfo(info);
        else if (reason)
            log("SpriteFrameCache: polygon of frame '%s' ignored (%s); the frame is drawn as a quad", name.c_str(),
                reason);
    }
    // Without this entry the anchor stays unset, which hasAnchorPoint reports.
    if (hasEntry(frameDict, "anchor"))
        frame->setAnchorPoint(PointFromString(entry(frameDict, "anchor").asString()));
    return frame;
}

void SpriteFrameCache::reloadFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture,
                                                  const std::string& sheet)
{
    const ValueMap& frames = entry(dictionary, "frames").asValueMap();
    const int format = entry(entry(dictionary, "metadata").asValueMap(), "format").asInt();
    for (const auto& named : frames) {
        // The old frame goes first, so an entry from which no frame can be made leaves the name
        // empty. Whoever still retains the old frame keeps that object; only lookups by name find
        // the new one.
        eraseFrame(named.first);
        if (SpriteFrame* frame = makeFrame(named.first, named.second.asValueMap(), format, texture, Size(), false))
            insertFrame(sheet, named.first, frame);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    if (!frame)
        return;
    // A name that belonged to a sheet moves to this key, so dropping that sheet's index no longer
    // touches it.
    insertFrame(SHEET_ADD_SPRITE_FRAME, frameName, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    // A frame's own name wins over an alias of the same name. The returned pointer is not retained
    // for the caller.
    auto it = _spriteFrames.find(name);
    if (it != _spriteFrames.end())
        return it->second;
    auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end())
        return nullptr;
    // An alias is followed one step only. Erasing a frame leaves its aliases behind, so one whose
    // target is gone ends in null here.
    it = _spriteFrames.find(alias->second.asString());
    return it == _spriteFrames.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    auto names = _sheetFrames.find(plist);
    if (names == _sheetFrames.end() || names->second.empty())
        return false;
    // eraseFrame clears this flag, so a sheet that has lost even one frame counts as not loaded
    // and can be added again to fill the gap.
    auto complete = _sheetComplete.find(plist);
    return complete != _sheetComplete.end() && complete->second;
}

void SpriteFrameCache::removeSpriteFrames()
{
    // The map holds plain pointers, so clearing it would not give the references back.
    for (auto& named : _spriteFrames)
        named.second->release();
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    clearIndex();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    // Names are collected first because eraseFrame removes entries from the map being walked.
    std::vector<std::string> unused;
    for (const auto& named : _spriteFrames) {
        SpriteFrame* frame = named.second;
        // A count of 1 is the cache's own reference.
        if (frame->getReferenceCount() != 1)
            continue;
        unused.push_back(named.first);
        // A frame without a file name holds its texture itself: no load happens here.
        if (frame->getTextureFilename().empty()) {
            // This has to happen before the loop below, where the last reference goes and the
            // frame is destroyed.
            if (Texture2D* texture = frame->getTexture())
                texture->removeCapInsetsForFrame(frame);
        }
    }
    for (const std::string& name : unused)
        eraseFrame(name);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty())
        return;
    // For a pure alias, eraseFrame then finds nothing and does no harm; a name that is both alias
    // and frame loses both.
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end())
        _spriteFramesAliases.erase(alias);
    eraseFrame(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    FileUtils* files = FileUtils::getInstance();
    // The names come from reading the property list again, not from the index, so nothing is
    // removed when the list yields no entries.
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    if (dictionary.empty())
        return;
    for (const auto& named : entry(dictionary, "frames").asValueMap())
        eraseFrame(named.first);
    // Clears what the index still records for this sheet, such as names the list no longer
    // contains.
    dropSheet(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent)
{
    if (plistContent.size() > static_cast<size_t>(INT_MAX))
        return;
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromData(
        plistContent.data(), static_cast<int>(plistContent.size()));
    // No dropSheet follows, because the shared key may still own frames of other text sheets;
    // eraseFrame already clears the record of each name.
    for (const auto& named : entry(dictionary, "frames").asValueMap())
        eraseFrame(named.first);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    // Collected first, since erasing during the walk would invalidate the iterator.
    std::vector<std::string> names;
    for (const auto& named : _spriteFrames) {
        if (named.second->getTexture() == texture)
            names.push_back(named.first);
    }
    for (const std::string& name : names)
        eraseFrame(name);
}

bool SpriteFrameCache::reloadTexture(const std::string& plist)
{
    auto names = _sheetFrames.find(plist);
    if (names == _sheetFrames.end() || names->second.empty())
        return false;
    // Only the index is dropped here; the frames stay findable until reloadFramesFromDictionary
    // replaces them one by one and records them anew. The iterator `names` is invalid from here
    // on.
    dropSheet(plist);
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    const std::string texturePath = texturePathOf(dictionary, plist);
    TextureCache* cache = textureCache();
    // True means that the sheet had frames here, not that its texture was reloaded; after a failed
    // reload the old frames stay in place.
    if (!cache || !cache->reloadTexture(texturePath))
        return true;
    if (Texture2D* texture = cache->getTextureForKey(texturePath))
        reloadFramesFromDictionary(dictionary, texture, plist);
    return true;
}

void SpriteFrameCache::insertFrame(const std::string& sheet, const std::string& name, SpriteFrame* frame)
{
    // Retaining comes before the release below, so storing the same frame again under its name
    // cannot destroy it.
    frame->retain();
    auto it = _spriteFrames.find(name);
    if (it != _spriteFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _spriteFrames.emplace(name, frame);
    }
    auto previous = _frameSheet.find(name);
    // A name belongs to one sheet at a time. If sheet "s1" owns "a" and addSpriteFrame stores a
    // new "a", the name leaves the set of "s1" and joins that of SHEET_ADD_SPRITE_FRAME.
    if (previous != _frameSheet.end() && previous->second != sheet) {
        auto names = _sheetFrames.find(previous->second);
        if (names != _sheetFrames.end())
            names->second.erase(name);
    }
    _sheetFrames[sheet].insert(name);
    _frameSheet[name] = sheet;
}

// The frame and its index record are removed independently, because after dropSheet a stored frame
// has no record. The result tells whether there was a record, not whether a frame was released.
// The name must not be a reference to a key inside these maps, as it is still used after the first
// erase.
bool SpriteFrameCache::eraseFrame(const std::string& name)
{
    auto it = _spriteFrames.find(name);
    if (it != _spriteFrames.end()) {
        SpriteFrame* frame = it->second;
        // The entry goes before the release, so the table never points to a destroyed frame.
        _spriteFrames.erase(it);
        frame->release();
    }
    auto sheet = _frameSheet.find(name);
    if (sheet == _frameSheet.end())
        return false;
    // The owning sheet is now missing a frame, so the next load must read it again.
    auto complete = _sheetComplete.find(sheet->second);
    if (complete != _sheetComplete.end())
        complete->second = false;
    auto names = _sheetFrames.find(sheet->second);
    if (names != _sheetFrames.end())
        names->second.erase(name);
    // Comes last because the lookups above still read the sheet name through this iterator.
    _frameSheet.erase(sheet);
    return true;
}

// Forgets who owns the names but releases no frame; they can still be found by name.
void SpriteFrameCache::dropSheet(const std::string& sheet)
{
    auto names = _sheetFrames.find(sheet);
    if (names == _sheetFrames.end())
        return;
    // The reverse entries go first, while the set that lists them still exists.
    for (const std::string& name : names->second)
        _frameSheet.erase(name);
    _sheetFrames.erase(names);
    _sheetComplete.erase(sheet);
}

// The three maps are emptied together so that none refers to a sheet or name the others have lost.
// Stored frames are not touched, so removeSpriteFrames releases them itself.
void SpriteFrameCache::clearIndex()
{
    _sheetFrames.clear();
    _frameSheet.clear();
    _sheetComplete.clear();
}

} // namespace rook
