/*
 * Searches widget trees, cuts UTF-8 text, refreshes layout components and computes rectangles,
 * without any instance. The three seek functions share one recursive walk and differ in the
 * predicate they hand to it. Layout refreshes meet in doLayout, which one static flag can switch
 * off for the whole program.
 */
#include "rook/widgets/Helper.h"

#include <functional>
#include <typeinfo>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/widgets/LayoutComponent.h"
#include "rook/widgets/Widget.h"
#include "rook/widgets/containers/PageView.h"

namespace rook {
namespace ui {

// While this is false doLayout returns at once, but refreshOwnerLayout still forces a page view to
// lay out its pages.
bool Helper::_activeLayout = true;

namespace {

// Depth first, with the root tested before its children, so the first match in child order wins
// over later siblings. A child that is not a Widget becomes null in the cast and ends that branch,
// so widgets below a plain node are not found.
Widget* helperSeek(Widget* root, const std::function<bool(Widget*)>& matches)
{
    if (!root)
        return nullptr;
    if (matches(root))
        return root;
    for (Node* node : root->getChildren()) {
        if (Widget* found = helperSeek(dynamic_cast<Widget*>(node), matches))
            return found;
    }
    return nullptr;
}

} // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag)
{
    return helperSeek(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name)
{
    return helperSeek(root, [&name](Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    return helperSeek(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

// Start and length count code points, not bytes: for "aéb", start 1 and length 1 give "é", which
// takes two bytes. A length past the end is cut to what remains.
std::string Helper::getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                             std::string::size_type length)
{
    std::u32string utf32;
    if (!StringUtils::UTF8ToUTF32(str, utf32))
        return "";
    // substr throws when start lies past the end; a start equal to the size is valid and gives an
    // empty string.
    if (utf32.size() < start)
        return "";
    std::string result;
    if (!StringUtils::UTF32ToUTF8(utf32.substr(start, length), result))
        return "";
    return result;
}

void Helper::doLayout(Node* rootNode)
{
    if (!_activeLayout || !rootNode)
        return;
    for (Node* node : rootNode->getChildren()) {
        auto* component = dynamic_cast<LayoutComponent*>(node->getComponent(LayoutComponent::COMPONENT_NAME));
        if (component && node->getParent())
            component->refreshLayout();
    }
}

void Helper::refreshOwnerLayout(Node* owner)
{
    // A page view's pages sit in its inner container, not among its own children: lay the pages
    // out at the view's new size first, then refresh what each page holds. Views derived from
    // the page view keep the ordinary refresh.
    if (owner && typeid(*owner) == typeid(PageView)) {
        // The typeid test has proved the exact type, so the static cast needs no check.
        auto* pageView = static_cast<PageView*>(owner);
        pageView->forceDoLayout();
        // A refresh may change the list: walk a copy that keeps every page alive to the end.
        const std::vector<Widget*> pages = pageView->getItems();
        for (Widget* page : pages)
            page->retain();
        for (Widget* page : pages)
            doLayout(page);
        for (Widget* page : pages)
            page->release();
        return;
    }
    doLayout(owner);
}

Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize)
{
    float x = capInsets.origin.x;
    float y = capInsets.origin.y;
    float width = capInsets.size.width;
    float height = capInsets.size.height;
    // An inset wider than the texture shrinks to one unit at the middle. With a texture 20 wide
    // and an inset of x 5, width 30, the result is x 10, width 1; a texture of width 0 gives 0 and
    // 0. Height is handled independently in the same way.
    if (textureSize.width < width) {
        x = textureSize.width / 2.0f;
        width = textureSize.width > 0 ? 1.0f : 0.0f;
    }
    if (textureSize.height < height) {
        y = textureSize.height / 2.0f;
        height = textureSize.height > 0 ? 1.0f : 0.0f;
    }
    return Rect(x, y, width, height);
}

// The node and the GL view must exist, as both are dereferenced unchecked.
Rect Helper::convertBoundingBoxToScreen(Node* node)
{
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    const Size frameSize = glview->getFrameSize();
    const Size winSize = director->getWinSize();
    const float kx = glview->getScaleX();
    const float ky = glview->getScaleY();
    const Size& size = node->getContentSize();
    const Vec2 leftBottom = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 rightTop = node->convertToWorldSpace(Vec2(size.width, size.height));
    const float left = frameSize.width * 0.5f + kx * (leftBottom.x - winSize.width * 0.5f);
    // World y grows upwards and the result's y downwards, so the top comes from the upper corner
    // with its sign turned. With a frame height of 600, a window height of 300 and scale 2, a node
    // from y 100 to 150 gets top 300 - 2 * (150 - 150) = 300 and height 100.
    const float top = frameSize.height * 0.5f - ky * (rightTop.y - winSize.height * 0.5f);
    return Rect(left, top, (rightTop.x - leftBottom.x) * kx, (rightTop.y - leftBottom.y) * ky);
}

} // namespace ui
} // namespace rook
