// A playable 3D animation clip: per animated bone or node name, up to three key-frame curves
// (translation, rotation, scale) over the clip's fraction 0 to 1, and the clip's duration.
// Clips loaded from files are shared through Animation3DCache under the file's full path, "#"
// and the animation's name.
#pragma once

#include <string>
#include <unordered_map>

#include "rook/3d/AnimationCurve.h"
#include "rook/foundation/Ref.h"

namespace rook {

struct BundleAnimationData;

class Animation3D : public Ref {
public:
    using Curve3 = AnimationCurve<3>;
    using Curve4 = AnimationCurve<4>;

    // The curves of one name; each held (retained) when present.
    struct BoneCurves {
        Curve3* translation = nullptr;
        Curve4* rotation = nullptr;
        Curve3* scale = nullptr;

        BoneCurves() = default;
        BoneCurves(const BoneCurves&) = delete;
        BoneCurves& operator=(const BoneCurves&) = delete;
        ~BoneCurves();
    };

    // The cached clip of the file and animation name (the first or only one for ""), loaded and
    // cached on first use; null when it can't be loaded.
    static Animation3D* create(const std::string& filename, const std::string& animationName = "");

    bool initWithFile(const std::string& filename, const std::string& animationName);
    // Curves and duration from a loaded record; always true.
    bool init(const BundleAnimationData& data);

    float getDuration() const { return _duration; }
    // Null for a name the clip does not animate.
    const BoneCurves* getCurvesByName(const std::string& name) const;
    const std::unordered_map<std::string, BoneCurves*>& getAllCurves() const { return _boneCurves; }

    Animation3D();

protected:
    ~Animation3D() override;

    BoneCurves* curveFor(const std::string& name);

    std::unordered_map<std::string, BoneCurves*> _boneCurves; // owned
    float _duration = 0.0f;
};

// Every clip loaded from a file, for the process's life.
class Animation3DCache {
public:
    static Animation3DCache* getInstance();

    // Null when the key has none.
    Animation3D* getAnimation(const std::string& key) const;
    // Keeps (retains) the clip unless the key has one already.
    void addAnimation(const std::string& key, Animation3D* animation);
    // Releases every clip (for tests and a full reset of the engine).
    void removeAllAnimations();

private:
    Animation3DCache() = default;

    std::unordered_map<std::string, Animation3D*> _animations;
};

} // namespace rook
