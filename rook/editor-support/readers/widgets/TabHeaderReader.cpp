/*
 * Converts one tab's header button between editor XML, a FlatBuffers table and a live TabHeader.
 * Writing gathers the title settings and five texture references from attributes and child
 * elements, then stores them in one table. Reading creates the button, applies that table and
 * finally the common widget options. Texture slots are matched by position when written, so the
 * name table and the table creation call must agree on their order.
 */
#include "rook/editor-support/readers/widgets/TabHeaderReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/widgets/containers/TabHeader.h"

namespace rookstudio {

using rook::ui::AbstractCheckButton;
using rook::ui::TabHeader;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

// A change of pointer type with no check of the content: the caller must pass a table written as
// TabHeaderProps. Null stays null.
const fb::TabHeaderProps* props(const fb::Table* options) { return reinterpret_cast<const fb::TabHeaderProps*>(options); }

// The header's textures in the order they are written.
const char* const kTextureElements[5] = {"NormalBackFileData", "PressedBackFileData", "DisableBackFileData",
                                         "NodeNormalFileData", "NodeDisableFileData"};

} // namespace

TabHeaderReader* TabHeaderReader::getInstance()
{
    static TabHeaderReader* instance = new (std::nothrow) TabHeaderReader();
    return instance;
}

fb::Offset<fb::Table> TabHeaderReader::buildOptionsFromXml(const tinyxml2::XMLElement* header, fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(header, builder);
    const int fontSize = xml::intAttribute(header, "FontSize", 12);
    const std::string title = xml::toText(header->Attribute("TitleText"));
    // Opaque white is what gets stored when the header has no "TextColor" child. The same value is
    // handed to readColor as its starting colour.
    fb::ColorARGB color(255, 255, 255, 255);
    ResourceValues font, textures[5];
    for (const tinyxml2::XMLElement* child = header->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (is(child->Name(), "TextColor")) {
            color = readColor(child, color, false);
        } else if (is(child->Name(), "FontResource")) {
            font = ResourceValues(child, false);
            // When the element has a "Type" attribute, the type derived from it replaces the one
            // the constructor set; otherwise that one stays.
            if (const char* type = child->Attribute("Type"))
                font.type = RsbSerializer::getInstance()->resourceTypeOf(type);
        } else {
            // The position of the name picks the slot, so "DisableBackFileData" fills textures[2].
            // If an element occurs twice, the later one wins.
            for (size_t i = 0; i < 5; ++i)
                if (is(child->Name(), kTextureElements[i]))
                    textures[i] = ResourceValues(child, true);
        }
    }
    // Strings and references are written before the table is begun, as the builder demands. A
    // texture with no element still gets a reference, written from a default ResourceValues.
    auto fontRef = font.write(builder);
    auto titleOffset = builder->CreateString(title);
    fb::Offset<fb::ResourceRef> refs[5];
    for (size_t i = 0; i < 5; ++i)
        refs[i] = textures[i].write(builder);
    // The colour is a FlatBuffers struct stored inline, so it is passed by address and need only
    // live until this call returns. The refs follow kTextureElements; reordering that array alone
    // would put textures in the wrong fields.
    return fb::Offset<fb::Table>(fb::CreateTabHeaderProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), fontRef,
                                                          fontSize, titleOffset, &color, refs[0], refs[1], refs[2],
                                                          refs[3], refs[4])
                                     .o);
}

bool TabHeaderReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void TabHeaderReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* header = static_cast<TabHeader*>(node);
    const fb::TabHeaderProps* p = props(options);
    if (p == nullptr)
        return;
    header->setTitleFontSize(float(p->fontSize()));
    // An absent string field reads as null, which becomes an empty title here.
    header->setTitleText(p->titleText() != nullptr ? p->titleText()->str() : std::string());
    // An absent colour also reads as null, and the header then keeps the colour it was created
    // with.
    if (const fb::ColorARGB* c = p->textColor())
        header->setTitleColor(rook::Color4B(c->r(), c->g(), c->b(), c->a()));
    // The font is changed only for a non-empty path to an existing file. In any other case the
    // header keeps its current font, while size and text are already set.
    const fb::ResourceRef* font = p->fontRes();
    if (font != nullptr && font->path() != nullptr && font->path()->size() > 0 &&
        rook::FileUtils::getInstance()->isFileExist(font->path()->str()))
        header->setTitleFontName(font->path()->str());

    using Loader = void (AbstractCheckButton::*)(const std::string&, Widget::TextureResType);
    // Pairs each stored reference with the member function that loads it. The loop runs in this
    // order, so the normal, pressed and cross images are in place before the two disabled ones.
    const std::pair<const fb::ResourceRef*, Loader> textures[] = {
        {p->normalBackFile(), &AbstractCheckButton::loadTextureBackGround},
        {p->pressedBackFile(), &AbstractCheckButton::loadTextureBackGroundSelected},
        {p->crossNormalFile(), &AbstractCheckButton::loadTextureFrontCross},
        {p->disableBackFile(), &AbstractCheckButton::loadTextureBackGroundDisabled},
        {p->crossDisableFile(), &AbstractCheckButton::loadTextureFrontCrossDisabled},
    };
    // Path and type are declared inside the loop so that nothing carries over from one texture to
    // the next. When findImage returns false, that loader is not called and the other textures
    // still get their turn.
    for (const auto& t : textures) {
        std::string path;
        int type = 0;
        if (findImage(t.first, false, &path, &type))
            (header->*t.second)(path, Widget::TextureResType(type));
    }
}

rook::Node* TabHeaderReader::createNodeFromOptions(const fb::Table* options)
{
    TabHeader* header = TabHeader::create();
    if (header == nullptr)
        return nullptr;
    // Header settings come first, so the common options applied below have the last word on shared
    // properties. A null table leaves the header as created at this step.
    applyOptions(header, options);
    const fb::TabHeaderProps* p = props(options);
    WidgetReader::getInstance()->applyOptions(header, reinterpret_cast<const fb::Table*>(p != nullptr ? p->widget() : nullptr));
    return header;
}

} // namespace rookstudio
