/*
 * Turns a tab control's editor XML into a FlatBuffers table, and such a table into a live widget.
 * On the way in, attributes become plain numbers, and TabItemReader writes each tab, whose offset
 * goes into one vector. On the way out, createNodeFromOptions makes the control and applyOptions
 * fills it, with TabHeaderReader building the headers and RSLoader the content trees. A
 * FlatBuffers builder cannot start a table inside another, so nested parts are finished before the
 * control's own table is begun.
 */
#include "rook/editor-support/readers/widgets/TabControlReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/editor-support/readers/widgets/TabHeaderReader.h"
#include "rook/editor-support/readers/widgets/TabItemReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/TabControl.h"
#include "rook/widgets/containers/TabHeader.h"

namespace rookstudio {

using rook::ui::TabControl;
namespace fb = flatbuffers;

namespace {

// Static construction ties the name to createInstance, which hands out the one shared reader, so a
// reader must keep no state between two layouts.
rook::ObjectFactory::TypeInfo s_registration("TabControlReader", &TabControlReader::createInstance);

const fb::TabControlProps* props(const fb::Table* options) { return reinterpret_cast<const fb::TabControlProps*>(options); }

} // namespace

TabControlReader* TabControlReader::getInstance()
{
    // Made on the first call and kept for the life of the process. With nothrow a failed
    // allocation gives null instead of an exception, and later calls would return that same null.
    static TabControlReader* instance = new (std::nothrow) TabControlReader();
    return instance;
}

rook::Ref* TabControlReader::createInstance() { return getInstance(); }

fb::Offset<fb::Table> TabControlReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                             fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    // These values are written for attributes the XML leaves out: header at the top, 50 by 20,
    // first tab selected, texture size ignored.
    int place = 0, width = 50, height = 20, selected = 0;
    float zoom = 0;
    bool ignoreTextureSize = true;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "HeaderPlace")) {
            static const char* const kPlaces[4] = {"TOP", "LEFT", "BOTTOM", "RIGHT"};
            // The array index is the number stored, so "BOTTOM" gives 2. An unknown name keeps 0,
            // which is "TOP". applyOptions casts the number to TabControl::Dock, so this order and
            // the values of that enum belong together.
            for (int i = 0; i < 4; ++i)
                if (is(value, kPlaces[i]))
                    place = i;
        } else if (is(key, "HeaderWidth")) {
            width = xml::toInt(value);
        } else if (is(key, "HeaderHeight")) {
            height = xml::toInt(value);
        } else if (is(key, "SelectedTabZoom")) {
            zoom = xml::toFloat(value);
        } else if (is(key, "SelectedTabIndex")) {
            selected = xml::toInt(value);
        } else if (is(key, "IgnoreHeaderTextureSize")) {
            ignoreTextureSize = xml::toBool(value);
        }
    }
    std::vector<fb::Offset<fb::TabItemProps>> tabs;
    if (const tinyxml2::XMLElement* list = object->FirstChildElement("Children")) {
        for (const tinyxml2::XMLElement* item = list->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
            // An element with no ctype is only stepped over: tab, untyped element, tab still gives
            // two tabs.
            const char* type = item->Attribute("ctype");
            if (type == nullptr)
                continue;
            // Anything but a tab ends the tab list.
            if (!is(type, "TabItemObjectData"))
                break;
            tabs.push_back(TabItemReader::getInstance()->buildItemOptionsFromXml(item, builder));
        }
    }
    // The vector has to be complete before the table that refers to it. With no "Children" element
    // it is written with length 0.
    auto tabsVector = builder->CreateVector(tabs);
    return fb::Offset<fb::Table>(fb::CreateTabControlProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), place,
                                                           width, height, zoom, selected, ignoreTextureSize, tabsVector)
                                     .o);
}

bool TabControlReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    // VerifyTable accepts a null table, hence the separate null test before the tabs are walked.
    const fb::TabControlProps* p = props(options);
    if (!verifier.VerifyTable(p))
        return false;
    // Walking the tabs follows offsets read from the buffer, so it may only happen after the table
    // check has passed. One bad container rejects the whole control.
    if (p != nullptr && p->tabItems() != nullptr)
        for (const fb::TabItemProps* item : *p->tabItems())
            if (!rook::RSLoader::verifyNodeTree(verifier, item->container()))
                return false;
    return true;
}

void TabControlReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* control = static_cast<TabControl*>(node);
    const fb::TabControlProps* p = props(options);
    if (p == nullptr)
        return;
    control->ignoreHeadersTextureSize(p->ignoreHeaderTextureSize());
    control->setHeaderDockPlace(TabControl::Dock(p->headerPlace()));
    control->setHeaderWidth(float(p->headerWidth()));
    control->setHeaderHeight(float(p->headerHeight()));
    control->setHeaderSelectedZoom(p->selectedTabZoom());
    // Counts the tabs really inserted, not the entries read, so positions have no gaps: if the
    // second of three tabs cannot be made, the third goes in at index 1.
    int inserted = 0;
    if (const auto* tabs = p->tabItems()) {
        for (const fb::TabItemProps* item : *tabs) {
            // The dynamic casts turn both a null node and a node of another class into null, so
            // one test below covers both.
            auto* header = dynamic_cast<rook::ui::TabHeader*>(
                TabHeaderReader::getInstance()->createNodeFromOptions(reinterpret_cast<const fb::Table*>(item->header())));
            auto* container = dynamic_cast<rook::ui::Layout*>(rook::RSLoader::getInstance()->readNodeTree(item->container()));
            // A tab needs both; one that cannot be made is left out.
            if (header != nullptr && container != nullptr)
                control->insertTab(inserted++, header, container);
        }
    }
    // Comes after the loop because the index refers to tabs that must already be in the control.
    control->setSelectTab(p->selectedTabIndex());
}

rook::Node* TabControlReader::createNodeFromOptions(const fb::Table* options)
{
    TabControl* control = TabControl::create();
    if (control == nullptr)
        return nullptr;
    // The control's own settings and tabs go first and the common options second, so the common
    // ones prevail where both touch the same property. With a null table the first call changes
    // nothing.
    applyOptions(control, options);
    const fb::TabControlProps* p = props(options);
    WidgetReader::getInstance()->applyOptions(control, reinterpret_cast<const fb::Table*>(p != nullptr ? p->widget() : nullptr));
    return control;
}

} // namespace rookstudio
