// The armature editor's XML: armatures of bones, movements of per-bone key frames and a texture
// atlas, with the y axis pointing down, angles in degrees and key frames in the armature's space.
// Everything is turned into the engine's conventions (y up, radians, key frames relative to the
// parent bone's key frame at the same time).
#include <tinyxml2.h>

#include <cstring>
#include <vector>

#include "rook/editor-support/armature/PoseMath.h"
#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/armature/loading/DataReaderHelper.h"
#include "rook/editor-support/formats/Truncate.h"

namespace rookstudio {

using tinyxml2::XMLElement;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Files from this editor version on are read through their "rook_" attributes for frame positions
// and texture pivots; older ones have the plain names. The answer depends on editorVersion, so
// parseXml must set that first.
bool usesRookCoordinates(const LoadContext* context)
{
    return context->editorVersion >= DataReaderHelper::kVersionRookCoordinates;
}

const char* xName(const LoadContext* context) { return usesRookCoordinates(context) ? "rook_x" : "x"; }
const char* yName(const LoadContext* context) { return usesRookCoordinates(context) ? "rook_y" : "y"; }

// A missing attribute leaves the target as it was, so the constructed default survives.
void readText(const XMLElement* element, const char* name, std::string* out)
{
    if (const char* text = element->Attribute(name))
        *out = text;
}

// "twE": "NaN" is linear; the editor's 2 is the engine's sine in-out (3).
void readEasing(const XMLElement* element, int* easing)
{
    const char* text = element->Attribute("twE");
    if (text == nullptr)
        return;
    // Compared as text before the integer query, since "NaN" is no integer. Other text that isn't
    // an integer leaves the easing unchanged, as a missing attribute does.
    if (std::strcmp(text, "NaN") == 0) {
        *easing = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS)
        *easing = value == 2 ? 3 : value;
}

rook::BlendFunc blendOf(int mode)
{
    switch (mode) {
    case 3:
        return rook::BlendFunc{774, 771}; // multiply
    case 5:
        return rook::BlendFunc{1, 769};   // screen
    case 8:
        return rook::BlendFunc{770, 1};   // add
    default:
        return rook::BlendFunc{1, 771};
    }
}

template <class Visit>
void forEachChild(const XMLElement* parent, const char* name, Visit visit)
{
    // A null parent counts as one without children. parseXml relies on this when a section is
    // missing, and readMovementBone when a bone has no parent track.
    if (parent == nullptr)
        return;
    for (const XMLElement* child = parent->FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name))
        visit(child);
}

} // namespace

void DataReaderHelper::parseXml(const std::string& text, LoadContext* context)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const XMLElement* root = document.RootElement();
    if (root == nullptr)
        return;
    // Read before the sections because xName, yName and readTexture choose attribute names by it.
    // Without the attribute the context keeps the version it came with.
    root->QueryFloatAttribute("version", &context->editorVersion);

    // Armatures are entered before animations are read: readAnimation looks up the armature of the
    // same name in the manager to learn each bone's parent.
    forEachChild(root->FirstChildElement("armatures"), "armature",
                 [&](const XMLElement* e) { enterArmature(readArmature(e, context), context); });
    forEachChild(root->FirstChildElement("animations"), "animation",
                 [&](const XMLElement* e) { enterAnimation(readAnimation(e, context), context); });
    forEachChild(root->FirstChildElement("TextureAtlas"), "SubTexture",
                 [&](const XMLElement* e) { enterTexture(readTexture(e, context), context); });
}

ArmatureData* DataReaderHelper::readArmature(const XMLElement* element, LoadContext* context)
{
    auto* armature = new ArmatureData();
    readText(element, "name", &armature->name);
    forEachChild(element, "b", [&](const XMLElement* e) {
        BoneData* bone = readBone(e, context);
        armature->addBoneData(bone);
        bone->release();
    });
    return armature;
}

BoneData* DataReaderHelper::readBone(const XMLElement* element, LoadContext* context)
{
    auto* bone = new BoneData();
    readText(element, "name", &bone->name);
    readText(element, "parent", &bone->parentName);
    element->QueryIntAttribute("z", &bone->zOrder);
    forEachChild(element, "d", [&](const XMLElement* e) {
        DisplayData* display = readDisplay(e, context);
        bone->addDisplayData(display);
        display->release();
    });
    return bone;
}

