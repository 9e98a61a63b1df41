// The process-wide store of sprite frames by name. Sprite sheets (a texture plus a property list
// describing the pictures packed in it, formats 0 to 3) are loaded into it; sprites and
// animations look frames up by name, format-3 aliases included.
//
// The cache remembers which sheet each frame came from (the sheet key is the property-list name
// as the caller gave it), so that a sheet can be unloaded or its texture reloaded, and whether a
// sheet is loaded completely, so that loading it again costs one lookup.
//
// Format-3 polygon meshes are checked before use: a mesh whose texture positions do not cover
// every vertex, whose index count is not a multiple of three, or whose indices reach past its
// vertices is refused (logged) and the frame is shown as a plain quad.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rook {

class Size;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    // Sheet keys of frames that did not come from a sheet file.
    static const char* const SHEET_ADD_SPRITE_FRAME;
    static const char* const SHEET_FILE_CONTENT;

    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    SpriteFrameCache();
    ~SpriteFrameCache() override;
    bool init();

    // Loads the sheet and its texture ("textureFileName" of the metadata, relative to the
    // property list, else the property list's name with ".png"); nothing when it is loaded.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The sheet whose property list the caller has read already: the same as
    // addSpriteFramesWithFile(plist, textureFileName) without reading plist again.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, const std::string& textureFileName,
                                       const std::string& plist);
    // The property list given as text.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    // Stores the frame under the name, replacing (and releasing) a frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);

    // The frame of that name, or of the frame an alias of that name stands for; else null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrames();
    // Frames held by nobody but the cache.
    void removeUnusedSpriteFrames();
    // An alias name removes only the alias; the frame stays under its own name.
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // Reloads the sheet's texture and remakes its frames; false when the sheet has no frames here.
    bool reloadTexture(const std::string& plist);

    size_t getSpriteFrameCount() const { return _spriteFrames.size(); }

protected:
    void addFramesFromDictionary(const ValueMap& dictionary, const std::string& textureFileName,
                                 const std::string& sheet);
    void addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture, const std::string& sheet);
    void reloadFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture, const std::string& sheet);
    // The new (autoreleased) frame described by one entry of "frames"; null for an unknown format.
    // With `full`, a format-3 entry also gets its polygon and anchor point.
    // `textureSize` (pixels) places the polygon's texture positions.
    SpriteFrame* makeFrame(const std::string& name, const ValueMap& frameDict, int format, Texture2D* texture,
                           const Size& textureSize, bool full);
    // The texture file the sheet names, or the property list's name with ".png".
    std::string texturePathOf(const ValueMap& dictionary, const std::string& plist) const;

    // Frames index.
    void insertFrame(const std::string& sheet, const std::string& name, SpriteFrame* frame);
    bool eraseFrame(const std::string& name);
    void dropSheet(const std::string& sheet);
    void clearIndex();

    ValueMap _spriteFramesAliases;
    std::unordered_map<std::string, SpriteFrame*> _spriteFrames; // retained
    std::unordered_map<std::string, std::set<std::string>> _sheetFrames;
    std::unordered_map<std::string, std::string> _frameSheet;
    std::unordered_map<std::string, bool> _sheetComplete;
};

} // namespace rook
