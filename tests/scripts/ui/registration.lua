-- The widget module "rkui" and the extension module's classes in "rk": every class in its fixed
-- registration order (from the generator's description of the tables), reachable from scripts,
-- with the rows of its bases; the extension classes join the core's table.
local expect = require "expect"

local manifest = dofile(test.manifest)
local order = {}
for _, module in ipairs(manifest) do
    order[module.module] = {}
    for _, c in ipairs(module.classes) do order[module.module][#order[module.module] + 1] = c.short end
end
expect.eq(order.ui, {"Widget", "Layout", "RelativeBox", "AbstractCheckButton", "CheckBox", "TextAtlas", "TextBMFont",
    "LoadingBar", "TextField", "Scale9Sprite", "Slider", "RichElement", "RichElementCustomNode", "VBox",
    "RadioButtonGroup", "TabControl", "ScrollView", "ListView", "TabHeader", "RichElementNewLine", "LayoutComponent",
    "Button", "LayoutParameter", "LinearLayoutParameter", "RadioButton", "ImageView", "HBox", "RichElementText",
    "PageView", "Helper", "EditBox", "Text", "RichText", "RichElementImage", "RelativeLayoutParameter"},
    "rkui's classes in their order")
expect.eq(order.extension, {"AssetsManagerEx", "ParticleSystem3D", "Control", "ControlHuePicker", "TableViewCell",
    "ControlStepper", "AssetsManager", "ControlColourPicker", "PUParticleSystem3D", "ControlButton", "ControlSlider",
    "ControlSaturationBrightnessPicker",
    "ScrollView", "Manifest", "ControlPotentiometer", "EventAssetsManagerEx", "TableView",
    "EventListenerAssetsManagerEx", "ControlSwitch"}, "the extension's classes in their order")

local count = 0
for name, value in pairs(rkui) do
    count = count + 1
    expect.truthy(type(value) == "table" and rawequal(value, debug.getregistry()["rkui." .. name]), name)
end
expect.eq(count, 35, "rkui holds its classes and nothing else")
expect.eq(rkui.Helper.retain, nil, "the helper class has no base")
expect.eq(type(rk.Node), "table", "the core classes stay in rk")
expect.truthy(rk.TableView.setContentOffset and rk.TableView.addChild and rk.ControlButton.setEnabled, "inherited rows")
expect.truthy(rkui.PageView.getItems and rkui.PageView.jumpToTop and rkui.PageView.addTouchEventListener,
              "a page view answers the list view's, the scroll view's and the widget's rows")
