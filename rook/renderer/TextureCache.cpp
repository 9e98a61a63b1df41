/*
 * Keeps textures in _textures, which owns one reference to each, and hands out pointers that carry
 * none. An asynchronous request stays in _asyncStructQueue from its creation to its callback,
 * while it passes through _requestQueue to the loader thread and back through _responseQueue. The
 * loader thread only reads and decodes files; texture creation, the map and the callbacks stay on
 * the engine thread, so the two mutexes guard just the hand-over queues. _asyncRefCount decides
 * when the poll is installed and removed, and waitForQuit ends the thread for good.
 */
#include "rook/renderer/TextureCache.h"

#include <cstdio>
#include <new>
#include <vector>

#include "rook/foundation/EngineQueue.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/NinePatchImageParser.h"

namespace rook {

namespace {
std::string s_etc1AlphaFileSuffix = "@alpha";
} // namespace

void TextureCache::setETC1AlphaFileSuffix(const std::string& suffix) { s_etc1AlphaFileSuffix = suffix; }
std::string TextureCache::getETC1AlphaFileSuffix() { return s_etc1AlphaFileSuffix; }

// Gives back the references that addImageAsync got from creating the two images, whether or not
// the loader ever filled them.
TextureCache::AsyncLoadRequest::~AsyncLoadRequest()
{
    if (image) image->release();
    if (imageAlpha) imageAlpha->release();
}

TextureCache::TextureCache() { _textures.max_load_factor(1.0f); }

TextureCache::~TextureCache()
{
    // The poll's lambda holds this, so it has to go before any member does.
    EngineQueue::removePoll(this);
    // The loader thread uses no texture, so the map can be emptied before that thread is joined.
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
    if (_loadingThread) {
        if (_loadingThread->joinable()) {
            // The join must come before the requests are deleted below, since the thread may still
            // be decoding into one. It also makes the delete legal: destroying a joinable
            // std::thread terminates the program. After an earlier waitForQuit only the delete is
            // left to do.
            waitForQuit();
        }
        delete _loadingThread;
    }
    // Requests still outstanding are given up, loaded or not: each callback still runs once,
    // with null, through the engine's queue (which the director's restart that releases its
    // cache leaves alone), in the order the requests were made.
    for (AsyncLoadRequest* request : _asyncStructQueue) {
        // The callback is moved into the posted lambda, so it outlives both the request and this
        // cache. Requests unbound earlier have an empty callback and post nothing.
        if (request->callback)
            EngineQueue::post([callback = std::move(request->callback)] { callback(nullptr); });
        delete request;
    }
}

std::string TextureCache::getDescription() const
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
    return buf;
}

std::string TextureCache::fullKey(const std::string& key) const
{
    return FileUtils::getInstance()->fullPathForFilename(key);
}

// ---------------------------------------------------------------------------------------------
// Synchronous loading

Texture2D* TextureCache::addImage(const std::string& path)
{
    // An empty result means the name could not be resolved; nothing is loaded or cached then.
    const std::string fullpath = fullKey(path);
    if (fullpath.empty()) return nullptr;
    auto it = _textures.find(fullpath);
    if (it != _textures.end()) return it->second;

    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(fullpath)) {
        texture = new (std::nothrow) Texture2D();
        if (texture && texture->initWithImage(image)) {
            // The map takes over the reference that came with new. A caller that wants to keep the
            // texture must retain it, or a later removal can destroy it.
            _textures.emplace(fullpath, texture);

            // An ETC image may carry its alpha in a companion file.
            const std::string alphaPath = path + s_etc1AlphaFileSuffix;
            // The companion's name is the whole path with the suffix appended, extension included:
            // "a.pkm" with "@alpha" gives "a.pkm@alpha". An empty suffix turns the search off.
            // Failing to load the companion does not fail the call; the texture is returned
            // without alpha.
            if (image->getFileType() == Image::Format::ETC && !s_etc1AlphaFileSuffix.empty() &&
                FileUtils::getInstance()->isFileExist(alphaPath)) {
                auto* alphaImage = new (std::nothrow) Image();
                if (alphaImage && alphaImage->initWithImageFile(alphaPath)) {
                    auto* alphaTexture = new (std::nothrow) Texture2D();
                    if (alphaTexture && alphaTexture->initWithImage(alphaImage)) texture->setAlphaTexture(alphaTexture);
                    if (alphaTexture) alphaTexture->release();
                }
                if (alphaImage) alphaImage->release();
            }
            parseNinePatchImage(image, texture, path);
        } else if (texture) {
            // A failed upload leaves no entry behind, so the next addImage of this path tries the
            // file again.
            texture->release();
            texture = nullptr;
        }
    }
    // The pixels are needed up to the nine-patch parsing above, not only for the upload, so the
    // image is released last.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    if (!image) return nullptr;
    // The key is used exactly as given, not expanded to a full path. If it is already taken, the
    // cached texture is returned and the image is ignored.
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

