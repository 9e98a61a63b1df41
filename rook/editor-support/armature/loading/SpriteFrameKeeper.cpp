/*
 * Loads sprite sheets into the shared sprite frame cache and keeps a reference to each frame found
 * there, filed under the sheet's plist path. Adding fills the cache first and then looks the
 * frames up by name, so that order matters. A path is held at most once, however often it is
 * added, and one drop lets its frames go. Destroying the keeper removes the sheets one by one
 * before the object is deleted.
 */
#include "rook/editor-support/armature/loading/SpriteFrameKeeper.h"

#include <new>

#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rookstudio {

namespace {
SpriteFrameKeeper* s_keeper = nullptr;
}

SpriteFrameKeeper* SpriteFrameKeeper::getInstance()
{
    if (s_keeper == nullptr)
        s_keeper = new (std::nothrow) SpriteFrameKeeper();
    return s_keeper;
}

void SpriteFrameKeeper::destroyInstance()
{
    if (s_keeper == nullptr)
        return;
    SpriteFrameKeeper* keeper = s_keeper;
    s_keeper = nullptr;
    while (!keeper->_frames.empty()) {
        // Copied, because removeSheet erases the map entry that owns this key while the path is
        // still in use.
        const std::string plist = keeper->_frames.begin()->first;
        keeper->removeSheet(plist);
    }
    delete keeper;
}

rook::ValueMap SpriteFrameKeeper::readSheet(const std::string& plistPath)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    return files->getValueMapFromFile(files->fullPathForFilename(plistPath));
}

void SpriteFrameKeeper::addSheet(const std::string& plistPath, const std::string& imagePath)
{
    addSheet(plistPath, imagePath, readSheet(plistPath));
}

void SpriteFrameKeeper::addSheet(const std::string& plistPath, const std::string& imagePath,
                                 const rook::ValueMap& sheet)
{
    rook::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, imagePath, plistPath);
    holdFrames(plistPath, sheet);
}

void SpriteFrameKeeper::removeSheet(const std::string& plistPath)
{
    rook::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
    dropFrames(plistPath);
}

void SpriteFrameKeeper::holdFrames(const std::string& plistPath)
{
    // Tested here as well as in the overload so that a sheet already held isn't read from its file
    // again.
    if (_frames.count(plistPath) == 0)
        holdFrames(plistPath, readSheet(plistPath));
}

void SpriteFrameKeeper::holdFrames(const std::string& plistPath, const rook::ValueMap& sheet)
{
    if (_frames.count(plistPath) != 0)
        return;
    std::vector<rook::SpriteFrame*> held;
    auto frames = sheet.find("frames");
    if (frames != sheet.end() && frames->second.getType() == rook::Value::Type::MAP) {
        rook::SpriteFrameCache* cache = rook::SpriteFrameCache::getInstance();
        for (const auto& entry : frames->second.asValueMap()) {
            rook::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
            if (frame != nullptr)
                frame->retain();
            held.push_back(frame);
        }
    }
    // A sheet without a "frames" map is recorded with an empty list, so it counts as held from now
    // on.
    _frames.emplace(plistPath, std::move(held));
}

void SpriteFrameKeeper::dropFrames(const std::string& plistPath)
{
    auto found = _frames.find(plistPath);
    if (found == _frames.end())
        return;
    // The list is moved out and the entry erased before the first release, so the map no longer
    // shows frames that are being let go.
    std::vector<rook::SpriteFrame*> held = std::move(found->second);
    _frames.erase(found);
    for (rook::SpriteFrame* frame : held)
        if (frame != nullptr)
            frame->release();
}

const std::vector<rook::SpriteFrame*>* SpriteFrameKeeper::getHeldFrames(const std::string& plistPath) const
{
    auto found = _frames.find(plistPath);
    // The pointer leads into the map and is valid only until this plist's entry is dropped.
    return found != _frames.end() ? &found->second : nullptr;
}

} // namespace rookstudio
