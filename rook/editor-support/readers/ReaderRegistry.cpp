#include "rook/editor-support/readers/ReaderRegistry.h"

#include "rook/editor-support/readers/WidgetReader.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/editor-support/readers/nodes/ParticleReader.h"
#include "rook/editor-support/readers/nodes/SingleNodeReader.h"
#include "rook/editor-support/readers/nodes/SpriteReader.h"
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

template <class T>
rook::Ref* makeWidget()
{
    return T::create();
}

template <size_t N>
void registerAll(const ReaderRegistration (&rows)[N])
{
    registerClasses(rows, N);
}

} // namespace

void registerClasses(const ReaderRegistration* rows, size_t count)
{
    rook::ObjectFactory* factory = rook::ObjectFactory::getInstance();
    for (size_t i = 0; i < count; ++i) {
        rook::ObjectFactory::TypeInfo record;
        record._class = rows[i].className;
        record._fun = rows[i].creator;
        factory->registerType(record);
    }
}

void registerWidgetFileClasses()
{
    using namespace rook::ui;
    static const ReaderRegistration rows[] = {
        {"WidgetReader", &WidgetReader::createInstance},
        {"Button", &makeWidget<Button>},
        {"CheckBox", &makeWidget<CheckBox>},
        {"ImageView", &makeWidget<ImageView>},
        {"Text", &makeWidget<Text>},
        {"TextAtlas", &makeWidget<TextAtlas>},
        {"TextBMFont", &makeWidget<TextBMFont>},
        {"LoadingBar", &makeWidget<LoadingBar>},
        {"Slider", &makeWidget<Slider>},
        {"TextField", &makeWidget<TextField>},
        {"Layout", &makeWidget<Layout>},
        {"ListView", &makeWidget<ListView>},
        {"PageView", &makeWidget<PageView>},
        {"ScrollView", &makeWidget<ScrollView>},
    };
    registerAll(rows);
}

void registerXmlReaderClasses()
{
    static const ReaderRegistration rows[] = {
        {"NodeReader", &NodeReader::createInstance},
        {"SingleNodeReader", &SingleNodeReader::createInstance},
        {"SpriteReader", &SpriteReader::createInstance},
        {"ParticleReader", &ParticleReader::createInstance},
    };
    registerAll(rows);
}

void registerLayoutReaderClasses()
{
    // The layout loader reads every kind the serializer writes, and more.
    registerXmlReaderClasses();
}

} // namespace rookstudio
