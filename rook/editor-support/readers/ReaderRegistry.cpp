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
        {"ButtonReader", &ButtonReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"TextBMFontReader", &TextBMFontReader::createInstance},
        {"TextReader", &TextReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        {"TextAtlasReader", &TextAtlasReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"PageViewReader", &PageViewReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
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
    registerAll(rows);
}

void registerLayoutReaderClasses()
{
    // The layout loader reads every kind the serializer writes, and more.
    registerXmlReaderClasses();
    static const ReaderRegistration rows[] = {
        {"TabControlReader", &TabControlReader::createInstance},
    };
    registerAll(rows);
}

} // namespace rookstudio
