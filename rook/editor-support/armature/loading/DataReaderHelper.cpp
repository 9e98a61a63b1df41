/*
 * Turns armature data files into records held by ArmatureDataManager, either at once in loadFile
 * or in stages through loadFileAsync. A queued load passes from the caller to loadingThreadMain
 * through the request queue, and from there to deliverLoadedData through the result queue. Each
 * queue has its own mutex; the counters and the delivery flag need none, because the loading
 * thread does not touch them. Both ways meet in parseContent, and a null request in the
 * LoadContext tells the shared helpers that the parse is synchronous. For a track, addTrackFrame
 * comes first, frame by frame, then finishTrack once.
 */
#include "rook/editor-support/armature/loading/DataReaderHelper.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/armature/loading/SpriteFrameKeeper.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

namespace {

DataReaderHelper* s_reader = nullptr;

// The paths loaded or queued, exactly as given, in order. Touched on the callers' thread only.
std::vector<std::string>& loadedFiles()
{
    static std::vector<std::string> files;
    return files;
}

// Compares the text as it stands, so two spellings of one location count as two files and both are
// read.
bool isLoaded(const std::string& path)
{
    const std::vector<std::string>& files = loadedFiles();
    return std::find(files.begin(), files.end(), path) != files.end();
}

// The text before the last "." (the whole text without one).
std::string baseNameOf(const std::string& entry)
{
    // Only the last dot counts: "hero.v2.png" gives "hero.v2".
    const size_t dot = entry.find_last_of('.');
    return dot == std::string::npos ? entry : entry.substr(0, dot);
}

constexpr double kPi = 3.141592653589793;

} // namespace

// ---------------------------------------------------------------------------
// The reader

DataReaderHelper* DataReaderHelper::getInstance()
{
    // If the allocation fails the pointer stays null, the caller gets null, and the next call
    // tries again.
    if (s_reader == nullptr)
        s_reader = new (std::nothrow) DataReaderHelper();
    return s_reader;
}

void DataReaderHelper::destroyInstance()
{
    // The list lives outside the reader, so it is cleared even when no reader exists.
    loadedFiles().clear();
    if (s_reader != nullptr) {
        DataReaderHelper* reader = s_reader;
        // Cleared before the release, which need not be the last one: deliverLoadedData holds a
        // reference during a callback. From here on getInstance makes a new reader while the old
        // one finishes.
        s_reader = nullptr;
        reader->release();
    }
}

DataReaderHelper::~DataReaderHelper()
{
    if (_loadingThread) {
        {
            // The flag changes under the lock the loading thread tests it with. Without it, the
            // change and the notify could both fall between that thread's test and its sleep, and
            // the join below would wait forever.
            std::lock_guard<std::mutex> lock(_requestQueueMutex);
            _quit = true;
        }
        _wakeUp.notify_one();
        // Must come before the result queue is emptied: until it ends, the thread may still be
        // pushing contexts and using this object's members.
        _loadingThread->join();
        _loadingThread.reset();
    }
    // Loads that were not delivered call nobody now: the per-frame delivery stops and their
    // targets are let go.
    if (_delivering) {
        if (rook::Director* director = rook::Director::getInstance())
            if (rook::Scheduler* scheduler = director->getScheduler())
                scheduler->unscheduleSelector(RK_SCHEDULE_SELECTOR(DataReaderHelper::deliverLoadedData), this);
        _delivering = false;
    }
    // No lock is needed, since the loading thread has been joined. That thread quits only on an
    // empty request queue, so every load still owned by the reader is in this queue.
    while (!_resultQueue.empty()) {
        LoadContext* context = _resultQueue.front();
        _resultQueue.pop();
        // Balances the retain made in loadFileAsync.
        if (context->request != nullptr && context->request->target != nullptr)
            context->request->target->release();
        delete context->request;
        delete context;
    }
    // After destroyInstance the pointer may already name a newer reader, which has to stay
    // registered.
    if (s_reader == this)
        s_reader = nullptr;
}

void DataReaderHelper::forgetFile(const std::string& configFilePath)
{
    std::vector<std::string>& files = loadedFiles();
    auto found = std::find(files.begin(), files.end(), configFilePath);
    if (found != files.end())
        files.erase(found);
}

