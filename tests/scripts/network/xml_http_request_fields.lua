-- rk.XMLHttpRequest sends what the script meant: setRequestHeader raises an error for a field that
-- cannot be sent (a name that is no HTTP token, CR, LF or NUL in its name or value) and open for
-- a URL holding them; the fields a browser keeps from its scripts are refused with a line in the
-- log; names alike but for their case are one field; credentials set for one origin go to no
-- other once the object is opened again; send("") sends an empty body.
local expect = require "expect"
local cjson = require "cjson"

local function run(xhr, body)
    local calls = 0
    xhr:registerScriptHandler(function() calls = calls + 1 end)
    if body ~= nil then xhr:send(body) else xhr:send() end
    expect.eq(test.wait_for(function() return calls > 0 end, 20), true, "answered")
    return calls
end

-- What the echo route received: its header fields by their names in lower case, and the body.
local function echoed(xhr)
    expect.eq(xhr.status, 200, "echoed")
    local echo = cjson.decode(xhr.responseText)
    local fields = {}
    for _, pair in ipairs(echo.headers) do fields[pair[1]:lower()] = pair[2] end
    return fields, echo.body, echo.method
end

local function served(text)
    local file = io.open(test.requests_log, "r")
    local all = file and file:read("*a") or ""
    if file then file:close() end
    return all:find(text, 1, true) ~= nil
end

-- Fields that would end their line on the wire, and names that are no token: an error each,
-- and the object sends none of them.
local nameText = "'setRequestHeader' function of XMLHttpRequest refuses the field: its name is not an HTTP token "
    .. "(letters, digits and !#$%&'*+-.^_`|~)"
local valueText = "'setRequestHeader' function of XMLHttpRequest refuses the field 'X-A': its value holds CR, LF or NUL"
local broken = {
    {"X-A", "v\r\nX-Injected: yes", valueText},
    {"X-A", "v\nX-Injected: yes", valueText},
    {"X-A", "v\rX-Injected: yes", valueText},
    {"X-A", "v\0X-Injected: yes", valueText},
    {"X-A", "v\r\n\r\nGET /test/echo?smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", valueText},
    {"X-A\r\nX-Injected", "yes", nameText},
    {"X-A\0X-Injected", "yes", nameText},
    {"X A", "v", nameText},
    {"X-A ", "v", nameText},
    {"X(A)", "v", nameText},
    {"X-\195\164", "v", nameText},
    {"", "v", nameText},
    {nil, "v", nameText},
}
local xhr = rk.XMLHttpRequest:new()
xhr:open("GET", test.http .. "/test/echo?broken")
for i, case in ipairs(broken) do
    expect.fails(function() xhr:setRequestHeader(case[1], case[2]) end, case[3], "case " .. i)
end
xhr:setRequestHeader("X-Tab", "a\tb")
run(xhr)
local fields = echoed(xhr)
expect.eq(fields["x-a"], nil, "no field of the refused ones")
expect.eq(fields["x-injected"], nil, "nothing injected")
expect.eq(fields["x-tab"], "a\tb", "a tab is sent as it is")
expect.eq(served("smuggled"), false, "no request smuggled")

-- The fields a browser keeps from its scripts are refused, whatever their case, and say so in
-- the log: the request goes with the connection's own length and host, and without the rest.
local refused = {
    "Content-Length", "content-length", "Transfer-Encoding", "Host", "Connection", "Keep-Alive",
    "Proxy-Connection", "TE", "Trailer", "Upgrade", "Expect", "Accept-Charset", "Accept-Encoding",
    "Access-Control-Request-Headers", "Access-Control-Request-Method", "Cookie", "Cookie2", "Date", "DNT",
    "Origin", "Referer", "Set-Cookie", "Via", "Proxy-Authorization", "Proxy-Anything", "Sec-Fetch-Mode",
    "sec-anything",
}
local values = {["Content-Length"] = "0", ["content-length"] = "2", ["Transfer-Encoding"] = "chunked",
    ["Host"] = "a.example", ["Connection"] = "close", ["Expect"] = "100-continue"}
local post = rk.XMLHttpRequest:new()
post:open("POST", test.http .. "/test/echo")
test.log_clear()
for _, name in ipairs(refused) do
    post:setRequestHeader(name, values[name] or "refused")
    expect.truthy(test.log_contains("XMLHttpRequest: refused to set the header field '" .. name .. "'"), name .. " logged")