// A ".9.png" carries its stretchable band as marker pixels along its top row and left column;
// those become the cap insets of the whole texture.
void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path)
{
    if (!NinePatchImageParser::isNinePatchImage(path)) return;
    NinePatchImageParser parser(image, Rect(0, 0, float(image->getWidth()), float(image->getHeight())), false);
    texture->setCapInsetsForFrame(nullptr, parser.parseCapInset());
}

// ---------------------------------------------------------------------------------------------
// Asynchronous loading

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback)
{
    // The path as the caller wrote it becomes the callback key, so unbindImageAsync has to be
    // given the same spelling and not the full path.
    addImageAsync(path, callback, path);
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback,
                                 const std::string& callbackKey)
{
    const std::string fullpath = fullKey(path);
    auto it = _textures.find(fullpath);
    if (it != _textures.end()) {
        // On a hit the callback runs before this call returns, as it does with null for a missing
        // file below. Callers must be ready for both immediate and later callbacks.
        if (callback) callback(it->second);
        return;
    }
    if (fullpath.empty() || !FileUtils::getInstance()->isFileExist(fullpath)) {
        if (callback) callback(nullptr);
        return;
    }
    if (_quit) {
        // No loader thread serves requests after waitForQuit: load now rather than never.
        Texture2D* texture = addImage(fullpath);
        if (callback) callback(texture);
        return;
    }

    if (!_loadingThread) {
        _needQuit = false;
        _loadingThread = new (std::nothrow) std::thread(&TextureCache::loadImage, this);
        if (!_loadingThread) {
            Texture2D* texture = addImage(fullpath);
            if (callback) callback(texture);
            return;
        }
    }

    // The poll is installed only when the count leaves zero and removed when it returns there, so
    // there is one poll however many requests are pending.
    if (_asyncRefCount == 0)
        EngineQueue::addPoll(this, [this](float dt) { addImageAsyncCallBack(dt); });
    ++_asyncRefCount;

    auto* request = new AsyncLoadRequest();
    request->filename = fullpath;
    request->callback = callback;
    request->callbackKey = callbackKey;
    request->image = new Image();
    request->imageAlpha = new Image();
    // The default format is read now, on the engine thread, so changing it later does not affect
    // requests already made.
    request->pixelFormat = Texture2D::getDefaultAlphaPixelFormat();
    _asyncStructQueue.push_back(request);

    // The loader tests the queue and goes to sleep under this same mutex, so a request cannot slip
    // in between its test and its wait and leave it asleep.
    std::unique_lock<std::mutex> lock(_requestMutex);
    _requestQueue.push_back(request);
    _sleepCondition.notify_one();
}

