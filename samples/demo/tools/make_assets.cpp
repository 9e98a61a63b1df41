// Writes the sample game's generated assets into its res/ folder with the project's own writers:
//   layout/demo.rsb   the binary layout of layouts/demo.xml (the editor XML kept in the sample),
//                     made by the layout serializer as the editor publishes it
//   models/hero.r3t   a skinned box of two bones as a text 3D bundle, with a swaying clip
//   nav/level.bin     a navigation mesh of a floor with a wall across it, built with Recast
//
//   demo-assets SAMPLE_DIR [OUT_DIR]
//
// OUT_DIR defaults to SAMPLE_DIR/res. The files are committed; a test writes them again into a
// temporary folder and compares, so they stay what these writers make.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include <flatbuffers/flatbuffers.h>

#include "rook/editor-support/formats/RsbSerializer.h"
#include "tests/navmesh/NavMeshFiles.h"
#include "tests/support/Bundle3DFiles.h"

namespace {

bool writeFile(const std::string& path, const void* data, size_t size)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        std::string dir;
        std::istringstream parts(path.substr(0, slash));
        for (std::string part; std::getline(parts, part, '/');) {
            dir += part + "/";
            mkdir(dir.c_str(), 0755);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        fprintf(stderr, "demo-assets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeLayout(const std::string& xmlPath, const std::string& outPath)
{
    std::ifstream in(xmlPath, std::ios::binary);
    if (!in) {
        fprintf(stderr, "demo-assets: cannot read %s\n", xmlPath.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    rookstudio::RsbSerializer* serializer = rookstudio::RsbSerializer::getInstance();
    flatbuffers::FlatBufferBuilder* builder = serializer->buildPublishedDocumentFromXml(text.str());
    if (builder == nullptr) {
        fprintf(stderr, "demo-assets: the serializer refused %s\n", xmlPath.c_str());
        return false;
    }
    const bool ok = writeFile(outPath, builder->GetBufferPointer(), builder->GetSize());
    serializer->releaseBuilder();
    return ok;
}

// The test cube of the bundle writer dressed as the sample's hero: its upper half follows the
// bone "arm", which sways left and right and nods forwards over a two-second loop.
rooktest::BundleModel heroModel()
{
    rooktest::BundleModel model = rooktest::skinnedCubeModel();
    rooktest::BundleMaterial top;
    top.id = "red";
    top.textures.push_back({"topDiffuse", "hero_top.png", "DIFFUSE", "CLAMP", "CLAMP"});
    rooktest::BundleMaterial body;
    body.id = "blue";
    body.textures.push_back({"bodyDiffuse", "hero_body.png", "DIFFUSE", "CLAMP", "CLAMP"});
    model.materials = {top, body};

    rooktest::BundleAnimation sway;
    sway.id = "sway";
    sway.data.duration = 2.f;
    const float angle = static_cast<float>(M_PI / 6);
    const rook::Quaternion left(rook::Vec3(0, 0, 1), angle);
    const rook::Quaternion right(rook::Vec3(0, 0, 1), -angle);
    const rook::Quaternion nod(rook::Vec3(1, 0, 0), angle);
    const rook::Quaternion rest = rook::Quaternion::identity();
    // Key times are fractions of the clip.
    sway.data.translationKeys["arm"] = {{0.f, rook::Vec3(0, 1, 0)}, {0.5f, rook::Vec3(0, 1.4f, 0)}, {1.f, rook::Vec3(0, 1, 0)}};
    sway.data.rotationKeys["arm"] = {{0.f, rest}, {0.25f, left}, {0.5f, nod}, {0.75f, right}, {1.f, rest}};
    sway.data.scaleKeys["arm"] = {{0.f, rook::Vec3(1, 1, 1)}, {1.f, rook::Vec3(1, 1, 1)}};
    sway.data.translationKeys["root"] = {{0.f, rook::Vec3()}, {1.f, rook::Vec3()}};
    sway.data.rotationKeys["root"] = {{0.f, rest}, {1.f, rest}};
    sway.data.scaleKeys["root"] = {{0.f, rook::Vec3(1, 1, 1)}, {1.f, rook::Vec3(1, 1, 1)}};
    model.animations = {sway};
    return model;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: demo-assets SAMPLE_DIR [OUT_DIR]\n");
        return 2;
    }
    const std::string sample = argv[1];
    const std::string out = argc == 3 ? std::string(argv[2]) : sample + "/res";

    bool ok = writeLayout(sample + "/layouts/demo.xml", out + "/layout/demo.rsb");

    const std::string hero = rooktest::writeTextBundle(heroModel(), "0.7");
    ok = writeFile(out + "/models/hero.r3t", hero.data(), hero.size()) && ok;

    rooktest::NavLevel level;
    level.wall = true;
    const std::string nav = rooktest::buildNavMeshFile(level);
    ok = writeFile(out + "/nav/level.bin", nav.data(), nav.size()) && ok;
    return ok ? 0 : 1;
}
