// rookstudio::SpriteFrameKeeper: keeps the sprite frames of the sheets that armature data files
// brought in alive (one reference each), so that a sheet stays usable while its data is loaded
// even when other code purges the sprite frame cache. Engine thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "rook/foundation/Value.h"

namespace rook {
class SpriteFrame;
}

namespace rookstudio {

class SpriteFrameKeeper {
public:
    static SpriteFrameKeeper* getInstance();
    // Unloads every kept sheet (in order of plist path) and deletes the keeper.
    static void destroyInstance();

    // The sheet's property list as read from the plist path (empty when it cannot be read).
    static rook::ValueMap readSheet(const std::string& plistPath);

    // Loads the sheet into the sprite frame cache, then holds its frames; the property list is
    // read once for both.
    void addSheet(const std::string& plistPath, const std::string& imagePath);
    // The same with the property list read already.
    void addSheet(const std::string& plistPath, const std::string& imagePath, const rook::ValueMap& sheet);
    // Removes the sheet's frames from the cache, then lets the held ones go.
    void removeSheet(const std::string& plistPath);
    // Holds (once per plist) the cache's frame of every name the sheet's "frames" lists; a name
    // the cache lacks keeps a null entry.
    void holdFrames(const std::string& plistPath);
    void holdFrames(const std::string& plistPath, const rook::ValueMap& sheet);
    void dropFrames(const std::string& plistPath);

    // The frames held for the plist (null entries included); null when none are held.
    const std::vector<rook::SpriteFrame*>* getHeldFrames(const std::string& plistPath) const;

    SpriteFrameKeeper(const SpriteFrameKeeper&) = delete;
    SpriteFrameKeeper& operator=(const SpriteFrameKeeper&) = delete;

private:
    SpriteFrameKeeper() = default;
    ~SpriteFrameKeeper() = default;

    std::map<std::string, std::vector<rook::SpriteFrame*>> _frames;
};

} // namespace rookstudio
