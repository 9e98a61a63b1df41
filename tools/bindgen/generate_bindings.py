#!/usr/bin/env python3
"""Writes the generated script bindings from the binding tables.

usage: generate_bindings.py [--only MODULE,...] --list TABLE...     prints the files it would write
       generate_bindings.py [--only MODULE,...] --out DIR TABLE...  writes them (unchanged files
                                                                    are left alone)

The build (rook/scripting/CMakeLists.txt) runs it on every rook/scripting/lua-bindings/tables/
*.bind file: a new table file is picked up by itself, and editing a table reconfigures (the
list of generated files follows the tables). All tables are read together: a module may be
spread over several table files (one per group of classes, so that several people can add rows
at once without touching the same file), and rows may name classes of any module. --only
writes the files of some modules while reading the others for their classes.

Output, per module: lua_rook_<module>_register.cpp with the module opener (a table of the
classes in registration order, registered by luaconv_open_module); per table file the bindings
in lua_rook_<table>_<n>.cpp (classes packed into files of about ROWS_PER_FILE rows, a class
never split, so that files compile in parallel and an edit recompiles one or two of them);
lua_rook_generated_modules.cpp with lua_rook_openGeneratedModules, which opens every module
(those with the bases of others first) without the hand-written rows; and
bindings_manifest.lua, the description of every class and row that the tests check the
generated bindings against (tests/scripts/bindings/bound_rows.lua).

=== Table format ==========================================================================

Line oriented; '#' starts a comment; blank lines are ignored; a line ending in '\\' continues
on the next one. A small module, start to end:

    module ui opener=lua_rook_openUiModule table=rkui
    namespace rook::ui
    part ui
    class Widget : rk.ProtectedNode <rook/widgets/Widget.h>
    class Button : Widget <rook/widgets/Button.h>

    [Widget]
    new()
    setEnabled(bool)
    isEnabled() -> bool
    addChild(rk.Node!) | (rk.Node!, int) | (rk.Node!, int, string)
    static create() -> rkui.Widget

    [Button]
    static create() | (string, string?, string?, int?) -> rkui.Button

Directives (each on its own line):

  module NAME [opener=FUNCTION] [table=SCRIPTTABLE]
      First line of every table file. NAME groups table files into one module; exactly one
      file of the module gives opener= (the C function that opens the module: it declares
      the script table, "rk" by default, or reuses it, and registers the module's classes)
      and holds the module's "class" lines. The other files of the module only add rows.
      Declare the opener in a header of your own and call it where modules are opened.
  namespace NAME        C++ namespace of the classes declared after it ("rook" at first).
  part NAME             binding-name part of the rows after it: "lua_rook_NAME_Class_op"
                        ("part -" for none, the default).
  include PATH          an extra header for the bindings of this file (class headers are
                        included by themselves, see "class").

Class registration, in registration order (bases before the classes derived from them):

  class SHORT [: BASE] [= NATIVE] [<HEADER>] [alive=FUNCTION] [collector=FUNCTION]
      Registers the script type TABLE.SHORT with the base BASE (a short name of the same
      module, registered before it; a full script type name such as "rk.Node" for another
      module's class, in any table file; a name of an "unbound" line, which no module
      registers, for a class that inherits no rows although it names a base; or nothing for a
      class registered without a base). NATIVE is the C++ class (default
      NAMESPACE::SHORT); HEADER declares it, and is needed as soon as a row binds, takes or
      returns the class. A class without rows is still registered (entered in the name maps
      by the mangled name of its C++ class), so that its objects reach scripts as themselves.
      alive= names a C++ function (declared in an "include"d header) that answers whether an
      object of a class not derived from rook::Ref is still usable: instance rows refuse the
      others as they refuse a destroyed object. collector= names the C function that deletes
      the objects scripts own (those of hand-written rows, or of a "new" row whose braced
      expression records them); without it a generated "new" row brings a plain delete.

  value KIND = CXXTYPE [read=FUNCTION] [push=FUNCTION] <HEADER>
      A value kind of the tables' own, for engine records that travel as script tables (as the
      kinds Vec2 ... ints below do): arguments of KIND are read into a CXXTYPE by
      "bool FUNCTION(lua_State*, int index, CXXTYPE*)", results pushed by
      "void FUNCTION(lua_State*, CXXTYPE)" (which pushes exactly one value); a kind without
      read= serves only as a result, one without push= only as an argument. HEADER declares
      both functions and the type. Usable by the rows of every table file.

  unbound NAME...       script type names that no module registers but that rows name
                        ("rk.Renderer", "std::vector<std::string>*"): as arguments only nil converts to them (objects too
                        once a module's tables register the name); as results they are pushed
                        only if some module registers them by then, else nil.

Rows of a class:

  [SHORT]               starts the row block of a class of this module (in any of its files)
  ROW                   one row per line, in registration order, "new" first when present

  ROW := [static] NAME[/OPERATION] SIGNATURE {| SIGNATURE} [-> RESULT] [expect=N] [direct]
  SIGNATURE := ( [KIND {, KIND}] ) [=> CALL] [-> RESULT]

  NAME is the key in the class table. OPERATION (default NAME) is the engine operation: it is
  called and it names the row in messages ("rk.Touch:getID") and in the binding name
  ("lua_rook_Touch_getID"). The row "new" is the constructor: the engine constructor runs;
  objects of classes derived from rook::Ref are autoreleased, objects of other classes are
  owned by their script value and deleted when it is collected.
  Instance rows check that argument 1 is a live object of the class (else "invalid 'cobj' in
  function '<binding>'"); every row first checks the count ("%s has wrong number of
  arguments: %d, was expecting %d" in the layout of instance rows, static rows with one
  signature or overloaded static rows).
  A row with one signature reads all its arguments and reports a failed conversion as
  "invalid arguments in function '<binding>'"; a row with several signatures tries those
  whose count matches in their order, stops a try at its first failed conversion, and reports
  a call that no try takes as a wrong count. The expected count of the message is the
  required count of the last signature (expect=N overrides it).

  "direct" lets compiled script code call the row's engine operation straight through the FFI
  when a call's arguments are all numbers or booleans of a try without a result (a "float",
  "double" or "bool" parameter each; the first try of its count), the object is live and of
  the class: no script stack, no readers. Every other call takes the row. Mark only rows whose
  operation, in every class that overrides it, never runs script code (no handlers, events or
  callbacks) nor throws: a C function called that way must not re-enter the script state.

  KIND? (a trailing "?") marks a trailing parameter with a default: every count from the
  required ones up to all is accepted, and the engine's declared default fills the rest.

  A signature before the last may give its own RESULT (for forms whose results differ, such as
  "(string) -> bool | (string, func) -> void"); the row's RESULT serves the other signatures.

  CALL replaces the engine call of one signature: an operation name
  ("removeAllChildren(bool) => removeAllChildrenWithCleanup | ()"), or a C++ expression in
  braces where $self is the object, $class the C++ class and $1, $2... the converted
  arguments ("=> {$class::create()}"); "=> {}" calls nothing (for results void and nil).
  A signature of "new" may give only the braced form, an expression that makes the new object
  ("new() | (rk.Node!) => {new $class($1, nullptr)}"): for constructors that the converted
  arguments alone would not choose (a null that fits several overloads, defaults to fill in).

Argument kinds:
  int uint ushort short char ubyte ssize float double bool string cstr
      read by the script runtime's readers: numbers also from numeric strings, "bool" reads
      nil as false, "string" and "cstr" read numbers as their text and nil as "". "short" and
      "char" pass the low 16 / 8 bits of an int, "ubyte" (opacities) the low 8 bits of an
      unsigned 16-bit read, "cstr" the character data of the string (valid for the call).
  enum:CXXTYPE          an int passed as that enumeration
  Vec2 Vec3 Vec4 Size Rect Color3B Color4B Color4F BlendFunc Mat4 AffineTransform
  Quaternion FontDefinition TTFConfig ValueMap ValueVector ValueMapIntKey strings floats ints
                        tables, read by the runtime's table readers (ValueMapIntKey: the keys
                        read as texts and converted to integers, pushed as decimal texts)
  Value                 any script value as an engine value (results: nil for an empty value)
  KIND                  a value kind declared by a "value" line
  rk.Node               an object of that script type or of a derived one, or nil (null);
                        a destroyed object reads as null
  rk.Node!              the same, but nil and destroyed objects do not convert (for engine
                        operations that use the object at once)
  vector<rk.Node>       an array of such objects (a retaining rook::Vector<T*>): elements
                        that are no objects are skipped, an object of another class fails
  func                  an engine callable: counted, never read, passed empty
  opaque                a parameter without a script form: the signature never converts
                        (after the readable arguments before it are read)

Result kinds: void (the default: argument 1 is the result, the object or the class table, so
calls chain), bool, int, uint, ushort, ubyte, short, char, ssize, float, double, enum (a
number), string, cstr (nil for null), any table kind above but ints, rk.Node (the object,
typed by its most derived registered class; nil for null), rk.Image+ (the same for an
operation that hands its caller the one reference of a new object, such as a "new..." that
does not autorelease: the object goes into the autorelease pool first), vector<rk.Node>
(objects of unregistered classes left out), map<rk.Node> (a container of (string, object)
pairs, such as std::map or rook::Map, as a table keyed by the strings, in the container's order;
null objects and those of unregistered classes left out), an unbound type, nil (the operation is called and
nil pushed, for results without a script form), opaque (the operation is called and nothing is
pushed: the call answers the value on top of its arguments, the last one given, or the object
or class table when none is, for operations whose result has no script form and whose rows
answer that value).
"""
import os
import re
import sys

