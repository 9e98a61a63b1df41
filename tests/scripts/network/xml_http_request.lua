-- rk.XMLHttpRequest against the test HTTP server: ready states, status, headers, bodies,
-- response types, abort and failures.
local expect = require "expect"
local cjson = require "cjson"

-- Sends and waits for the handler; returns the number of handler calls and their argument.
local function run(xhr, body)
    local calls, argument = 0, nil
    xhr:registerScriptHandler(function(a)
        calls = calls + 1
        argument = a
    end)
    if body ~= nil then xhr:send(body) else xhr:send() end
    test.wait_for(function() return calls > 0 end, 20)
    test.wait_for(function() return false end, 0.05) -- a second call would show up here
    return calls, argument
end

-- A GET with headers: the handler gets one argument, the empty string.
local xhr = rk.XMLHttpRequest:new()
expect.eq(tolua.type(xhr), "rk.XMLHttpRequest")
expect.eq(xhr.readyState, 0)
expect.eq(xhr.status, 0)
expect.eq(xhr.responseType, 0)
expect.eq(xhr.withCredentials, true)
xhr:open("GET", test.http .. "/test/echo?q=1")
expect.eq(xhr.readyState, 1)
xhr:setRequestHeader("X-Twice", "1")
xhr:setRequestHeader("X-Twice", 2)
local calls, argument = run(xhr, "a GET sends no body")
expect.eq(calls, 1, "handler calls")
expect.eq(argument, "", "handler argument")
expect.eq(xhr.readyState, 4)
expect.eq(xhr.status, 200)
expect.eq(xhr.statusText, "200 OK")
local echo = cjson.decode(xhr.responseText)
expect.eq(echo.method, "GET")
expect.eq(echo.path, "/test/echo?q=1")
expect.eq(echo.body, "")
local sent = {}
for _, pair in ipairs(echo.headers) do sent[pair[1]] = pair[2] end
expect.eq(sent["X-Twice"], "1,2", "one header line with both values")
expect.eq(xhr:getResponseHeader("Content-Type"), " application/json", "value with its leading blank")
expect.eq(xhr:getResponseHeader("content-type"), nil, "names are case-sensitive")
expect.truthy(xhr:getAllResponseHeaders():find("Content-Type:  application/json\n", 1, true), "all headers")
expect.eq(xhr.response, xhr.responseText, "text response")

-- A POST with a body; the response type follows a URL ending in ".json".
local post = rk.XMLHttpRequest:new()
post:open("POST", test.http .. "/test/echo")
post:setRequestHeader("Content-Type", "text/plain")
calls = run(post, "name=rook&n=1")
expect.eq(calls, 1)
expect.eq(cjson.decode(post.responseText).body, "name=rook&n=1")
post:open("GET", test.http .. "/data.json")
expect.eq(post.responseType, 4)
local plain = rk.XMLHttpRequest:new()
plain:open("GET", ".json")
expect.eq(plain.responseType, 0, "a URL of exactly .json")

-- A 404: the handler runs, status 0, the ready state stays at 1, the old body stays.
post:open("GET", test.http .. "/test/status/404")
calls = run(post)
expect.eq(calls, 1)
expect.eq(post.status, 0)
expect.eq(post.statusText, "404 not found")
expect.eq(post.readyState, 1)
expect.eq(cjson.decode(post.responseText).body, "name=rook&n=1", "the last 200 response's data")

-- Bytes: nil before the response, then the bytes as numbers.
local bytes = rk.XMLHttpRequest:new()
bytes.responseType = 1
expect.eq(bytes.responseType, 1)
bytes:open("GET", test.http .. "/test/bytes?n=3")
expect.eq(bytes.response, nil, "no response yet")
run(bytes)
expect.eq(bytes.response, {120, 120, 120})
bytes.responseType = "not a number"
expect.eq(bytes.responseType, 0)
-- Numbers beyond int: NaN reads 0, the rest saturate.
for _, case in ipairs({{0 / 0, 0}, {1 / 0, 2147483647}, {-1 / 0, -2147483648}, {2 ^ 31, 2147483647},
                       {-2 ^ 31 - 1, -2147483648}, {2.9, 2}, {-2.9, -2}}) do
    bytes.responseType = case[1]
    expect.eq(bytes.responseType, case[2], "responseType = " .. tostring(case[1]))
end
bytes.responseType = 0
bytes.timeout = 12
expect.eq(bytes.timeout, 12)
bytes.withCredentials = false
expect.eq(bytes.withCredentials, false)

