#!/usr/bin/env python3
"""Writes a C++ source that embeds Lua script files as byte arrays.

usage: embed_lua_sources.py OUTPUT.cpp NAME=FILE...

For each NAME (a module name such as "socket.http") the output defines one entry of the
table `rook_embedded_lua_modules` ({name, bytes, size}), terminated by a null name.
"""
import sys


def main():
    out_path = sys.argv[1]
    rows = []
    lines = ['// Generated at build time: embedded Lua modules. Do not edit.',
             '#include <cstddef>', '', 'namespace {']
    for index, spec in enumerate(sys.argv[2:]):
        name, path = spec.split('=', 1)
        with open(path, 'rb') as f:
            data = f.read()
        body = ','.join(str(b) for b in data)
        lines.append('const unsigned char embedded_lua_%d[] = {%s};' % (index, body))
        rows.append('    {"%s", embedded_lua_%d, %d},' % (name, index, len(data)))
    lines += ['} // namespace', '',
              'struct RookEmbeddedLuaModule { const char* name; const unsigned char* bytes; size_t size; };',
              'extern const RookEmbeddedLuaModule rook_embedded_lua_modules[];',
              'const RookEmbeddedLuaModule rook_embedded_lua_modules[] = {']
    lines += rows
    lines += ['    {nullptr, nullptr, 0},', '};', '']
    text = '\n'.join(lines)
    try:
        with open(out_path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out_path, 'w') as f:
        f.write(text)


if __name__ == '__main__':
    main()
