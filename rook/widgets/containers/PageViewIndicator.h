// rook::ui::PageViewIndicator: a row (or column) of small dots, one per page of a page view, with
// a marker covering the current page's dot. The dots are drawn from a round image carried in the
// program unless a file or sprite frame is given.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "rook/scene/ProtectedNode.h"

namespace rook {
class Sprite;
}

namespace rook {
namespace ui {

class PageViewIndicator : public ProtectedNode {
public:
    static PageViewIndicator* create();

    // 2 lays the dots out in a row (the first on the left); any other value in a column (the
    // first on top). The row or column is centred on the node's origin.
    void setAxis(int direction);
    int getAxis() const { return _direction; }
    void setPageCount(ssize_t count);
    ssize_t getPageCount() const { return static_cast<ssize_t>(_dots.size()); }
    // Moves the marker onto that page's dot; nothing when the dot is already covered.
    void markPage(ssize_t index);

    void setDotSpacing(float spacing);
    float getDotSpacing() const { return _dotSpacing; }
    void setDotsColor(const Color3B& color);
    const Color3B& getDotsColor() const { return _dotsColor; }
    void setDotsOpacity(uint8_t opacity);
    uint8_t getDotsOpacity() const { return _dotsOpacity; }
    void setDotsScale(float scale);
    float getDotsScale() const { return _dotsScale; }
    // type 0: an image file, 1: a sprite-frame name.
    void setDotsTexture(const std::string& file, int type);

    Sprite* getSelectedMarker() const { return _marker; }
    const std::vector<Sprite*>& getDots() const { return _dots; }

protected:
    PageViewIndicator() = default;
    ~PageViewIndicator() override;
    bool init() override;

    void addDot();
    void removeDot();
    void uncoverDot();
    void layoutDots();

    int _direction = 2;
    std::vector<Sprite*> _dots; // each retained
    Sprite* _marker = nullptr;
    Sprite* _coveredDot = nullptr;
    float _dotSpacing = 23.0f;
    float _dotsScale = 1.0f;
    Color3B _dotsColor = Color3B::WHITE;
    uint8_t _dotsOpacity = 76;
    bool _useDefaultImage = true;
    std::string _dotsImageFile;
    int _dotsImageType = 0;
};

} // namespace ui
} // namespace rook
