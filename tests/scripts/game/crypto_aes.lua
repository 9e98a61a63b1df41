-- rk.Crypto AES-256 (ECB, PKCS7 padding) gives what `openssl enc -aes-256-ecb` gives for the
-- same key (cut or zero-padded to 32 bytes), and decrypts it back.
local expect = require "expect"
local C = rk.Crypto

local function hex(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
local function fullKey(key)
    key = key:sub(1, 32)
    return key .. string.rep("\0", 32 - #key)
end

expect.eq(C:getAES256KeyLength(), 32, "key length")

-- {plain text, key}
local cases = {
    {"", "k"},
    {"a", "secret"},
    {string.rep("x", 15), "0123456789abcdef0123456789abcdef"},
    {string.rep("y", 16), "short"},          -- a whole padding block follows
    {"block\0with\0zeros\0", "key with \0 zero"},
    {string.rep("z", 33), string.rep("K", 40)}, -- key bytes beyond the 32nd are ignored
    {string.rep("\255", 1000), "\1\2\3"},
}
for i, case in ipairs(cases) do
    local data, key = case[1], case[2]
    local what = "case " .. i
    local cipher = C:encryptAES256(data, #data, key, #key)
    expect.eq(cipher, test.openssl_aes(data, hex(fullKey(key))), what .. ": openssl's cipher text")
    expect.eq(#cipher, (math.floor(#data / 16) + 1) * 16, what .. ": padded length")
    expect.eq(C:decryptAES256(cipher, #cipher, key, #key), #data > 0 and data or nil, what .. ": round trip")
    expect.eq(test.openssl_aes(cipher, hex(fullKey(key)), true), data, what .. ": openssl decrypts it")
end

-- A short key is zero-padded; only the given length of the key counts.
local data = string.rep("q", 16)
local short = C:encryptAES256(data, 16, "abcde", 5)
expect.eq(#short, 32, "16 bytes give 32")
expect.eq(C:encryptAES256(data, 16, "abcde" .. string.rep("\0", 27), 32), short, "zero-padded key")
expect.eq(C:encryptAES256(data, 16, "abcdeXYZ", 5), short, "key length counts")
expect.eq(C:encryptAES256(data .. "tail", 16, "abcde", 5), short, "data length counts")

-- Decryption failures are nil: {cipher text, key}
local failures = {
    {short, "wrong"},                       -- the padding does not check out
    {short:sub(1, 31), "abcde"},            -- no whole number of blocks
    {"", "abcde"},
}
for i, case in ipairs(failures) do
    expect.eq(C:decryptAES256(case[1], #case[1], case[2], #case[2]), nil, "failure " .. i)
end
