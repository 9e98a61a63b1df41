// rookstudio::DataReaderHelper: reads armature data files into the armature data objects and
// enters them into the ArmatureDataManager under the file's config path. The format follows
// the file's extension, compared lower-cased: ".xml" the armature editor's XML, ".json" and
// ".exportjson" its JSON export, ".rsb" that JSON in the editors' compact binary form. Each
// path is read once until it is forgotten (removeArmatureFileInfo).
//
// Loads run on the caller's thread, or asynchronously: the whole file is read on the caller's
// thread when it is queued, a loading thread only parses it, and the engine thread finishes one
// parsed file per frame (the sprite sheets the file lists, then the caller's progress callback).
// Parsers running on the loading thread enter their data under ArmatureDataManager::dataMutex();
// nothing else they touch is shared with the engine thread. A path of any other extension is
// read by nothing when loaded synchronously and read as XML when queued.
//
// Sections of the implementation: DataReaderHelper.cpp (loading, the thread and the queues,
// what the three formats share), DataReaderXml.cpp, DataReaderJson.cpp, DataReaderBinary.cpp.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace tinyxml2 {
class XMLElement;
}

namespace rookstudio {

class AnimationData;
class ArmatureData;
class BaseData;
class BoneData;
class ContourData;
class DisplayData;
class FrameData;
class MovementBoneData;
class MovementData;
class RookLoader;
class TextureData;
struct stExpRookNode;

enum ArmatureFileFormat { FORMAT_XML = 0, FORMAT_JSON = 1, FORMAT_BINARY = 2 };

// One queued load, owned by the reader from queueing until delivery.
struct AsyncLoadRequest {
    std::string filename;
    // The whole file, read when queued (its bytes for the binary form); the loading thread parses it.
    std::string fileContent;
    ArmatureFileFormat format = FORMAT_XML;
    std::string basePath;
    rook::Ref* target = nullptr; // retained while queued
    rook::SEL_SCHEDULE selector = nullptr;
    bool autoLoadSpriteFile = false;
    std::string imagePath;
    std::string plistPath;
};

// The state of one parse.
struct LoadContext {
    // The queued load; null for a synchronous one (the parser then runs on the caller's thread).
    AsyncLoadRequest* request = nullptr;
    // Records a queued load replaced in the manager, held until the context is deleted on the
    // engine thread: scripts may know them, and their script twins must go on that thread.
    rook::Vector<rook::Ref*> replaced;
    // Sprite-sheet base names a parse on the loading thread leaves for the engine thread.
    std::queue<std::string> configFileQueue;
    // Applied to positions by the JSON and binary forms.
    float contentScale = 1.0f;
    // The path as the caller gave it: the config path the manager records the data under.
    std::string filename;
    // Its directory with the last "/", empty without one.
    std::string basePath;
    // The XML root's "version".
    float editorVersion = 0.0f;
    // The version of the last armature read (JSON and binary); governs what is read after it.
    float dataVersion = 0.0f;
};

class DataReaderHelper : public rook::Ref {
public:
    // Versions from which the files are read differently.
    static constexpr float kVersionFrameIndex = 0.3f;   // frames give their start, not durations
    static constexpr float kVersionNoUnwrap = 1.0f;     // skews are not unwrapped
    static constexpr float kVersionColorMember = 1.1f;  // a pose's colour is its "color" member
    static constexpr float kVersionRookCoordinates = 2.0f; // XML positions from "rook_x"/"rook_y"

    static DataReaderHelper* getInstance();
    // Forgets every loaded path and destroys the reader: its thread parses what is queued and
    // ends; loads not yet delivered are dropped without calling anyone.
    static void destroyInstance();
    // Lets the path be loaded again (its first entry in the loaded list goes).
    static void forgetFile(const std::string& configFilePath);
    // The directory part of the path, up to and including its last "/"; empty without one.
    static std::string basePathOf(const std::string& path);

    void loadFile(const std::string& configFilePath);
    void loadFileAsync(const std::string& imagePath, const std::string& plistPath, const std::string& configFilePath,
                       rook::Ref* target, rook::SEL_SCHEDULE selector);

    // The formats, on the file's content.
    void parseXml(const std::string& text, LoadContext* context);
    void parseJson(const std::string& text, LoadContext* context);
    void parseBinary(const unsigned char* bytes, size_t size, LoadContext* context);

    // Per-frame callback on the engine thread: delivers one parsed file.
    void deliverLoadedData(float dt);

    // Queued loads not delivered yet, and loads queued since that count was last 0.
    uint64_t getPendingCount() const { return _pendingCount; }
    uint64_t getTotalCount() const { return _totalCount; }

protected:
    DataReaderHelper() = default;
    ~DataReaderHelper() override;

private:
    void loadingThreadMain();
    // The whole file (its bytes for the binary form, else its text), read under the file-read lock.
    std::string readWholeFile(const std::string& fullPath, ArmatureFileFormat format);
    // Hands the content to the parser of its format.
    void parseContent(const std::string& content, ArmatureFileFormat format, LoadContext* context);
    float progress() const;

