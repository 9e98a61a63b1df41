/*
 * Makes a textured cube for tests as three files that find each other by name: the OBJ names the
 * MTL, and the MTL names the PNG. The colour is only in the PNG, since the material's own diffuse
 * is white, and its alpha is replaced by 255.
 */
#include "tests/physics/PhysicsModels.h"

#include "tests/support/Bytes.h"
#include "tests/support/ImageEncoders.h"

namespace rooktest {

std::string writeCubeModel(const TempDir& dir, const std::string& name, const RGBA& colour)
{
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, 255});
    const Bytes png = encodePng(pixels, 4, 4, 4);
    dir.write(name + ".png", std::string(png.begin(), png.end()));
    dir.write(name + ".mtl", "newmtl solid\nKd 1 1 1\nmap_Kd " + name + ".png\n");

    // Corners 1..8: bit 0 of (i - 1) is x, bit 1 y, bit 2 z; faces wound outwards.
    std::string text = "mtllib " + name + ".mtl\no " + name + "\n";
    // For example, i = 5 has bits 0 and 2 set, giving corner 6 at (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        text += std::string("v ") + ((i & 1) ? "0.5" : "-0.5") + " " + ((i & 2) ? "0.5" : "-0.5") + " "
                + ((i & 4) ? "0.5" : "-0.5") + "\n";
    text += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl solid\n";
    const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    // Each four-cornered face is split along its first and third corners: 1 3 4 2 becomes 1 3 4
    // and 1 4 2.
    for (const auto& f : faces) {
        text += "f " + std::to_string(f[0]) + "/1 " + std::to_string(f[1]) + "/2 " + std::to_string(f[2]) + "/3\n";
        text += "f " + std::to_string(f[0]) + "/1 " + std::to_string(f[2]) + "/3 " + std::to_string(f[3]) + "/4\n";
    }
    return dir.write(name + ".obj", text);
}

} // namespace rooktest