ROWS_PER_FILE = 60

SCALARS = {
    # kind: (C++ storage type, reader, expression passed to the engine)
    'int': ('int', 'luaconv_read_int32', '{v}'),
    'uint': ('unsigned int', 'luaconv_read_uint32', '{v}'),
    'ushort': ('uint16_t', 'luaconv_read_uint16', '{v}'),
    'ubyte': ('uint16_t', 'luaconv_read_uint16', 'static_cast<uint8_t>({v})'),
    'short': ('int', 'luaconv_read_int32', 'static_cast<int16_t>({v})'),
    'char': ('int', 'luaconv_read_int32', 'static_cast<char>({v})'),
    'ssize': ('long long', 'luaconv_read_ssize', 'static_cast<ssize_t>({v})'),
    'float': ('double', 'luab_number', 'static_cast<float>({v})'),
    'double': ('double', 'luab_number', '{v}'),
    'bool': ('bool', 'luaconv_read_bool', '{v}'),
    'string': ('std::string', 'luaconv_read_string', '{v}'),
    'cstr': ('std::string', 'luaconv_read_string', '{v}.c_str()'),
}
# Argument kinds of direct calls from compiled script code: kind -> (letter of the script
# value's type, C parameter type).
FAST_KINDS = {'float': ('n', 'double'), 'double': ('n', 'double'), 'bool': ('b', 'bool')}
VALUES = {
    # kind: (C++ type, reader, pusher)
    'Vec2': ('rook::Vec2', 'luaconv_read_vec2', 'luaconv_push_vec2'),
    'Vec3': ('rook::Vec3', 'luaconv_read_vec3', 'luaconv_push_vec3'),
    'Vec4': ('rook::Vec4', 'luaconv_read_vec4', 'luaconv_push_vec4'),
    'Quaternion': ('rook::Quaternion', 'luaconv_read_quaternion', 'luaconv_push_quaternion'),
    'Size': ('rook::Size', 'luaconv_read_size', 'luaconv_push_size'),
    'Rect': ('rook::Rect', 'luaconv_read_rect', 'luaconv_push_rect'),
    'Color3B': ('rook::Color3B', 'luaconv_read_color3b', 'luaconv_push_color3b'),
    'Color4B': ('rook::Color4B', 'luaconv_read_color4b', 'luaconv_push_color4b'),
    'Color4F': ('rook::Color4F', 'luaconv_read_color4f', 'luaconv_push_color4f'),
    'BlendFunc': ('rook::BlendFunc', 'luaconv_read_blend_func', 'luaconv_push_blend_func'),
    'Mat4': ('rook::Mat4', 'luaconv_read_mat4', 'luaconv_push_mat4'),
    'AffineTransform': ('rook::AffineTransform', 'luaconv_read_affine_transform', 'luaconv_push_affine_transform'),
    'FontDefinition': ('rook::FontDefinition', 'luaconv_read_font_definition', 'luaconv_push_font_definition'),
    'TTFConfig': ('rook::TTFConfig', 'luaconv_read_ttf_config', 'luaconv_push_ttf_config'),
    'ValueMap': ('rook::ValueMap', 'luaconv_read_value_map', 'luaconv_push_value_map'),
    'ValueVector': ('rook::ValueVector', 'luaconv_read_value_vector', 'luaconv_push_value_vector'),
    'ValueMapIntKey': ('rook::ValueMapIntKey', 'luaconv_read_value_map_int_key', 'luaconv_push_value_map_int_key'),
    'Value': ('rook::Value', 'luaconv_read_value', 'luaconv_push_value'),
    'strings': ('std::vector<std::string>', 'luaconv_read_string_vector', 'luaconv_push_string_vector'),
    'floats': ('std::vector<float>', 'luaconv_read_float_vector', 'luaconv_push_float_vector'),
    'ints': ('std::vector<int>', 'luaconv_read_int_vector', None),
}
NUMBER_RESULTS = {'int', 'uint', 'ushort', 'ubyte', 'short', 'char', 'ssize', 'float', 'double', 'enum'}
VALUE_HEADERS = {
    'Vec2': 'rook/foundation/math/Vec2.h', 'Vec3': 'rook/foundation/math/Vec3.h',
    'Vec4': 'rook/foundation/math/Vec4.h', 'Quaternion': 'rook/foundation/math/Quaternion.h',
    'Size': 'rook/foundation/Geometry.h', 'Rect': 'rook/foundation/Geometry.h',
    'Color3B': 'rook/foundation/Types.h', 'Color4B': 'rook/foundation/Types.h',
    'Color4F': 'rook/foundation/Types.h', 'BlendFunc': 'rook/foundation/Types.h',
    'Mat4': 'rook/foundation/math/Mat4.h', 'AffineTransform': 'rook/foundation/AffineTransform.h',
    'FontDefinition': 'rook/foundation/FontDefinition.h', 'TTFConfig': 'rook/scene/label/TTFConfig.h',
    'ValueMap': 'rook/foundation/Value.h', 'ValueVector': 'rook/foundation/Value.h',
    'ValueMapIntKey': 'rook/foundation/Value.h', 'Value': 'rook/foundation/Value.h',
}