end
expect.truthy(test.log_contains("'Content-Length': the connection sets it"), "the connection's own")
expect.truthy(test.log_contains("'Referer': scripts may not set it"), "the browser's")
-- Method overrides are refused when they name a method browsers never send.
post:setRequestHeader("X-HTTP-Method-Override", "TRACE")
post:setRequestHeader("X-Method-Override", "patch, track")
post:setRequestHeader("X-HTTP-Method", "PATCH")
run(post, "hello")
local fields, body = echoed(post)
expect.eq(body, "hello")
expect.eq(fields["content-length"], "5")
expect.eq(fields["host"], test.http:sub(#"http://" + 1))
for _, name in ipairs(refused) do
    expect.truthy(fields[name:lower()] ~= (values[name] or "refused"), name .. " not sent")
end
expect.eq(fields["x-http-method-override"], nil)
expect.eq(fields["x-method-override"], nil)
expect.eq(fields["x-http-method"], "PATCH")

-- Names that differ in the case of their letters alone name one field: one line, under the name
-- as first given, the values joined as for one name set twice.
local alike = rk.XMLHttpRequest:new()
alike:open("GET", test.http .. "/test/echo?alike")
alike:setRequestHeader("X-A", "1")
alike:setRequestHeader("x-a", "2")
alike:setRequestHeader("X-a", "3")
run(alike)
expect.eq(alike.status, 200, "echoed")
local lines = {}
for _, pair in ipairs(cjson.decode(alike.responseText).headers) do
    if pair[1]:lower() == "x-a" then lines[#lines + 1] = pair[1] .. ": " .. pair[2] end
end
expect.eq(table.concat(lines, " | "), "X-A: 1,2,3", "one field")

-- Credentials set for one origin go to no other once the object is opened for it, and do not
-- come back; the other fields stay, and opened again for the same origin it keeps them all.
local here = test.http
local there = test.http:gsub("127%.0%.0%.1", "localhost")
local reopened = rk.XMLHttpRequest:new()
reopened:setRequestHeader("Authorization", "Bearer before-open")
reopened:open("GET", here .. "/test/echo?first")
run(reopened)
expect.eq(echoed(reopened)["authorization"], "Bearer before-open", "set before the first open")
reopened:setRequestHeader("X-Kept", "yes")
reopened:open("GET", here .. "/test/echo?same-origin")
run(reopened)
fields = echoed(reopened)
expect.eq(fields["authorization"], "Bearer before-open", "the same origin")
reopened:open("GET", there .. "/test/echo?another-origin")
run(reopened)
fields = echoed(reopened)
expect.eq(fields["authorization"], nil, "another origin")
expect.eq(fields["x-kept"], "yes", "other fields stay")
reopened:setRequestHeader("Authorization", "Bearer there")
run(reopened)
expect.eq(echoed(reopened)["authorization"], "Bearer there", "set for the other origin")
reopened:open("GET", here .. "/test/echo?back")
run(reopened)
expect.eq(echoed(reopened)["authorization"], nil, "back at the first origin")

-- An empty body is a body: it does not send the last one again; no body at all does.
local bodies = rk.XMLHttpRequest:new()
bodies:open("POST", test.http .. "/test/echo")
run(bodies, "secret-body")
expect.eq(select(2, echoed(bodies)), "secret-body")
bodies:open("PUT", test.http .. "/test/echo")
run(bodies, "")
local _, emptied, method = echoed(bodies)
expect.eq(method, "PUT")
expect.eq(emptied, "", "send('') sends an empty body")
bodies:open("POST", test.http .. "/test/echo")
run(bodies, "again")
bodies:open("POST", test.http .. "/test/echo")
run(bodies)
expect.eq(select(2, echoed(bodies)), "again", "send() sends the last body")

-- A URL holding a NUL byte (which would cut it), CR or LF is refused at open, which leaves the
-- object as it was: nothing goes to the address before the byte.
local cut = rk.XMLHttpRequest:new()
for _, byte in ipairs({"\0", "\r", "\n"}) do
    expect.fails(function()
        cut:open("GET", test.http .. "/test/echo" .. byte .. "/cut")
        cut:send()
    end, "'open' function of XMLHttpRequest refuses the URL: it holds CR, LF or NUL", string.byte(byte))
end
expect.eq(cut.readyState, 0, "not opened")
expect.eq(test.wait_for(function() return served("GET /test/echo ") end, 1), false, "nothing sent")
