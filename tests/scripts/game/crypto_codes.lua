-- rk.Crypto: base64, XXTEA, MD5 of texts and files (against md5sum), and the length checks.
local expect = require "expect"
local C = rk.Crypto

-- encodeBase64: {data, length, text}
local encodings = {
    {"abc", 3, "YWJj"},
    {"abc", 2, "YWI="},
    {"abc", 1, "YQ=="},
    {"abc", 2.9, "YWI="},                  -- lengths truncate toward zero
    {"abc", 0, nil},
    {"\0\255\1", 3, "AP8B"},
    {123, 3, "MTIz"},                      -- numbers as their text
}
for i, case in ipairs(encodings) do
    expect.eq(C:encodeBase64(case[1], case[2]), case[3], "encode " .. i)
end

-- decodeBase64: the leading run of alphabet characters. {text, bytes}
local decodings = {
    {"YWI=", "ab"},
    {"YWJj", "abc"},
    {"YQ", "a"},
    {"Y", nil},                            -- one character gives nothing
    {"=YWI", nil},
    {"", nil},
    {"YWJj\nYWJj", "abc"},                 -- a line break ends the run
    {"AP8B", "\0\255\1"},
    {"YWJjZA==trailing", "abcd"},
}
for i, case in ipairs(decodings) do
    expect.eq(C:decodeBase64(case[1]), case[2], "decode " .. i)
end

-- XXTEA round trips; a key shorter than 16 bytes is zero-padded.
for _, data in ipairs({"a", "four", "with\0zero\0bytes", string.rep("x", 1001)}) do
    local cipher = C:encryptXXTEA(data, #data, "key", 3)
    expect.truthy(cipher and cipher ~= data, "xxtea cipher text")
    expect.eq(C:encryptXXTEA(data, #data, "key" .. string.rep("\0", 13), 16), cipher, "padded key")
    expect.eq(C:decryptXXTEA(cipher, #cipher, "key", 3), data, "xxtea round trip")
end
expect.eq(C:decryptXXTEA("abc", 3, "key", 3), nil, "too short to decrypt")

-- MD5 of texts: the whole text, zero bytes included. {text, digest}
local digests = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
}
for _, case in ipairs(digests) do
    expect.eq(C:MD5(case[1]), case[2], "md5 of " .. case[1])
    local raw = C:MD5(case[1], true)
    expect.eq(#raw, 16, "raw digest length")
    expect.eq((raw:gsub(".", function(c) return string.format("%02x", c:byte()) end)), case[2], "raw digest bytes")
end

-- Files: MD5File and MD5 of the same bytes equal md5sum.
local contents = {"", "\0", "a\0b", string.rep("\0\1\2", 341), string.rep("z\0", 512), string.rep("\0", 1025),
                  string.rep("0123456789\0", 300)}
for i, bytes in ipairs(contents) do
    local path = test.tmp("digest" .. i .. ".bin")
    local f = assert(io.open(path, "wb"))
    f:write(bytes)
    f:close()
    local expected = test.md5sum(path)
    expect.eq(C:MD5File(path), expected, "file " .. i)
    expect.eq(C:MD5(bytes), expected, "text " .. i)
end
expect.eq(C:MD5File(test.tmp("no-such-file")), nil, "a missing file has no digest")
expect.eq(C:MD5File(test.tmp("")), nil, "a directory has no digest")

-- Lengths beyond the string or below zero, and values that are no text, give nil.
local key = "k"
local checks = {
    function() return C:encryptAES256("abc", 4, key, 1) end,
    function() return C:encryptAES256("abc", -1, key, 1) end,
    function() return C:encryptAES256("abc", 3, key, 2) end,
    function() return C:decryptAES256("abc", 0 / 0, key, 1) end,
    function() return C:encryptXXTEA("abc", 3, key, 9) end,
    function() return C:decryptXXTEA("abc", 30, key, 1) end,
    function() return C:encodeBase64("abc", 5) end,
    function() return C:encodeBase64(nil, 0) end,
    function() return C:encodeBase64({}, 1) end,
    function() return C:decodeBase64(nil) end,
    function() return C:MD5({}) end,
    function() return C:MD5File(nil) end,
}
for i, f in ipairs(checks) do
    expect.eq({f()}, {}, "check " .. i .. " gives nil")
    expect.eq(select("#", f()), 1, "check " .. i .. " gives one value")
end
