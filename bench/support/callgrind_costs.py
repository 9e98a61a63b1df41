# Reading callgrind output: a dump's total instructions and the GL driver's share of them.
#
# The driver's share is everything executed inside calls into the GL and EGL/GLX libraries
# (Mesa, and the glvnd dispatch libraries in front of it): the inclusive cost of each call made
# from code outside those libraries into one of them. That takes in what the driver runs in
# other libraries on its way (the C library's memset and memcpy, X11 for a window's swap) and
# the code it generates at run time (vertex shaders), and counts the same thing for any program
# whatever its windowing layer. Work that the driver does on threads of its own (llvmpipe's
# rasteriser) is outside every call: run it on the calling thread (LP_NUM_THREADS=0) or not at
# all (LP_NO_RAST) when the share must hold it.
import re

DRIVER = re.compile(r"/(libgallium[^/]*|[a-z0-9_]*_dri\.so[^/]*|libGLESv[12][^/]*|libGLX[^/]*|libGL\.so[^/]*|"
                    r"libGLdispatch[^/]*|libOpenGL[^/]*|libEGL[^/]*|libglapi[^/]*|libLLVM[^/]*|libdrm[^/]*)$")


def is_driver(ob):
    return bool(DRIVER.search(ob))


def costs(path):
    """(label, total, driver, part) of one callgrind output file; label is the dump's trigger
    (the name given to CALLGRIND_DUMP_STATS_AT) or None."""
    names = {"ob": {}, "fn": {}}

    def name_of(kind, text):
        # Name compression: "(id) name" defines an id, "(id)" refers to it.
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not m:
            return text
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
            return m.group(2)
        return names[kind].get(m.group(1), "")

    label, summary, part = None, None, 0
    total = 0
    driver = 0
    ob = ""
    callee_ob = None
    call_cost_next = False
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            c = line[0]
            if c.isdigit() or c in "+-*":
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                if call_cost_next:
                    # The inclusive cost of a call: counted where it leaves the program for the driver.
                    call_cost_next = False
                    if callee_ob is not None and is_driver(callee_ob) and not is_driver(ob):
                        driver += cost
                    callee_ob = None
                    continue
                total += cost
            elif line.startswith("ob="):
                ob = name_of("ob", line[3:])
                callee_ob = None
            elif line.startswith("fn="):
                name_of("fn", line[3:])
                callee_ob = None
            elif line.startswith("cob="):
                callee_ob = name_of("ob", line[4:])
            elif line.startswith("cfn="):
                name_of("fn", line[4:])
                if callee_ob is None:
                    callee_ob = ob  # a call within the same object
            elif line.startswith("calls="):
                call_cost_next = True
            elif line.startswith("part:"):
                part = int(line.split()[1])
            elif line.startswith("desc: Trigger: Client Request: "):
                label = line[len("desc: Trigger: Client Request: "):].strip()
            elif line.startswith("totals:") or (summary is None and line.startswith("summary:")):
                summary = int(line.split()[1])
    if summary is not None:
        total = summary
    return label, total, driver, part