void TextureCache::unbindImageAsync(const std::string& callbackKey)
{
    // Clears every request with this key, not just the first. The files are still loaded and
    // cached; only the callbacks are dropped. The loader thread never reads the callback, so no
    // lock is needed.
    for (AsyncLoadRequest* request : _asyncStructQueue) {
        if (request->callbackKey == callbackKey) request->callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync()
{
    for (AsyncLoadRequest* request : _asyncStructQueue) request->callback = nullptr;
}

void TextureCache::loadImage()
{
    while (true) {
        AsyncLoadRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            // Quitting is tested before the queue, so the thread stops with requests still
            // waiting; waitForQuit collects those.
            if (_needQuit) break;
            if (_requestQueue.empty()) {
                // After waking, the loop starts over and tests both conditions again, which also
                // covers spurious wake-ups.
                _sleepCondition.wait(lock);
                continue;
            }
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }

        // Decoding runs without a lock, so the engine thread can queue more requests meanwhile.
        // Until the request is in _responseQueue its images and loadSuccess belong to this thread.
        request->loadSuccess = request->image->initWithImageFileThreadSafe(request->filename);
        if (request->loadSuccess && request->image->getFileType() == Image::Format::ETC &&
            !s_etc1AlphaFileSuffix.empty()) {
            const std::string alphaFile = request->filename + s_etc1AlphaFileSuffix;
            if (FileUtils::getInstance()->isFileExist(alphaFile))
                request->imageAlpha->initWithImageFileThreadSafe(alphaFile);
        }

        std::unique_lock<std::mutex> lock(_responseMutex);
        _responseQueue.push_back(request);
    }
}

void TextureCache::addImageAsyncCallBack(float /*dt*/)
{
    while (true) {
        AsyncLoadRequest* request = nullptr;
        {
            // The lock covers only the pop. A callback below may call waitForQuit, which can take
            // this mutex itself and would deadlock if it were still held.
            std::unique_lock<std::mutex> lock(_responseMutex);
            if (_responseQueue.empty()) break;
            request = _responseQueue.front();
            _responseQueue.pop_front();
        }
        // One thread serves the requests in order, so the oldest request is this one.
        if (!_asyncStructQueue.empty() && _asyncStructQueue.front() == request) {
            _asyncStructQueue.pop_front();
        } else {
            // Out of order, the request is searched for instead. It must leave the list before it
            // is deleted, or the destructor would delete it a second time.
            for (auto it = _asyncStructQueue.begin(); it != _asyncStructQueue.end(); ++it) {
                if (*it == request) {
                    _asyncStructQueue.erase(it);
                    break;
                }
            }
        }

        Texture2D* texture = nullptr;
        // Two requests for one file can both be queued before either finishes: the first creates
        // the texture, the second finds it here and its decoded image is dropped. A request that
        // failed to load also gets a texture cached under its path by now.
        auto it = _textures.find(request->filename);
        if (it != _textures.end()) {
            texture = it->second;
        } else if (request->loadSuccess) {
            texture = new (std::nothrow) Texture2D();
            if (texture && texture->initWithImage(request->image, request->pixelFormat)) {
                parseNinePatchImage(request->image, texture, request->filename);
                _textures.emplace(request->filename, texture);
                // This extra reference, dropped later by the autorelease pool, keeps the new
                // texture alive through the callback even if the callback removes it from the
                // cache.
                texture->retain();
                texture->autorelease();
                if (request->imageAlpha->getFileType() == Image::Format::ETC) {
                    auto* alphaTexture = new (std::nothrow) Texture2D();
                    if (alphaTexture && alphaTexture->initWithImage(request->imageAlpha, request->pixelFormat))
                        texture->setAlphaTexture(alphaTexture);
                    if (alphaTexture) alphaTexture->release();
                }
            } else if (texture) {
                // A failed upload is neither cached nor handed out.
                texture->release();
                texture = nullptr;
            }
        }

        // The count drops only after the callback. A callback that calls addImageAsync therefore
        // still sees at least one request pending and does not install a second poll.
        if (request->callback) request->callback(texture);
        delete request;
        --_asyncRefCount;
    }

    if (_asyncRefCount == 0) EngineQueue::removePoll(this);
}

void TextureCache::waitForQuit()
{
    {
        std::unique_lock<std::mutex> lock(_requestMutex);
        _needQuit = true;
        _sleepCondition.notify_one();
    }
    // The request being decoded is finished first and reaches _responseQueue with its real result,
    // ahead of the stranded ones, so the order of requests is kept.
    if (_loadingThread && _loadingThread->joinable()) _loadingThread->join();
    _quit = true;

    // Requests the thread did not reach would otherwise stay pending for ever: they complete
    // (with null) on the next frame.
    std::deque<AsyncLoadRequest*> stranded;
    {
        std::unique_lock<std::mutex> lock(_requestMutex);
        stranded.swap(_requestQueue);
    }
    if (!stranded.empty()) {
        std::unique_lock<std::mutex> lock(_responseMutex);
        // These are still counted in _asyncRefCount, so the poll is still installed and will
        // deliver them.
        for (AsyncLoadRequest* request : stranded) {
            request->loadSuccess = false;
            _responseQueue.push_back(request);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lookup and removal

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    // The exact key goes first because textures added from an Image are stored under the caller's
    // own key; the full path is the second try.
    if (it == _textures.end()) it = _textures.find(fullKey(key));
    return it != _textures.end() ? it->second : nullptr;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    // Searches the map by value, so the cost grows with the number of textures. The result is the
    // key, which for a texture added from an Image need not be a path.
    for (const auto& entry : _textures) {
        if (entry.second == texture) return entry.first;
    }
    return "";
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        // A texture that is not in the cache is left alone: its reference is not the cache's to
        // release.
        if (it->second == texture) {
            texture->release();
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(fullKey(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeAllTextures()
{
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of one means the cache holds the last reference. erase returns the next entry,
        // hence the loop header without an increment.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool TextureCache::reloadTexture(const std::string& fileName)
{
    const std::string fullpath = fullKey(fileName);
    if (fullpath.empty()) return false;
    auto it = _textures.find(fullpath);
    if (it == _textures.end()) return addImage(fullpath) != nullptr;

    auto* image = new (std::nothrow) Image();
    if (!image) return false;
    // The same texture object is filled again, so whoever holds the pointer sees the new pixels.
    // If decoding fails, the texture is not touched.
    bool ok = image->initWithImageFile(fullpath) && it->second->initWithImage(image);
    image->release();
    return ok;
}

void TextureCache::renameTextureWithKey(const std::string& srcName, const std::string& dstName)
{
    auto it = _textures.find(srcName);
    if (it == _textures.end()) it = _textures.find(fullKey(srcName));
    if (it == _textures.end()) return;
    const std::string dstKey = fullKey(dstName);
    Texture2D* texture = it->second;

    auto* image = new (std::nothrow) Image();
    if (!image) return;
    // The texture takes on the pixels of the dstName file as well as its key. If that file cannot
    // be decoded, the old entry stays as it was.
    if (image->initWithImageFile(dstName) && texture->initWithImage(image)) {
        _textures.erase(it);
        auto existing = _textures.find(dstKey);
        if (existing != _textures.end()) {
            // Replace the destination entry rather than leave the moved texture outside the cache.
            if (existing->second != texture) existing->second->release();
            existing->second = texture;
        } else {
            _textures.emplace(dstKey, texture);
        }
    }
    image->release();
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string out;
    char buf[4096];
    uint32_t count = 0;
    uint32_t totalBytes = 0;
    for (const auto& entry : _textures) {
        Texture2D* tex = entry.second;
        const uint32_t bpp = tex->getBitsPerPixelForFormat();
        // For example, 256 x 256 at 16 bits per pixel is 131072 bytes, reported as 128 KB.
        const uint32_t bytes = static_cast<uint32_t>(tex->getPixelsWide()) * static_cast<uint32_t>(tex->getPixelsHigh()) *
                               bpp / 8;
        totalBytes += bytes;
        ++count;
        std::snprintf(buf, sizeof(buf), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", entry.first.c_str(),
                      static_cast<unsigned long>(tex->getReferenceCount()), static_cast<unsigned long>(tex->getName()),
                      static_cast<unsigned long>(tex->getPixelsWide()), static_cast<unsigned long>(tex->getPixelsHigh()),
                      static_cast<long>(bpp), static_cast<unsigned long>(bytes / 1024));
        out += buf;
    }
    std::snprintf(buf, sizeof(buf), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(count), static_cast<unsigned long>(totalBytes / 1024), totalBytes / (1024.0f * 1024.0f));
    out += buf;
    return out;
}

} // namespace rook