DisplayData* DataReaderHelper::readDisplay(const XMLElement* element, LoadContext*)
{
    int isArmature = 0;
    DisplayData* display = nullptr;
    // A missing, unreadable or zero "isArmature" all mean a sprite.
    if (element->QueryIntAttribute("isArmature", &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0)
        display = new ArmatureDisplayData();
    else
        display = new SpriteDisplayData();
    readText(element, "name", &display->displayName);
    return display;
}

// Copies each bone's parent name while the data lock is held, so the animation can be read
// afterwards without the lock and without pointers into the armature. An armature that isn't found
// gives an empty map, and the tracks are then read as if their bones had no parent.
DataReaderHelper::ParentNames DataReaderHelper::parentNamesOf(const std::string& armatureName)
{
    ParentNames parents;
    std::lock_guard<std::recursive_mutex> lock(ArmatureDataManager::dataMutex());
    if (ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(armatureName))
        for (const auto& entry : armature->bones)
            parents.emplace(entry.first, entry.second->parentName);
    return parents;
}

AnimationData* DataReaderHelper::readAnimation(const XMLElement* element, LoadContext* context)
{
    auto* animation = new AnimationData();
    readText(element, "name", &animation->name);
    // Looked up once for the whole animation, since its movements share the same armature.
    const ParentNames parents = parentNamesOf(animation->name);
    forEachChild(element, "mov", [&](const XMLElement* e) {
        MovementData* movement = readMovement(e, parents, context);
        animation->addMovement(movement);
        movement->release();
    });
    return animation;
}

MovementData* DataReaderHelper::readMovement(const XMLElement* element, const ParentNames& parents,
                                             LoadContext* context)
{
    auto* movement = new MovementData();
    readText(element, "name", &movement->name);
    element->QueryIntAttribute("dr", &movement->duration);
    element->QueryIntAttribute("to", &movement->durationTo);
    element->QueryIntAttribute("drTW", &movement->durationTween);
    int loop = 0;
    // Only a readable "lp" changes the flag, so a movement without it keeps its constructed
    // setting.
    if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
        movement->loop = loop != 0;
    readEasing(element, &movement->easing);

    forEachChild(element, "b", [&](const XMLElement* trackElement) {
        std::string name;
        readText(trackElement, "name", &name);
        if (movement->getMovementBoneData(name) != nullptr)
            return; // a bone listed twice keeps its first track
        auto parent = parents.find(name);
        const std::string parentName = parent != parents.end() ? parent->second : std::string();
        const XMLElement* parentTrack = nullptr;
        if (!parentName.empty()) {
            // Searches the elements of this movement and not the tracks already built, so a parent
            // may be listed after its child. The first element with the parent's name wins, which
            // matches the duplicate rule above. If there is none, parentTrack stays null and the
            // key frames remain in the armature's space.
            forEachChild(element, "b", [&](const XMLElement* candidate) {
                const char* candidateName = candidate->Attribute("name");
                if (parentTrack == nullptr && candidateName != nullptr && parentName == candidateName)
                    parentTrack = candidate;
            });
        }
        MovementBoneData* track = readMovementBone(trackElement, parentTrack, context);
        movement->addMovementBoneData(track);
        track->release();
    });
    return movement;
}

MovementBoneData* DataReaderHelper::readMovementBone(const XMLElement* element, const XMLElement* parentElement,
                                                     LoadContext* context)
{
    auto* track = new MovementBoneData();
    element->QueryFloatAttribute("sc", &track->scale);
    float delay = 0.0f;
    // A positive delay is lowered by one, so 1 is stored as 0, while 0 and negative values stay as
    // they are. Without the attribute the track keeps its own default.
    if (element->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
        track->delay = delay > 0.0f ? delay - 1.0f : delay;
    readText(element, "name", &track->name);

    // The parent track's key frames; the one whose span holds the running total is current.
    std::vector<const XMLElement*> parentFrames;
    forEachChild(parentElement, "f", [&](const XMLElement* f) { parentFrames.push_back(f); });
    const XMLElement* parentFrame = nullptr;
    size_t next = 0;
    int parentDuration = 0;
    long long parentStart = 0, total = 0;

    forEachChild(element, "f", [&](const XMLElement* frameElement) {
        if (parentElement != nullptr) {
            // Moves on until the parent frame's span, from parentStart up to but not including its
            // end, holds the child's start time. With parent lengths 5 and 10 and child frames
            // starting at 0, 3 and 7, the first two use the first parent frame (0 to 5) and the
            // third uses the second (5 to 15). When the parent's list runs out, its last frame
            // stays current.
            while (next < parentFrames.size() &&
                   (parentFrame == nullptr || total < parentStart || total >= parentStart + parentDuration)) {
                parentFrame = parentFrames[next++];
                // The old length has to be added before the query overwrites it, as the next span
                // starts where the last one ended. For the first frame it is 0.
                parentStart += parentDuration;
                parentFrame->QueryIntAttribute("dr", &parentDuration);
            }
        }
        FrameData* frame = readFrame(frameElement, parentFrame, context);
        track->addFrameData(frame);
        frame->release();
        // Takes the total before this frame's length is added, so lengths 3, 4 and 6 give the
        // indexes 0, 3 and 7 and a track duration of 13. The frame is still written to after the
        // release above, so it depends on the track's hold on it.
        frame->frameIndex = truncateToInt(static_cast<double>(total));
        total += frame->duration;
        track->duration = static_cast<float>(total);
    });

    // Both steps take the finished track, so they wait until the loop has set the frames, their
    // indexes and the duration.
    unwrapSkews(track);
    appendClosingFrame(track);
    return track;
}

FrameData* DataReaderHelper::readFrame(const XMLElement* element, const XMLElement* parentFrame,
                                       LoadContext* context)
{
    auto* frame = new FrameData();
    readText(element, "mov", &frame->movementName);
    readText(element, "evt", &frame->eventName);
    readText(element, "sd", &frame->soundName);
    readText(element, "sdE", &frame->soundEffectName);
    element->QueryBoolAttribute("tweenFrame", &frame->tweenFrame);

    float value = 0.0f;
    // Goes through a local value so that the sign or unit is changed only when the attribute is
    // there; a missing one leaves the constructed field alone.
    if (element->QueryFloatAttribute(xName(context), &value) == tinyxml2::XML_SUCCESS)
        frame->x = value;
    if (element->QueryFloatAttribute(yName(context), &value) == tinyxml2::XML_SUCCESS)
        frame->y = -value;
    element->QueryFloatAttribute("cX", &frame->scaleX);
    element->QueryFloatAttribute("cY", &frame->scaleY);
    // Turning the y axis over reverses only one of the two skews: 90 degrees becomes about 1.5708
    // in skewX and about -1.5708 in skewY.
    if (element->QueryFloatAttribute("kX", &value) == tinyxml2::XML_SUCCESS)
        frame->skewX = value * kDegreesToRadians;
    if (element->QueryFloatAttribute("kY", &value) == tinyxml2::XML_SUCCESS)
        frame->skewY = value * -kDegreesToRadians;
    element->QueryIntAttribute("dr", &frame->duration);
    element->QueryIntAttribute("dI", &frame->displayIndex);
    element->QueryIntAttribute("z", &frame->zOrder);
    element->QueryFloatAttribute("twR", &frame->tweenTurns);
    int blend = 0;
    if (element->QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS)
        frame->blendFunc = blendOf(blend);

    if (const XMLElement* color = element->FirstChildElement("colorTransform")) {
        auto channel = [color](const char* offsetName, const char* multiplierName) {
            int offset = 100, multiplier = 0;
            color->QueryIntAttribute(offsetName, &offset);
            color->QueryIntAttribute(multiplierName, &multiplier);
            // The multiplier is a percentage scaled to 255 and the offset is added to it, then the
            // fraction is cut off: multiplier 50 and offset 10 give 137.5, stored as 137.
            return truncateToInt(2.55 * multiplier + offset);
        };
        frame->alpha = channel("a", "aM");
        frame->red = channel("r", "rM");
        frame->green = channel("g", "gM");
        frame->blue = channel("b", "bM");
        frame->hasColor = true;
    }
    readEasing(element, &frame->easing);

    // The parent's pose is taken from its raw element and not from its finished FrameData, which
    // may already be relative to its own parent. It gets the same axis and unit changes as the
    // frame above, because the two poses can only be compared in one convention.
    if (parentFrame != nullptr) {
        BaseData parent;
        parentFrame->QueryFloatAttribute(xName(context), &parent.x);
        parentFrame->QueryFloatAttribute(yName(context), &parent.y);
        parentFrame->QueryFloatAttribute("kX", &parent.skewX);
        parentFrame->QueryFloatAttribute("kY", &parent.skewY);
        parent.y = -parent.y;
        parent.skewX *= kDegreesToRadians;
        parent.skewY *= -kDegreesToRadians;
        PoseMath::poseRelativeToParent(frame, &parent);
    }
    return frame;
}

TextureData* DataReaderHelper::readTexture(const XMLElement* element, LoadContext* context)
{
    auto* texture = new TextureData();
    readText(element, "name", &texture->name);
    float pivotX = 0.0f, pivotY = 0.0f, width = 0.0f, height = 0.0f;
    element->QueryFloatAttribute(usesRookCoordinates(context) ? "rook_pX" : "pX", &pivotX);
    element->QueryFloatAttribute(usesRookCoordinates(context) ? "rook_pY" : "pY", &pivotY);
    element->QueryFloatAttribute("width", &width);
    element->QueryFloatAttribute("height", &height);
    // Turns a pivot in the units of width and height into a fraction, with y measured from the
    // opposite edge: for a 100 by 80 texture, pivot (25, 20) becomes 0.25 and (80 - 20) / 80 =
    // 0.75.
    texture->pivotX = pivotX / width;
    texture->pivotY = (height - pivotY) / height;
    forEachChild(element, "con", [&](const XMLElement* e) {
        ContourData* contour = readContour(e, context);
        texture->addContourData(contour);
        contour->release();
    });
    return texture;
}

ContourData* DataReaderHelper::readContour(const XMLElement* element, LoadContext*)
{
    auto* contour = new ContourData();
    // Keeps the file's vertex order and flips y, so (3, 4) is stored as (3, -4). The plain
    // attribute names are used for every editor version.
    forEachChild(element, "con_vt", [&](const XMLElement* vertex) {
        float x = 0.0f, y = 0.0f;
        vertex->QueryFloatAttribute("x", &x);
        vertex->QueryFloatAttribute("y", &y);
        contour->addVertex(rook::Vec2(x, -y));
    });
    return contour;
}

} // namespace rookstudio
