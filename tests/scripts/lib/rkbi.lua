-- Builder files (".rkbi") written by script tests, byte by byte from the format's description.
--
-- Packed integers are Elias-gamma codes read from bit 0 of a byte upward, each starting on a new
-- byte (unsigned values as value + 1, signed values v >= 0 as 2v + 1 and v < 0 as -2v); floats a
-- type byte (0 -> 0, 1 -> 1, 2 -> -1, 3 -> 0.5, 4 -> a signed packed integer, other -> four
-- little-endian bytes); strings a big-endian 16-bit length and the bytes; names and paths indexes
-- into the string cache, which lists them in order of first use.
--
-- A document:
--   {scriptControlled = bool, autoPlay = id or -1,
--    sequences = {{duration, name, id, chained = id or -1,
--                  callbacks = {{time, name, target}, ...}, sounds = {{time, file, pitch, pan, gain}, ...}}},
--    root = node}
-- A node: rkbi.node(class, {controller = name, outlet = {target, name},
--                           properties = {{type, name, value [, platform]}, ...}, extras = {...},
--                           animated = {{sequence id, {{name, type, {keyframe, ...}}, ...}}, ...},
--                           children = {node, ...}})
-- A keyframe: {time, easing, option, value} (the option is written for easings 2 to 7).
local ffi = require "ffi"

local rkbi = {}

-- Property types.
rkbi.POSITION, rkbi.SIZE, rkbi.POINT, rkbi.POINT_ALT, rkbi.SCALE, rkbi.DEGREES = 0, 1, 2, 3, 4, 5
rkbi.INTEGER, rkbi.FLOAT, rkbi.FLOAT_VARIANCE, rkbi.BOOLEAN, rkbi.SPRITE_FRAME, rkbi.TEXTURE = 6, 7, 8, 9, 10, 11
rkbi.BYTE, rkbi.COLOR3, rkbi.COLOR_VARIANCE, rkbi.FLIP, rkbi.BLEND_FUNC, rkbi.FONT_FILE = 12, 13, 14, 15, 16, 17
rkbi.TEXT, rkbi.FONT_NAME, rkbi.INTEGER_CHOICE, rkbi.MENU_CALLBACK, rkbi.ANIMATION = 18, 19, 20, 21, 22
rkbi.BUILDER_FILE, rkbi.STRING, rkbi.CONTROL_CALLBACK, rkbi.SCALED_FLOAT, rkbi.FLOAT_PAIR = 23, 24, 25, 26, 27

-- Values: lists of pieces {kind, value}; kinds "b" byte, "u" unsigned, "i" signed, "f" float,
-- "s" cached string.
function rkbi.position(x, y, reference) return {{"f", x}, {"f", y}, {"u", reference or 0}} end
function rkbi.size(w, h, kind) return {{"f", w}, {"f", h}, {"u", kind or 0}} end
function rkbi.point(x, y) return {{"f", x}, {"f", y}} end
function rkbi.scale(x, y, kind) return {{"f", x}, {"f", y}, {"u", kind or 0}} end
function rkbi.number(v) return {{"f", v}} end
function rkbi.integer(v) return {{"i", v}} end
function rkbi.boolean(v) return {{"b", v and 1 or 0}} end
function rkbi.byte(v) return {{"b", v}} end
function rkbi.color(r, g, b) return {{"b", r}, {"b", g}, {"b", b}} end
function rkbi.text(s) return {{"s", s}} end
function rkbi.spriteFrame(sheet, file) return {{"s", sheet}, {"s", file}} end
function rkbi.menuCallback(name, target) return {{"s", name}, {"u", target}} end
function rkbi.controlCallback(name, target, events) return {{"s", name}, {"u", target}, {"u", events}} end

function rkbi.node(class, fields)
    local node = fields or {}
    node.class = class
    return node
end