std::string DataReaderHelper::basePathOf(const std::string& path)
{
    // The slash is kept so that a file name can be appended directly: "ui/hero.xml" gives "ui/".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// The format an extension names; false (and the format left as it is) for any other extension.
bool formatOf(const std::string& extension, ArmatureFileFormat* format)
{
    if (extension == ".xml")
        *format = FORMAT_XML;
    else if (extension == ".json" || extension == ".exportjson")
        *format = FORMAT_JSON;
    else if (extension == ".rsb")
        *format = FORMAT_BINARY;
    else
        return false;
    return true;
}

} // namespace

void DataReaderHelper::loadFile(const std::string& configFilePath)
{
    if (isLoaded(configFilePath))
        return;
    // Recorded before reading, so a file that cannot be read or parsed is not tried again until
    // forgetFile removes its path.
    loadedFiles().push_back(configFilePath);

    rook::FileUtils* files = rook::FileUtils::getInstance();
    ArmatureFileFormat format = FORMAT_XML;
    // Any other extension reads nothing; the path stays loaded all the same.
    if (!formatOf(files->getFileExtension(configFilePath), &format))
        return;
    const std::string content = readWholeFile(files->fullPathForFilename(configFilePath), format);
    // The request stays null, which makes the shared helpers load sprite sheets on the spot
    // instead of queueing them.
    LoadContext context;
    context.filename = configFilePath;
    context.basePath = basePathOf(configFilePath);
    parseContent(content, format, &context);
}

std::string DataReaderHelper::readWholeFile(const std::string& fullPath, ArmatureFileFormat format)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    std::lock_guard<std::mutex> lock(_fileReadMutex);
    if (format != FORMAT_BINARY)
        return files->getStringFromFile(fullPath);
    const rook::Data bytes = files->getDataFromFile(fullPath);
    // Built with an explicit length, because the bytes may contain zeros that would end a C string
    // early.
    return std::string(reinterpret_cast<const char*>(bytes.getBytes()), static_cast<size_t>(bytes.getSize()));
}

void DataReaderHelper::parseContent(const std::string& content, ArmatureFileFormat format, LoadContext* context)
{
    switch (format) {
    case FORMAT_BINARY:
        parseBinary(reinterpret_cast<const unsigned char*>(content.data()), content.size(), context);
        break;
    case FORMAT_JSON:
        parseJson(content, context);
        break;
    case FORMAT_XML:
        parseXml(content, context);
        break;
    }
}

float DataReaderHelper::progress() const
{
    // Nothing is counted between batches, so a request for a file that is already loaded then
    // reports 1 instead of dividing by zero.
    if (_totalCount == 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(_totalCount - _pendingCount) / static_cast<double>(_totalCount));
}

void DataReaderHelper::loadFileAsync(const std::string& imagePath, const std::string& plistPath,
                                     const std::string& configFilePath, rook::Ref* target,
                                     rook::SEL_SCHEDULE selector)
{
    // The path is listed as soon as it is queued, so this also answers for a file still waiting to
    // be parsed. The selector then runs at once, possibly with a value below 1.
    if (isLoaded(configFilePath)) {
        if (target != nullptr && selector != nullptr)
            (target->*selector)(progress());
        return;
    }
    loadedFiles().push_back(configFilePath);

    // Started by the first queued load and kept for later ones. The flag can be written without
    // the lock because no thread is running yet.
    if (!_loadingThread) {
        _quit = false;
        _loadingThread.reset(new std::thread(&DataReaderHelper::loadingThreadMain, this));
    }
    // Both tests matter: inside the callback of the last pending load the count is already 0 while
    // the delivery is still scheduled, and it must not be scheduled twice.
    if (_pendingCount == 0 && !_delivering) {
        rook::Director::getInstance()->getScheduler()->scheduleSelectorForever(
            RK_SCHEDULE_SELECTOR(DataReaderHelper::deliverLoadedData), this, 0.0f, false);
        _delivering = true;
    }
    ++_pendingCount;
    ++_totalCount;
    if (target != nullptr)
        target->retain();

    // Filled without a lock, since the loading thread cannot see the request until it is pushed
    // below.
    auto* request = new AsyncLoadRequest();
    request->filename = configFilePath;
    request->basePath = basePathOf(configFilePath);
    request->target = target;
    request->selector = selector;
    // Captured now, so the parse follows the setting in force when the load was queued, and the
    // loading thread need not ask the manager.
    request->autoLoadSpriteFile = ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
    request->imagePath = imagePath;
    request->plistPath = plistPath;

    // The file is read now, on the caller's thread; the loading thread only parses. A path of any
    // other extension is read as XML.
    rook::FileUtils* files = rook::FileUtils::getInstance();
    request->format = FORMAT_XML;
    formatOf(files->getFileExtension(configFilePath), &request->format);
    request->fileContent = readWholeFile(files->fullPathForFilename(configFilePath), request->format);

    {
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        _requestQueue.push(request);
    }
    _wakeUp.notify_one();
}

