-- Small helpers over the script bindings. Classes that a given build does not bind yet are
-- detected, so that the sample runs on every build and shows more as bindings arrive.
local ui = {}

-- A label in the system font, or nil when labels are not bound.
function ui.label(text, size)
    if not (rk.Label and rk.Label.createWithSystemFont) then
        return nil
    end
    local ok, label = pcall(rk.Label.createWithSystemFont, rk.Label, text, "DejaVu Sans", size or 24)
    if ok then
        return label
    end
    return nil
end

function ui.setText(label, text)
    if label and label.setString then
        label:setString(text)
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