local function writer()
    local out = {bytes = {}, strings = {}, index = {}}

    function out.byte(v) out.bytes[#out.bytes + 1] = string.char(v) end

    -- A code value (at least 1).
    function out.code(c)
        local length = 0
        while 2 ^ (length + 1) <= c do length = length + 1 end
        local bits = {}
        for _ = 1, length do bits[#bits + 1] = 0 end
        bits[#bits + 1] = 1
        for i = length - 1, 0, -1 do bits[#bits + 1] = math.floor(c / 2 ^ i) % 2 end
        for first = 1, #bits, 8 do
            local v = 0
            for j = 0, 7 do
                if bits[first + j] == 1 then v = v + 2 ^ j end
            end
            out.byte(v)
        end
    end

    function out.unsigned(v) out.code(v + 1) end
    function out.signed(v) out.code(v >= 0 and 2 * v + 1 or -2 * v) end

    function out.float(v)
        if v == 0 then out.byte(0)
        elseif v == 1 then out.byte(1)
        elseif v == -1 then out.byte(2)
        elseif v == 0.5 then out.byte(3)
        elseif v == math.floor(v) and math.abs(v) < 1e9 then out.byte(4); out.signed(v)
        else
            out.byte(5)
            out.bytes[#out.bytes + 1] = ffi.string(ffi.new("float[1]", v), 4)
        end
    end

    function out.cached(s)
        local i = out.index[s]
        if not i then
            i = #out.strings
            out.strings[i + 1] = s
            out.index[s] = i
        end
        out.unsigned(i)
    end

    function out.value(pieces)
        for _, p in ipairs(pieces) do
            local kind, v = p[1], p[2]
            if kind == "b" then out.byte(v)
            elseif kind == "u" then out.unsigned(v)
            elseif kind == "i" then out.signed(v)
            elseif kind == "f" then out.float(v)
            else out.cached(v) end
        end
    end

    function out.text() return table.concat(out.bytes) end
    return out
end

local function writeNode(out, node, scriptControlled)
    out.cached(node.class)
    if scriptControlled then out.cached(node.controller or "") end
    local outlet = node.outlet or {0}
    out.unsigned(outlet[1])
    if outlet[1] ~= 0 then out.cached(outlet[2]) end
    local animated = node.animated or {}
    out.unsigned(#animated)
    for _, sequence in ipairs(animated) do
        out.unsigned(sequence[1])
        out.unsigned(#sequence[2])
        for _, property in ipairs(sequence[2]) do
            out.cached(property[1])
            out.unsigned(property[2])
            out.unsigned(#property[3])
            for _, k in ipairs(property[3]) do
                out.float(k[1])
                out.unsigned(k[2])
                if k[2] >= 2 and k[2] <= 7 then out.float(k[3]) end
                out.value(k[4])
            end
        end
    end
    local properties, extras = node.properties or {}, node.extras or {}
    out.unsigned(#properties)
    out.unsigned(#extras)
    for _, list in ipairs({properties, extras}) do
        for _, p in ipairs(list) do
            out.unsigned(p[1])
            out.cached(p[2])
            out.byte(p[4] or 0)
            out.value(p[3])
        end
    end
    local children = node.children or {}
    out.unsigned(#children)
    for _, child in ipairs(children) do writeNode(out, child, scriptControlled) end
end

-- The bytes of a document.
function rkbi.encode(document)
    local body = writer()
    local sequences = document.sequences or {}
    body.unsigned(#sequences)
    for _, s in ipairs(sequences) do
        body.float(s[1])
        body.cached(s[2])
        body.unsigned(s[3])
        body.signed(s.chained or -1)
        local callbacks, sounds = s.callbacks or {}, s.sounds or {}
        body.unsigned(#callbacks)
        for _, c in ipairs(callbacks) do
            body.float(c[1]); body.cached(c[2]); body.unsigned(c[3])
        end
        body.unsigned(#sounds)
        for _, c in ipairs(sounds) do
            body.float(c[1]); body.cached(c[2]); body.float(c[3]); body.float(c[4]); body.float(c[5])
        end
    end
    body.signed(document.autoPlay or -1)
    writeNode(body, document.root, document.scriptControlled)

    local head = writer()
    head.bytes[1] = "ibkr"
    head.unsigned(document.version or 5)
    head.byte(document.scriptControlled and 1 or 0)
    head.unsigned(#body.strings)
    for _, s in ipairs(body.strings) do
        head.byte(math.floor(#s / 256)); head.byte(#s % 256)
        head.bytes[#head.bytes + 1] = s
    end
    return head.text() .. body.text()
end

return rkbi