class TableError(Exception):
    pass


def mangled(native):
    """The Itanium ABI type name of a (non-template) class: rook::ui::Button -> N4rook2ui6ButtonE."""
    parts = native.split('::')
    encoded = ''.join('%d%s' % (len(p), p) for p in parts)
    return 'N%sE' % encoded if len(parts) > 1 else encoded


def c_ident(text):
    return re.sub(r'[^A-Za-z0-9_]', '_', text)


class Klass:
    def __init__(self, module, short, script, base, native, header, where):
        self.module = module
        self.short = short
        self.script = script
        self.base = base
        self.native = native
        self.header = header
        self.where = where
        self.rows = {}   # table stem -> list of rows
        self.alive = None       # C++ function answering whether an object is still usable
        self.collector = None   # C function deleting objects that scripts own


class Row:
    def __init__(self, cls, name, op, static, sigs, result, expect, part, where, direct=False):
        self.cls = cls
        self.name = name
        self.op = op
        self.static = static
        self.sigs = sigs          # list of (kinds, call, result)
        self.result = result
        self.expect = expect
        self.part = part
        self.where = where
        self.direct = direct

    @property
    def ctor(self):
        return self.name == 'new'

    def binding(self):
        op = 'constructor' if self.ctor else self.op
        return 'lua_rook_%s%s_%s' % (self.part + '_' if self.part else '', self.cls.short, op)

    def message(self):
        return '%s:%s' % (self.cls.script, self.cls.short if self.ctor else self.op)

    def tries(self):
        """(count, kinds, call, result) in the order tried."""
        out = []
        for kinds, call, result in self.sigs:
            required = len([k for k in kinds if not k.endswith('?')])
            for count in range(required, len(kinds) + 1):
                out.append((count, [k.rstrip('?') for k in kinds[:count]], call, result or self.result))
        return out

    def overloaded(self):
        return len(self.sigs) > 1

    def fast_tries(self):
        """(count, kinds, call) of the tries that compiled script code calls directly, for a row
        marked "direct": those without a result whose arguments are all numbers or booleans,
        each the first try of its count (a call of that count reaches no other)."""
        if not self.direct or self.static or self.ctor or self.cls.alive:
            return []
        out, seen = [], set()
        for count, kinds, call, result in self.tries():
            if count in seen:
                continue
            seen.add(count)
            if result == 'void' and not (call and call.startswith('{')) and all(k in FAST_KINDS for k in kinds):
                out.append((count, kinds, call))
        return out

    def fast_binding(self, count):
        return '%s_fast%d' % (self.binding(), count)

    def expected(self):
        if self.expect is not None:
            return self.expect
        return len([k for k in self.sigs[-1][0] if not k.endswith('?')])

    def error_kind(self):
        if self.static:
            return 'LUAB_STATIC_OVERLOADED' if self.overloaded() else 'LUAB_STATIC'
        return 'LUAB_METHOD'