void DataReaderHelper::loadingThreadMain()
{
    for (;;) {
        AsyncLoadRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestQueueMutex);
            _wakeUp.wait(lock, [this] { return !_requestQueue.empty() || _quit; });
            // Tests the queue and not the quit flag, so requests left at shutdown are still parsed
            // before the thread ends.
            if (_requestQueue.empty())
                break; // quitting, and everything queued has been parsed
            request = _requestQueue.front();
            _requestQueue.pop();
        }

        auto* context = new LoadContext();
        context->request = request;
        context->filename = request->filename;
        context->basePath = request->basePath;
        // Runs with neither queue lock held, so a long parse does not block callers that queue
        // more files or the per-frame delivery.
        parseContent(request->fileContent, request->format, context);
        // The content is not needed any more; free it on this thread.
        std::string().swap(request->fileContent);

        std::lock_guard<std::mutex> lock(_resultQueueMutex);
        _resultQueue.push(context);
    }
}

void DataReaderHelper::deliverLoadedData(float)
{
    LoadContext* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(_resultQueueMutex);
        if (_resultQueue.empty())
            return;
        // One thread parses and both queues are first in, first out, so loads are delivered in the
        // order they were queued.
        context = _resultQueue.front();
        _resultQueue.pop();
    }
    AsyncLoadRequest* request = context->request;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();

    if (!request->imagePath.empty() && !request->plistPath.empty()) {
        std::lock_guard<std::mutex> lock(_fileReadMutex);
        manager->addSpriteFrameFromFile(request->plistPath, request->imagePath, context->filename);
    }
    while (!context->configFileQueue.empty()) {
        // Takes the base names left by addSpriteSheetEntry: "hero" under "ui/" loads
        // "ui/hero.plist" with "ui/hero.png".
        const std::string name = context->configFileQueue.front();
        context->configFileQueue.pop();
        std::lock_guard<std::mutex> lock(_fileReadMutex);
        manager->addSpriteFrameFromFile(context->basePath + name + ".plist", context->basePath + name + ".png",
                                        context->filename);
    }

    // Lowered before the callback so that progress counts this load as done: with two queued, the
    // first callback gets 0.5 and the second 1.
    --_pendingCount;
    // Copied out because the request is deleted before the callback runs.
    rook::Ref* target = request->target;
    rook::SEL_SCHEDULE selector = request->selector;
    delete request;
    delete context;

    // The reader must not go away under the call: a callback may destroy it.
    retain();
    if (target != nullptr && selector != nullptr)
        (target->*selector)(progress());
    if (target != nullptr)
        target->release();
    if (_pendingCount == 0 && _delivering) {
        // Reset only after the callback, which needs the total for its progress value. If the
        // callback queued another load, the pending count is no longer 0, and both the total and
        // the schedule carry on.
        _totalCount = 0;
        rook::Director::getInstance()->getScheduler()->unscheduleSelector(
            RK_SCHEDULE_SELECTOR(DataReaderHelper::deliverLoadedData), this);
        _delivering = false;
    }
    release();
}

// ---------------------------------------------------------------------------
// What the formats share

