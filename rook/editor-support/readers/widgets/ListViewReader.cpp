#include "rook/editor-support/readers/widgets/ListViewReader.h"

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
#include "rook/widgets/containers/ListView.h"

namespace rookstudio {

using rook::ui::ListView;
using rook::ui::ScrollView;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("ListViewReader", &ListViewReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::ListViewProps* props(const fb::Table* options) { return reinterpret_cast<const fb::ListViewProps*>(options); }

std::string text(const fb::String* s) { return s != nullptr ? s->str() : std::string(); }

} // namespace

ListViewReader* ListViewReader::getInstance()
{
    static ListViewReader* instance = new (std::nothrow) ListViewReader();
    return instance;
}

rook::Ref* ListViewReader::createInstance() { return getInstance(); }

void ListViewReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    ScrollViewReader::readJsonProperties(widget, options);
    auto* list = static_cast<ListView*>(widget);
    list->setDirection(ScrollView::Direction(truncateToInt(json()->getFloatValue(options, "direction", 2.0f))));
    list->setGravity(ListView::Gravity(json()->getIntValue(options, "gravity", 3)));
    list->setItemsMargin(json()->getFloatValue(options, "itemMargin"));
}

void ListViewReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    ScrollViewReader::readBinaryProperties(widget, loader, options);
    auto* list = static_cast<ListView*>(widget);
    stExpRookNode* children = options->getChildRecords(loader);
    for (int i = 0; i < options->getChildCount(); ++i) {
        const char* key = children[i].getName(loader);
        const char* value = children[i].getValue(loader);
        if (is(key, "direction"))
            list->setDirection(ScrollView::Direction(toInt(value)));
        else if (is(key, "gravity"))
            list->setGravity(ListView::Gravity(toInt(value)));
        else if (is(key, "itemMargin"))
            list->setItemsMargin(toFloat(value));
    }
}

fb::Offset<fb::Table> ListViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    const XmlLayout x(object, builder);
    std::string directionType, horizontalType, verticalType;
    bool bounce = false;
    int itemMargin = 0;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        if (is(key, "DirectionType"))
            directionType = a->Value();
        else if (is(key, "HorizontalType"))
            horizontalType = a->Value();
        else if (is(key, "VerticalType"))
            verticalType = a->Value();
        else if (is(key, "IsBounceEnabled"))
            bounce = xml::toBool(a->Value());
        else if (is(key, "ItemMargin"))
            itemMargin = xml::toInt(a->Value());
    }
    fb::SizeWH inner(200, 300);
    for (const tinyxml2::XMLElement* size = object->FirstChildElement("InnerNodeSize"); size != nullptr;
         size = size->NextSiblingElement("InnerNodeSize"))
        inner = fb::SizeWH(xml::toFloat(size->Attribute("Width")), xml::toFloat(size->Attribute("Height")));
    auto directionOffset = builder->CreateString(directionType);
    auto horizontalOffset = builder->CreateString(horizontalType);
    auto verticalOffset = builder->CreateString(verticalType);
    return fb::Offset<fb::Table>(fb::CreateListViewProps(*builder, fb::Offset<fb::WidgetProps>(x.widget.o), x.image,
                                                         x.clipEnabled, &x.solid, &x.start, &x.end, x.colorType,
                                                         x.opacity, &x.vector, &x.insets, &x.scale9Size, x.scale9Enabled,
                                                         &inner, 0, bounce, itemMargin, directionOffset, horizontalOffset,
                                                         verticalOffset)
                                     .o);
}

bool ListViewReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void ListViewReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* list = static_cast<ListView*>(node);
    const fb::ListViewProps* p = props(options);
    if (p == nullptr)
        return;
    const auto* layout = reinterpret_cast<const fb::LayoutProps*>(p);
    applyBackground(list, layout);
    if (const fb::SizeWH* inner = p->innerSize())
        list->setInnerContainerSize(rook::Size(inner->width(), inner->height()));
    list->setBounceEnabled(p->bounceEnabled());

    const std::string directionType = text(p->directionType());
    if (directionType.empty()) {
        list->setDirection(ScrollView::Direction::HORIZONTAL);
        const std::string vertical = text(p->verticalType());
        if (vertical.empty())
            list->setGravity(ListView::Gravity::TOP);
        else if (vertical == "Align_Bottom")
            list->setGravity(ListView::Gravity::BOTTOM);
        else if (vertical == "Align_VerticalCenter")
            list->setGravity(ListView::Gravity::CENTER_VERTICAL);
    } else if (directionType == "Vertical") {
        list->setDirection(ScrollView::Direction::VERTICAL);
        const std::string horizontal = text(p->horizontalType());
        if (horizontal.empty())
            list->setGravity(ListView::Gravity::LEFT);
        else if (horizontal == "Align_Right")
            list->setGravity(ListView::Gravity::RIGHT);
        else if (horizontal == "Align_HorizontalCenter")
            list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    }
    list->setItemsMargin(float(p->itemMargin()));
    WidgetReader::applyOptions(list, reinterpret_cast<const fb::Table*>(p->widget()));
    applySize(list, layout);
}

rook::Node* ListViewReader::createNodeFromOptions(const fb::Table* options)
{
    ListView* list = ListView::create();
    if (list != nullptr)
        applyOptions(list, options);
    return list;
}

} // namespace rookstudio
