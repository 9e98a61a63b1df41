/*
 * Builds newer widget trees from JSON or compact binary records, leaving each widget's options to
 * a reader found by name. Both forms take the same route: create the widget by class name, use the
 * reader for that class name, or else the reader for the widget's actual type followed by the
 * custom properties, then recurse into the children. Each child is complete before attachChild
 * places it, and the parent's options are applied first, because the placement uses the child's
 * position and the parent's anchor point.
 */
#include "rook/editor-support/readers/WidgetPropertiesReader0300.h"

#include <rapidjson/document.h>

#include <cstring>

#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/readers/WidgetReaderProtocol.h"
#include "rook/foundation/StringUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"

namespace rookstudio {

using rook::ui::Widget;

namespace {

} // namespace

// ---- JSON ----

Widget* WidgetPropertiesReader0300::widgetFromJson(const rapidjson::Value& object)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    GUIReader* gui = GUIReader::getInstance();
    const char* name = json->getStringValue(object, "classname");
    const std::string className = name != nullptr ? name : "";
    const rapidjson::Value& options = json->getChild(object, "options");

    Widget* widget = gui->createWidgetByClassName(className);
    // A reader found by class name ends the search, even if no widget was made. Custom properties
    // are handled only in the fallback below, where the class name has no reader of its own.
    if (WidgetReaderProtocol* reader = gui->createReaderByName(gui->readerNameForClassName(className))) {
        if (widget != nullptr)
            applyReaderJsonProperties(reader, widget, options);
    } else if (widget != nullptr) {
        if (WidgetReaderProtocol* runtimeReader = gui->createReaderByName(gui->readerNameForWidget(widget))) {
            applyReaderJsonProperties(runtimeReader, widget, options);
            // The custom properties are JSON text stored inside a string option, so they are
            // parsed into a document of their own, which lives until the callback has returned.
            rapidjson::Document custom;
            JsonValueHelper::parseDocument(custom, std::string(json->getStringValue(options, "customProperty", "")),
                                           className);
            applyCustomJsonProperties(className, widget, custom);
        }
    }

    const int children = json->getArrayCount(object, "children");
    for (int i = 0; i < children; ++i) {
        // As in the binary form, children of a node without a widget are still built but not
        // attached.
        Widget* child = widgetFromJson(json->getChildFromArray(object, "children", i));
        if (child != nullptr && widget != nullptr)
            attachChild(widget, child);
    }
    return widget;
}

void WidgetPropertiesReader0300::applyReaderJsonProperties(WidgetReaderProtocol* reader, Widget* widget,
                                                           const rapidjson::Value& options)
{
    reader->readJsonProperties(widget, options);
}

// ---- compact binary ----

Widget* WidgetPropertiesReader0300::createWidgetFromBinary(RookLoader* loader, stExpRookNode* root,
                                                           const std::string& fileName)
{
    float designWidth = 0;
    float designHeight = 0;
    Widget* widget = nullptr;
    stExpRookNode* children = root->getChildRecords(loader);
    // The members are handled in file order. The design size is applied as soon as "widgetTree" is
    // met, so it counts only if its two values stand earlier, and the sprite sheets have to come
    // before the tree for the same reason.
    for (int i = 0; i < root->getChildCount(); ++i) {
        stExpRookNode* child = &children[i];
        const char* key = child->getName(loader);
        if (is(key, "textures")) {
            stExpRookNode* sheets = child->getChildRecords(loader);
            for (int j = 0; j < child->getChildCount(); ++j)
                rook::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheets[j].getValue(loader));
        } else if (is(key, "designWidth")) {
            designWidth = float(rook::utils::atof(child->getValue(loader)));
        } else if (is(key, "designHeight")) {
            designHeight = float(rook::utils::atof(child->getValue(loader)));
        } else if (is(key, "widgetTree")) {
            if (child->getType(loader) == kRookObject)
                widget = widgetFromBinary(loader, child);
            applyDesignSize(widget, designWidth, designHeight);
        }
    }
    // A second pass finds the animation, because its record may stand before the tree and the
    // action manager needs the finished root. Only the first such record is used.
    for (int i = 0; i < root->getChildCount(); ++i) {
        if (is(children[i].getName(loader), "animation")) {
            ActionManagerEx::getInstance()->loadActionsFromBinary(fileName.c_str(), widget, loader, &children[i]);
            break;
        }
    }
    return widget;
}

