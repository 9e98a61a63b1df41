// rookstudio::timeline::ActionTimelineCache: turns the animation of an editor layout file into
// an action timeline and keeps one per file name. The cached action timeline is a template:
// operations named create hand out a fresh clone of it, operations named load the template
// itself. Binary layouts (".rsb") are verified before they are read; JSON action files carry
// only their duration and speed; editor XML is read through the serializer on the simulator
// path.
#pragma once

#include <string>

#include "rook/foundation/Map.h"

namespace rook {
class Data;
}

namespace rookstudio {
namespace timeline {

class ActionTimeline;

class ActionTimelineCache {
public:
    static ActionTimelineCache* getInstance();
    // The cache when it exists, else null.
    static ActionTimelineCache* peekInstance();
    // Releases every template and the cache; the next getInstance makes a new one.
    static void destroyInstance();

    void purge();
    void init() {}
    void removeAction(const std::string& fileName);

    // By the text after the last ".": "rsb" a binary layout, "json" or "ExportJson" a JSON
    // action file; anything else null.
    ActionTimeline* createAction(const std::string& fileName);
    ActionTimeline* createActionWithFlatBuffersFile(const std::string& fileName);
    ActionTimeline* createActionFromJson(const std::string& fileName);
    ActionTimeline* createActionFromContent(const std::string& fileName, const std::string& content);
    ActionTimeline* createActionFromBuffer(const rook::Data& data, const std::string& fileName);

    ActionTimeline* loadAnimationActionWithFlatBuffersFile(const std::string& fileName);
    ActionTimeline* loadActionFromBuffer(const rook::Data& data, const std::string& fileName);
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName, const std::string& content);

    // A new action timeline from an editor XML layout; neither cached nor cloned.
    ActionTimeline* createActionWithFlatBuffersForSimulator(const std::string& xmlFileName);
    // A new action timeline from the binary layout in the buffer (not cached); null, with a
    // log line, for a buffer that is no sound binary layout or holds no animation.
    ActionTimeline* buildActionFromBuffer(const unsigned char* bytes, size_t size, const std::string& name);

    ActionTimelineCache(const ActionTimelineCache&) = delete;
    ActionTimelineCache& operator=(const ActionTimelineCache&) = delete;

private:
    ActionTimelineCache() = default;
    ~ActionTimelineCache() = default;

    ActionTimeline* cloneOf(ActionTimeline* action) const;

    rook::Map<std::string, ActionTimeline*> _cachedActions;
};

} // namespace timeline
} // namespace rookstudio