-- Abort: the response arrives and calls no handler.
local aborted = rk.XMLHttpRequest:new()
local abortedCalls = 0
aborted:registerScriptHandler(function() abortedCalls = abortedCalls + 1 end)
aborted:open("GET", test.http .. "/test/echo")
aborted:send()
aborted:abort()
expect.eq(aborted.readyState, 0)
test.wait_for(function() return false end, 1)
expect.eq(abortedCalls, 0, "no handler after abort")

-- A transfer without any HTTP status: status 0, empty status text.
local refused = rk.XMLHttpRequest:new()
refused:open("GET", "http://127.0.0.1:1/")
calls = run(refused)
expect.eq(calls, 1)
expect.eq(refused.status, 0)
expect.eq(refused.statusText, "")
expect.eq(refused.response, "", "a text response is the (empty) data")

-- The unregistered handler is not called.
local quiet = rk.XMLHttpRequest:new()
local quietCalls = 0
quiet:registerScriptHandler(function() quietCalls = quietCalls + 1 end)
quiet:unregisterScriptHandler()
quiet:open("GET", test.http .. "/test/echo")
quiet:send()
test.wait_for(function() return false end, 1)
expect.eq(quietCalls, 0)

-- Each method a script may open with reaches the server as asked, in capitals whatever its
-- case; POST, PUT and PATCH carry the body, the others none.
local methods = {
    {"PATCH", "PATCH", "a body"}, {"patch", "PATCH", "a body"}, {"OPTIONS", "OPTIONS", ""},
    {"options", "OPTIONS", ""}, {"Post", "POST", "a body"}, {"Put", "PUT", "a body"},
    {"Get", "GET", ""}, {"Delete", "DELETE", ""},
}
for _, case in ipairs(methods) do
    local asked = rk.XMLHttpRequest:new()
    asked:open(case[1], test.http .. "/test/echo?" .. case[1])
    expect.eq(run(asked, "a body"), 1, case[1])
    local echoed = cjson.decode(asked.responseText)
    expect.eq(echoed.method, case[2], case[1] .. " sent as")
    expect.eq(echoed.body, case[3], case[1] .. " body")
end

-- HEAD reads a file's size from its header, without its body.
local file = io.open(test.served .. "sized.bin", "wb")
file:write(string.rep("s", 100000))
file:close()
local head = rk.XMLHttpRequest:new()
head:open("HEAD", test.http .. "/sized.bin")
expect.eq(run(head), 1)
expect.eq(head.status, 200)
expect.eq(head:getResponseHeader("Content-Length"), " 100000")
expect.eq(head.responseText, "", "no body")
local log = io.open(test.requests_log, "r")
local served = log:read("*a")
log:close()
expect.truthy(served:find("HEAD /sized.bin", 1, true), "sent as HEAD")
expect.eq(served:find("GET /sized.bin", 1, true), nil, "never as GET")

-- Any other method is refused at open, which leaves the object as it was.
local refusedMethod = rk.XMLHttpRequest:new()
for _, method in ipairs({"PROPFIND", "CONNECT", "TRACE", "GETS", "", "get "}) do
    expect.fails(function() refusedMethod:open(method, test.http .. "/test/echo") end,
        "'open' function of XMLHttpRequest takes the method DELETE, GET, HEAD, OPTIONS, PATCH, POST or PUT (in any case), not '"
        .. method .. "'", method)
end
expect.fails(function() refusedMethod:open(nil, test.http .. "/test/echo") end, "not ''", "no method")
expect.eq(refusedMethod.readyState, 0, "not opened")

-- Wrong counts.
expect.fails(function() rk.XMLHttpRequest:new(1) end, "XMLHttpRequest has wrong number of arguments: 1, was expecting 0")
expect.fails(function() xhr:open("GET") end, "'open' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2")
expect.fails(function() xhr:setRequestHeader("A") end, "'setRequestHeader' function of XMLHttpRequest wrong number of arguments: 1, was expecting 2")
expect.fails(function() xhr:getAllResponseHeaders(1) end, "'getAllResponseHeaders' function of XMLHttpRequest wrong number of arguments: 1, was expecting 0")
expect.fails(function() xhr:getResponseHeader() end, "'getResponseHeader' function of XMLHttpRequest wrong number of arguments: 0, was expecting 1")
expect.fails(function() xhr:registerScriptHandler() end, "'registerScriptHandler' function of XMLHttpRequest wrong number of arguments: 0, was expecting 1")
expect.fails(function() xhr:unregisterScriptHandler(1) end, "'unregisterScriptHandler' function of XMLHttpRequest wrong number of arguments: 1, was expecting 0")
