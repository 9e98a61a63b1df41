// utils::captureScreen: reads the frame just drawn (from the director's after-draw event,
// before the buffers are swapped) and saves it on the task pool's I/O thread.
#include <GLES2/gl2.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/Utils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/Renderer.h"

namespace rook {
namespace utils {

namespace {

using CaptureCallback = std::function<void(bool, const std::string&)>;

struct CaptureRequest {
    CaptureCallback callback;
    std::string filename;
};

// The capture state belongs to the engine thread. Every request made before the next frame's
// after-draw event is served from that frame (one pixel read, one save per request).
CustomCommand s_captureCommand;
EventListenerCustom* s_pendingListener = nullptr;
std::vector<CaptureRequest> s_pendingRequests;
// Saves queued and not yet reported; a capture made while any is outstanding is refused.
int s_savesInProgress = 0;

void report(const CaptureRequest& request, bool succeeded, const std::string& path)
{
    if (request.callback)
        request.callback(succeeded, path);
}

struct SaveJob {
    CaptureRequest request;
    Image* image = nullptr;
    std::string outputPath;
    bool succeeded = false;
};

void onCaptureScreen(const std::vector<CaptureRequest>& requests)
{
    if (s_savesInProgress > 0) {
        for (const CaptureRequest& request : requests)
            report(request, false, request.filename);
        return;
    }

    GLView* glView = Director::getInstance()->getOpenGLView();
    Size frameSize = glView ? glView->getFrameSize() : Size();
    int width = static_cast<int>(frameSize.width);
    int height = static_cast<int>(frameSize.height);
    size_t rowBytes = width > 0 ? static_cast<size_t>(width) * 4 : 0;
    size_t byteCount = height > 0 ? rowBytes * static_cast<size_t>(height) : 0;

    std::vector<unsigned char> flipped;
    if (byteCount > 0) {
        std::vector<unsigned char> pixels(byteCount);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // GL rows run bottom-up; the image's first row is the top of the screen.
        flipped.resize(byteCount);
        for (int row = 0; row < height; ++row)
            std::memcpy(&flipped[static_cast<size_t>(row) * rowBytes],
                        &pixels[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
    }

    FileUtils* files = FileUtils::getInstance();
    for (const CaptureRequest& request : requests) {
        Image* image = new (std::nothrow) Image();
        if (!image || flipped.empty() ||
            !image->initWithRawData(flipped.data(), static_cast<ssize_t>(byteCount), width, height, 8, false)) {
            if (image)
                image->release();
            report(request, false, std::string());
            continue;
        }
        auto job = std::make_shared<SaveJob>();
        job->request = request;
        job->image = image;
        job->outputPath = files && !files->isAbsolutePath(request.filename)
                              ? files->getWritablePath() + request.filename
                              : request.filename;
        ++s_savesInProgress;
        AsyncTaskPool::getInstance()->enqueue(
            AsyncTaskPool::TaskType::TASK_IO,
            [job](void*) {
                report(job->request, job->succeeded, job->outputPath);
                --s_savesInProgress;
            },
            nullptr,
            [job]() {
                job->succeeded = job->image->saveToFile(job->outputPath, true);
                job->image->release();
                job->image = nullptr;
            });
    }
}

} // namespace

void captureScreen(const CaptureCallback& afterCaptured, const std::string& filename)
{
    s_pendingRequests.push_back(CaptureRequest{afterCaptured, filename});
    if (s_pendingListener) {
        // Still held by the dispatcher as well as here: the requests wait for its frame.
        if (s_pendingListener->getReferenceCount() > 1)
            return;
        // The dispatcher dropped it (the director's reset): listen again for the next frame.
        s_pendingListener->release();
        s_pendingListener = nullptr;
    }

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    s_pendingListener = dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, [](EventCustom*) {
        EventDispatcher* eventDispatcher = Director::getInstance()->getEventDispatcher();
        eventDispatcher->removeEventListener(s_pendingListener);
        s_pendingListener->release();
        s_pendingListener = nullptr;

        std::vector<CaptureRequest> requests;
        requests.swap(s_pendingRequests);
        s_captureCommand.init(FLT_MAX);
        s_captureCommand.func = [requests]() { onCaptureScreen(requests); };
        Renderer* renderer = Director::getInstance()->getRenderer();
        renderer->addCommand(&s_captureCommand);
        renderer->render();
    });
    // Held so that the pointer stays valid even when the dispatcher drops the listener.
    if (s_pendingListener)
        s_pendingListener->retain();
}

} // namespace utils
} // namespace rook