Widget* WidgetPropertiesReader0300::widgetFromBinary(RookLoader* loader, stExpRookNode* node)
{
    GUIReader* gui = GUIReader::getInstance();
    std::string className;
    Widget* widget = nullptr;
    stExpRookNode* childrenNode = nullptr;
    stExpRookNode* optionsNode = nullptr;
    stExpRookNode* members = node->getChildRecords(loader);
    // This loop creates the widget but just remembers the options and children, so the three
    // members can stand in any order.
    for (int i = 0; i < node->getChildCount(); ++i) {
        stExpRookNode* member = &members[i];
        const char* key = member->getName(loader);
        if (is(key, "classname")) {
            const char* value = member->getValue(loader);
            // An empty class name leaves the widget null and className empty.
            if (value[0] != '\0') {
                className = value;
                widget = gui->createWidgetByClassName(className);
            }
        } else if (is(key, "children")) {
            childrenNode = member;
        } else if (is(key, "options")) {
            optionsNode = member;
        }
    }

    if (WidgetReaderProtocol* reader = gui->createReaderByName(gui->readerNameForClassName(className))) {
        if (widget != nullptr && optionsNode != nullptr)
            applyReaderBinaryProperties(reader, widget, loader, optionsNode);
    } else if (widget != nullptr) {
        WidgetReaderProtocol* runtimeReader = gui->createReaderByName(gui->readerNameForWidget(widget));
        // Without an options record neither the reader nor the custom callback runs.
        if (runtimeReader != nullptr && optionsNode != nullptr) {
            applyReaderBinaryProperties(runtimeReader, widget, loader, optionsNode);
            // The custom text is searched for among the option records and stays empty if there is
            // none; the callback is still called in that case, with whatever document the empty
            // text gives.
            const char* customText = "";
            stExpRookNode* options = optionsNode->getChildRecords(loader);
            for (int i = 0; i < optionsNode->getChildCount(); ++i) {
                if (is(options[i].getName(loader), "customProperty")) {
                    customText = options[i].getValue(loader);
                    break;
                }
            }
            rapidjson::Document custom;
            JsonValueHelper::parseDocument(custom, std::string(customText != nullptr ? customText : ""), className);
            applyCustomJsonProperties(className, widget, custom);
        }
    }

    // Children are read only from an array record, and elements that are not objects are passed
    // over.
    if (childrenNode != nullptr && childrenNode->getType(loader) == kRookArray) {
        stExpRookNode* children = childrenNode->getChildRecords(loader);
        for (int i = 0; i < childrenNode->getChildCount(); ++i) {
            if (children[i].getType(loader) != kRookObject)
                continue;
            Widget* child = widgetFromBinary(loader, &children[i]);
            if (child != nullptr && widget != nullptr)
                attachChild(widget, child);
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::applyReaderBinaryProperties(WidgetReaderProtocol* reader, Widget* widget,
                                                             RookLoader* loader, stExpRookNode* options)
{
    reader->readBinaryProperties(widget, loader, options);
}

// ---- children ----

void WidgetPropertiesReader0300::attachChild(Widget* parent, Widget* child)
{
    // Page and list views are tested first, so their children go in through addPage and
    // pushBackCustomItem, without the shift below.
    if (auto* pageView = dynamic_cast<rook::ui::PageView*>(parent)) {
        pageView->addPage(child);
    } else if (auto* listView = dynamic_cast<rook::ui::ListView*>(parent)) {
        listView->pushBackCustomItem(child);
    } else if (dynamic_cast<rook::ui::Layout*>(parent) == nullptr) {
        // A parent that is not a layout has its children moved by its anchor point. With the
        // anchor at (100, 50) in points, a child at (-40, 10) ends at (60, 60).
        const rook::Vec2& anchor = parent->getAnchorPoint();
        // Percent positions are shifted by the anchor as a fraction: 0.25 under an anchor of 0.5
        // becomes 0.75. The shift in points below is done for these children too.
        if (child->getPositionType() == Widget::PositionType::PERCENT)
            child->setPositionPercent(child->getPositionPercent() + anchor);
        child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
        parent->addChild(child);
    } else {
        parent->addChild(child);
    }
}

} // namespace rookstudio

