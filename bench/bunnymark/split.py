# Reads a callgrind output file (argument) and prints three numbers: the program's total
# instructions; those that Mesa's libraries execute themselves (the GL driver), less llvmpipe's
# rasteriser; and the rasteriser's: its lp_rast and lp_linear functions and the code llvmpipe
# generates at run time, which has no object file.
import re
import sys

MESA = re.compile(r"/(libgallium[^/]*|[a-z0-9_]*_dri\.so[^/]*|libGLESv2[^/]*|libGLX_mesa[^/]*|libGL\.so[^/]*|"
                  r"libEGL[^/]*|libglapi[^/]*|libLLVM[^/]*|libdrm[^/]*)$")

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


total = 0
driver = 0
raster = 0
ob = ""
fn = ""
skip = False
with open(sys.argv[1], errors="replace") as f:
    for line in f:
        line = line.rstrip("\n")
        if not line:
            continue
        c = line[0]
        if c.isdigit() or c in "+-*":
            if skip:
                skip = False
                continue
            parts = line.split()
            cost = int(parts[1]) if len(parts) > 1 else 0
            total += cost
            if "lp_rast" in fn or "lp_linear" in fn or not ob.startswith("/"):
                raster += cost
            elif MESA.search(ob):
                driver += cost
        elif line.startswith("ob="):
            ob = name_of("ob", line[3:])
        elif line.startswith("fn="):
            fn = name_of("fn", line[3:])
        elif line.startswith("cob="):
            name_of("ob", line[4:])
        elif line.startswith("cfn="):
            name_of("fn", line[4:])
        elif line.startswith("calls="):
            skip = True
print(total, driver, raster)
