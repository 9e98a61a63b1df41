/*
 * Writes what the data manager holds under one name as plain text, so that two loads can be
 * compared as strings and single parts looked for in the text. The output runs from the armature
 * with its bones and displays, through the animation with its movements, tracks and frames, to the
 * textures. Each map is walked by sorted keys, so the text does not hang on the map's own order. A
 * name without an armature or an animation leaves that section out; the textures come out for any
 * name.
 */
#include "tests/editor-support/ArmatureDump.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"

namespace rooktest {

namespace {

// Three decimals hide rounding noise between loads. -0.0004 prints as -0.000 and is turned into
// 0.000, so tiny values of either sign read alike.
std::string fixed(double value)
{
    // snprintf cuts at 39 characters: a huge value loses its end and does not overrun the buffer.
    char text[40];
    std::snprintf(text, sizeof(text), "%.3f", value);
    std::string result = text;
    if (result == "-0.000")
        result = "0.000";
    return result;
}

void dumpPose(std::ostringstream& out, const rookstudio::BaseData& p)
{
    out << " pose(" << fixed(p.x) << "," << fixed(p.y) << " z" << p.zOrder << " skew " << fixed(p.skewX) << ","
        << fixed(p.skewY) << " scale " << fixed(p.scaleX) << "," << fixed(p.scaleY) << " turns " << fixed(p.tweenTurns);
    // Printed when the data has a colour, so a missing colour and one of 255,255,255,255 give
    // different text.
    if (p.hasColor)
        out << " rgba " << p.red << "," << p.green << "," << p.blue << "," << p.alpha;
    out << ")";
}

template <class V>
std::vector<std::string> sortedKeys(const rook::Map<std::string, V>& map)
{
    std::vector<std::string> keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

std::string dumpArmatureData(const std::string& name)
{
    using namespace rookstudio;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    std::ostringstream out;
    if (ArmatureData* armature = manager->getArmatureData(name)) {
        out << "armature " << armature->name << " version " << fixed(armature->dataVersion) << "\n";
        for (const std::string& boneName : sortedKeys(armature->bones)) {
            BoneData* bone = armature->getBoneData(boneName);
            out << " bone " << bone->name << " parent '" << bone->parentName << "'";
            dumpPose(out, *bone);
            out << "\n";
            for (DisplayData* d : bone->displays) {
                out << "  display " << d->displayType << " '" << d->displayName << "'";
                // The cast gives null for a display of another class, and its line then ends
                // without a pose.
                if (auto* sprite = dynamic_cast<SpriteDisplayData*>(d))
                    dumpPose(out, sprite->skinPose);
                out << "\n";
            }
        }
    }
    if (AnimationData* animation = manager->getAnimationData(name)) {
        out << "animation " << animation->name << " movements";
        // Printed in stored order, unlike the sorted sections below, so a change in the order of
        // the movements shows here.
        for (const std::string& m : animation->movementNames)
            out << " " << m;
        out << "\n";
        for (const std::string& movementName : sortedKeys(animation->movements)) {
            MovementData* m = animation->getMovement(movementName);
            out << " movement " << m->name << " dr " << m->duration << " scale " << fixed(m->scale) << " to "
                << m->durationTo << " tween " << m->durationTween << " loop " << m->loop << " easing " << m->easing
                << "\n";
            for (const std::string& trackName : sortedKeys(m->boneMovements)) {
                MovementBoneData* t = m->getMovementBoneData(trackName);
                out << "  track " << t->name << " delay " << fixed(t->delay) << " scale " << fixed(t->scale)
                    << " duration " << fixed(t->duration) << "\n";
                for (FrameData* f : t->frames) {
                    out << "   frame " << f->frameIndex << " dr " << f->duration << " easing " << f->easing
                        << " params " << f->easingParamCount << " tween " << f->tweenFrame << " display "
                        << f->displayIndex << " blend " << f->blendFunc.src << "/" << f->blendFunc.dst << " event '"
                        << f->eventName << "'";
                    dumpPose(out, *f);
                    out << "\n";
                }
            }
        }
    }
    // Not filtered by name: textures of other loaded files appear too, so remove those files
    // before comparing dumps.
    for (const std::string& textureName : sortedKeys(manager->getTextureDatas())) {
        TextureData* t = manager->getTextureData(textureName);
        out << "texture " << t->name << " size " << fixed(t->width) << "x" << fixed(t->height) << " pivot "
            << fixed(t->pivotX) << "," << fixed(t->pivotY) << "\n";
        for (ContourData* c : t->contours) {
            out << "  contour";
            for (const rook::Vec2& v : c->vertices)
                out << " (" << fixed(v.x) << "," << fixed(v.y) << ")";
            out << "\n";
        }
    }
    return out.str();
}

} // namespace rooktest
