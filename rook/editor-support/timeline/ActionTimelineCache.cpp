// Sections: instance; templates and clones; binary layouts; JSON and editor XML.
#include "rook/editor-support/timeline/ActionTimelineCache.h"

#include <flatbuffers/flatbuffers.h>
#include <rapidjson/document.h>

#include <map>
#include <new>
#include <vector>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RsbLayout_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/Frames.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {
namespace timeline {

namespace fb = flatbuffers;

namespace {

// Null until the first getInstance and again after destroyInstance. No smart pointer owns the
// cache, so it lives until destroyInstance deletes it.
ActionTimelineCache* s_cache = nullptr;

// The text after the last dot, with its case kept: "ui/hero.v2.rsb" gives "rsb", while "hero" and
// "hero." both give the empty string. The search covers the whole path, so a dot in a folder name
// counts when the file name has none: "ui.v2/hero" gives "v2/hero", which createAction matches to
// no loader.
std::string extensionOf(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

// The easing of a keyframe table: its tween type, and its control points as parameters.
void readEasing(Frame* frame, const fb::EasingCurve* easing)
{
    // Without a curve the frame keeps the tween type and parameters it was created with. readFrame
    // relies on this when it clears the easing for a kind of frame that takes none.
    if (easing == nullptr)
        return;
    frame->setTweenType(easing->type());
    if (const auto* points = easing->points()) {
        // The points are flattened in file order as x0, y0, x1, y1 and so on, so two control
        // points become four floats. A curve without points still sets the tween type above.
        std::vector<float> params;
        params.reserve(points->size() * 2);
        for (const fb::CurvePoint* point : *points) {
            params.push_back(point->x());
            params.push_back(point->y());
        }
        frame->setEasingParams(params);
    }
}

// The texture of a texture frame: a plain file by its full path, a sprite frame by its name
// when its sheet exists; the empty name otherwise.
std::string textureNameOf(const fb::ResourceRef* texture)
{
    if (texture == nullptr || texture->path() == nullptr)
        return std::string();
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = texture->path()->str();
    switch (texture->resourceType()) {
    case 0:
        // The existence test comes before the path is resolved, so a missing file gives the empty
        // name and not an unresolved path.
        return !path.empty() && files->isFileExist(path) ? files->fullPathForFilename(path) : std::string();
    // Here the path is the name of a sprite frame, not a file, so the existence test is made on
    // the sheet. The name itself is not looked up in the sheet.
    case 1: {
        const std::string plist = texture->plistFile() != nullptr ? texture->plistFile()->str() : std::string();
        return !plist.empty() && files->isFileExist(plist) ? path : std::string();
    }
    default:
        return std::string();
    }
}

// The frame of one keyframe entry of a track (null when the entry lacks the table the
// property selects).
Frame* readFrame(const std::string& property, const fb::FrameEntry* entry)
{
    Frame* frame = nullptr;
    // Each branch below fills these from its own key table, and the shared code at the end applies
    // them. The branches return null before they create a frame, so an incomplete entry leaves no
    // half-filled frame behind.
    unsigned int index = 0;
    bool tween = true;
    const fb::EasingCurve* easing = nullptr;
    // Generic because the key tables are unrelated types that merely share these three accessors.
    // It overwrites easing, so a branch that wants none has to clear it after this call.
    auto common = [&](const auto* key) {
        index = unsigned(key->frameIndex());
        tween = key->tween();
        easing = key->easing();
    };
    if (property == "VisibleForFrame") {
        const fb::BoolKey* key = entry->boolValue();
        if (key == nullptr)
            return nullptr;
        VisibleFrame* f = VisibleFrame::create();
        f->setVisible(key->value());
        common(key);
        frame = f;
    } else if (property == "Position") {
        const fb::PositionKey* key = entry->pointValue();
        if (key == nullptr || key->position() == nullptr)
            return nullptr;
        PositionFrame* f = PositionFrame::create();
        f->setPosition(rook::Vec2(key->position()->x(), key->position()->y()));
        common(key);
        frame = f;
    } else if (property == "Scale" || property == "RotationSkew" || property == "AnchorPoint") {
        // Three properties share the scale table, and the property decides what its pair means. A
        // pair of 0.5 and 1 is a scale of 0.5 by 1, a skew of 0.5 and 1, or the anchor point (0.5,
        // 1).
        const fb::ScaleKey* key = entry->scaleValue();
        if (key == nullptr || key->scale() == nullptr)
            return nullptr;
        const float x = key->scale()->scaleX(), y = key->scale()->scaleY();
        if (property == "Scale") {
            ScaleFrame* f = ScaleFrame::create();
            f->setScaleX(x);
            f->setScaleY(y);
            frame = f;
        } else if (property == "RotationSkew") {
            RotationSkewFrame* f = RotationSkewFrame::create();
            f->setSkewX(x);
            f->setSkewY(y);
            frame = f;
        } else {
            AnchorPointFrame* f = AnchorPointFrame::create();
            f->setAnchorPoint(rook::Vec2(x, y));
            frame = f;
        }
        common(key);
    } else if (property == "CColor") {
        const fb::ColorKey* key = entry->colorValue();
        if (key == nullptr || key->color() == nullptr)
            return nullptr;
        ColorFrame* f = ColorFrame::create();
        f->setColor(rook::Color3B(key->color()->r(), key->color()->g(), key->color()->b()));
        common(key);
        frame = f;
    } else if (property == "FrameEvent") {
        const fb::EventKey* key = entry->eventValue();
        if (key == nullptr)
            return nullptr;
        EventFrame* f = EventFrame::create();
        // A missing or empty event text leaves the event as the frame was created; the frame is
        // still added at its index.
        if (key->value() != nullptr && key->value()->size() > 0)
            f->setEvent(key->value()->str());
        common(key);
        frame = f;
    } else if (property == "FileData") {
        const fb::TextureKey* key = entry->textureValue();
        if (key == nullptr)
            return nullptr;
        TextureFrame* f = TextureFrame::create();
        // The name can be empty, when the texture reference is missing or its file is not found.
        // The keyframe is kept all the same, so the timeline has the same frame indices whether or
        // not the resources are present.
        f->setTextureName(textureNameOf(key->textureRef()));
        common(key);
        frame = f;
    } else if (property == "Alpha") {
        const fb::IntKey* key = entry->intValue();
        if (key == nullptr)
            return nullptr;
        AlphaFrame* f = AlphaFrame::create();
        // The cast keeps the low eight bits of the stored integer: 255 stays 255, 256 would become
        // 0.
        f->setAlpha(uint8_t(key->value()));
        common(key);
        easing = nullptr; // alpha frames take no easing from the file
        frame = f;
    } else if (property == "ZOrder") {
        const fb::IntKey* key = entry->intValue();
        if (key == nullptr)
            return nullptr;
        ZOrderFrame* f = ZOrderFrame::create();
        f->setZOrder(key->value());
        common(key);
        frame = f;
    } else if (property == "ActionValue") {
        const fb::InnerActionKey* key = entry->innerActionValue();
        if (key == nullptr)
            return nullptr;
        InnerActionFrame* f = InnerActionFrame::create();
        f->setInnerActionType(key->innerActionType());
        f->setSingleFrameIndex(key->singleFrameIndex());
        f->setEnterWithName(true);
        // A missing name is stored as the empty string, and entering by name stays switched on in
        // that case too.
        f->setAnimationName(key->animationName() != nullptr ? key->animationName()->str() : std::string());
        common(key);
        frame = f;
    } else if (property == "BlendFunc") {
        const fb::BlendKey* key = entry->blendValue();
        if (key == nullptr)
            return nullptr;
        BlendFuncFrame* f = BlendFuncFrame::create();
        const fb::BlendPair* blend = key->blendFunc();
        // A key without a blend pair still gives a frame, with this fixed pair in its place.
        f->setBlendFunc(blend != nullptr ? rook::BlendFunc{uint32_t(blend->src()), uint32_t(blend->dst())}
                                         : rook::BlendFunc{1, 771});
        common(key);
        easing = nullptr; // blend frames take no easing
        frame = f;
    } else {
        // An unknown property gives no frame for any of its entries, so its timeline is still
        // created and added, but empty.
        return nullptr;
    }
    frame->setFrameIndex(index);
    frame->setTween(tween);
    readEasing(frame, easing);
    return frame;
}

// Null only for a track whose property name is missing or empty. buildActionFromBuffer depends on
// that: it reads the name again, without a check, for each track that gave a timeline. Entries
// that give no frame are skipped and the rest keep their file order.
Timeline* readTimelineTable(const fb::PropertyTrack* track)
{
    const std::string property = track->propertyName() != nullptr ? track->propertyName()->str() : std::string();
    if (property.empty())
        return nullptr;
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(track->actionTag());
    if (const auto* frames = track->frames())
        for (const fb::FrameEntry* entry : *frames)
            if (Frame* frame = readFrame(property, entry))
                timeline->addFrame(frame);
    return timeline;
}

} // namespace

// ---- instance ----

ActionTimelineCache* ActionTimelineCache::getInstance()
{
    if (s_cache == nullptr)
        s_cache = new (std::nothrow) ActionTimelineCache();
    return s_cache;
}

ActionTimelineCache* ActionTimelineCache::peekInstance() { return s_cache; }

// Deleting null does nothing, so a second call is harmless. Resetting the pointer is what lets
// getInstance create a new cache; pointers to the old one taken earlier must not be used
// afterwards.
void ActionTimelineCache::destroyInstance()
{
    delete s_cache;
    s_cache = nullptr;
}

// Empties the cache but keeps the cache object, so pointers from getInstance stay valid. The next
// load of a name builds its template again.
void ActionTimelineCache::purge() { _cachedActions.clear(); }

// The name must be spelled as it was when loaded: entries are keyed by the string as given, not by
// the resolved path.
void ActionTimelineCache::removeAction(const std::string& fileName) { _cachedActions.erase(fileName); }

// ---- templates and clones ----

ActionTimeline* ActionTimelineCache::cloneOf(ActionTimeline* action) const
{
    // Passes null through, so the create functions built on it return null when their load fails.
    return action != nullptr ? action->clone() : nullptr;
}

// The comparison is exact and case-sensitive, so "hero.RSB" gives null, without a file or the
// cache being touched.
ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName)
{
    const std::string extension = extensionOf(fileName);
    if (extension == "rsb")
        return createActionWithFlatBuffersFile(fileName);
    if (extension == "json" || extension == "ExportJson")
        return createActionFromJson(fileName);
    return nullptr;
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersFile(const std::string& fileName)
{
    return cloneOf(loadAnimationActionWithFlatBuffersFile(fileName));
}

ActionTimeline* ActionTimelineCache::createActionFromJson(const std::string& fileName)
{
    return cloneOf(loadAnimationActionWithFile(fileName));
}

// The content counts only while the name is not cached. To build from new content under a known
// name, call removeAction first.
ActionTimeline* ActionTimelineCache::createActionFromContent(const std::string& fileName, const std::string& content)
{
    return cloneOf(loadAnimationActionWithContent(fileName, content));
}

ActionTimeline* ActionTimelineCache::createActionFromBuffer(const rook::Data& data, const std::string& fileName)
{
    return cloneOf(loadActionFromBuffer(data, fileName));
}

// ---- binary layouts ----

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFlatBuffersFile(const std::string& fileName)
{
    // Checked here as well as in loadActionFromBuffer, so that a cached name costs no file access.
    if (ActionTimeline* cached = _cachedActions.at(fileName))
        return cached;
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const rook::Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
    return loadActionFromBuffer(data, fileName);
}

ActionTimeline* ActionTimelineCache::loadActionFromBuffer(const rook::Data& data, const std::string& fileName)
{
    // Callers can arrive here directly with a buffer; a cached name then wins and the buffer is
    // ignored.
    if (ActionTimeline* cached = _cachedActions.at(fileName))
        return cached;
    if (data.isNull()) {
        rook::log("rookstudio: the animation of %s cannot be read", fileName.c_str());
        return nullptr;
    }
    ActionTimeline* action = buildActionFromBuffer(data.getBytes(), size_t(data.getSize()), fileName);
    // Only a successful build is stored, so a name that failed is tried afresh on the next load.
    if (action != nullptr)
        _cachedActions.insert(fileName, action);
    return action;
}

ActionTimeline* ActionTimelineCache::buildActionFromBuffer(const unsigned char* bytes, size_t size, const std::string& name)
{
    // Has to come before any access: the generated accessors follow offsets inside the buffer
    // without checking them against its size.
    if (!rook::RSLoader::verifyLayout(bytes, size, name))
        return nullptr;
    // The tables below are views into bytes, so the buffer must stay alive until this function
    // returns. Strings are copied out with str(), so the caller may release it afterwards.
    const fb::RsbDocument* document = fb::GetRsbDocument(bytes);
    const fb::ActionSheet* sheet = document->action();
    if (sheet == nullptr) {
        rook::log("rookstudio: %s holds no animation", name.c_str());
        return nullptr;
    }
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(sheet->duration());
    action->setTimeSpeed(sheet->speed());
    if (const auto* clips = document->namedAnimations())
        for (const fb::AnimationClip* clip : *clips)
            action->addAnimationInfo(AnimationInfo(clip->name() != nullptr ? clip->name()->str() : std::string(),
                                                   clip->startIndex(), clip->endIndex()));
    // Timelines are added in the byte-wise order of their properties, equal ones in file order.
    std::multimap<std::string, Timeline*> byProperty;
    // Tracks named Scale, Alpha, Position, Alpha are added as Alpha, Alpha, Position, Scale. The
    // two Alpha tracks keep their file order because a multimap places an equal key after those
    // already present.
    if (const auto* tracks = sheet->timelines())
        for (const fb::PropertyTrack* track : *tracks)
            if (Timeline* timeline = readTimelineTable(track))
                byProperty.emplace(track->propertyName()->str(), timeline);
    for (const auto& entry : byProperty)
        action->addTimeline(entry.second);
    return action;
}

// ---- JSON and editor XML ----

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    // The text is read on each call, since the cache is consulted only inside
    // loadAnimationActionWithContent.
    return loadAnimationActionWithContent(fileName, files->getStringFromFile(files->fullPathForFilename(fileName)));
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithContent(const std::string& fileName, const std::string& content)
{
    if (ActionTimeline* cached = _cachedActions.at(fileName))
        return cached;
    rapidjson::Document document;
    JsonValueHelper::parseDocument(document, content, fileName);
    JsonValueHelper* json = JsonValueHelper::getInstance();
    const rapidjson::Value& sheet = json->getChild(document, "action");
    ActionTimeline* action = ActionTimeline::create();
    // The last arguments are the fallbacks for absent fields: a duration of 0 frames and normal
    // speed.
    action->setDuration(json->getIntValue(sheet, "duration", 0));
    action->setTimeSpeed(json->getFloatValue(sheet, "speed", 1.0f));
    // JSON timelines name frame kinds that no reader is registered for: only the duration and
    // the speed are read.
    _cachedActions.insert(fileName, action);
    return action;
}

// Serializes the XML again on each call, so changes to the layout show up at the next call. The
// buffer is local, which is enough because the built action keeps no view into it.
ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersForSimulator(const std::string& xmlFileName)
{
    const std::vector<unsigned char> buffer = RsbSerializer::getInstance()->buildSimulatorDocument(xmlFileName);
    if (buffer.empty())
        return nullptr;
    return buildActionFromBuffer(buffer.data(), buffer.size(), xmlFileName);
}

} // namespace timeline
} // namespace rookstudio