namespace {

// The common path for the three record kinds; the member pointers select the manager's lookup and
// add functions for the type. The lock spans both calls, so no other holder of it can change the
// entry between them.
template <class T>
void enter(T* data, LoadContext* context, T* (ArmatureDataManager::*held)(const std::string&),
           void (ArmatureDataManager::*add)(const std::string&, T*, const std::string&))
{
    if (data == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(ArmatureDataManager::dataMutex());
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // The old record must be looked up before the add replaces it. Keeping it in the context stops
    // its last reference from being dropped on the loading thread.
    if (context->request != nullptr) {
        if (T* replaced = (manager->*held)(data->name))
            context->replaced.pushBack(replaced);
    }
    (manager->*add)(data->name, data, context->filename);
    // Gives up the parser's own reference, so the caller must not use the object after entering
    // it.
    data->release();
}

} // namespace

void DataReaderHelper::enterArmature(ArmatureData* data, LoadContext* context)
{
    enter(data, context, &ArmatureDataManager::getArmatureData, &ArmatureDataManager::addArmatureData);
}

void DataReaderHelper::enterAnimation(AnimationData* data, LoadContext* context)
{
    enter(data, context, &ArmatureDataManager::getAnimationData, &ArmatureDataManager::addAnimationData);
}

void DataReaderHelper::enterTexture(TextureData* data, LoadContext* context)
{
    enter(data, context, &ArmatureDataManager::getTextureData, &ArmatureDataManager::addTextureData);
}

bool DataReaderHelper::autoLoadsSpriteFiles(const LoadContext* context)
{
    // The parse may be on the loading thread here, so the value saved with the request is used.
    if (context->request != nullptr)
        return context->request->autoLoadSpriteFile;
    return ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
}

void DataReaderHelper::addSpriteSheetEntry(const std::string& entry, LoadContext* context, bool checkFiles)
{
    const std::string base = baseNameOf(entry);
    // Decided before checkFiles is looked at, so that argument matters only for a synchronous
    // load.
    if (context->request != nullptr) {
        context->configFileQueue.push(base);
        return;
    }
    const std::string plist = context->basePath + base + ".plist";
    const std::string image = context->basePath + base + ".png";
    if (!checkFiles) {
        ArmatureDataManager::getInstance()->addSpriteFrameFromFile(plist, image, context->filename);
        return;
    }
    rook::FileUtils* files = rook::FileUtils::getInstance();
    if (!files->isFileExist(plist) || !files->isFileExist(image))
        return;
    // Read once: for the test here and for loading it.
    const rook::ValueMap sheet = SpriteFrameKeeper::readSheet(plist);
    if (sheet.find("particleLifespan") != sheet.end())
        return; // a particle definition, not a sprite sheet
    ArmatureDataManager::getInstance()->addSpriteFrameFromFile(plist, image, context->filename, sheet);
}

void DataReaderHelper::addTrackFrame(MovementBoneData* track, FrameData* frame, const LoadContext* context)
{
    track->addFrameData(frame);
    // Older frames carry only durations, so the running track duration serves as the next start.
    // From a duration of 0, frames lasting 5 and 3 start at 0 and 5 and leave the track at 8.
    if (context->dataVersion < kVersionFrameIndex) {
        frame->frameIndex = truncateToInt(track->duration);
        track->duration += frame->duration;
    }
    frame->release();
}

void DataReaderHelper::finishTrack(MovementBoneData* track, const LoadContext* context)
{
    // The two limits are separate: data from 0.3 up to but not including 1.0 is unwrapped but gets
    // no closing frame.
    if (context->dataVersion < kVersionNoUnwrap)
        unwrapSkews(track);
    if (context->dataVersion < kVersionFrameIndex)
        appendClosingFrame(track);
}

// Walks from the end, so a frame that has been moved is the reference for the one before it and a
// shift carries on towards the start. The last frame is never changed, and a track with fewer than
// two frames is left alone.
void DataReaderHelper::unwrapSkews(MovementBoneData* track)
{
    const ssize_t count = track->frames.size();
    // Adds or takes off a single full turn. With later 3.0 and earlier -3.0 the difference is 6.0,
    // so earlier becomes about 3.28 and the pose turns by 0.28 instead of nearly a full circle. A
    // difference of exactly half a turn is kept.
    auto unwrap = [](float later, float& earlier) {
        const double difference = static_cast<double>(later) - earlier;
        if (difference < -kPi || difference > kPi)
            earlier = static_cast<float>(earlier + (difference < 0 ? -2.0 * kPi : 2.0 * kPi));
    };
    for (ssize_t j = count - 1; j > 0; --j) {
        FrameData* later = track->frames.at(j);
        FrameData* earlier = track->frames.at(j - 1);
        unwrap(later->skewX, earlier->skewX);
        unwrap(later->skewY, earlier->skewY);
    }
}

// Relies on addTrackFrame having summed the durations: after frames of 5 and 3 the copy sits at
// index 8, so the last pose lasts its full 3 frames.
void DataReaderHelper::appendClosingFrame(MovementBoneData* track)
{
    FrameData* last = track->frames.back();
    if (last == nullptr)
        return;
    auto* closing = new FrameData();
    closing->copy(last);
    closing->frameIndex = truncateToInt(track->duration);
    track->addFrameData(closing);
    closing->release();
}

} // namespace rookstudio
