// rookstudio::WidgetPropertiesReader0250: reads JSON widget files older than version 0.2.5.0
// (or without a version), whose widget options predate the widget readers. It knows the
// editor classes of that time and has one property parser per kind; every parser begins with
// the common properties and ends with the colour properties. Children are added as they are,
// without the newer placement rules. It has no compact binary form.
#pragma once

#include "rook/editor-support/readers/WidgetPropertiesReader.h"

namespace rookstudio {

class WidgetPropertiesReader0250 : public WidgetPropertiesReader {
public:
    WidgetPropertiesReader0250() = default;

    rook::ui::Widget* widgetFromJson(const rapidjson::Value& object) override;
    void applyReaderJsonProperties(WidgetReaderProtocol* reader, rook::ui::Widget* widget,
                                   const rapidjson::Value& options) override {}
    void applyCustomJsonProperties(const std::string& className, rook::ui::Widget* widget,
                                   const rapidjson::Value& customOptions) override {}
    rook::ui::Widget* createWidgetFromBinary(RookLoader* loader, stExpRookNode* root, const std::string& fileName) override
    {
        return nullptr;
    }
    rook::ui::Widget* widgetFromBinary(RookLoader* loader, stExpRookNode* node) override { return nullptr; }
    void applyReaderBinaryProperties(WidgetReaderProtocol* reader, rook::ui::Widget* widget, RookLoader* loader,
                                     stExpRookNode* options) override {}

    virtual void applyCommonProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyColorProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyButtonProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyCheckBoxProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyImageViewProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelAtlasProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLabelBMFontProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLoadingBarProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applySliderProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyTextFieldProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyLayoutProperties(rook::ui::Widget* widget, const rapidjson::Value& options);
    virtual void applyScrollViewProperties(rook::ui::Widget* widget, const rapidjson::Value& options);

private:
    // A texture name as a path: the empty path for no name, the name alone when the file uses
    // merged textures (sprite frames), else the file path followed by the name.
    std::string texturePath(const rapidjson::Value& options, const char* key) const;
    static int resourceType(const rapidjson::Value& options);
};

} // namespace rookstudio
