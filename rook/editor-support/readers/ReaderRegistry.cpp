/*
 * Makes readers and widgets creatable by name, by entering pairs of class name and creator
 * function in the shared rook::ObjectFactory. The pairs sit in four constant tables, which the row
 * functions join into one list for older widget files, one for the editor XML and one for binary
 * layouts. Each register function builds its list and passes it to registerClasses, which does the
 * entering. The lists overlap: the widget readers are in all three, and the layout list holds
 * everything in the other two. Registration must come before a lookup by name; GUIReader does its
 * own in its constructor.
 */
#include "rook/editor-support/readers/ReaderRegistry.h"

#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/editor-support/readers/nodes/ArmatureNodeReader.h"
#include "rook/editor-support/readers/nodes/BoneNodeReader.h"
#include "rook/editor-support/readers/nodes/GameMapReader.h"
#include "rook/editor-support/readers/nodes/GameNode3DReader.h"
#include "rook/editor-support/readers/nodes/Light3DReader.h"
#include "rook/editor-support/readers/nodes/Node3DReader.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/editor-support/readers/nodes/Particle3DReader.h"
#include "rook/editor-support/readers/nodes/ParticleReader.h"
#include "rook/editor-support/readers/nodes/SingleNodeReader.h"
#include "rook/editor-support/readers/nodes/Sprite3DReader.h"
#include "rook/editor-support/readers/nodes/SpriteReader.h"
#include "rook/editor-support/readers/nodes/UserCameraReader.h"
#include "rook/editor-support/readers/widgets/ButtonReader.h"
#include "rook/editor-support/readers/widgets/CheckBoxReader.h"
#include "rook/editor-support/readers/widgets/ImageViewReader.h"
#include "rook/editor-support/readers/widgets/LayoutReader.h"
#include "rook/editor-support/readers/widgets/ListViewReader.h"
#include "rook/editor-support/readers/widgets/LoadingBarReader.h"
#include "rook/editor-support/readers/widgets/PageViewReader.h"
#include "rook/editor-support/readers/widgets/ScrollViewReader.h"
#include "rook/editor-support/readers/widgets/SliderReader.h"
#include "rook/editor-support/readers/widgets/TabControlReader.h"
#include "rook/editor-support/readers/widgets/TextAtlasReader.h"
#include "rook/editor-support/readers/widgets/TextBMFontReader.h"
#include "rook/editor-support/readers/widgets/TextFieldReader.h"
#include "rook/editor-support/readers/widgets/TextReader.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/containers/ScrollView.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/CheckBox.h"
#include "rook/widgets/controls/ImageView.h"
#include "rook/widgets/controls/LoadingBar.h"
#include "rook/widgets/controls/Slider.h"
#include "rook/widgets/controls/Text.h"
#include "rook/widgets/text/TextField.h"

