// Turns image files into textures and keeps each under its key, the full path of its file, so
// that every user of a file shares one texture. Loading is synchronous (addImage) or
// asynchronous (addImageAsync): asynchronous requests are decoded by one loader thread and
// turned into textures on the engine thread by a poll of the engine's queue (EngineQueue), run
// at every pass of the director's scheduler while requests are pending, which the director's
// restart and a new scheduler in its place keep.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "rook/foundation/Ref.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

class Image;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    virtual std::string getDescription() const;

    Texture2D* addImage(const std::string& filepath);
    Texture2D* addImage(Image* image, const std::string& key);

    virtual void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback,
                       const std::string& callbackKey);
    virtual void unbindImageAsync(const std::string& callbackKey);
    virtual void unbindAllImageAsync();

    bool reloadTexture(const std::string& fileName);

    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getTextureFilePath(Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    void removeUnusedTextures();
    void renameTextureWithKey(const std::string& srcName, const std::string& dstName);

    // Stops and joins the loader thread. Requests still waiting complete with null on the next
    // frame; later requests are loaded synchronously and their callbacks run at once. Every
    // callback of addImageAsync runs once: a cache released with requests outstanding (as the
    // director's is at its restart) posts each of their callbacks with null to the engine's queue.
    void waitForQuit();

    std::string getCachedTextureInfo() const;

    static void setETC1AlphaFileSuffix(const std::string& suffix);
    static std::string getETC1AlphaFileSuffix();

    // Number of asynchronous requests queued and not yet completed.
    int getPendingCount() const { return _asyncRefCount; }

private:
    struct AsyncLoadRequest {
        std::string filename;
        std::function<void(Texture2D*)> callback;
        std::string callbackKey;
        Image* image = nullptr;
        Image* imageAlpha = nullptr;
        Texture2D::PixelFormat pixelFormat = Texture2D::PixelFormat::AUTO;
        bool loadSuccess = false;
        ~AsyncLoadRequest();
    };

    void loadImage();
    void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);
    void addImageAsyncCallBack(float dt);
    std::string fullKey(const std::string& key) const;

    std::thread* _loadingThread = nullptr;
    std::deque<AsyncLoadRequest*> _asyncStructQueue;  // engine thread only
    std::deque<AsyncLoadRequest*> _requestQueue;      // guarded by _requestMutex
    std::deque<AsyncLoadRequest*> _responseQueue;     // guarded by _responseMutex
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::condition_variable _sleepCondition;
    bool _needQuit = false;
    bool _quit = false;  // waitForQuit has run: no thread will serve requests any more
    int _asyncRefCount = 0;
    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace rook
