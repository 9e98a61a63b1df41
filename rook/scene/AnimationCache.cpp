/*
 * Keeps named animations alive with one reference per entry and fills itself from property lists.
 * A file is read into a dictionary, the sprite sheets it names go to the sprite-frame cache, and
 * the parser for its format then turns each entry into an animation that addAnimation stores.
 * Sprite frames are looked up by name, so the sheets have to be loaded before the parsers run.
 */
#include "rook/scene/AnimationCache.h"

#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Vector.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rook {

namespace {

AnimationCache* s_sharedAnimationCache = nullptr;

// Looks up a key that may be absent without inserting it. The result refers into map or to
// Value::Null, so it must not outlive the map's entry.
const Value& entry(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

} // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new (std::nothrow) AnimationCache();
        if (s_sharedAnimationCache)
            s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

// Clears the pointer along with the reference, so a later getInstance makes a new, empty cache.
void AnimationCache::destroyInstance() { RK_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

AnimationCache::~AnimationCache()
{
    for (auto& named : _animations)
        named.second->release();
}

bool AnimationCache::init()
{
    _animations.max_load_factor(1.0f);
    return true;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation)
        return;
    // Retained before the old entry is released: storing the same animation under its name again
    // could otherwise destroy it in between.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

void AnimationCache::removeAnimation(const std::string& name)
{
    if (name.empty())
        return;
    auto it = _animations.find(name);
    if (it == _animations.end())
        return;
    // Taken out of the map before the release, so the map holds no pointer to an animation the
    // release may destroy.
    Animation* animation = it->second;
    _animations.erase(it);
    animation->release();
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::addAnimationsWithFile(const std::string& plist)
{
    if (plist.empty()) {
        log("%s error:file name is empty!", "addAnimationsWithFile");
        return;
    }
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    // Logging is enough here: an empty dictionary has no "animations" key, so the call below
    // returns at once.
    if (dictionary.empty())
        log("AnimationCache::addAnimationsWithFile error:%s not exist!", plist.c_str());
    addAnimationsWithDictionary(dictionary, plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist)
{
    auto animations = dictionary.find("animations");
    if (animations == dictionary.end())
        return;
    // Without properties the dictionary is read as format 1. With them the format key decides, and
    // a number other than 1 or 2 loads no animations.
    int format = 1;
    auto properties = dictionary.find("properties");
    if (properties != dictionary.end()) {
        const ValueMap& props = properties->second.asValueMap();
        format = entry(props, "format").asInt();
        FileUtils* files = FileUtils::getInstance();
        for (const Value& sheet : entry(props, "spritesheets").asValueVector())
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                files->fullPathFromRelativeFile(sheet.asString(), plist));
    }
    if (format == 1)
        parseVersion1(animations->second.asValueMap());
    else if (format == 2)
        parseVersion2(animations->second.asValueMap());
}

// Each frame gets one unit, which makes the delay the seconds per frame: three frames with a delay
// of 0.2 last 0.6 s. Names without a sprite frame are skipped, and an animation left with no
// frames is not stored.
void AnimationCache::parseVersion1(const ValueMap& animations)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& named : animations) {
        const ValueMap& dict = named.second.asValueMap();
        const ValueVector& names = entry(dict, "frames").asValueVector();
        if (names.empty())
            continue;
        Vector<AnimationFrame*> frames;
        for (const Value& frameName : names) {
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(frameName.asString());
            if (!spriteFrame)
                continue;
            frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
        }
        if (!frames.empty())
            addAnimation(Animation::create(frames, entry(dict, "delay").asFloat(), 1), named.first);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& named : animations) {
        const ValueMap& dict = named.second.asValueMap();
        const Value& loopsValue = entry(dict, "loops");
        const bool restore = entry(dict, "restoreOriginalFrame").asBool();
        const ValueVector& frameList = entry(dict, "frames").asValueVector();
        if (frameList.empty())
            continue;
        Vector<AnimationFrame*> frames;
        for (const Value& frameValue : frameList) {
            const ValueMap& frameDict = frameValue.asValueMap();
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(entry(frameDict, "spriteframe").asString());
            if (!spriteFrame)
                continue;
            // A notification that is missing or not a map leaves the frame with ValueMapNull as
            // its user information.
            const Value& notification = entry(frameDict, "notification");
            const ValueMap& userInfo =
                notification.getType() == Value::Type::MAP ? notification.asValueMap() : ValueMapNull;
            frames.pushBack(AnimationFrame::create(spriteFrame, entry(frameDict, "delayUnits").asFloat(), userInfo));
        }
        // Absence is tested apart from the number: a missing key means one loop, while a stored 0
        // stays 0.
        const unsigned int loops = loopsValue.isNull() ? 1u : static_cast<unsigned int>(loopsValue.asInt());
        if (Animation* animation = Animation::create(frames, entry(dict, "delayPerUnit").asFloat(), loops)) {
            animation->setRestoreOriginalFrame(restore);
            addAnimation(animation, named.first);
        }
    }
}

} // namespace rook