namespace rookstudio {

namespace {

// Gives each widget class a creator with the plain signature the tables store, since T::create
// returns a pointer to T and not to Ref. Each call makes a new widget, whereas the createInstance
// of a reader hands out its one shared instance.
template <class T>
rook::Ref* makeWidget()
{
    return T::create();
}

// The readers of widgets, listed by both the older widget files and the editor XML.
const ReaderRegistration kWidgetReaders[] = {
    {"ButtonReader", &ButtonReader::createInstance},
    {"CheckBoxReader", &CheckBoxReader::createInstance},
    {"SliderReader", &SliderReader::createInstance},
    {"ImageViewReader", &ImageViewReader::createInstance},
    {"LoadingBarReader", &LoadingBarReader::createInstance},
    {"TextAtlasReader", &TextAtlasReader::createInstance},
    {"TextReader", &TextReader::createInstance},
    {"TextBMFontReader", &TextBMFontReader::createInstance},
    {"TextFieldReader", &TextFieldReader::createInstance},
    {"LayoutReader", &LayoutReader::createInstance},
    {"PageViewReader", &PageViewReader::createInstance},
    {"ScrollViewReader", &ScrollViewReader::createInstance},
    {"ListViewReader", &ListViewReader::createInstance},
};

// What the older widget files need besides: the base widget reader and the widget classes.
const ReaderRegistration kWidgetFileExtras[] = {
    {"WidgetReader", &WidgetReader::createInstance},
    {"Button", &makeWidget<rook::ui::Button>},
    {"CheckBox", &makeWidget<rook::ui::CheckBox>},
    {"ImageView", &makeWidget<rook::ui::ImageView>},
    {"Text", &makeWidget<rook::ui::Text>},
    {"TextAtlas", &makeWidget<rook::ui::TextAtlas>},
    {"TextBMFont", &makeWidget<rook::ui::TextBMFont>},
    {"LoadingBar", &makeWidget<rook::ui::LoadingBar>},
    {"Slider", &makeWidget<rook::ui::Slider>},
    {"TextField", &makeWidget<rook::ui::TextField>},
    {"Layout", &makeWidget<rook::ui::Layout>},
    {"ListView", &makeWidget<rook::ui::ListView>},
    {"PageView", &makeWidget<rook::ui::PageView>},
    {"ScrollView", &makeWidget<rook::ui::ScrollView>},
};

// The readers of the other nodes of the editor XML.
const ReaderRegistration kNodeReaders[] = {
    {"NodeReader", &NodeReader::createInstance},
    {"SingleNodeReader", &SingleNodeReader::createInstance},
    {"SpriteReader", &SpriteReader::createInstance},
    {"ParticleReader", &ParticleReader::createInstance},
    {"Node3DReader", &Node3DReader::createInstance},
    {"Sprite3DReader", &Sprite3DReader::createInstance},
    {"Light3DReader", &Light3DReader::createInstance},
    {"UserCameraReader", &UserCameraReader::createInstance},
    {"GameNode3DReader", &GameNode3DReader::createInstance},
    {"Particle3DReader", &Particle3DReader::createInstance},
    {"ArmatureNodeReader", &ArmatureNodeReader::createInstance},
    {"GameMapReader", &GameMapReader::createInstance},
    {"BoneNodeReader", &BoneNodeReader::createInstance},
    {"SkeletonNodeReader", &SkeletonNodeReader::createInstance},
};

// What binary layouts need besides.
const ReaderRegistration kLayoutExtras[] = {
    {"TabControlReader", &TabControlReader::createInstance},
};

// Taking the table as an array reference lets the compiler deduce N, so a row added to a table is
// picked up without a count to maintain. A plain pointer would lose the length and does not match
// this parameter.
template <size_t N>
void append(std::vector<ReaderRegistration>& rows, const ReaderRegistration (&more)[N])
{
    rows.insert(rows.end(), more, more + N);
}

// The list may be a temporary, because registerClasses has passed on every row by the time it
// returns and the names are string literals, which outlive the vector.
void registerRows(const std::vector<ReaderRegistration>& rows) { registerClasses(rows.data(), rows.size()); }

} // namespace

// Rows are entered in list order, and a count of 0 enters nothing without reading the pointer. The
// caller keeps ownership of the array.
void registerClasses(const ReaderRegistration* rows, size_t count)
{
    rook::ObjectFactory* factory = rook::ObjectFactory::getInstance();
    for (size_t i = 0; i < count; ++i) {
        // A fresh record for each row, so that nothing carries over from the row before.
        rook::ObjectFactory::TypeInfo record;
        record._class = rows[i].className;
        record._fun = rows[i].creator;
        factory->registerType(record);
    }
}

// Both tables are needed because GUIReader looks up two kinds of name: for a "TextButton" it asks
// for the widget "Button" and for the reader "ButtonReader". The base "WidgetReader" comes with
// the extras, as the fallback that readerNameForWidget returns.
std::vector<ReaderRegistration> widgetFileRows()
{
    std::vector<ReaderRegistration> rows;
    append(rows, kWidgetReaders);
    append(rows, kWidgetFileExtras);
    return rows;
}

// Readers only: names of widget classes such as "Button" are not in this list, nor is the base
// "WidgetReader". Code that creates widgets by class name needs one of the other two lists.
std::vector<ReaderRegistration> xmlReaderRows()
{
    std::vector<ReaderRegistration> rows;
    append(rows, kNodeReaders);
    append(rows, kWidgetReaders);
    return rows;
}

std::vector<ReaderRegistration> layoutReaderRows()
{
    // The layout loader reads every kind the serializer writes, builds the widgets of JSON
    // layouts by class name, and reads tab controls.
    std::vector<ReaderRegistration> rows = xmlReaderRows();
    // Only the extras are added, not widgetFileRows, because the XML list already holds the widget
    // readers and they would otherwise appear twice.
    append(rows, kWidgetFileExtras);
    append(rows, kLayoutExtras);
    // With the present tables this makes 27 XML rows + 14 extras + 1 tab control reader = 42 rows,
    // with no name repeated.
    return rows;
}

// Enough for GUIReader, whose constructor calls it; the node readers, such as "SpriteReader", are
// not entered by this call.
void registerWidgetFileClasses() { registerRows(widgetFileRows()); }

// Does not enter the widget classes, so on its own it does not let
// GUIReader::createWidgetByClassName find a "Button".
void registerXmlReaderClasses() { registerRows(xmlReaderRows()); }

// Covers the names of both functions above, so neither has to be called as well.
void registerLayoutReaderClasses() { registerRows(layoutReaderRows()); }

} // namespace rookstudio
