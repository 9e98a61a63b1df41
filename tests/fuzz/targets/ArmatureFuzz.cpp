// Armature data files: parsed as XML, JSON or compact binary JSON into a fresh data manager;
// then every armature of the data (a few at most) is made and each of its movements played,
// stepped through a few ticks of every size, sought and blended into the next, so that the
// runtime meets whatever poses, frame numbers and hierarchies the data holds.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <string>
#include <vector>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/armature/loading/DataReaderHelper.h"
#include "rook/foundation/AutoreleasePool.h"

namespace {

using rookstudio::ArmatureDataManager;
using rookstudio::DataReaderHelper;
using rookstudio::LoadContext;

// Runs on whatever the parse before it left in the shared data manager, and destroys that manager
// at the end, so each entry point has to parse again before calling it.
void exercise()
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    std::vector<std::string> names = manager->getArmatureDatas().keys();
    // The keys are a local copy, so trimming them bounds the work per input and leaves the
    // manager's data whole.
    if (names.size() > 4)
        names.resize(4);
    for (const std::string& name : names) {
        rookstudio::Armature* armature = rookstudio::Armature::create(name);
        if (armature == nullptr)
            continue;
        rookstudio::ArmatureAnimation* animation = armature->getAnimation();
        // Empty callbacks give movement and frame events something to call, with no effect on the
        // playback.
        animation->setMovementEventCallFunc([](rookstudio::Armature*, rookstudio::MovementEventType,
                                               const std::string&) {});
        animation->setFrameEventCallFunc([](rookstudio::Bone*, const std::string&, int, int) {});
        std::vector<std::string> movements;
        // Without animation data the list stays empty and the loop below is skipped, but
        // playWithIndexes still runs.
        if (rookstudio::AnimationData* data = animation->getAnimationData())
            movements = data->movementNames;
        if (movements.size() > 4)
            movements.resize(4);
        // Alternates between 0 and 3, so four movements are played with 0, 3, 0, 3: both values
        // are met even when there are only two.
        int durationTo = 0;
        for (const std::string& movement : movements) {
            animation->play(movement, durationTo, -1);
            // The steps run from no time at all to two seconds, about 3.18 seconds in total for
            // each movement.
            for (float dt : {0.0f, 1.0f / 60, 1.0f / 60, 0.25f, 0.9f, 2.0f})
                armature->update(dt);
            // The last frame is 1048576, to seek far beyond the small frame numbers before it.
            for (int frame : {0, 1, 5, 1 << 20})
                animation->gotoAndPlay(frame);
            armature->update(1.0f / 60);
            durationTo = durationTo == 0 ? 3 : 0;
        }
        // Indexes 0 and 1 are passed whatever the number of movements, so data with fewer than two
        // is asked for ones it does not have.
        animation->playWithIndexes({0, 1}, -1, false);
        for (int i = 0; i < 4; ++i)
            armature->update(0.5f);
        (void)armature->getBoundingBox();
    }
    // The pool is cleared first, so that objects it releases go while the data manager still
    // exists.
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The next getInstance starts without this input's armatures, which keeps one input from
    // affecting another.
    ArmatureDataManager::destroyInstance();
}

} // namespace

int fuzzArmatureXml(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    LoadContext context;
    context.filename = "fuzz/armature.xml";
    context.basePath = "fuzz/";
    // Built with an explicit size, the string keeps NUL bytes inside the input.
    DataReaderHelper::getInstance()->parseXml(std::string(reinterpret_cast<const char*>(data), size), &context);
    exercise();
    return 0;
}

int fuzzArmatureJson(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    LoadContext context;
    context.filename = "fuzz/armature.json";
    context.basePath = "fuzz/";
    DataReaderHelper::getInstance()->parseJson(std::string(reinterpret_cast<const char*>(data), size), &context);
    exercise();
    return 0;
}

int fuzzArmatureBinary(const uint8_t* data, size_t size)
{
    if (!fuzzGLContext())
        return 0;
    LoadContext context;
    context.filename = "fuzz/armature.rsb";
    context.basePath = "fuzz/";
    // Takes the bytes and their size directly, with no string in between as in the text formats.
    DataReaderHelper::getInstance()->parseBinary(data, size, &context);
    exercise();
    return 0;
}
