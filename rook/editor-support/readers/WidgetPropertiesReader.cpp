/*
 * Loads one JSON widget file in a fixed order: sprite sheets, widget tree, design size, then
 * animations. The tree itself comes from the subclass's widgetFromJson, which may read the
 * _filePath stored at the start of createWidget. The animations go last because they are given the
 * finished root.
 */
#include "rook/editor-support/readers/WidgetPropertiesReader.h"

#include <rapidjson/document.h>

#include <cfloat>
#include <cmath>

#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/Layout.h"

namespace rookstudio {

rook::ui::Widget* WidgetPropertiesReader::createWidget(const rapidjson::Value& document, const std::string& filePath,
                                                       const std::string& fileName)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    _filePath = filePath;
    const int textures = json->getArrayCount(document, "textures");
    // The sheets enter the frame cache before the tree is built, so widgets that name sprite
    // frames find them there.
    for (int i = 0; i < textures; ++i) {
        const char* sheet = json->getStringValueFromArray(document, "textures", i, nullptr);
        if (sheet != nullptr)
            rook::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_filePath + sheet);
    }
    const float designWidth = json->getFloatValue(document, "designWidth");
    const float designHeight = json->getFloatValue(document, "designHeight");
    rook::ui::Widget* widget = widgetFromJson(json->getChild(document, "widgetTree"));
    applyDesignSize(widget, designWidth, designHeight);
    ActionManagerEx::getInstance()->loadActionsFromJson(fileName.c_str(), json->getChild(document, "animation"), widget,
                                                        kStudioVersion);
    return widget;
}

void WidgetPropertiesReader::applyDesignSize(rook::ui::Widget* root, float designWidth, float designHeight)
{
    if (root == nullptr || dynamic_cast<rook::ui::Layout*>(root) == nullptr)
        return;
    // Both sides must be about zero. With a design size of 960 by 640, a layout of 0 by 0 becomes
    // 960 by 640, while one of 0 by 480 keeps its size.
    const rook::Size& size = root->getContentSize();
    if (std::fabs(size.width) <= FLT_EPSILON && std::fabs(size.height) <= FLT_EPSILON)
        root->setContentSize(rook::Size(designWidth, designHeight));
}

void WidgetPropertiesReader::applyCustomJsonProperties(const std::string& className, rook::ui::Widget* widget,
                                                       const rapidjson::Value& customOptions)
{
    // findCustomWidget fills both variables, and they are used only when it reports a match.
    rook::Ref* object = nullptr;
    GUIReader::CustomParseCallback callback;
    if (GUIReader::getInstance()->findCustomWidget(className, &object, &callback))
        callback(object, className, widget, customOptions);
}

} // namespace rookstudio
