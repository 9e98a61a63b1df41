/*
 * Creates a GL view from GLViewImpl's current default formats, so the context attributes must be
 * converted before this runs; the caller owns the result.
 */
#include "app/zarizir.h"

#include "ios/Screen.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKEAGLView.h"

std::unique_ptr<rook::RKEAGLView> zarizir::viewWithFrame(const ios::Rect& frame)
{
    std::unique_ptr<rook::RKEAGLView> view =
        rook::RKEAGLView::viewWithFrame(frame, rook::GLViewImpl::getDefaultPixelFormat(),
                                        rook::GLViewImpl::getDefaultDepthFormat(), false, nullptr, false, 0);
    // Null skips the touch setting and reaches the caller unchanged.
    if (view)
        view->setMultipleTouchEnabled(false);
    return view;
}
