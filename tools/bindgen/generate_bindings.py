#!/usr/bin/env python3
"""Writes the script bindings of one module from its table file.

usage: generate_bindings.py TABLE OUTPUT.cpp

The table file holds one Python literal (a dict), read with ast.literal_eval:
  module    script module table ("rk")
  part      module part of binding names ("" for rk, "ui" gives "lua_rook_ui_...")
  opener    name of the C function that opens the module
  includes  engine headers of the bound classes
  classes   list of classes, bases before derived ones:
    name    short name ("Node");  native: C++ class ("rook::Node")
    base    base script type name ("rk.Ref", or "" for none)
    ctor    optional: argument kinds of the "new" row (a public constructor)
    nonref  optional: true for a class not derived from rook::Ref (pushed as a plain pointer,
            read back with its own type)
    alive   optional, with nonref: a function of the object pointer answering whether it is
            still alive; a member call on an object that is not raises "invalid 'cobj'"
    collector  optional: the C function that deletes objects registered for collection
    rows    list of [row, kind, signatures, result] or [row, kind, signatures, result, operation]
            kind: "method" or "static"; signatures: list of argument-kind lists, in the
            order tried; an argument kind starting with "?" is a trailing parameter with a
            default (the counts from the required ones up to all are tried).

Argument kinds: int, uint, ushort, ubyte, float, double, bool, string, cstr, enum:TYPE,
obj:SCRIPTNAME, vector:SCRIPTNAME, func (counted, never read), and the value types Vec2,
Vec3, Vec4, Size, Rect, Color3B, Color4B, Color4F, BlendFunc, Mat4, AffineTransform,
FontDefinition, ValueMap, ValueVector. Result kinds: void, bool, int, uint, float, double,
enum, string, cstr, obj:SCRIPTNAME, vector:SCRIPTNAME, the value types, ValueMap, ValueVector.
"""
import ast
import sys

VALUE_READERS = {
    'Vec2': ('rook::Vec2', 'luaconv_read_vec2', 'luaconv_push_vec2'),
    'Vec3': ('rook::Vec3', 'luaconv_read_vec3', 'luaconv_push_vec3'),
    'Vec4': ('rook::Vec4', 'luaconv_read_vec4', 'luaconv_push_vec4'),
    'Size': ('rook::Size', 'luaconv_read_size', 'luaconv_push_size'),
    'Rect': ('rook::Rect', 'luaconv_read_rect', 'luaconv_push_rect'),
    'Color3B': ('rook::Color3B', 'luaconv_read_color3b', 'luaconv_push_color3b'),
    'Color4B': ('rook::Color4B', 'luaconv_read_color4b', 'luaconv_push_color4b'),
    'Color4F': ('rook::Color4F', 'luaconv_read_color4f', 'luaconv_push_color4f'),
    'BlendFunc': ('rook::BlendFunc', 'luaconv_read_blend_func', 'luaconv_push_blend_func'),
    'Mat4': ('rook::Mat4', 'luaconv_read_mat4', 'luaconv_push_mat4'),
    'AffineTransform': ('rook::AffineTransform', 'luaconv_read_affine_transform', 'luaconv_push_affine_transform'),
    'FontDefinition': ('rook::FontDefinition', 'luaconv_read_font_definition', 'luaconv_push_font_definition'),
    'ValueMap': ('rook::ValueMap', 'luaconv_read_value_map', 'luaconv_push_value_map'),
    'ValueVector': ('rook::ValueVector', 'luaconv_read_value_vector', 'luaconv_push_value_vector'),
}
SCALARS = {
    # kind: (C++ storage type, reader, expression passed to the engine)
    'int': ('int', 'luaconv_read_int32', '{v}'),
    'uint': ('unsigned int', 'luaconv_read_uint32', '{v}'),
    'ushort': ('uint16_t', 'luaconv_read_uint16', '{v}'),
    'ubyte': ('uint16_t', 'luaconv_read_uint16', 'static_cast<uint8_t>({v})'),
    'float': ('double', 'luaconv_read_number', 'static_cast<float>({v})'),
    'double': ('double', 'luaconv_read_number', '{v}'),
    'bool': ('bool', 'luaconv_read_bool', '{v}'),
    'string': ('std::string', 'luaconv_read_string', '{v}'),
    'cstr': ('std::string', 'luaconv_read_string', '{v}.c_str()'),
    'ssize': ('long long', 'luaconv_read_ssize', '{v}'),
}