    // ---- what the formats share ----

    // Enters a parsed object into the manager under its name and the file's config path, then
    // lets it go (under the manager's lock when the parse runs on the loading thread).
    static void enterArmature(ArmatureData* data, LoadContext* context);
    static void enterAnimation(AnimationData* data, LoadContext* context);
    static void enterTexture(TextureData* data, LoadContext* context);
    // Whether the parse loads the sprite sheets the file lists.
    static bool autoLoadsSpriteFiles(const LoadContext* context);
    // One entry of a file's sprite-sheet list: queued for the engine thread on an asynchronous
    // load, loaded now otherwise (when checkFiles, only when the plist and the image exist and
    // the plist is no particle definition).
    static void addSpriteSheetEntry(const std::string& entry, LoadContext* context, bool checkFiles);
    // Appends a parsed key frame (and lets it go); in older files each frame starts where the
    // ones before it end.
    static void addTrackFrame(MovementBoneData* track, FrameData* frame, const LoadContext* context);
    // What older files need once a track is read: the skews unwrapped, a closing frame.
    static void finishTrack(MovementBoneData* track, const LoadContext* context);
    // Consecutive key frames whose skews differ by more than half a turn are brought within it,
    // moving the earlier frame (backwards through the track).
    static void unwrapSkews(MovementBoneData* track);
    // A copy of the last key frame at the track's end.
    static void appendClosingFrame(MovementBoneData* track);

    // ---- XML ----
    using ParentNames = std::unordered_map<std::string, std::string>;
    static ArmatureData* readArmature(const tinyxml2::XMLElement* element, LoadContext* context);
    static BoneData* readBone(const tinyxml2::XMLElement* element, LoadContext* context);
    static DisplayData* readDisplay(const tinyxml2::XMLElement* element, LoadContext* context);
    static AnimationData* readAnimation(const tinyxml2::XMLElement* element, LoadContext* context);
    static MovementData* readMovement(const tinyxml2::XMLElement* element, const ParentNames& parents,
                                      LoadContext* context);
    static MovementBoneData* readMovementBone(const tinyxml2::XMLElement* element,
                                              const tinyxml2::XMLElement* parentElement, LoadContext* context);
    static FrameData* readFrame(const tinyxml2::XMLElement* element, const tinyxml2::XMLElement* parentFrame,
                                LoadContext* context);
    static TextureData* readTexture(const tinyxml2::XMLElement* element, LoadContext* context);
    static ContourData* readContour(const tinyxml2::XMLElement* element, LoadContext* context);
    // The parent bone name of every bone of the armature of that name (from this file's
    // armatures entered so far or an earlier file's), copied under the manager's lock.
    static ParentNames parentNamesOf(const std::string& armatureName);

    // ---- JSON ----
    static ArmatureData* readArmature(const rapidjson::Value& json, LoadContext* context);
    static BoneData* readBone(const rapidjson::Value& json, LoadContext* context);
    static void readPose(const rapidjson::Value& json, BaseData* pose, LoadContext* context);
    static DisplayData* readDisplay(const rapidjson::Value& json, LoadContext* context);
    static AnimationData* readAnimation(const rapidjson::Value& json, LoadContext* context);
    static MovementData* readMovement(const rapidjson::Value& json, LoadContext* context);
    static MovementBoneData* readMovementBone(const rapidjson::Value& json, LoadContext* context);
    static FrameData* readFrame(const rapidjson::Value& json, LoadContext* context);
    static TextureData* readTexture(const rapidjson::Value& json);
    static ContourData* readContour(const rapidjson::Value& json);

    // ---- compact binary ----
    static ArmatureData* readArmature(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static BoneData* readBone(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static void readPose(RookLoader* loader, stExpRookNode* node, BaseData* pose, LoadContext* context);
    static DisplayData* readDisplay(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static AnimationData* readAnimation(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static MovementData* readMovement(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static MovementBoneData* readMovementBone(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static FrameData* readFrame(RookLoader* loader, stExpRookNode* node, LoadContext* context);
    static TextureData* readTexture(RookLoader* loader, stExpRookNode* node);
    static ContourData* readContour(RookLoader* loader, stExpRookNode* node);

    // The loading thread and its queues.
    std::condition_variable _wakeUp;
    std::unique_ptr<std::thread> _loadingThread;
    std::mutex _requestQueueMutex; // also the lock the loading thread sleeps with
    std::mutex _resultQueueMutex;
    std::mutex _fileReadMutex; // around whole-file reads and the sprite sheets of a delivery
    uint64_t _pendingCount = 0;
    uint64_t _totalCount = 0;
    bool _quit = false; // under the request-queue lock
    std::queue<AsyncLoadRequest*> _requestQueue;
    std::queue<LoadContext*> _resultQueue;
    bool _delivering = false; // deliverLoadedData is scheduled
};

} // namespace rookstudio