class Table:
    def __init__(self, path):
        self.path = path
        self.stem = os.path.splitext(os.path.basename(path))[0]
        self.module = None
        self.includes = []
        self.classes = []       # classes whose rows this table gives, in order of appearance


class Module:
    def __init__(self, name):
        self.name = name
        self.opener = None
        self.table = 'rk'
        self.classes = []       # registration order
        self.home = None        # the table file that registers the classes


def split_top(text, sep):
    """Splits at `sep` outside parentheses and braces."""
    parts, depth, cur = [], 0, ''
    for ch in text:
        if ch in '({':
            depth += 1
        elif ch in ')}':
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return [p.strip() for p in parts]


class Bindings:
    def __init__(self):
        self.partial = False
        self.modules = {}
        self.tables = []
        self.classes = {}       # script name -> Klass
        self.unbound = set()
        # Value kinds: the built-in ones and those the tables declare.
        self.values = dict(VALUES)
        self.value_headers = dict(VALUE_HEADERS)
        self.later_bases = []   # (script, base, where) of bases not read before their class

    # ---- reading -----------------------------------------------------------------------

    def read(self, path):
        table = Table(path)
        self.tables.append(table)
        namespace, part, current = 'rook', '', None
        pending_rows = []
        with open(path) as f:
            lines = f.read().split('\n')
        joined, number = [], 0
        buf, start = '', 0
        for number, line in enumerate(lines, 1):
            line = line.split('#', 1)[0].rstrip() if not line.lstrip().startswith('#') else ''
            if not buf:
                start = number
            if line.endswith('\\'):
                buf += line[:-1] + ' '
                continue
            buf += line
            if buf.strip():
                joined.append((start, buf.strip()))
            buf = ''
        for number, line in joined:
            where = '%s:%d' % (path, number)
            word = line.split()[0]
            if table.module is None and word != 'module':
                raise TableError('%s: a table file starts with "module"' % where)
            if word == 'module':
                fields = line.split()
                module = self.modules.setdefault(fields[1], Module(fields[1]))
                for opt in fields[2:]:
                    key, _, value = opt.partition('=')
                    if key == 'opener':
                        if module.opener:
                            raise TableError('%s: module %s has two openers' % (where, module.name))
                        module.opener = value
                        module.home = table
                    elif key == 'table':
                        module.table = value
                    else:
                        raise TableError('%s: unknown module option %r' % (where, opt))
                table.module = module
            elif word == 'namespace':
                namespace = line.split()[1]
            elif word == 'part':
                part = line.split()[1]
                part = '' if part == '-' else part
            elif word == 'include':
                table.includes.append(line.split()[1])
            elif word == 'unbound':
                self.unbound.update(line.split()[1:])
            elif word == 'value':
                self.read_value(line, where)
            elif word == 'class':
                self.read_class(table, line, namespace, where)
            elif line.startswith('['):
                m = re.fullmatch(r'\[(\w+)\]', line)
                if not m:
                    raise TableError('%s: bad row block %r' % (where, line))
                current = (m.group(1), where)
            else:
                if current is None:
                    raise TableError('%s: a row outside a row block' % where)
                pending_rows.append((table, current, part, line, where))
        return pending_rows

    def read_value(self, line, where):
        m = re.fullmatch(r'value\s+(\w+)\s*=\s*(.*?)((?:\s+(?:read|push)=\w+)*)\s*<([^>]+)>', line)
        if not m or not m.group(2).strip():
            raise TableError('%s: bad value line %r' % (where, line))
        kind, ctype, options, header = m.groups()
        if kind in self.values or kind in SCALARS or kind in ('func', 'opaque', 'void', 'nil', 'bool', 'enum'):
            raise TableError('%s: value kind %s is already a kind' % (where, kind))
        functions = {'read': None, 'push': None}
        for option in options.split():
            key, _, value = option.partition('=')
            functions[key] = value
        if not functions['read'] and not functions['push']:
            raise TableError('%s: value kind %s has neither read= nor push=' % (where, kind))
        self.values[kind] = (ctype.strip(), functions['read'], functions['push'])
        self.value_headers[kind] = header

    def read_class(self, table, line, namespace, where):
        m = re.fullmatch(r'class\s+(\w+)(?:\s*:\s*([\w.]+))?(?:\s*=\s*([\w:]+))?(?:\s*<([^>]+)>)?((?:\s+\w+=\w+)*)',
                         line)
        if not m:
            raise TableError('%s: bad class line %r' % (where, line))
        module = table.module
        if module.home is not table:
            raise TableError('%s: classes are registered in the file that gives the opener' % where)
        short, base, native, header, options = m.groups()
        script = '%s.%s' % (module.table, short)
        if script in self.classes:
            raise TableError('%s: %s registered twice' % (where, script))
        if base and '.' not in base:
            base = '%s.%s' % (module.table, base)
        # Bases of other modules may come from table files read later (checked in load).
        if base and base not in self.classes:
            self.later_bases.append((script, base, where))
        cls = Klass(module, short, script, base or '', native or '%s::%s' % (namespace, short), header, where)
        for option in options.split():
            key, _, value = option.partition('=')
            if key not in ('alive', 'collector'):
                raise TableError('%s: unknown class option %r' % (where, key))
            setattr(cls, key, value)
        self.classes[script] = cls
        module.classes.append(cls)

    def parse_row(self, table, block, part, line, where):
        short, block_where = block
        script = '%s.%s' % (table.module.table, short)
        cls = self.classes.get(script)
        if not cls or cls.module is not table.module:
            raise TableError('%s: %s is not a class of module %s' % (block_where, script, table.module.name))
        m = re.fullmatch(r'(static\s+)?(\w+)(?:/(\w+))?\s*(\(.*)', line)
        if not m:
            raise TableError('%s: bad row %r' % (where, line))
        static, name, op, rest = bool(m.group(1)), m.group(2), m.group(3) or m.group(2), m.group(4)
        direct = False
        dm = re.search(r'\s+direct\s*$', rest)
        if dm:
            direct = True
            rest = rest[:dm.start()]
        expect = None
        em = re.search(r'\s+expect=(-?\d+)\s*$', rest)
        if em:
            expect = int(em.group(1))
            rest = rest[:em.start()]
        result = 'void'
        # The last "->" outside parentheses and braces separates the result.
        depth, cut = 0, -1
        for i, ch in enumerate(rest):
            if ch in '({':
                depth += 1
            elif ch in ')}':
                depth -= 1
            elif ch == '-' and depth == 0 and rest[i + 1:i + 2] == '>':
                cut = i
        if cut >= 0:
            result = rest[cut + 2:].strip()
            rest = rest[:cut].strip()
        sigs = []
        for sig in split_top(rest, '|'):
            sm = re.fullmatch(r'\((.*?)\)\s*(?:=>\s*(\{.*\}|[^{\s]+))?\s*(?:->\s*(.+))?', sig, re.S)
            if not sm:
                raise TableError('%s: bad signature %r' % (where, sig))
            kinds = [k for k in split_top(sm.group(1), ',') if k]
            seen_default = False
            for k in kinds:
                if k.endswith('?'):
                    seen_default = True
                elif seen_default:
                    raise TableError('%s: a parameter without default after one with' % where)
                self.check_kind(k.rstrip('?'), where)
            own = (sm.group(3) or '').strip() or None
            if own:
                self.check_result(own, where)
            sigs.append((kinds, (sm.group(2) or '').strip() or None, own))
        self.check_result(result, where)
        if name == 'new' and static:
            raise TableError('%s: "new" is a constructor, not static' % where)
        if name == 'new' and any(call and (not call.startswith('{') or not call[1:-1].strip()) for _, call, _ in sigs):
            raise TableError('%s: a signature of "new" calls a constructor expression in braces' % where)
        row = Row(cls, name, op, static, sigs, result, expect, part, where, direct)
        if direct and not row.fast_tries():
            raise TableError('%s: "direct" on a row without a direct call' % where)
        counts = [c for c, _, _, _ in row.tries()]
        if not row.overloaded() and len(set(counts)) != len(counts):
            raise TableError('%s: repeated count' % where)
        cls.rows.setdefault(table.stem, []).append(row)
        if cls not in table.classes:
            table.classes.append(cls)

    def check_kind(self, kind, where):
        if kind in self.values and self.values[kind][1] is None:
            raise TableError('%s: no reader for %s' % (where, kind))
        if kind in SCALARS or kind in self.values or kind in ('func', 'opaque') or kind.startswith('enum:'):
            return
        m = re.fullmatch(r'vector<([\w.]+)>', kind)
        name = m.group(1) if m else kind.rstrip('!')
        if ('.' in name and name in self.classes_all) or name in self.unbound:
            if m and name in self.unbound:
                raise TableError('%s: vector of an unbound type %s' % (where, name))
            return
        raise TableError('%s: unknown kind %r' % (where, kind))

    def check_result(self, kind, where):
        if kind in ('void', 'nil', 'opaque', 'bool', 'enum') or kind in SCALARS or kind in self.values:
            if kind in self.values and self.values[kind][2] is None:
                raise TableError('%s: no pusher for %s' % (where, kind))
            return
        m = re.fullmatch(r'(?:vector|map)<([\w.]+)>', kind)
        name = m.group(1) if m else kind
        if name in self.classes_all or (not m and name in self.unbound):
            return
        if kind.endswith('+') and kind[:-1] in self.classes_all:
            return
        raise TableError('%s: unknown result kind %r' % (where, kind))

    def load(self, paths, only=None):
        pending = []
        for path in paths:
            pending.extend(self.read(path))
        # Class names are known only once every file is read (rows may name classes of
        # modules whose tables come later).
        self.classes_all = set(self.classes)
        for script, base, where in self.later_bases:
            if base in self.unbound and base not in self.classes:
                continue
            if base not in self.classes or self.classes[base].module is self.classes[script].module:
                raise TableError('%s: base %s of %s is not registered before it' % (where, base, script))
        for table, block, part, line, where in pending:
            self.parse_row(table, block, part, line, where)
        for module in self.modules.values():
            if not module.opener:
                raise TableError('module %s: no table file gives its opener' % module.name)
        # Output only for the chosen modules; the others are read for their classes.
        self.partial = only is not None
        if only is not None:
            unknown = only - set(self.modules)
            if unknown:
                raise TableError('no module %s' % ', '.join(sorted(unknown)))
            self.modules = {k: m for k, m in self.modules.items() if k in only}
            self.tables = [t for t in self.tables if t.module.name in only]

    # ---- output names ------------------------------------------------------------------

    def files_of(self, table):
        """Lists of classes per generated file of the table, and their names."""
        groups, current, size = [], [], 0
        for cls in table.classes:
            n = len(cls.rows[table.stem])
            if current and size + n > ROWS_PER_FILE:
                groups.append(current)
                current, size = [], 0
            current.append(cls)
            size += n
        if current:
            groups.append(current)
        return [('lua_rook_%s_%d.cpp' % (table.stem, i + 1), g) for i, g in enumerate(groups)]

    def outputs(self):
        out = []
        for module in self.modules.values():
            out.append('lua_rook_%s_register.cpp' % module.name)
        for table in self.tables:
            out.extend(name for name, _ in self.files_of(table))
        if not self.partial:
            out.append('lua_rook_generated_modules.cpp')
        out.append('bindings_manifest.lua')
        return out

    def module_order(self):
        """Modules whose classes others derive from first; otherwise by name."""
        done, order = set(), []
        pending = sorted(self.modules.values(), key=lambda m: m.name)
        while pending:
            for module in pending:
                needs = {self.classes[c.base].module.name for c in module.classes if c.base in self.classes}
                if needs <= done | {module.name}:
                    break
            else:
                raise TableError('modules derive from each other: %s' % ', '.join(m.name for m in pending))
            pending.remove(module)
            done.add(module.name)
            order.append(module)
        return order

    def emit_all_modules(self):
        out = ['// Generated from the binding tables by tools/bindgen/generate_bindings.py. Do not edit.',
               '#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"', '']
        order = self.module_order()
        for module in order:
            out.append('int %s(lua_State* L);' % module.opener)
        out.append('')
        out.append('int lua_rook_openGeneratedModules(lua_State* L)')
        out.append('{')
        for module in order:
            out.append('    %s(L);' % module.opener)
        out.append('    return 1;')
        out.append('}')
        return '\n'.join(out) + '\n'

    # ---- C++ ---------------------------------------------------------------------------

    def native(self, script):
        return self.classes[script].native

    def header_of(self, script, where):
        cls = self.classes[script]
        if not cls.header:
            raise TableError('%s: class %s is used by a row but has no <header>' % (where, script))
        return cls.header

    def class_binding_symbol(self, table, cls):
        return 'luab_binding_%s_%s' % (table.stem, c_ident(cls.script))

    def type_cache(self, script):
        return 'luab_type_%s' % c_ident(script)

    def emit_file(self, table, classes):
        body, headers, caches = [], [], []

        def need_header(h):
            if h and h not in headers:
                headers.append(h)

        def need_cache(script):
            if script not in caches:
                caches.append(script)

        for cls in classes:
            need_header(self.header_of(cls.script, cls.where))
            for row in cls.rows[table.stem]:
                body.extend(self.emit_row(row, need_header, need_cache))
                body.extend(self.emit_fast_row(row))
        for cls in classes:
            body.extend(self.emit_class_binding(table, cls))
        out = ['// Generated from %s by tools/bindgen/generate_bindings.py. Do not edit.' % os.path.basename(table.path),
               '#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"']
        for h in table.includes + headers:
            out.append('#include "%s"' % h)
        out.append('')
        out.append('namespace {')
        out.append('')
        for script in caches:
            out.append('LuaTypeCache %s{"%s"};' % (self.type_cache(script), script))
        out.append('')
        out.extend(body)
        return '\n'.join(out) + '\n'

    def emit_fast_row(self, row):
        """The direct calls of a row: given the script value's box, the object (0 answered when
        it has died) and the converted arguments, they do what the row does."""
        o = []
        for count, kinds, call in row.fast_tries():
            params = ''.join(', %s a%d' % (FAST_KINDS[k][1], i) for i, k in enumerate(kinds))
            args = [SCALARS[k][2].format(v='a%d' % i) for i, k in enumerate(kinds)]
            o.append('int %s(void* box%s)' % (row.fast_binding(count), params))
            o.append('{')
            o.append('    void* object = *static_cast<void**>(box);')
            o.append('    if (!object)')
            o.append('        return 0;')
            o.append('    [[maybe_unused]] auto* self = luab_cast<%s>(object);' % row.cls.native)
            o.append('    %s;' % self.call_expr(row, call, args))
            o.append('    return 1;')
            o.append('}')
            o.append('')
        return o

    def emit_class_binding(self, table, cls):
        rows = cls.rows[table.stem]
        symbol = self.class_binding_symbol(table, cls)
        o = ['const LuaClassRow %s_rows[] = {' % symbol]
        for row in rows:
            o.append('    {"%s", %s},' % (row.name, row.binding()))
        o.append('    {nullptr, nullptr},')
        o.append('};')
        o.append('')
        fast = [(row, count, kinds) for row in rows for count, kinds, _ in row.fast_tries()]
        if fast:
            o.append('const LuaFastRow %s_fast[] = {' % symbol)
            for row, count, kinds in fast:
                o.append('    {"%s", "%s", reinterpret_cast<void*>(&%s)},' % (
                    row.name, ''.join(FAST_KINDS[k][0] for k in kinds), row.fast_binding(count)))
            o.append('    {nullptr, nullptr, nullptr},')
            o.append('};')
            o.append('')
        o.append('} // namespace')
        o.append('')
        has_ctor = any(r.ctor for r in rows)
        o.append('extern const LuaClassBinding %s = {%s_rows, &typeid(%s), %s, %s};' % (
            symbol, symbol, cls.native, 'luab_collector<%s>()' % cls.native if has_ctor and not cls.collector else 'nullptr',
            '%s_fast' % symbol if fast else 'nullptr'))
        o.append('')
        o.append('namespace {')
        o.append('')
        return o

    def read_arg(self, kind, index, var, need_header, need_cache, where):
        """(declaration, condition, expression passed on) for the argument at stack index."""
        lo = index + 2
        if kind in SCALARS:
            ctype, reader, expr = SCALARS[kind]
            return '%s %s{};' % (ctype, var), '%s(L, %d, &%s)' % (reader, lo, var), expr.format(v=var)
        if kind.startswith('enum:'):
            return ('int %s = 0;' % var, 'luaconv_read_int32(L, %d, &%s)' % (lo, var),
                    'luab_enum<%s>(%s)' % (kind[5:], var))
        if kind in self.values:
            ctype, reader, _ = self.values[kind]
            need_header(self.value_headers.get(kind))
            return '%s %s;' % (ctype, var), '%s(L, %d, &%s)' % (reader, lo, var), var
        if kind == 'func':
            return '', None, 'nullptr'
        if kind == 'opaque':
            return '', 'false', None
        m = re.fullmatch(r'vector<([\w.]+)>', kind)
        if m:
            script = m.group(1)
            need_header(self.header_of(script, where))
            return ('rook::Vector<%s*> %s;' % (self.native(script), var),
                    'luaconv_read_object_vector(L, %d, "%s", &%s)' % (lo, script, var), var)
        nonnull = kind.endswith('!')
        script = kind.rstrip('!')
        if script in self.unbound and script not in self.classes_all:
            return '', 'luab_nil(L, %d)' % lo if not nonnull else 'false', 'nullptr'
        need_header(self.header_of(script, where))
        need_cache(script)
        return ('%s* %s = nullptr;' % (self.native(script), var),
                'luab_object(L, %d, %s, &%s, %s)' % (lo, self.type_cache(script), var, 'true' if nonnull else 'false'),
                var)

    def push_result(self, row, kind, call, need_header):
        if kind == 'void':
            return ['%s;' % call, 'return luab_return_first(L);'] if call else ['return luab_return_first(L);']
        if kind == 'nil':
            return (['%s;' % call] if call else []) + ['lua_pushnil(L);', 'return 1;']
        if kind == 'opaque':
            return (['%s;' % call] if call else []) + ['return luab_return_last(L, argc);']
        if kind == 'bool':
            return ['lua_pushboolean(L, %s);' % call, 'return 1;']
        if kind in NUMBER_RESULTS:
            return ['lua_pushnumber(L, luab_to_number(%s));' % call, 'return 1;']
        if kind in ('string',):
            return ['luab_push_string(L, %s);' % call, 'return 1;']
        if kind == 'cstr':
            return ['luab_push_cstr(L, %s);' % call, 'return 1;']
        if kind in self.values:
            need_header(self.value_headers.get(kind))
            return ['%s(L, %s);' % (self.values[kind][2], call), 'return 1;']
        m = re.fullmatch(r'vector<([\w.]+)>', kind)
        if m:
            need_header(self.header_of(m.group(1), row.where))
            return ['luaconv_push_ref_vector(L, %s);' % call, 'return 1;']
        m = re.fullmatch(r'map<([\w.]+)>', kind)
        if m:
            need_header(self.header_of(m.group(1), row.where))
            return ['luaconv_push_ref_map(L, %s);' % call, 'return 1;']
        # A name on an unbound line that some module registers after all is a class.
        if kind in self.unbound and kind not in self.classes_all:
            return ['luab_push_unbound(L, "%s", %s);' % (kind, call), 'return 1;']
        if kind.endswith('+'):
            kind = kind[:-1]
            call = 'luab_autoreleased(%s)' % call
        need_header(self.header_of(kind, row.where))
        return ['luab_push(L, "%s", %s);' % (kind, call), 'return 1;']

    def call_expr(self, row, call, args):
        cls = row.cls
        if call and call.startswith('{'):
            expr = call[1:-1].strip()
            if not expr:
                return ''
            expr = expr.replace('$self', 'self').replace('$class', cls.native)
            for i in range(len(args), 0, -1):
                expr = expr.replace('$%d' % i, args[i - 1])
            return expr
        op = call or row.op
        if row.static:
            return '%s::%s(%s)' % (cls.native, op, ', '.join(args))
        return 'self->%s(%s)' % (op, ', '.join(args))

    def emit_row(self, row, need_header, need_cache):
        cls = row.cls
        binding = row.binding()
        o = ['int %s(lua_State* L)' % binding, '{', '    const int argc = lua_gettop(L) - 1;']
        tries = row.tries()
        counts = sorted(set(c for c, _, _, _ in tries))
        wrong = 'return luab_wrong_count(L, %s, "%s", argc, %d);' % (row.error_kind(), row.message(), row.expected())
        if counts == list(range(counts[0], counts[-1] + 1)):
            if len(counts) == 1:
                cond = 'argc != %d' % counts[0]
            else:
                cond = 'argc < %d || argc > %d' % (counts[0], counts[-1])
        else:
            cond = ' && '.join('argc != %d' % c for c in counts)
        o.append('    if (%s)' % cond)
        o.append('        ' + wrong)
        if not row.static and not row.ctor:
            need_cache(cls.script)
            o.append('    [[maybe_unused]] auto* self = luab_self<%s>(L, %s, "%s");' % (cls.native, self.type_cache(cls.script), binding))
            if cls.alive:
                o.append('    if (!%s(self))' % cls.alive)
                o.append('        return luab_invalid_self(L, "%s");' % binding)
        overloaded = row.overloaded()
        single = len(tries) == 1
        for count, kinds, call, result in tries:
            ind = '    ' if single else '        '
            if not single:
                o.append('    if (argc == %d) {' % count)
            decls, conds, args = [], [], []
            never = False
            for i, k in enumerate(kinds):
                decl, cond, expr = self.read_arg(k, i, 'a%d' % i, need_header, need_cache, row.where)
                if cond == 'false':
                    # A parameter without a script form: the readable arguments before it
                    # are read, then the signature fails.
                    never = True
                    break
                if decl:
                    decls.append(decl)
                if cond:
                    conds.append(cond)
                args.append(expr)
            for d in decls:
                o.append(ind + d)
            if never:
                for c in conds:
                    o.append(ind + '(void)%s;' % c)
                if not overloaded:
                    o.append(ind + 'return luab_invalid_arguments(L, "%s");' % binding)
                if not single:
                    o.append('    }')
                continue
            if conds and overloaded:
                o.append(ind + 'if (%s) {' % ('\n' + ind + '    && ').join(conds))
                body = ind + '    '
            elif conds:
                # One signature: every reader runs, then any failure is reported.
                test = conds[0] if len(conds) == 1 else 'luaconv_all({%s})' % (',\n' + ind + '                  ').join(conds)
                o.append(ind + 'if (!%s)' % test)
                o.append(ind + '    return luab_invalid_arguments(L, "%s");' % binding)
                body = ind
            else:
                body = ind
            if row.ctor:
                made = self.call_expr(row, call, args) if call else 'new %s(%s)' % (cls.native, ', '.join(args))
                o.append(body + 'luab_push_new(L, "%s", %s);' % (cls.script, made))
                o.append(body + 'return 1;')
            else:
                for line in self.push_result(row, result, self.call_expr(row, call, args), need_header):
                    o.append(body + line)
            if conds and overloaded:
                o.append(ind + '}')
            if not single:
                o.append('    }')
        if not single:
            o.append('    ' + wrong)
        o.append('}')
        o.append('')
        return o

    def emit_register(self, module):
        out = ['// Generated from the %s binding tables by tools/bindgen/generate_bindings.py. Do not edit.' % module.name,
               '#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"']
        if any(cls.collector for cls in module.classes):
            out.extend('#include "%s"' % h for h in module.home.includes)
        out.append('')
        lists = []
        for cls in module.classes:
            symbols = [self.class_binding_symbol(t, cls) for t in self.tables if t.stem in cls.rows]
            for s in symbols:
                out.append('extern const LuaClassBinding %s;' % s)
            if symbols:
                lists.append((cls, 'luab_bindings_%s' % c_ident(cls.script), symbols))
        out.append('')
        out.append('namespace {')
        out.append('')
        for cls, name, symbols in lists:
            out.append('const LuaClassBinding* const %s[] = {%s, nullptr};' % (name, ', '.join('&' + s for s in symbols)))
        listed = {cls.script: name for cls, name, _ in lists}
        out.append('')
        out.append('const LuaClassRegistration luab_classes_%s[] = {' % c_ident(module.name))
        for cls in module.classes:
            out.append('    {"%s", "%s", "%s", "%s", %s, %s},' % (cls.short, cls.script, cls.base, mangled(cls.native),
                                                              listed.get(cls.script, 'nullptr'), cls.collector or 'nullptr'))
        out.append('};')
        out.append('')
        out.append('} // namespace')
        out.append('')
        out.append('int %s(lua_State* L)' % module.opener)
        out.append('{')
        out.append('    return luaconv_open_module(L, "%s", luab_classes_%s, sizeof(luab_classes_%s) / sizeof(luab_classes_%s[0]));'
                   % (module.table, c_ident(module.name), c_ident(module.name), c_ident(module.name)))
        out.append('}')
        return '\n'.join(out) + '\n'

    # ---- manifest ----------------------------------------------------------------------

    def emit_manifest(self):
        def q(s):
            return '"%s"' % s.replace('\\', '\\\\').replace('"', '\\"')

        o = ['-- Generated by tools/bindgen/generate_bindings.py: every registered class and bound row.',
             '-- class: {script, short, base, rows}; row: {name, kind, counts, expected, message, binding,',
             '-- overloaded, signatures (the argument kinds of each, as the table writes them)}',
             'return {']
        for module in self.modules.values():
            o.append('  {module = %s, table = %s, classes = {' % (q(module.name), q(module.table)))
            for cls in module.classes:
                rows = [r for t in self.tables for r in cls.rows.get(t.stem, [])]
                o.append('    {script = %s, short = %s, base = %s, rows = {' % (q(cls.script), q(cls.short), q(cls.base)))
                for r in rows:
                    kind = 'new' if r.ctor else ('static' if r.static else 'method')
                    counts = sorted(set(c for c, _, _, _ in r.tries()))
                    signatures = ', '.join('{%s}' % ', '.join(q(k) for k in kinds) for kinds, _, _ in r.sigs)
                    o.append('      {name = %s, kind = %s, counts = {%s}, expected = %d, message = %s, binding = %s, overloaded = %s, signatures = {%s}},' % (
                        q(r.name), q(kind), ', '.join(map(str, counts)), r.expected(), q(r.message()), q(r.binding()),
                        'true' if r.overloaded() else 'false', signatures))
                o.append('    }},')
            o.append('  }},')
        o.append('}')
        return '\n'.join(o) + '\n'

    def generate(self):
        files = {}
        for module in self.modules.values():
            files['lua_rook_%s_register.cpp' % module.name] = self.emit_register(module)
        for table in self.tables:
            for name, classes in self.files_of(table):
                files[name] = self.emit_file(table, classes) + '} // namespace\n'
        if not self.partial:
            files['lua_rook_generated_modules.cpp'] = self.emit_all_modules()
        files['bindings_manifest.lua'] = self.emit_manifest()
        return files


def write_if_changed(path, text):
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w') as f:
        f.write(text)


def main(argv):
    only = None
    if len(argv) >= 2 and argv[0] == '--only':
        only, argv = set(argv[1].split(',')), argv[2:]
    if len(argv) >= 2 and argv[0] == '--list':
        mode, tables, out_dir = 'list', argv[1:], None
    elif len(argv) >= 3 and argv[0] == '--out':
        mode, out_dir, tables = 'write', argv[1], argv[2:]
    else:
        sys.stderr.write(__doc__.split('===')[0])
        return 2
    b = Bindings()
    try:
        b.load(tables, only)
        if mode == 'list':
            print(';'.join(b.outputs()))
            return 0
        files = b.generate()
    except TableError as e:
        sys.stderr.write('generate_bindings: %s\n' % e)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for name, text in files.items():
        write_if_changed(os.path.join(out_dir, name), text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