class Gen:
    def __init__(self, table):
        self.t = table
        self.natives = {}
        self.nonref = set()
        for c in table['classes']:
            self.natives['%s.%s' % (table['module'], c['name'])] = c['native']
            if c.get('nonref'):
                self.nonref.add('%s.%s' % (table['module'], c['name']))
        for script, native in table.get('external', {}).items():
            self.natives[script] = native
        self.out = []

    def native_of(self, script):
        if script in self.natives:
            return self.natives[script]
        return 'rook::' + script.split('.')[-1]

    def binding_name(self, cls, op):
        part = self.t.get('part', '')
        return 'lua_rook_%s%s_%s' % (part + '_' if part else '', cls['name'], op)

    def read_arg(self, kind, index, var, message):
        """C++ lines declaring `var`, a condition reading it, and the expression passed on."""
        kind = kind.lstrip('?')
        lo = index + 2
        if kind in SCALARS:
            ctype, reader, expr = SCALARS[kind]
            return '%s %s{};' % (ctype, var), '%s(L, %d, &%s, "%s")' % (reader, lo, var, message), expr.format(v=var)
        if kind.startswith('enum:'):
            return ('int %s = 0;' % var, 'luaconv_read_int32(L, %d, &%s, "%s")' % (lo, var, message),
                    'static_cast<%s>(%s)' % (kind[5:], var))
        if kind.startswith('obj:'):
            native = self.native_of(kind[4:])
            reader = 'luaconv_read_nonref_object' if kind[4:] in self.nonref else 'luaconv_read_object'
            return ('%s* %s = nullptr;' % (native, var),
                    '%s(L, %d, "%s", &%s, "%s")' % (reader, lo, kind[4:], var, message), var)
        if kind.startswith('vector:'):
            native = self.native_of(kind[7:])
            return ('rook::Vector<%s*> %s;' % (native, var),
                    'luaconv_read_object_vector(L, %d, "%s", &%s, "%s")' % (lo, kind[7:], var, message), var)
        if kind == 'func':
            return '', 'true', 'nullptr'
        if kind in VALUE_READERS:
            ctype, reader, _ = VALUE_READERS[kind]
            return '%s %s;' % (ctype, var), '%s(L, %d, &%s, "%s")' % (reader, lo, var, message), var
        raise SystemExit('unknown argument kind %r' % kind)

    def push_result(self, kind, call, script_default):
        """Lines calling the engine and pushing the result."""
        if kind == 'void':
            return ['%s;' % call, 'lua_settop(L, 1);']
        if kind == 'bool':
            return ['lua_pushboolean(L, %s);' % call]
        if kind == 'enum':
            return ['lua_pushnumber(L, static_cast<lua_Number>(static_cast<int>(%s)));' % call]
        if kind in ('int', 'uint', 'float', 'double', 'ssize'):
            return ['lua_pushnumber(L, static_cast<lua_Number>(%s));' % call]
        if kind == 'string':
            return ['{ const std::string r = %s; lua_pushlstring(L, r.data(), r.size()); }' % call]
        if kind == 'cstr':
            return ['{ const char* r = %s; if (r) lua_pushstring(L, r); else lua_pushnil(L); }' % call]
        if kind.startswith('obj:') and kind[4:] in self.nonref:
            native = self.native_of(kind[4:])
            return ['{ %s* r = %s; luaconv_push_nonref_object(L, "%s", r, r ? typeid(*r) : typeid(%s)); }'
                    % (native, call, kind[4:], native)]
        if kind.startswith('obj:'):
            return ['luaconv_push_object(L, "%s", %s);' % (kind[4:], call)]
        if kind.startswith('vector:'):
            return ['luaconv_push_ref_vector(L, %s);' % call]
        if kind in VALUE_READERS:
            return ['%s(L, %s);' % (VALUE_READERS[kind][2], call)]
        raise SystemExit('unknown result kind %r' % kind)

    def tries(self, sig):
        required = len([a for a in sig if not a.startswith('?')])
        return list(range(required, len(sig) + 1))

    def emit_row(self, cls, row):
        name, kind, sigs, result = row[:4]
        op = row[4] if len(row) > 4 else name
        script = '%s.%s' % (self.t['module'], cls['name'])
        message = '%s:%s' % (script, cls['name'] if kind == 'new' else op)
        binding = self.binding_name(cls, op)
        overloaded = len(sigs) > 1
        expected = len([a for a in sigs[-1] if not a.startswith('?')])
        o = self.out
        o.append('int %s(lua_State* L)' % binding)
        o.append('{')
        if kind == 'method' and cls.get('nonref'):
            alive = ' || !%s(cobj)' % cls['alive'] if 'alive' in cls else ''
            o.append('    %s* cobj = nullptr;' % cls['native'])
            o.append('    if (!luaconv_read_nonref_object(L, 1, "%s", &cobj) || !cobj%s)' % (script, alive))
            o.append('        return luaL_error(L, "invalid \'cobj\' in function \'%%s\'", "%s");' % binding)
            target = 'cobj->'
        elif kind == 'method':
            o.append('    auto* cobj = luaconv_self<%s>(L, "%s", s_self_%s, "%s");' % (cls['native'], script, cls['name'], binding))
            target = 'cobj->'
        elif kind == 'static':
            target = '%s::' % cls['native']
        else:
            target = None
        o.append('    const int argc = lua_gettop(L) - 1;')
        for sig in sigs:
            for count in self.tries(sig):
                o.append('    if (argc == %d) {' % count)
                args = []
                conds = []
                for i, a in enumerate(sig[:count]):
                    decl, cond, expr = self.read_arg(a, i, 'a%d' % i, message)
                    if decl:
                        o.append('        ' + decl)
                    if cond != 'true':
                        conds.append(cond)
                    args.append(expr)
                if conds:
                    o.append('        const bool ok = ' + ('\n            && '.join(conds)) + ';')
                    if overloaded:
                        o.append('        if (ok) {')
                    else:
                        o.append('        if (!ok)')
                        o.append('            return luaconv_invalid_arguments(L, "%s");' % binding)
                        o.append('        {')
                else:
                    o.append('        {')
                if kind == 'new':
                    o.append('            auto* obj = new %s(%s);' % (cls['native'], ', '.join(args)))
                    o.append('            obj->autorelease();')
                    o.append('            luaconv_push_object(L, "%s", obj);' % script)
                else:
                    call = '%s%s(%s)' % (target, op, ', '.join(args))
                    for line in self.push_result(result, call, script):
                        o.append('            ' + line)
                o.append('            return 1;')
                o.append('        }')
                o.append('    }')
        if kind == 'static':
            fmt = '%s has wrong number of arguments: %d, was expecting %d' + ('' if overloaded else '\\n ')
        else:
            fmt = '%s has wrong number of arguments: %d, was expecting %d \\n'
        o.append('    return luaL_error(L, "%s", "%s", argc, %d);' % (fmt, message, expected))
        o.append('}')
        o.append('')
        return name, binding

    def generate(self):
        t = self.t
        o = self.out
        o.append('// Generated at build time from %s. Do not edit.' % t['source'])
        for inc in ['rook/scripting/lua-bindings/manual/LuaBindingRuntime.h'] + t['includes']:
            o.append('#include "%s"' % inc)
        o.append('')
        o.append('namespace {')
        o.append('')
        for cls in t['classes']:
            # Only member rows of classes derived from rook::Ref check their object with a cache.
            if not cls.get('nonref') and any(row[1] == 'method' for row in cls.get('rows', [])):
                o.append('LuaSelfCache s_self_%s;' % cls['name'])
        o.append('')
        registrations = []
        for cls in t['classes']:
            rows = []
            if 'ctor' in cls:
                row = ['new', 'new', [cls['ctor']], 'void', 'constructor']
                rows.append(self.emit_row(cls, row))
            for row in cls.get('rows', []):
                rows.append(self.emit_row(cls, row))
            registrations.append((cls, rows))
        for cls, rows in registrations:
            o.append('int lua_register_%s_%s(lua_State* L)' % (t['module'], cls['name']))
            o.append('{')
            o.append('    static const LuaClassRow rows[] = {')
            for row, binding in rows:
                o.append('        {"%s", %s},' % (row, binding))
            o.append('        {nullptr, nullptr},')
            o.append('    };')
            o.append('    luaconv_register_usertype(L, "%s.%s");' % (t['module'], cls['name']))
            o.append('    luaconv_register_class(L, "%s", "%s.%s", "%s", rows, %d, &typeid(%s)%s);' % (
                cls['name'], t['module'], cls['name'], cls.get('base', ''), len(rows), cls['native'],
                ', ' + cls['collector'] if 'collector' in cls else ''))
            o.append('    return 1;')
            o.append('}')
            o.append('')
        o.append('} // namespace')
        o.append('')
        o.append('int %s(lua_State* L)' % t['opener'])
        o.append('{')
        o.append('    tolua_open(L);')
        o.append('    tolua_module(L, nullptr, 0);')
        o.append('    tolua_beginmodule(L, nullptr);')
        o.append('    tolua_module(L, "%s", 0);' % t['module'])
        o.append('    tolua_beginmodule(L, "%s");' % t['module'])
        for cls, _ in registrations:
            o.append('    lua_register_%s_%s(L);' % (t['module'], cls['name']))
        o.append('    tolua_endmodule(L);')
        o.append('    tolua_endmodule(L);')
        o.append('    return 1;')
        o.append('}')
        o.append('')
        return '\n'.join(o)


def main():
    table_path, out_path = sys.argv[1], sys.argv[2]
    with open(table_path) as f:
        table = ast.literal_eval(f.read())
    table['source'] = table_path.split('/')[-1]
    text = Gen(table).generate()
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
