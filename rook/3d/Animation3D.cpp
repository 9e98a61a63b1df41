/*
 * Builds animation clips from bundle files and shares them through a cache. create looks under the
 * resolved path and animation name first; on a miss it loads the record through a temporary
 * Bundle3D, turns its key lists into curves and enters the clip in the cache, which holds its own
 * reference. Curves and clips are reference counted, while the per-name BoneCurves records are
 * plain heap objects owned by one clip.
 */
#include "rook/3d/Animation3D.h"

#include <new>
#include <vector>

#include "rook/3d/Bundle3D.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

namespace {

// For example, "models/hero.c3b" and "run" give "models/hero.c3b#run".
std::string cacheKey(const std::string& fullPath, const std::string& animationName)
{
    return fullPath + "#" + animationName;
}

// A curve from a key list: the times in order and the values' components.
template <int N, typename Key, typename Components>
AnimationCurve<N>* curveOf(const std::vector<Key>& keys, Components components)
{
    // Components must append exactly N floats per key, since the curve finds key i at i * N. Two
    // translation keys give 2 times and 6 values. The curve copies both arrays, so these vectors
    // can end here; an empty list yields null.
    std::vector<float> times;
    std::vector<float> values;
    times.reserve(keys.size());
    values.reserve(keys.size() * N);
    for (const Key& key : keys) {
        times.push_back(key.time);
        components(key.value, values);
    }
    return AnimationCurve<N>::create(times.data(), values.data(), static_cast<int>(keys.size()));
}

// Puts a curve into a slot that owns one reference; a null curve leaves the slot as it was.
template <typename CurveType>
void replace(CurveType*& slot, CurveType* curve)
{
    if (!curve)
        return;
    // Retained before the old curve is released, so passing the curve already in the slot can't
    // destroy it. The slot's reference also keeps a new, autoreleased curve alive.
    curve->retain();
    if (slot)
        slot->release();
    slot = curve;
}

} // namespace

Animation3D::BoneCurves::~BoneCurves()
{
    if (translation)
        translation->release();
    if (rotation)
        rotation->release();
    if (scale)
        scale->release();
}

Animation3D::Animation3D() { _boneCurves.max_load_factor(1.0f); }

Animation3D::~Animation3D()
{
    // Deleting a record releases the curves it holds.
    for (auto& entry : _boneCurves)
        delete entry.second;
}

Animation3D* Animation3D::create(const std::string& filename, const std::string& animationName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    // No reference is added for the caller, who must retain the clip to keep it beyond
    // removeAllAnimations.
    if (Animation3D* cached = Animation3DCache::getInstance()->getAnimation(cacheKey(fullPath, animationName)))
        return cached;
    auto* animation = new (std::nothrow) Animation3D();
    if (!animation)
        return nullptr;
    if (!animation->initWithFile(filename, animationName)) {
        // Plain delete is right here: the clip is not yet autoreleased, and a failed initWithFile
        // returns before the cache could retain it.
        delete animation;
        return nullptr;
    }
    animation->autorelease();
    return animation;
}

bool Animation3D::initWithFile(const std::string& filename, const std::string& animationName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    Bundle3D* bundle = Bundle3D::createBundle();
    if (!bundle)
        return false;
    BundleAnimationData data;
    if (!bundle->load(fullPath) || !bundle->loadAnimationData(animationName, &data)) {
        Bundle3D::destroyBundle(bundle);
        return false;
    }
    init(data);
    // Entered only once the curves are filled in, so a failed load leaves no entry behind.
    Animation3DCache::getInstance()->addAnimation(cacheKey(fullPath, animationName), this);
    Bundle3D::destroyBundle(bundle);
    return true;
}

// Finds or makes the record, so the translation, rotation and scale lists of one name end up
// together.
Animation3D::BoneCurves* Animation3D::curveFor(const std::string& name)
{
    auto found = _boneCurves.find(name);
    if (found != _boneCurves.end())
        return found->second;
    auto* curve = new BoneCurves();
    _boneCurves[name] = curve;
    return curve;
}

bool Animation3D::init(const BundleAnimationData& data)
{
    _duration = data.duration;
    // A name with an empty key list still gets a record, so getCurvesByName can return a record
    // whose curve pointers are null.
    for (const auto& entry : data.translationKeys) {
        BoneCurves* curve = curveFor(entry.first);
        if (!entry.second.empty())
            replace(curve->translation, curveOf<3>(entry.second, [](const Vec3& v, std::vector<float>& out) {
                        out.insert(out.end(), {v.x, v.y, v.z});
                    }));
    }
    for (const auto& entry : data.rotationKeys) {
        BoneCurves* curve = curveFor(entry.first);
        if (!entry.second.empty())
            replace(curve->rotation, curveOf<4>(entry.second, [](const Quaternion& q, std::vector<float>& out) {
                        out.insert(out.end(), {q.x, q.y, q.z, q.w});
                    }));
    }
    for (const auto& entry : data.scaleKeys) {
        BoneCurves* curve = curveFor(entry.first);
        if (!entry.second.empty())
            replace(curve->scale, curveOf<3>(entry.second, [](const Vec3& v, std::vector<float>& out) {
                        out.insert(out.end(), {v.x, v.y, v.z});
                    }));
    }
    return true;
}

const Animation3D::BoneCurves* Animation3D::getCurvesByName(const std::string& name) const
{
    auto found = _boneCurves.find(name);
    return found == _boneCurves.end() ? nullptr : found->second;
}

Animation3DCache* Animation3DCache::getInstance()
{
    static Animation3DCache* instance = new (std::nothrow) Animation3DCache();
    return instance;
}

Animation3D* Animation3DCache::getAnimation(const std::string& key) const
{
    auto found = _animations.find(key);
    return found == _animations.end() ? nullptr : found->second;
}

void Animation3DCache::addAnimation(const std::string& key, Animation3D* animation)
{
    // The first clip under a key stays; replacing it would lose the reference held on it.
    if (!animation || _animations.count(key))
        return;
    animation->retain();
    _animations[key] = animation;
}

void Animation3DCache::removeAllAnimations()
{
    // The map holds raw pointers, so clear alone would drop no references. Clips retained
    // elsewhere live on, but the next create loads a fresh one.
    for (auto& entry : _animations)
        entry.second->release();
    _animations.clear();
}

} // namespace rook
