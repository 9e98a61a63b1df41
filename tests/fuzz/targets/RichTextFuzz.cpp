// Rich text markup: the bytes are read as markup into a rich text widget, whose elements are then
// laid out unwrapped and at two fixed widths (per word and per character, aligned) on a headless
// GL context. Fonts and images named by the markup are swapped for a known font file, a system
// font name and a small sprite frame, so that the run never opens files chosen by the input, and
// font sizes are kept small enough to stay fast.
#include "tests/fuzz/FuzzTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "ios/GLContext.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/text/RichText.h"
#include "tests/scene/label/LabelFonts.h"

namespace {

using namespace rook;
using namespace rook::ui;

const char* const kFrameName = "fuzz-rich-text-frame";

bool richTextFuzzContext()
{
    static std::unique_ptr<ios::GLContext> context = [] {
        auto made = ios::GLContext::createHeadless(16, 16);
        if (made) {
            Configuration::getInstance()->gatherGPUInfo();
            RenderState::initialize();
            GL::invalidateStateCache();
            // A 4 x 4 frame for the images of the markup.
            const uint8_t pixels[4 * 4 * 4] = {255, 0, 0, 255};
            auto* texture = new Texture2D();
            if (texture->initWithData(pixels, sizeof(pixels), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)))
                SpriteFrameCache::getInstance()->addSpriteFrame(
                    SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4)), kFrameName);
            texture->release();
        }
        return made;
    }();
    return context && context->makeCurrent();
}

// The element with a safe font or image in place of the one the markup named.
RichElement* tamed(RichElement* element)
{
    if (element->equalType(RichElement::Type::TEXT)) {
        auto* t = static_cast<RichElementText*>(element);
        const bool system = t->getFontName().size() % 5 == 0;
        const float size = std::isfinite(t->getFontSize()) ? std::min(std::max(t->getFontSize(), -4.0f), 40.0f) : 12;
        return RichElementText::create(t->getTag(), t->getColor(), t->getOpacity(), t->getText(),
                                       system ? "FuzzSystemFont" : rooktest::kLatinFont, size, t->getFlags(),
                                       t->getUrl(), t->getOutlineColor(), std::min(t->getOutlineSize(), 4),
                                       t->getShadowColor(), t->getShadowOffset(),
                                       std::min(t->getShadowBlurRadius(), 4), t->getGlowColor());
    }
    if (element->equalType(RichElement::Type::IMAGE)) {
        auto* i = static_cast<RichElementImage*>(element);
        // Half of them name a frame that does not exist: the image is left out.
        const bool present = i->getFilePath().size() % 2 == 0;
        RichElementImage* image = RichElementImage::create(i->getTag(), i->getColor(), i->getOpacity(),
                                                           present ? kFrameName : "missing-frame", i->getUrl(), 1);
        image->setWidth(std::min(i->getWidth(), 4096));
        image->setHeight(std::min(i->getHeight(), 4096));
        return image;
    }
    return element;
}

void checkLayout(RichText* text, float width)
{
    const Size size = text->getContentSize();
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.height < 0)
        abort();
    if (width >= 0 && size.width != width)
        abort();
    for (Node* node : text->getProtectedChildren())
        if (!std::isfinite(node->getPositionX()) || !std::isfinite(node->getPositionY()))
            abort();
}

} // namespace

int fuzzRichTextMarkup(const uint8_t* data, size_t size)
{
    if (!richTextFuzzContext())
        return 0;
    const std::string markup(reinterpret_cast<const char*>(data), size);
    RichText* parsed = RichText::create();
    parsed->retain();
    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(rooktest::kLatinFont);
    parsed->initWithXML(markup, defaults, [](const std::string&) {});

    RichText* text = RichText::create();
    text->retain();
    for (RichElement* element : parsed->getElements())
        text->pushBackElement(tamed(element));
    text->formatText();
    checkLayout(text, -1);

    const float width = 20.0f + static_cast<float>(size % 200);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(width, 10));
    text->setHorizontalAlignment(RichText::HorizontalAlignment::CENTER);
    text->formatText();
    checkLayout(text, width);

    text->setWrapMode(RichText::WRAP_PER_CHAR);
    text->setHorizontalAlignment(RichText::HorizontalAlignment::RIGHT);
    text->setVerticalSpace(3);
    text->formatText();
    checkLayout(text, width);

    text->release();
    parsed->release();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
