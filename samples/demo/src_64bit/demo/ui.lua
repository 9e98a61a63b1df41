-- Small helpers over the script bindings. Classes that a given build does not bind yet are
-- detected, so that the sample runs on every build and shows more as bindings arrive.
local ui = {}

-- The system font the sample's text is drawn in.
ui.FONT = "DejaVu Sans"

-- A label in the system font, centred on its position, in a colour {r, g, b} (white when
-- absent).
function ui.label(text, size, color)
    local label = rk.Label:createWithSystemFont(text, ui.FONT, size or 24)
    local c = color or {r = 255, g = 255, b = 255}
    label:setTextColor({r = c.r, g = c.g, b = c.b, a = 255})
    return label
end

function ui.setText(label, text, color)
    label:setString(text)
    if color then
        label:setTextColor({r = color.r, g = color.g, b = color.b, a = 255})
    end
end

-- A menu with one image item calling `onTap`, or a plain sprite when menus are not bound.
function ui.button(image, onTap)
    if rk.Menu and rk.MenuItemImage and rk.MenuItem.registerScriptTapHandler then
        local item = rk.MenuItemImage:create(image, image)
        item:registerScriptTapHandler(function() onTap() end)
        local menu = rk.Menu:create()
        menu:addChild(item)
        return menu, item
    end
    local sprite = rk.Sprite:create(image)
    return sprite, sprite
end

-- Calls handler(phase, x, y) for touches on the layer when layer touch handlers are bound.
function ui.onTouch(layer, handler)
    if layer.registerScriptTouchHandler and layer.setTouchEnabled then
        layer:registerScriptTouchHandler(function(phase, x, y)
            handler(phase, x, y)
            return true
        end)
        layer:setTouchEnabled(true)
        return true
    end
    return false
end

return ui
