#include "rook/editor-support/readers/widgets/ScrollViewReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/containers/ScrollView.h"

namespace rookstudio {

using rook::ui::ScrollView;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("ScrollViewReader", &ScrollViewReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::ScrollViewProps* props(const fb::Table* options) { return reinterpret_cast<const fb::ScrollViewProps*>(options); }

} // namespace

ScrollViewReader* ScrollViewReader::getInstance()
{
    static ScrollViewReader* instance = new (std::nothrow) ScrollViewReader();
    return instance;
}

rook::Ref* ScrollViewReader::createInstance() { return getInstance(); }

void ScrollViewReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    LayoutReader::readJsonProperties(widget, options);
    auto* scroll = static_cast<ScrollView*>(widget);
    scroll->setInnerContainerSize(
        rook::Size(json()->getFloatValue(options, "innerWidth", 200), json()->getFloatValue(options, "innerHeight", 200)));
    scroll->setDirection(ScrollView::Direction(truncateToInt(json()->getFloatValue(options, "direction", 1.0f))));
    scroll->setBounceEnabled(json()->getBoolValue(options, "bounceEnable"));
    readJsonColorProperties(widget, options);
}

void ScrollViewReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    LayoutReader::readBinaryProperties(widget, loader, options);
    auto* scroll = static_cast<ScrollView*>(widget);
    float width = 0, height = 0;
    stExpRookNode* children = options->getChildRecords(loader);
    for (int i = 0; i < options->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (is(key, "innerWidth"))
            width = toFloat(value);
        else if (is(key, "innerHeight"))
            height = toFloat(value);
        else if (is(key, "direction"))
            scroll->setDirection(ScrollView::Direction(toInt(value)));
        else if (is(key, "bounceEnable"))
            scroll->setBounceEnabled(toBool(value));
    }
    scroll->setInnerContainerSize(rook::Size(width, height));
}

fb::Offset<fb::Table> ScrollViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                             fb::FlatBufferBuilder* builder)
{
    const XmlLayout x(object, builder);
    int direction = 0;
    bool bounce = false, barEnabled = true, barAutoHide = true;
    float barAutoHideTime = 0.2f;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "ScrollDirectionType")) {
            if (is(value, "Vertical"))
                direction = 1;
            else if (is(value, "Horizontal"))
                direction = 2;
            else if (is(value, "Vertical_Horizontal"))
                direction = 3;
        } else if (is(key, "IsBounceEnabled")) {
            bounce = xml::toBool(value);
        } else if (is(key, "BarEnabled")) {
            barEnabled = xml::toBool(value);
        } else if (is(key, "BarAutoHide")) {
            barAutoHide = xml::toBool(value);
        } else if (is(key, "BarAutoHideTime")) {
            barAutoHideTime = xml::toFloat(value);
        }
    }
    fb::SizeWH inner(200, 300);
    for (const tinyxml2::XMLElement* size = object->FirstChildElement("InnerNodeSize"); size != nullptr;
         size = size->NextSiblingElement("InnerNodeSize"))
        inner = fb::SizeWH(xml::toFloat(size->Attribute("Width")), xml::toFloat(size->Attribute("Height")));
    return fb::Offset<fb::Table>(fb::CreateScrollViewProps(*builder, fb::Offset<fb::WidgetProps>(x.widget.o), x.image,
                                                           x.clipEnabled, &x.solid, &x.start, &x.end, x.colorType,
                                                           x.opacity, &x.vector, &x.insets, &x.scale9Size,
                                                           x.scale9Enabled, &inner, direction,
                                                           bounce, barEnabled, barAutoHide, barAutoHideTime)
                                     .o);
}

bool ScrollViewReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void ScrollViewReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* scroll = static_cast<ScrollView*>(node);
    const fb::ScrollViewProps* p = props(options);
    if (p == nullptr)
        return;
    // The first twelve fields are the layout's, under the same ids.
    const auto* layout = reinterpret_cast<const fb::LayoutProps*>(p);
    applyBackground(scroll, layout);
    if (const fb::SizeWH* inner = p->innerSize())
        scroll->setInnerContainerSize(rook::Size(inner->width(), inner->height()));
    scroll->setDirection(ScrollView::Direction(p->direction()));
    scroll->setBounceEnabled(p->bounceEnabled());
    scroll->setScrollBarEnabled(p->scrollbarEnabled());
    if (p->scrollbarEnabled()) {
        scroll->setScrollBarAutoHideEnabled(p->scrollbarAutoHide());
        scroll->setScrollBarAutoHideTime(p->scrollbarAutoHideTime());
    }
    WidgetReader::applyOptions(scroll, reinterpret_cast<const fb::Table*>(p->widget()));
    applySize(scroll, layout);
}

rook::Node* ScrollViewReader::createNodeFromOptions(const fb::Table* options)
{
    ScrollView* scroll = ScrollView::create();
    if (scroll != nullptr)
        applyOptions(scroll, options);
    return scroll;
}

} // namespace rookstudio
