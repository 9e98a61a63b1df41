// Writes the seed corpus under tests/fuzz/corpus/ (files we make here, from our own
// encoders and container builders). Run by hand when the seeds need renewing:
//   build/tests/fuzz/replay/test_fuzz --gtest_also_run_disabled_tests --gtest_filter='*WriteSeedCorpus*'
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "rook/foundation/ZipUtils.h"

#include <sndfile.h>

#include "tests/support/ArmatureFiles.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/BuilderFiles.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/CompactJson.h"
#include "tests/support/SpineFiles.h"

#include <flatbuffers/flatbuffers.h>
#include <google/protobuf/descriptor.pb.h>
#include <rapidjson/document.h>

#include "rook/editor-support/formats/LanguageTable_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/foundation/Base64.h"
#include "rook/foundation/XXTEA.h"
#include "rook/network/UpdateFiles.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/scripting/lua-bindings/manual/game/KeyValueStore.h"
#include "rook/scripting/lua-bindings/manual/game/Crypto.h"
#include "tests/support/Bytes.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextureFiles.h"
#include "tests/support/WebSocketServerFrames.h"
#include "tests/support/ZipBuilder.h"

namespace fs = std::filesystem;
using namespace rooktest;

namespace {

// Makes filler bytes from their index alone, so a rerun gives the same pixels. Byte i is i * 29 +
// (i / 7) * 3, cut to 8 bits: byte 1 is 29, byte 7 is 203 + 3 = 206, and byte 9 is 261 + 3 = 264,
// which wraps to 8. The three sizes are just multiplied, so callers also use it for data that is
// no picture, such as 300 bytes to compress.
Bytes pattern(int width, int height, int channels)
{
    Bytes b(size_t(width * height * channels));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(i * 29 + (i / 7) * 3);
    return b;
}

// Writes one seed file, making the target's folder when it is not there yet. The target has to be
// a name from the fuzzTargets() table, because a folder that names no entry point makes
// FoldersAreTheEntryPoints fail. The assertion returns from this helper alone: a failed write
// marks the test as failed, and the caller goes on with its next seed.
void put(const std::string& target, const std::string& name, const Bytes& data)
{
    // getenv gives null when the variable is unset, and a path cannot be built from null, so
    // ROOK_SOURCE_DIR must be set before a seed is written. With it, put("Tga", "grey.tga", ...)
    // ends up in tests/fuzz/corpus/Tga/grey.tga below that directory.
    fs::path dir = fs::path(getenv("ROOK_SOURCE_DIR")) / "tests" / "fuzz" / "corpus" / target;
    fs::create_directories(dir);
    ASSERT_TRUE(writeFile((dir / name).string(), data)) << name;
}

// Puts one byte in front of a file's bytes, for the entry points that read byte 0 as a choice and
// the rest as the file. The result is one byte longer than the file, and an empty file gives the
// selector alone.
Bytes withSelector(uint8_t selector, const Bytes& file)
{
    Bytes b(file.size() + 1);
    b[0] = selector;
    std::copy(file.begin(), file.end(), b.begin() + 1);
    return b;
}

// A "RKZp" buffer whose words from offset 12 are scrambled as a packer would.
Bytes scrambledRKZ(const Bytes& data)
{
    // The header's 12 bytes stay readable and the rest is scrambled in whole 32-bit words. The
    // division rounds down, so up to three bytes at the end keep their plain values: a buffer of
    // 30 bytes has 18 after the header, which make 4 words and leave 2 bytes as they are.
    Bytes rkz = makeRKZ(data, "RKZp");
    const ssize_t words = ssize_t(rkz.size() - 12) / 4;
    std::vector<uint32_t> w(static_cast<size_t>(words));
    // The words are copied out and back with memcpy because the bytes at offset 12 need not be
    // aligned for uint32_t, and reading them through a cast pointer would be undefined.
    memcpy(w.data(), rkz.data() + 12, w.size() * 4);
    // The decoding function does the scrambling here. That relies on a second application undoing
    // the first: if it stopped being its own inverse, the reader could no longer get the plain
    // words back from this seed.
    rook::ZipUtils::decodeEncodedPvr(w.data(), words);
    memcpy(rkz.data() + 12, w.data(), w.size() * 4);
    return rkz;
}

// A zip archive of the given entries (name, body, compression method).
Bytes zipOf(const std::vector<std::tuple<std::string, std::string, int>>& entries)
{
    // minizip writes to a path, so the archive is made in a temporary folder and its bytes are
    // read back. The entries are written in the order given, which matters to seeds where one
    // entry gets in the way of a later one. A method of 0 stores the body as it is, and Z_DEFLATED
    // compresses it.
    TempDir dir;
    std::string path = dir.path() + "seed.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, body, method] : entries) {
        // No zip_fileinfo is passed, and minizip then records a date of zero, so the archive does
        // not change with the time of the run.
        zipOpenNewFileInZip(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, method, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zf, body.data(), unsigned(body.size()));
        zipCloseFileInZip(zf);
    }
    // zipClose writes the central directory, which readers use to find the entries, so the file is
    // read back after this call and not before.
    zipClose(zf, nullptr);
    return readFile(path);
}

// Makes an archive with one compressed and one stored entry, so that a reader's two ways of
// getting a body are both used. Each body ends in 40 equal letters, which gives deflate something
// to shorten: the one for src/main.lua is 12 + 12 + 40 = 64 bytes.
Bytes smallZip()
{
    TempDir dir;
    std::string path = dir.path() + "seed.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    const std::pair<const char*, int> entries[] = {{"src/main.lua", Z_DEFLATED}, {"res/a.txt", 0}};
    for (const auto& entry : entries) {
        const std::string body = std::string("contents of ") + entry.first + std::string(40, 'x');
        zipOpenNewFileInZip(zf, entry.first, nullptr, nullptr, 0, nullptr, 0, nullptr, entry.second,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zf, body.data(), unsigned(body.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return readFile(path);
}

} // namespace

// Writes the image, container, compression and zip seeds. The DISABLED_ prefix keeps an ordinary
// test run from rewriting the committed corpus; the test runs when disabled tests are asked for.
// The containers are built once at the top, so the same bytes can go to ImageData as they are and
// to TextureContainer behind a selector byte.
TEST(FuzzCorpus, DISABLED_WriteSeedCorpus)
{
    // put() builds its path from this variable. Asserting here ends the test before a seed is
    // touched, where the same assertion inside a helper would let the test run on.
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // Containers shared by the image seeds and the container seeds.
    Bytes dxt1;
    for (int i = 0; i < 4; ++i)
        putWhiteDxt1(dxt1);
    // Block formats round each side up to whole blocks of 4 pixels. A DXT5 block takes 16 bytes,
    // so the 6 by 2 image below is 2 blocks by 1 and needs these 32 bytes.
    Bytes dxt5(16 * 2, 0x35);
    // An ATC block without alpha takes 8 bytes. The 8 by 4 image needs two of them, 16 bytes, and
    // its next level of 4 by 2 needs one, which is why ktxAtc passes the first 8 bytes again as
    // its second level.
    Bytes atc(8 * 2, 0x4A);
    // Four ETC1 blocks of 8 bytes. They fill the 8 by 8 PVR3 image exactly, and the 7 by 5 PKM
    // image too, because its sides round up to 8 by 8.
    const Bytes etcBlocks(4 * 8, 0x66);
    const Bytes pvr2Rgba = makePvr2(4, 4, 0x12, 96, pattern(4, 6, 4));
    // The length argument has to agree with the data behind it: four PVRTC blocks of 8 bytes are
    // 32. At 4 bits a pixel a block covers 4 by 4 pixels, so 8 by 8 needs four; at 2 bits it
    // covers 8 by 4, so the 16 by 8 image on the next line needs four as well.
    const Bytes pvr2Pvrtc = makePvr2(8, 8, 0x19, 32, pvrtcRedBlocks(4));
    const Bytes pvr2Pvrtc2 = makePvr2(16, 8, 0x18, 32, pvrtcRedBlocks(4));
    const Bytes pvr3Etc = makePvr3(6, 8, 8, 1, Bytes(8, 0x11), etcBlocks);
    // Two levels at 2 bytes a pixel: 4 by 4 takes 32 bytes and 2 by 2 takes 8, together the 40
    // bytes of pattern(4, 5, 2).
    const Bytes pvr3Rgb565 = makePvr3(0x0005060500626772ULL, 4, 4, 2, {}, pattern(4, 5, 2), 2);
    const Bytes pkm = makePkm(7, 5, etcBlocks);
    const Bytes ddsDxt1 = makeDds(4, 4, 3, "DXT1", dxt1);
    const Bytes ddsDxt5 = makeDds(6, 2, 1, "DXT5", dxt5);
    const Bytes ktxAtc = makeKtx(0x8C92, 8, 4, 2, Bytes(4, 0), {Bytes(atc), Bytes(atc.begin(), atc.begin() + 8)});
    const Bytes ktxAtcAlpha = makeKtx(0x87EE, 4, 4, 1, {}, {Bytes(16, 0x93)});
    // An uncompressed image of 3 by 2 pixels at 24 bits, so 3 * 2 * 3 = 18 bytes of pixels. The
    // two characters at the end are the image's ID field, which moves the pixels away from the end
    // of the header, so a reader has to take its length into account.
    const Bytes tgaRaw = makeTga(2, 3, 2, 24, 0x20, pattern(3, 2, 3), {'i', 'd'});
    const Bytes tgaRle = makeTga(10, 4, 2, 32, 0, {0x83, 1, 2, 3, 4, 0x03, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    const Bytes tgaGrey = makeTga(3, 4, 1, 8, 0, {9, 8, 7, 6});
    const Bytes png = encodePng(pattern(4, 3, 4), 4, 3, 4);

    // ImageData takes the file with no selector byte, since the format has to be found from the
    // content. The same PNG comes back below in gzip and in RKZ, so that the path that unpacks
    // first and then detects again has a seed.
    put("ImageData", "rgba.png", png);
    put("ImageData", "grey.png", encodePng(pattern(5, 2, 1), 5, 2, 1));
    put("ImageData", "palette.png", encodePalettePng({0, 1, 2, 1}, 2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 0}));
    put("ImageData", "rgb.jpg", encodeJpeg(pattern(16, 8, 3), 16, 8, 3, 80));
    put("ImageData", "grey.jpg", encodeJpeg(pattern(8, 8, 1), 8, 8, 1, 80));
    put("ImageData", "rgba.tif", encodeTiffRgba(pattern(3, 3, 4), 3, 3));
    put("ImageData", "rgba.webp", encodeWebpLossless(pattern(4, 4, 4), 4, 4, 4));
    put("ImageData", "rgb.webp", encodeWebpLossless(pattern(4, 4, 3), 4, 4, 3));
    put("ImageData", "rgba8888-v2.pvr", pvr2Rgba);
    put("ImageData", "pvrtc4-v2.pvr", pvr2Pvrtc);
    put("ImageData", "etc1-v3.pvr", pvr3Etc);
    put("ImageData", "etc1.pkm", pkm);
    put("ImageData", "dxt1.dds", ddsDxt1);
    put("ImageData", "atc.ktx", ktxAtc);
    put("ImageData", "rle.tga", tgaRle);
    put("ImageData", "png.gz", gzipCompress(png));
    put("ImageData", "png.rkz", makeRKZ(png));

    // The low bits of the selector pick the container in the order of the comment in
    // FuzzTargets.h: 0 and 1 for PVR, 2 for PKM, 3 to 5 for DDS, 6 to 8 for KTX. They must fit the
    // file behind them, because the entry writes the chosen container's magic over its first
    // bytes.
    put("TextureContainer", "pvr2-rgba", withSelector(0, pvr2Rgba));
    put("TextureContainer", "pvr2-pvrtc4", withSelector(0, pvr2Pvrtc));
    // Bits above the container's number are GPU support flags, so 0x10 is still container 0. In
    // the same way 0x46 below is container 6 with 0x40 added, and takes the file of the ktx-atc
    // seed down the path of a GPU that has the support.
    put("TextureContainer", "pvr2-pvrtc2-gpu", withSelector(0x10, pvr2Pvrtc2));
    put("TextureContainer", "pvr3-etc1", withSelector(1, pvr3Etc));
    put("TextureContainer", "pvr3-rgb565", withSelector(1, pvr3Rgb565));
    put("TextureContainer", "pkm", withSelector(2, pkm));
    put("TextureContainer", "dds-dxt1", withSelector(3, ddsDxt1));
    put("TextureContainer", "dds-dxt3", withSelector(4, makeDds(4, 4, 1, "DXT3", Bytes(16, 0xC3))));
    put("TextureContainer", "dds-dxt5", withSelector(5, ddsDxt5));
    put("TextureContainer", "ktx-atc", withSelector(6, ktxAtc));
    put("TextureContainer", "ktx-atc-gpu", withSelector(0x46, ktxAtc));
    put("TextureContainer", "ktx-atc-explicit", withSelector(7, makeKtx(0x8C93, 4, 4, 1, {}, {Bytes(16, 0x21)})));
    put("TextureContainer", "ktx-atc-interpolated", withSelector(8, ktxAtcAlpha));

    // The TGA reader is called directly and needs no selector. The three files cover 24-bit pixels
    // stored plainly, 32-bit pixels in run-length packets and 8-bit grey.
    put("Tga", "raw24-id-flipped.tga", tgaRaw);
    put("Tga", "rle32.tga", tgaRle);
    put("Tga", "grey.tga", tgaGrey);

    // Not text, but 300 patterned bytes that serve as the payload of the two Inflate seeds and the
    // two Rkz seeds. The seeds of a pair differ in their wrapping and not in what they unpack to.
    const Bytes text = pattern(300, 1, 1);
    put("Inflate", "zlib", zlibCompress(text));
    put("Inflate", "gzip", gzipCompress(text));

    // Bit 0 of the selector decides which magic the entry writes over the buffer: 0 for the plain
    // form, 1 for the scrambled one. A selector that did not match the buffer would have plain
    // words descrambled, or scrambled ones read as they are.
    put("Rkz", "plain", withSelector(0, makeRKZ(text, "RKZ!", 0, 2)));
    put("Rkz", "scrambled", withSelector(1, scrambledRKZ(text)));

    put("ZipFile", "two-entries.zip", smallZip());
}

TEST(FuzzCorpus, DISABLED_WriteZipChunksSeedCorpus)
{
    // Without the variable there is no folder to write to, so the test ends here.
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // Usable modules whose names take different shapes: nested folders, both script extensions,
    // backslashes as separators (the C++ escapes stand for win\style\x.lua) and a folder entry,
    // which has a name but no body to compile.
    put("ZipChunks", "modules.zip",
        zipOf({{"app/main.lua", "local m = {} function m.run() return 1 end return m", Z_DEFLATED},
               {"app/views/Title.luac", "return 'title'", 0},
               {"win\\style\\x.lua", "return {x = 1}", Z_DEFLATED},
               {"dir/", "", 0}}));
    // Names that climb out through "..", start at the root or name a drive. In the last one a part
    // merely starts with two dots and is no parent folder, which tells a check of whole path parts
    // from a search for ".." anywhere in the name.
    put("ZipChunks", "refused-names.zip",
        zipOf({{"../up.lua", "return 1", 0}, {"/abs.lua", "return 2", 0}, {"C:\\d.lua", "return 3", 0},
               {"a/../b.lua", "return 4", Z_DEFLATED}, {"ok/..name.lua", "return 5", 0}}));
    // Bodies that are not ordinary source text: an expression that never closes, source behind a
    // UTF-8 byte order mark, and bytes that open like LuaJIT bytecode although the entry compiles
    // chunks as text.
    put("ZipChunks", "broken-chunks.zip",
        zipOf({{"bad.lua", "return (", Z_DEFLATED}, {"bom.lua", "\xEF\xBB\xBFreturn 1", 0},
               {"bytecode.luac", "\x1bLJ\x02\x00", 0}}));
}

TEST(FuzzCorpus, DISABLED_WriteAudioSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // libsndfile writes to a path, so the sounds are made here first. The folder has to outlive
    // both loops, because the second one reads files that the first one made.
    TempDir dir;
    struct Seed {
        // One sound to make: the file name, libsndfile's format (a container combined with a
        // sample encoding), frames a second, channels and length.
        const char* name;
        int format;
        int rate;
        int channels;
        double seconds;
    };
    // The tones are kept very short, since small seeds replay faster and leave mutations a better
    // chance of hitting a header: 0.025 seconds at 8000 frames a second are 200 frames, and the
    // three-channel file has 40. The compressed formats get more, up to 800 frames for MP3.
    const Seed seeds[] = {
        {"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.025},
        {"unsigned8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 0.025},
        {"stereo24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 2, 0.0125},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, 0.0125},
        {"three-channels.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 3, 0.005},
        {"mono.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, 0.025},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 0.06},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 8000, 1, 0.05},
        {"mono.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 8000, 1, 0.1},
    };
    for (const Seed& seed : seeds) {
        const std::string path = dir.path() + seed.name;
        // A build of libsndfile may lack an encoder, MP3 for one. The assertion then ends the test
        // and names the file, before the effects below try to read it.
        ASSERT_TRUE(writeTone(path, seed.format, seed.rate, seed.channels, seed.seconds)) << seed.name;
        put("AudioDecoder", seed.name, readFile(path));
    }
    // Effects: the selector byte names the file (0 .wav, 1 no extension, 2 .ogg, 3 .mp3).
    const std::pair<const char*, uint8_t> effects[] = {
        {"mono16.wav", 0}, {"unsigned8.wav", 1}, {"stereo24.wav", 0}, {"mono.ogg", 2}, {"mono.mp3", 3}, {"mono.flac", 2},
    };
    // Reuses the files of the loop above. The selector sets the name the entry gives the file, and
    // that name need not fit the content: mono.flac goes in under an Ogg name, and unsigned8.wav
    // with no extension at all.
    for (const auto& effect : effects)
        put("SoundEffectFile", effect.first, withSelector(effect.second, readFile(dir.path() + effect.first)));
}

// Writes one model in many layout versions, so that the branches a reader takes by version all
// start from a valid file. The model comes from skinnedCubeModel(), and the smaller one is cut
// down from a copy of it.
TEST(FuzzCorpus, DISABLED_WriteBundleSeedCorpus)
{
    // The test cube in every binary layout and in the text layouts, and a smaller model (one
    // triangle, a bone hierarchy with a node bone) so that mutations reach every section.
    const BundleModel cube = skinnedCubeModel();
    // std::to_string promotes the uint8_t to int, so the name gets the digit and not a character
    // code: minor 3 gives cube-0.3.r3b.
    for (uint8_t minor : {1, 2, 3, 4, 5, 6, 7})
        put("BinaryBundle", "cube-0." + std::to_string(minor) + ".r3b", writeBinaryBundle(cube, 0, minor));
    put("BinaryBundle", "cube-1.2.r3b", writeBinaryBundle(cube, 1, 2));
    for (const char* version : {"0.1", "0.2", "1.2", "0.5", "0.7"}) {
        const std::string text = writeTextBundle(cube, version);
        put("TextBundle", std::string("cube-") + version + ".r3t", Bytes(text.begin(), text.end()));
    }

    // A copy, so the cut below leaves the cube as it was. Every list that describes mesh parts has
    // to shrink together, because the parts are matched by position and by id.
    BundleModel small = cube;
    rook::BundleMeshData& mesh = small.meshes[0];
    // Keeps the first 48 values, three vertices of 16 each. The index list {0, 1, 2} on the next
    // line reaches exactly those three; a higher index would point past the vertices that are
    // left.
    mesh.vertexData.resize(3 * 16);
    mesh.partIndices = {{0, 1, 2}};
    mesh.partIds = {"tri"};
    mesh.partBounds.resize(1);
    small.nodes[1].parts.resize(1);
    // The node finds its mesh part by id, so this has to be the same text as the entry in partIds.
    // The part's old id no longer exists in the cut mesh.
    small.nodes[1].parts[0].meshPartId = "tri";
    // The bone names and their transforms are two lists that run in parallel, so one name needs
    // one matrix.
    small.skin.nodeBones = {"world"};
    small.skin.nodeBoneTransforms = {rook::Mat4::IDENTITY};
    // Hangs bone 2 below bone 1, which gives the bone list one more level for the reader to walk.
    small.skin.boneChildren[1] = {2};
    for (uint8_t minor : {2, 4, 6})
        put("BinaryBundle", "small-0." + std::to_string(minor) + ".r3b", writeBinaryBundle(small, 0, minor));
    for (const char* version : {"0.2", "0.7"}) {
        const std::string text = writeTextBundle(small, version);
        put("TextBundle", std::string("small-") + version + ".r3t", Bytes(text.begin(), text.end()));
    }
}

TEST(FuzzCorpus, DISABLED_WriteObjSeedCorpus)
{
    // Each seed is a model's text, a NUL, then its material library's text.
    auto seed = [](const std::string& obj, const std::string& mtl) {
        // The entry splits its input at the first NUL, so the model's text must not contain one.
        // An empty library still leaves the NUL at the end, which differs from a seed that has no
        // NUL at all.
        Bytes b(obj.begin(), obj.end());
        b.push_back(0);
        b.insert(b.end(), mtl.begin(), mtl.end());
        return b;
    };
    // Two shapes with faces of two materials and of none, sharing positions.
    put("ObjModel", "two-shapes.seed",
        seed("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 2\n"
             "o one\nusemtl plain\nf 1 2 3\nusemtl first\nf 1 3 4\nusemtl missing\nf 1 4 5\n"
             "o two\nusemtl first\nf 2 3 5\nf 1 2 5\n",
             "newmtl first\nmap_Kd first.png\nnewmtl plain\nKd 1 1 1\n"));
    // A cube of quads with texture coordinates and normals, in groups with smoothing, named by
    // positive and negative indices; a library using most of what a material can say.
    put("ObjModel", "cube.seed",
        seed("# cube\ng cube front\ns 1\n"
             "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\nv -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
             "vn 0 0 1\nvn 0 0 -1\nvn 0 1 0\nvn 0 -1 0\nvn 1 0 0\nvn -1 0 0\n"
             "usemtl shiny\nf 1/1/1 2/2/1 3/3/1 4/4/1\nf 8/1/2 7/2/2 6/3/2 5/4/2\n"
             "g cube sides\ns off\nusemtl matte\n"
             "f -5/-4/-4 -6/-3/-4 -2/-2/-4 -1/-1/-4\nf 5//4 6//4 2//4 1//4\nf 2/1 6/2 7/3 3/4\nf 5 1 4 8\n",
             "newmtl shiny\nKa 0.1 0.1 0.1\nKd 0.8 0.2 0.2\nKs 1 1 1\nKe 0 0 0\nNs 96\nNi 1.5\nd 1\n"
             "illum 2\nmap_Ka -o 0.5 0.5 0 -s 2 2 1 ambient.png\nmap_Kd -clamp on diffuse.png\n"
             "map_Ks specular.png\nmap_Bump -bm 0.5 bump.png\nrefl -type sphere sky.png\n"
             "\nnewmtl matte\nKd 0.5 0.5 0.5\nTr 0.25\nPr 0.8\nPm 0.1\nPs 0.2\nPc 0.3\nPcr 0.1\n"
             "aniso 0.5\nanisor 0.2\nmap_Pr rough.png\ndisp displace.png\ndecal decal.png\n"));
    // A grid of triangles without normals or texture coordinates, and an empty library.
    put("ObjModel", "grid.seed", seed(gridObj(12, 1.0f), ""));
    // Polygons of five corners, lines, points, vertex colours and weights, and a material
    // switched within a shape; no library at all (no NUL).
    const std::string polygons = "o poly\nv 0 0 0 1 0 0\nv 2 0 0 0 1 0\nv 3 1 0 0 0 1\nv 1 2 0 1 1 1\n"
                                 "v -1 1 0 0.5 0.5 0.5\nv 1 1 1 1.0\nf 1 2 3 4 5\nusemtl a\nf 1 2 6\n"
                                 "l 1 2 3\np 4 5\nusemtl b\nf 3 4 6\n";
    // Copied through the string's iterators, which leave out the terminating NUL. The whole input
    // is then model text and there is no second part to load.
    put("ObjModel", "polygons.seed", Bytes(polygons.begin(), polygons.end()));
}

TEST(FuzzCorpus, DISABLED_WriteEditorSeedCorpus)
{
    const char* widgetFile = R"({"version": "1.6.0.0", "designWidth": 480, "designHeight": 320, "textures": ["a.plist"],
      "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 480, "height": 320, "opacity": 200,
        "layoutParameter": {"type": 1, "gravity": 2, "marginLeft": 3}},
        "children": [{"classname": "Button", "options": {"name": "ok", "x": 10, "y": 20, "visible": true,
          "normalData": {"path": "n.png", "resourceType": 0}}, "children": []}]},
      "animation": {"classname": null, "name": "AnimationManager", "actionlist": []}})";
    // The same document twice, as it is and in its zlib form, so the paths that read it directly
    // and that unpack it first get equal content.
    put("CompactJson", "widget-file.rsb", encodeCompactJson(widgetFile, false));
    put("CompactJson", "widget-file-zlib.rsb", encodeCompactJson(widgetFile, true));
    // The root of this document is an array and not an object, and it holds an empty array and an
    // array of objects. A walker that expects members with names at the top has to cope with it.
    put("CompactJson", "arrays.rsb", encodeCompactJson(R"([[1, "two", null, true, false, 2.5], {"k": [{"x": 1}]}, []])"));
    // The value of "s" is the four-letter string "null", unlike the real null in arrays.rsb, so an
    // encoding that stores both as text has to keep them apart. The empty object checks a node
    // without children.
    put("CompactJson", "strings.rsb", encodeCompactJson(R"({"s": "null", "n": 7, "b": false, "o": {}})"));
    // Every widget kind the widget readers know, with their own keys.
    const char* widgets = R"({"version": "1.6.0.0", "widgetTree": {"classname": "Panel", "options": {"clipAble": true,
      "colorType": 2, "bgColorR": 1, "backGroundImageData": {"path": "p.png", "plistFile": "", "resourceType": 0},
      "layoutType": 1, "adaptScreen": false, "width": 100, "height": 100}, "children": [
      {"classname": "Button", "options": {"scale9Enable": true, "normalData": {"path": "n.png", "plistFile": "", "resourceType": 0},
        "capInsetsX": 1, "scale9Width": 9, "text": "t", "fontSize": 9, "textColorR": 9}, "children": []},
      {"classname": "CheckBox", "options": {"backGroundBoxData": {"path": "b", "plistFile": "s.plist", "resourceType": 1}}, "children": []},
      {"classname": "ImageView", "options": {"scale9Enable": true, "scale9Width": 3, "capInsetsHeight": 2}, "children": []},
      {"classname": "Label", "options": {"text": "x", "areaWidth": 4, "hAlignment": 2, "fontName": "f"}, "children": []},
      {"classname": "LabelAtlas", "options": {"stringValue": "12", "itemWidth": 4, "charMapFileData": {"path": "c.png", "plistFile": "", "resourceType": 0}}, "children": []},
      {"classname": "LabelBMFont", "options": {"text": "b", "fileNameData": {"path": "b.fnt", "plistFile": "", "resourceType": 0}}, "children": []},
      {"classname": "TextField", "options": {"placeHolder": "p", "maxLengthEnable": true, "maxLength": 3, "passwordEnable": true, "touchSizeWidth": 5}, "children": []},
      {"classname": "ScrollView", "options": {"innerWidth": 10, "direction": 3, "bounceEnable": true}, "children": [
        {"classname": "ListView", "options": {"direction": 1, "gravity": 5, "itemMargin": 2}, "children": [
          {"classname": "PageView", "options": {}, "children": []}]}]},
      {"classname": "LoadingBar", "options": {"percent": 50, "direction": 1, "scale9Enable": true}, "children": []},
      {"classname": "Slider", "options": {"percent": 50, "length": 20, "scale9Enable": true}, "children": []}]}})";
    // Each widget kind brings keys of its own, so that a reader finds something to set instead of
    // falling back to defaults. The scroll view, list view and page view are nested in one
    // another, which gives the recursion a few levels.
    put("CompactJson", "widgets.rsb", encodeCompactJson(widgets, false));
    // Text areas beyond any bitmap (their conversion to whole pixels once overflowed): 1e30 and
    // 4.4e9 in JSON and compact binary JSON, and an infinite one in compact binary JSON.
    const char* textArea = R"({"version": "1.6.0.0", "widgetTree": {"classname": "Label", "options": {"text": "x",
      "ignoreSize": true, "areaWidth": 1e30, "areaHeight": 4.4e9, "fontName": "f"}, "children": []}})";
    // WidgetFileJson reads JSON text, so the characters go in without their terminator. Both
    // numbers are far outside int: 4.4e9 is about twice the largest 32-bit value, and 1e30 is past
    // 64 bits too.
    put("WidgetFileJson", "text-area-1e30.json", Bytes(textArea, textArea + std::strlen(textArea)));
    put("CompactJson", "text-area-1e30.rsb", encodeCompactJson(textArea, false));
    // JSON has no way to write infinity, so the text is parsed first and the number is replaced in
    // the document, which is then encoded without going through text again.
    rapidjson::Document infinite;
    infinite.Parse(textArea);
    // The three names have to exist in textArea, because RapidJSON asserts when a member it is
    // asked for is not there.
    infinite["widgetTree"]["options"]["areaWidth"].SetDouble(std::numeric_limits<double>::infinity());
    put("CompactJson", "text-area-inf.rsb", encodeCompactJson(infinite, false));
}

TEST(FuzzCorpus, DISABLED_WriteLayoutSeedCorpus)
{
    // A layout with timelines, node kinds and a named animation that fit together. The timelines
    // reach their node through ActionTag 7, which node "n" carries, and the animation "a" runs
    // from frame 0 to 20, the same as the Duration. If a tag or a range were changed in one place
    // alone, the timelines would load but find nothing to move. Several resources are named
    // missing.* on purpose, so that loading a file that is not there is part of the seed.
    const std::string layout = R"(<GameFile>
  <PropertyGroup Name="Seed" Type="Layer" Version="3.10.0.0"/>
  <Content ctype="GameProjectContent">
    <Content>
      <Animation Duration="20" Speed="1.0" ActivedAnimationName="a">
        <Timeline ActionTag="7" Property="Position">
          <PointFrame FrameIndex="0" X="0" Y="0"><EasingData Type="2"/></PointFrame>
          <PointFrame FrameIndex="20" X="10" Y="5" Tween="False"/>
        </Timeline>
        <Timeline ActionTag="7" Property="FileData">
          <TextureFrame FrameIndex="0"><TextureFile Type="MarkedSubImage" Path="f" Plist="s.plist"/></TextureFrame>
        </Timeline>
        <Timeline ActionTag="7" Property="ActionValue">
          <InnerActionFrame FrameIndex="0" InnerActionType="LoopAction" CurrentAniamtionName="a"/>
        </Timeline>
      </Animation>
      <ObjectData Name="Root" ctype="GameNodeObjectData">
        <Size X="100" Y="100"/>
        <Children>
          <AbstractNodeData Name="n" ActionTag="7" Tag="2" Alpha="128" ctype="SingleNodeObjectData">
            <Position X="1" Y="2"/><Scale ScaleX="2" ScaleY="2"/><CColor A="255" R="1" G="2" B="3"/>
          </AbstractNodeData>
          <AbstractNodeData Name="s" ctype="SpriteObjectData"><FileData Type="Normal" Path="missing.png"/><BlendFunc Src="770" Dst="771"/></AbstractNodeData>
          <AbstractNodeData Name="p" ctype="ParticleObjectData"><FileData Type="Normal" Path="missing.plist"/></AbstractNodeData>
          <AbstractNodeData Name="a" ctype="SimpleAudioObjectData" Loop="True"><FileData Type="Normal" Path="a.wav"/></AbstractNodeData>
          <AbstractNodeData Name="w" ctype="WidgetObjectData" CallBackType="Click" CallBackName="c" HorizontalEdge="LeftEdge"/>
          <AbstractNodeData Name="x" ctype="ProjectNodeObjectData"><FileData Type="Normal" Path="missing.csd"/></AbstractNodeData>
        </Children>
      </ObjectData>
      <AnimationList><AnimationInfo Name="a" StartIndex="0" EndIndex="20"/></AnimationList>
    </Content>
  </Content>
</GameFile>
)";
    // The XML goes to the serializer's entry as text. The same text is then built into binary form
    // for the loader's entry, so both corpora describe one tree.
    put("EditorLayoutXml", "layout.csd", Bytes(layout.begin(), layout.end()));
    rookstudio::RsbSerializer* serializer = rookstudio::RsbSerializer::getInstance();
    flatbuffers::FlatBufferBuilder* builder = serializer->buildPublishedDocumentFromXml(layout);
    // A null builder means the XML was not accepted. The assertion ends the test before the
    // pointer is used.
    ASSERT_NE(nullptr, builder);
    // The finished buffer lies inside the builder, so its bytes are copied here, before
    // releaseBuilder() gives the builder back. The later layouts keep to the same order: build,
    // check, copy, release.
    put("BinaryLayout", "layout.rsb", Bytes(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize()));
    serializer->releaseBuilder();

    // Every widget kind and a tab control, each with some of its own attributes.
    const std::string widgets = R"(<GameFile><PropertyGroup Version="3.10.0.0"/><Content ctype="x"><Content>
      <ObjectData Name="Root" ctype="GameNodeObjectData"><Children>
        <AbstractNodeData Name="b" ctype="ButtonObjectData" Scale9Enable="True" ButtonText="t" OutlineEnabled="True" ShadowEnabled="True" DisplayState="False">
          <Size X="9" Y="9"/><NormalFileData Type="Normal" Path="n.png"/><OutlineColor A="9" R="1"/></AbstractNodeData>
        <AbstractNodeData Name="c" ctype="CheckBoxObjectData" CheckedState="True"><NormalBackFileData Type="PlistSubImage" Path="f" Plist="s.plist"/></AbstractNodeData>
        <AbstractNodeData Name="i" ctype="ImageViewObjectData" Scale9Enable="True" Scale9Width="2"><Size X="4" Y="4"/></AbstractNodeData>
        <AbstractNodeData Name="t" ctype="TextObjectData" LabelText="x" IsCustomSize="True" OutlineEnabled="True" HorizontalAlignmentType="HT_Right"/>
        <AbstractNodeData Name="a" ctype="TextAtlasObjectData" LabelText="12" CharWidth="4" CharHeight="4"/>
        <AbstractNodeData Name="m" ctype="TextBMFontObjectData" LabelText="m"/>
        <AbstractNodeData Name="f" ctype="TextFieldObjectData" MaxLengthEnable="True" MaxLengthText="3" PasswordEnable="True"/>
        <AbstractNodeData Name="p" ctype="PanelObjectData" ComboBoxIndex="2" Scale9Enable="True"><SingleColor R="1"/><ColorVector ScaleX="1"/></AbstractNodeData>
        <AbstractNodeData Name="s" ctype="ScrollViewObjectData" ScrollDirectionType="Vertical_Horizontal" BarEnabled="True"><InnerNodeSize Width="9" Height="9"/></AbstractNodeData>
        <AbstractNodeData Name="l" ctype="ListViewObjectData" DirectionType="Vertical" HorizontalType="Align_Right" ItemMargin="2">
          <Children><AbstractNodeData Name="item" ctype="ButtonObjectData"/></Children></AbstractNodeData>
        <AbstractNodeData Name="v" ctype="PageViewObjectData"><Children><AbstractNodeData Name="page" ctype="PanelObjectData"/></Children></AbstractNodeData>
        <AbstractNodeData Name="lb" ctype="LoadingBarObjectData" ProgressType="Right_To_Left" ProgressInfo="30"/>
        <AbstractNodeData Name="sl" ctype="SliderObjectData" PercentInfo="30" DisplayState="False"/>
        <AbstractNodeData Name="tabs" ctype="TabControlObjectData" HeaderPlace="LEFT" SelectedTabIndex="0"><Children>
          <AbstractNodeData ctype="TabItemObjectData"><Header TitleText="h"><TextColor R="1"/></Header>
            <Container ctype="PanelObjectData"/><Children><AbstractNodeData Name="in" ctype="TextObjectData"/></Children></AbstractNodeData>
        </Children></AbstractNodeData>
      </Children></ObjectData></Content></Content></GameFile>)";
    // An older JSON layout with every node kind, components, placement and an animation.
    const std::string json = R"({"rookVersion": "1.6", "textures": ["s.plist"], "texturesPng": ["s.png"],
      "nodeTree": {"classname": "Node", "options": {"visible": true, "tag": 1, "actionTag": 7, "x": 3, "ZOrder": 2,
        "components": [{"componentType": "ComAudio", "componentName": "m", "comAudioFilePath": "a.wav"}]},
        "children": [
          {"classname": "Sprite", "options": {"fileName": "missing.png", "flipX": true, "colorG": 0}},
          {"classname": "SubGraph", "options": {"fileName": "missing.json"}},
          {"classname": "Particle", "options": {"plistFile": "missing.plist", "particleNum": 5}},
          {"classname": "TMXTiledMap", "options": {"tmxString": "<map/>", "resourcePath": "."}},
          {"classname": "Button", "options": {"classname": "Button", "width": 20, "height": 10, "ignoreSize": false,
                                              "skewX": 3},
           "children": [{"classname": "Text", "options": {"classname": "Text", "x": 1, "positionType": 1}}]},
          {"classname": "PageView", "options": {"classname": "PageView"},
           "children": [{"classname": "Panel", "options": {"classname": "Panel"}},
                        {"classname": "Label", "options": {"classname": "Label"}}]},
          {"classname": "ListView", "options": {"classname": "ListView"},
           "children": [{"classname": "ImageView", "options": {"classname": "ImageView"}}]},
          {"classname": "MyWidget", "options": {"classname": "MyWidget", "customProperty": "{\"a\": 1}"}}]},
      "action": {"duration": 30, "speed": 2}})";
    // Two of this layout's children name files that do not exist, and one has a class name that
    // belongs to no built-in widget, with its custom properties as a JSON text inside the JSON.
    // Those are the branches where a loader has to go on without a node or with a substitute.
    put("JsonLayout", "layout.json", Bytes(json.begin(), json.end()));
    put("EditorLayoutXml", "widgets.csd", Bytes(widgets.begin(), widgets.end()));
    // The variable is used again, which is fine because the builder it pointed to was released
    // above and its bytes had already been copied.
    builder = serializer->buildPublishedDocumentFromXml(widgets);
    ASSERT_NE(nullptr, builder);
    put("BinaryLayout", "widgets.rsb", Bytes(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize()));
    serializer->releaseBuilder();
    // A text area at the end of int (its conversion to whole pixels once overflowed).
    builder = serializer->buildPublishedDocumentFromXml(R"(<GameFile><PropertyGroup Version="3.10.0.0"/><Content ctype="x"><Content>
      <ObjectData Name="Root" ctype="GameNodeObjectData"><Children>
        <AbstractNodeData Name="t" ctype="TextObjectData" LabelText="x" IsCustomSize="False" AreaWidth="2147483647" AreaHeight="2147483647"/>
      </Children></ObjectData></Content></Content></GameFile>)");
    ASSERT_NE(nullptr, builder);
    // 2147483647 is the largest 32-bit int, but a float cannot hold it and rounds it up to
    // 2147483648, one past the range. A size that goes through float on its way to whole pixels
    // therefore lands outside int.
    put("BinaryLayout", "text-area-int-max.rsb", Bytes(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize()));
    serializer->releaseBuilder();

    // The 3D kinds: a plain 3D node, a model, a light of each type, a camera.
    const std::string nodes3D = R"(<GameFile><PropertyGroup Version="3.10.0.0"/><Content ctype="x"><Content>
      <ObjectData Name="Root" ctype="GameNodeObjectData"><Children>
        <AbstractNodeData Name="n" ctype="Node3DObjectData" CameraFlagMode="2" ActionTag="3" UserData="u">
          <Position3D X="1" Y="2" Z="3"/><Rotation3D Y="90"/><Scale3D X="1" Y="1" Z="1"/><CColor R="9"/></AbstractNodeData>
        <AbstractNodeData Name="m" ctype="Sprite3DObjectData" RunAction3D="True" IsFlipped="True" LightFlag="LIGHT1">
          <FileData Type="Normal" Path="cube.r3t"/></AbstractNodeData>
        <AbstractNodeData Name="d" ctype="Light3DObjectData" Type="DIRECTIONAL" Flag="LIGHT0"/>
        <AbstractNodeData Name="p" ctype="Light3DObjectData" Type="POINT" Range="7" Intensity="2"/>
        <AbstractNodeData Name="s" ctype="Light3DObjectData" Type="SPOT" OuterAngle="45" Enable="False"/>
        <AbstractNodeData Name="a" ctype="Light3DObjectData" Type="AMBIENT"/>
        <AbstractNodeData Name="c" ctype="UserCameraObjectData" Fov="50" UserCameraFlagMode="USER1" SkyBoxEnabled="True">
          <ClipPlane X="1" Y="90"/><LeftImage Type="Normal" Path="l.png"/><BackImage Type="PlistSubImage" Path="b" Plist="s.plist"/>
        </AbstractNodeData>
      </Children></ObjectData></Content></Content></GameFile>)";
    // The light types differ in the attributes that they bring: the point light has a range and an
    // intensity, and the spot light has an outer angle and is switched off. The model's file and
    // the sky box images are named but not part of the seed.
    put("EditorLayoutXml", "nodes3d.csd", Bytes(nodes3D.begin(), nodes3D.end()));
    builder = serializer->buildPublishedDocumentFromXml(nodes3D);
    ASSERT_NE(nullptr, builder);
    put("BinaryLayout", "nodes3d.rsb", Bytes(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize()));
    serializer->releaseBuilder();
}

// Builds the scene from the inside out by joining strings: component texts go into the hero, the
// child goes into the hero's game objects, and the hero goes into the root.
TEST(FuzzCorpus, DISABLED_WriteSceneSeedCorpus)
{
    // A scene: the root (its members where the compact binary form reads them: game objects
    // 12th, triggers 14th, components 16th) with a game object carrying each component kind,
    // a child under it, and a trigger.
    const std::string component = R"("__type": "C", "classname": "%s", "name": "n", "u3": 0,
      "fileData": {"path": "%s", "plistFile": "s.plist", "resourceType": %d}, "loop": 1, "selectedactionname": "run")";
    // Fills the component template and puts the braces round it. The template is the printf format
    // itself, so its three conversions have to stay in the order class name, path and resource
    // type, and a percent sign added to it would need doubling.
    auto entry = [&component](const char* className, const char* path, int type) {
        // The filled template is well below 512 characters for the short names used here. snprintf
        // cuts longer text off, and a cut component would spoil the JSON of the whole scene.
        char text[512];
        snprintf(text, sizeof text, component.c_str(), className, path, type);
        return "{" + std::string(text) + "}";
    };
    // The members "u10" and "u11" fill places and are named after their position counted from 0.
    // They put "gameobjects" 13th and "components" 14th, so taking them out, or adding a member
    // before them, moves what a reader by position finds there.
    const std::string object = R"({"name": "child", "classname": "RKNode", "objecttag": 2, "x": 1, "y": 2, "visible": 0,
      "zorder": 1, "scalex": 2, "scaley": 0.5, "rotation": 9, "u10": 0, "u11": 0, "gameobjects": [], "components": []})";
    // Holds the child built above and ten components. Eight come from entry(), and two are written
    // out because their shape differs: the controller has no file, and the attribute component has
    // another "__type". The two sprites differ in resource type, 0 with a picture's path and 1
    // with a frame name from the property list.
    const std::string hero = R"({"name": "hero", "classname": "RKNode", "objecttag": 7, "x": 1, "y": 2, "visible": 1,
      "zorder": 1, "scalex": 2, "scaley": 0.5, "rotation": 9, "u10": 0, "u11": 0, "gameobjects": [)" + object +
                             R"(], "components": [)" + entry("RKSprite", "a.png", 0) + ", " + entry("RKSprite", "f", 1) +
                             ", " + entry("RKTMXTiledMap", "m.tmx", 0) + ", " + entry("RKParticleSystemQuad", "p.plist", 0) +
                             ", " + entry("RKArmature", "a.json", 0) + ", " + entry("GUIComponent", "w.json", 0) + ", " +
                             entry("RKComAudio", "a.wav", 0) + ", " + entry("RKBackgroundAudio", "b.wav", 0) +
                             R"(, {"__type": "C", "classname": "RKComController", "name": ""},
      {"__type": "A", "classname": "RKComAttribute", "name": "a", "fileData": {"path": "a.json", "plistFile": "", "resourceType": 0}}]})";
    // The order of the root's members is part of the data: "version" stands 13th and the filler
    // "u14" 15th, which keeps the lists round them in the places given above. The trigger listens
    // to event 3 and also to -1, an id below the usual range.
    const std::string scene = R"({"classname": "RKNode", "name": "scene", "x": 10, "y": 0, "visible": 1, "objecttag": 1,
      "zorder": 0, "scalex": 1, "scaley": 1, "rotation": 0, "CanvasSize": {"_width": 960, "_height": 640},
      "gameobjects": [)" + hero + R"(], "version": "1.0.0.0", "Triggers": [
        {"id": 1, "conditions": [{"classname": "C", "dataitems": [{"key": "k", "value": 2.5}]}],
         "actions": [{"classname": "A", "dataitems": [{"key": "t", "value": "x"}]}], "events": [{"id": 3}, {"id": -1}]}],
      "u14": 0, "components": [)" + entry("RKSprite", "a.png", 0) + "]}";
    // Bit 0 of the selector chooses the compact binary form and bit 1 the attach mode, so 0, 2, 1
    // and 3 cover the four combinations. A text scene goes with an even selector and an encoded
    // one with an odd selector. The last of the four is also compressed.
    put("SceneFile", "scene.json", withSelector(0, Bytes(scene.begin(), scene.end())));
    put("SceneFile", "scene-render.json", withSelector(2, Bytes(scene.begin(), scene.end())));
    put("SceneFile", "scene.rsb", withSelector(1, encodeCompactJson(scene.c_str(), false)));
    put("SceneFile", "scene-render-zlib.rsb", withSelector(3, encodeCompactJson(scene.c_str(), true)));

    // Widget files: one with animations of every frame kind, one of the oldest form with every
    // widget kind it knows.
    const std::string animated = R"({"version": "1.6.0.0", "designWidth": 480, "designHeight": 320, "textures": [],
      "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 480, "height": 320},
        "children": [{"classname": "Button", "options": {"name": "b", "actiontag": 7, "x": 10, "y": 20}, "children": []}]},
      "animation": {"actionlist": [
        {"name": "move", "loop": true, "unittime": 0.1, "actionnodelist": [{"ActionTag": 7, "actionframelist": [
          {"frameid": 0, "tweenType": 0, "positionx": 1, "positiony": 2, "scalex": 1, "scaley": 1, "rotation": 0,
           "opacity": 255, "colorr": 255, "colorg": 255, "colorb": 255},
          {"frameid": 10, "tweenType": 11, "tweenParameter": [], "positionx": 9, "positiony": 8, "rotation": 90},
          {"frameid": 20, "tweenType": -1, "tweenParameter": [0, 0.5, 0.5, 1], "opacity": 0, "colorr": 9}]}]},
        {"name": "a", "loop": false, "actionnodelist": [{"ActionTag": 7, "actionframelist": [{"frameid": 5, "scalex": 2}]}]}]}})";
    // The action finds its widget through tag 7, which the button carries as "actiontag". Its
    // frames 0, 10 and 20 use different tween types, one with an empty parameter list and one with
    // four numbers, and leave out different properties, so the reader has to deal with frames that
    // set only a part.
    put("WidgetFileJson", "animated.json", Bytes(animated.begin(), animated.end()));
    put("CompactJson", "animated.rsb", encodeCompactJson(animated.c_str(), false));
    // In this older form the options name their pictures directly, as in "normal": "n.png", where
    // the later form has an object with path, list and resource type. There is no version member
    // either, which tells the two apart. The opacity of 300 does not fit a byte, and the last
    // child has a class that is not known.
    const std::string oldest = R"({"widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 100,
      "height": 100, "clipAble": true, "backGroundScale9Enable": true, "bgColorOpacity": 300, "colorType": 2},
      "children": [
        {"classname": "TextButton", "options": {"scale9Enable": true, "normal": "n.png", "text": "t", "fontSize": 9,
          "scale9Width": 9, "scale9Height": 9, "actiontag": 7}},
        {"classname": "CheckBox", "options": {"backGroundBox": "b.png", "selectedState": true}},
        {"classname": "ImageView", "options": {"fileName": "i.png", "useMergedTexture": true, "scale9Enable": true}},
        {"classname": "TextArea", "options": {"text": "x", "areaWidth": 4, "areaHeight": 4, "hAlignment": 2}},
        {"classname": "LabelAtlas", "options": {"stringValue": "12", "charMapFile": "c.png", "itemWidth": 4,
          "itemHeight": 4, "startCharMap": "0"}},
        {"classname": "LabelBMFont", "options": {"fileName": "b.fnt", "text": "b"}},
        {"classname": "LoadingBar", "options": {"texture": "l.png", "percent": 50, "direction": 1}},
        {"classname": "Slider", "options": {"barTextureScale9Enable": true, "barFileName": "s.png", "length": 20}},
        {"classname": "TextField", "options": {"placeHolder": "p", "maxLengthEnable": true, "maxLength": 3,
          "passwordEnable": true, "passwordStyleText": "*"}},
        {"classname": "DragPanel", "options": {"innerWidth": 10, "innerHeight": 10, "direction": 2,
          "bounceEnable": true}, "children": [{"classname": "Unknown", "options": {}}]}]},
      "animation": {"actionlist": [{"name": "a", "unittime": 0.1, "actionnodelist": [
        {"ActionTag": 7, "actionframelist": [{"frameid": 0, "positionx": 1}, {"frameid": 10, "positionx": 5}]}]}]}})";
    put("WidgetFileJson", "oldest.json", Bytes(oldest.begin(), oldest.end()));
}

// All four files come from one description, so a difference in how they load points at the reader
// of that form and not at the data.
TEST(FuzzCorpus, DISABLED_WriteArmatureSeedCorpus)
{
    // The test armature in each form; the nested XML and the JSON of later data versions
    // (colours, frame indices, nested and particle displays) are committed as written by hand.
    const ArmatureDescription& hero = heroArmature();
    const std::string xml = armatureXml(hero);
    const std::string json = armatureJson(hero);
    put("ArmatureXml", "hero.xml", Bytes(xml.begin(), xml.end()));
    put("ArmatureJson", "hero.json", Bytes(json.begin(), json.end()));
    put("ArmatureBinary", "hero.rsb", armatureBinary(hero));
    // Made from the JSON text by the general encoder, where the file before it comes from the
    // armature's own binary writer. ArmatureBinary so gets the same hero in two layouts of the
    // compact form.
    put("ArmatureBinary", "hero-plain.rsb", encodeCompactJson(json.c_str(), false));
}

// A SpineModel is described once and written in both forms, which keeps the JSON and the binary
// corpus in step. The binary form is held in a std::string and may contain NUL bytes, so it is
// copied by its iterators and never as a C string.
TEST(FuzzCorpus, DISABLED_WriteSpineSeedCorpus)
{
    // The model skeletons in both forms; the hero's hand-written JSON is committed as it is.
    const SpineModel everything = spineEverythingModel();
    const std::string json = everything.json();
    const std::string binary = everything.binary();
    // The hero is written with false here, while the model above takes the default. The binary
    // reader so gets a file of each of the two layouts that the flag chooses between.
    const std::string hero = spineHeroModel().binary(false);
    put("SkeletonJson", "everything.json", Bytes(json.begin(), json.end()));
    put("SkeletonBinary", "everything.skel", Bytes(binary.begin(), binary.end()));
    put("SkeletonBinary", "hero-essential.skel", Bytes(hero.begin(), hero.end()));

    // A concave clipping polygon over a mesh and a region, its end slot the last.
    SpineModel clipped;
    clipped.addBone("root");
    // The parent is named by its text, so "root" is added first. The rotation of 30 degrees turns
    // the mesh against the clipping polygon, so that its edges are cut at a slant.
    clipped.addBone("arm", "root").rotation = 30;
    // Slots are drawn in the order in which they are added, and clipping runs from the polygon's
    // slot to its end slot. The clip therefore comes first, and the mesh and the region come after
    // it.
    clipped.addSlot("clip", "root", "clip");
    clipped.addSlot("mesh", "arm", "mesh");
    clipped.addSlot("region", "root", "region");
    SpineModel::Attachment& clip = clipped.addAttachment("default", "clip", "clip", "clipping");
    // Six corners as x, y pairs, so 12 numbers for a vertexCount of 6. They form an L: the corner
    // at (-8, -8) points inwards, which makes the polygon concave and forces a clipper to split it
    // into convex pieces.
    clip.vertices = {-32, -32, 32, -32, 32, -8, -8, -8, -8, 32, -32, 32};
    clip.vertexCount = 6;
    // Names the slot after which clipping stops. Here it is the last one, so nothing is drawn
    // afterwards and the end has to be handled on the final slot.
    clip.end = "region";
    SpineModel::Attachment& mesh = clipped.addAttachment("default", "mesh", "mesh", "mesh");
    // A diamond of four vertices with one texture coordinate pair for each. The triangles 0, 1, 2
    // and 2, 3, 0 share the edge between vertices 0 and 2, and the hull of 4 says that all the
    // vertices lie on the outline. The counts have to change together.
    mesh.vertices = {0, -20, 20, 0, 0, 20, -20, 0};
    mesh.uvs = {0.5f, 1, 1, 0.5f, 0.5f, 0, 0, 0.5f};
    mesh.triangles = {0, 1, 2, 2, 3, 0};
    mesh.hull = 4;
    // Added after the mesh is filled in, so no reference from addAttachment is still in use while
    // another attachment is put in.
    clipped.addAttachment("default", "region", "region", "region").width = 48;
    const std::string clippedJson = clipped.json();
    const std::string clippedBinary = clipped.binary();
    put("SkeletonJson", "clipped.json", Bytes(clippedJson.begin(), clippedJson.end()));
    put("SkeletonBinary", "clipped.skel", Bytes(clippedBinary.begin(), clippedBinary.end()));

    // A path of four vertices and one length, which loaded once though no curve is whole.
    SpineModel path;
    path.addBone("root");
    path.addSlot("s", "root");
    SpineModel::Attachment& p = path.addAttachment("default", "s", "p", "path");
    // Four vertices are 8 numbers. Spine keeps one length for every three path vertices, and 4 / 3
    // rounds down to 1, so the single length fits the count although the vertices do not make a
    // whole curve.
    p.vertexCount = 4;
    p.vertices = {0, 0, 1, 1, 2, 2, 3, 3};
    p.lengths = {1};
    const std::string pathJson = path.json();
    const std::string pathBinary = path.binary();
    put("SkeletonJson", "path-of-four-vertices.json", Bytes(pathJson.begin(), pathJson.end()));
    put("SkeletonBinary", "path-of-four-vertices.skel", Bytes(pathBinary.begin(), pathBinary.end()));
}

TEST(FuzzCorpus, DISABLED_WriteBuilderSeedCorpus)
{
    using namespace rooktest::rkbi;
    // A document with nothing set beyond its defaults, to give mutations a file in which nearly
    // every byte belongs to the structure.
    put("BuilderFile", "smallest.rkbi", RkbiDocument().encode());

    // Sequences with both channels, a node of every class, a property of every type and
    // animated properties of every keyframe shape.
    RkbiDocument rich;
    // The callbacks at 0.5 and 1.5 and the sound at 0.25 all lie inside the sequence's length of
    // 2, so that playing it reaches them.
    RkbiSequence intro(2, "intro", 0, 1);
    intro.callbacks = {{0.5f, "onShow", 1}, {1.5f, "onHide", 2}};
    intro.sounds = {{0.25f, "click.wav", 1, 0, 1}};
    // Two sequences, numbered 0 and 1 by their third argument. autoPlay and the first argument of
    // animate() below use the same numbers, so renumbering a sequence means changing those too.
    rich.sequences = {intro, RkbiSequence(0.5f, "loop", 1, 1)};
    rich.autoPlay = 0;
    rich.root = RkbiNode("RKLayer");
    // property() and extra() can be chained, since they hand back the node. extra() takes the same
    // arguments as property() but marks a property as an additional one, which the file keeps
    // apart from the built-in ones.
    rich.root.property(kSize, "contentSize", size(200, 100, 1)).extra(kFloat, "speed", number(2));
    // Eight numbers, because a colour with its variance is two colours of four channels.
    const float colours[8] = {1, 0.5f, 0.25f, 1, 0, 0.1f, 0.2f, 0};
    RkbiNode sprite("RKSprite");
    sprite.property(kPosition, "position", position(10, 20, 1))
        .property(kScale, "scale", scale(1.5f, 2, 1))
        .property(kDegrees, "rotation", number(30))
        .property(kSpriteFrame, "displayFrame", spriteFrame("", "missing.png"))
        .property(kFlip, "flip", flip(true, false))
        .property(kColor3, "color", color(1, 2, 3))
        .property(kByte, "opacity", byte(200))
        .property(kBlendFunc, "blendFunc", blend(770, 771))
        .property(kFloatPair, "skew", point(3, 4))
        .property(kPointAlt, "alt", point(1, 1))
        .outlet(1, "hero");
    // The keys of one property in one sequence: time, easing, the easing's option and the value.
    // The times stay within the sequence, up to 2 for sequence 0 and up to 0.5 for sequence 1. The
    // easing number varies from line to line, and a non-zero option comes with two of them, so
    // that keys with and without that extra number are both written.
    sprite.animate(0, {"position", kPosition, {{0, 1, 0, point(0, 0)}, {1, 3, 2, point(50, 60)}}});
    sprite.animate(0, {"rotation", kDegrees, {{0, 0, 0, number(0)}, {1, 5, 0.3f, number(90)}}});
    sprite.animate(0, {"opacity", kByte, {{0, 1, 0, byte(255)}, {2, 9, 0, byte(0)}}});
    sprite.animate(0, {"color", kColor3, {{0.5f, 1, 0, color(1, 2, 3)}}});
    sprite.animate(1, {"visible", kBoolean, {{0, 1, 0, boolean(false)}, {0.25f, 1, 0, boolean(true)}}});
    sprite.animate(1, {"scale", kScale, {{0, 12, 0, point(1, 1)}, {0.5f, 1, 0, point(2, 2)}}});
    sprite.animate(1, {"displayFrame", kSpriteFrame, {{0, 1, 0, spriteFrame("sheet.plist", "blue")}}});
    // The sprite is handed over once its properties and animations are complete. The children
    // after it each bring property types that the sprite does not use, with files that do not
    // exist where a file is named.
    rich.root.child(sprite)
        .child(RkbiNode("RKLayerColor").property(kColor3, "color", color(9, 9, 9)).property(kByte, "opacity", byte(9)))
        .child(RkbiNode("RKLayerGradient").property(kPoint, "vector", point(1, 0)).property(kColor3, "endColor", color(0, 0, 9)))
        .child(RkbiNode("RKLabelBMFont").property(kFontFile, "fntFile", text("missing.fnt")).property(kText, "string", text("1")))
        .child(RkbiNode("RKLabelTTF")
                   .property(kFontName, "fontName", text("DejaVu Sans"))
                   .property(kScaledFloat, "fontSize", scaledFloat(12, 1))
                   .property(kIntegerChoice, "horizontalAlignment", integer(1))
                   .property(kSize, "dimensions", size(50, 20)))
        .child(RkbiNode("RKScale9Sprite").property(kSize, "preferedSize", size(40, 30)).property(kFloat, "insetLeft", number(2)))
        .child(RkbiNode("RKScrollView")
                   .property(kSize, "contentSize", size(100, 120))
                   .property(kBuilderFile, "container", text("missing"))
                   .property(kIntegerChoice, "direction", integer(1)))
        .child(RkbiNode("RKBFile").property(kBuilderFile, "rkbFile", text("missing.rkb")).extra(kFloat, "speed", number(3)))
        .child(RkbiNode("RKMenu").child(RkbiNode("RKMenuItemImage")
                                            .property(kMenuCallback, "block", menuCallback("onPlay", 2))
                                            .property(kBoolean, "isEnabled", boolean(false))))
        .child(RkbiNode("RKControlButton")
                   .property(kString, "title|1", text("Go"))
                   .property(kControlCallback, "rkControl", controlCallback("onPress", 1, 32)))
        .child(RkbiNode("RKParticleSystemQuad")
                   .property(kInteger, "totalParticles", integer(10))
                   .property(kFloatVariance, "life", variance(1, 0.5f))
                   .property(kColorVariance, "startColor", colorVariance(colours))
                   .property(kTexture, "texture", text("missing.png"))
                   .property(kAnimation, "animation", animation("missing.plist", "walk")))
        .child(RkbiNode("RKNode").property(kInteger, "level", integer(-5)).property(kString, "note", text("n")));
    put("BuilderFile", "every-kind.rkbi", rich.encode());
    // Encoded a second time after two changes. The first file was written before them, so the pair
    // differs in the script flag and the root's controller name alone.
    rich.scriptControlled = true;
    rich.root.controller = "Main";
    put("BuilderFile", "script-controlled.rkbi", rich.encode());
}

TEST(FuzzCorpus, DISABLED_WriteLimitSeedCorpus)
{
    // Particle scripts at and past the limits: nesting (128 levels are 64 blocks; the deep seed
    // also lifts libFuzzer's length cap past 8 KB), and quotas whose product passes the record
    // limit, directly or through techniques that emit each other.
    auto nested = [](int blocks, const char* open, const char* close) {
        // The system's own braces are a block as well, so the result holds blocks + 1 of them.
        // That is why 63 gives the 64 blocks of the limit and 64 is one past it.
        std::string text = "system s\n{\n";
        for (int i = 0; i < blocks; ++i)
            text += open;
        for (int i = 0; i < blocks; ++i)
            text += close;
        return text + "}\n";
    };
    // Writes one technique with a single emitter named "e" plus the technique's name. "emits" is a
    // kind and a name, such as "technique_particle b", and an empty one leaves the line out.
    // "lines" goes in before the emitter and has to bring its own indentation and line feeds.
    auto technique = [](const std::string& name, const std::string& emits, const std::string& lines) {
        return "    technique " + name + "\n    {\n" + lines + "        emitter Point e" + name +
               "\n        {\n            emission_rate 100\n" +
               (emits.empty() ? "" : "            emits " + emits + "\n") + "        }\n    }\n";
    };
    auto system = [](const std::string& techniques) { return "system s\n{\n" + techniques + "}\n"; };
    // The quota product is 65536 * 65536, which is 4294967296 and one more than 32 unsigned bits
    // hold, so a count kept in 32 bits would wrap to 0. The chain multiplies in small steps: 8
    // copies of b each have 8 of c, which makes 64 copies with 10 particles, 640. Its "ec" is the
    // emitter that technique() gives to c. The two scripts that emit in a circle would keep a
    // walker going for ever unless it remembers where it has been.
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"nesting-at-limit.pu", nested(63, "a {\n", "}\n")},
        {"nesting-past-limit.pu", nested(64, "a {\n", "}\n")},
        {"nesting-deep.pu", nested(2700, "a{", "}")},
        {"quota-product.pu",
         system(technique("a", "technique_particle b",
                          "        visual_particle_quota 1\n        emitted_technique_quota 65536\n") +
                technique("b", "", "        visual_particle_quota 65536\n"))},
        {"emits-itself.pu", system(technique("a", "technique_particle a", "        emitted_technique_quota 2\n"))},
        {"emits-in-a-ring.pu", system(technique("a", "technique_particle b", "") + technique("b", "technique_particle a", ""))},
        {"emitted-chain.pu",
         system(technique("a", "technique_particle b", "        visual_particle_quota 10\n        emitted_technique_quota 8\n") +
                technique("b", "technique_particle c", "        visual_particle_quota 10\n        emitted_technique_quota 8\n") +
                technique("c", "emitter_particle ec", "        visual_particle_quota 10\n        emitted_emitter_quota 8\n"))},
        {"beam-elements.pu",
         system(technique("a", "", "        visual_particle_quota 65536\n        renderer Beam\n        {\n"
                                   "            max_elements 100000\n        }\n"))},
    };
    for (const auto& script : scripts)
        put("ParticleScript", script.first, Bytes(script.second.begin(), script.second.end()));

    // Language tables: entries of one key twice and of an empty key, none at all, and entries
    // lacking their key or text; a table without its entries.
    auto table = [](const std::vector<std::pair<const char*, const char*>>& entries, bool withEntries) {
        // FlatBuffers does not allow an object to be started inside another, so the strings and
        // entries are finished first, then the vector, then the table. A null key or text leaves
        // that field out of its entry.
        flatbuffers::FlatBufferBuilder builder;
        std::vector<flatbuffers::Offset<flatbuffers::LanguageEntry>> offsets;
        for (const auto& e : entries)
            offsets.push_back(flatbuffers::CreateLanguageEntryDirect(builder, e.first, e.second));
        // An offset of 0 means that the field is not written at all. table({}, true) has a list of
        // length zero, and table({}, false) has no list, and a reader gets null for the second
        // one.
        const auto list = withEntries ? builder.CreateVector(offsets) : 0;
        builder.Finish(flatbuffers::CreateLanguageTable(builder, list));
        // The bytes are copied out here because the builder, which owns them, ends with this call.
        return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    };
    // The key "OK" appears twice with different texts and one key is empty, so loading has to
    // settle a repeated key and looking up has to bear an empty one.
    put("LanguageTable", "german.lang", table({{"OK", "Yes"}, {"OK", "Ja"}, {"", "hidden"}, {"Cancel", "Abbrechen"}}, true));
    put("LanguageTable", "no-entries.lang", table({}, true));
    put("LanguageTable", "missing-strings.lang", table({{"OK", nullptr}, {nullptr, "x"}, {"Go", "Los"}}, true));
    put("LanguageTable", "no-entries-field.lang", table({}, false));

    // TMX maps whose layers declare more than their data can hold, or more cells together than
    // a map may have.
    auto base64 = [](const Bytes& bytes) {
        // base64Encode allocates the text and leaves it to the caller, so it is freed here once it
        // has been copied. Its result is the length; std::max turns a negative one into 0 before
        // the cast to size_t could make it huge.
        char* text = nullptr;
        const int length = rook::base64Encode(bytes.data(), unsigned(bytes.size()), &text);
        std::string out(text, size_t(std::max(length, 0)));
        free(text);
        return out;
    };
    const std::string tileset =
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\" width=\"32\" "
        "height=\"16\"/></tileset>";
    // The map is 8192 by 8192 tiles, 67108864 cells, whatever the layers in it say about
    // themselves.
    auto map = [&tileset](const std::string& layers) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"8192\" "
               "height=\"8192\" tilewidth=\"8\" tileheight=\"8\">" +
               tileset + layers + "</map>\n";
    };
    // Writes the declared size and the data without comparing them, which is the point: the
    // callers give the two values that disagree.
    auto layer = [](int width, int height, const std::string& attributes, const std::string& data) {
        return "<layer name=\"l\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
               "\"><data " + attributes + ">" + data + "</data></layer>";
    };
    // A TMX cell is 4 bytes, so these 4096 bytes hold 1024 cells. The first map below declares
    // 4096 * 4096 = 16777216 cells for them, 64 MiB.
    const std::string zlib = base64(zlibCompress(Bytes(4096, 1)));
    // The three short maps declare more cells than their data has: the CSV one has 3 of 4096, and
    // the base64 one has 64 bytes, or 16 cells. In the last map each layer of 8192 * 4096 cells
    // would fit by itself, but three of them make 100663296 cells, more than the 67108864 of the
    // map.
    const std::vector<std::pair<std::string, std::string>> maps = {
        {"short-zlib.tmx", map(layer(4096, 4096, "encoding=\"base64\" compression=\"zlib\"", zlib))},
        {"short-csv.tmx", map(layer(64, 64, "encoding=\"csv\"", "1,2,3"))},
        {"short-base64.tmx", map(layer(64, 64, "encoding=\"base64\"", base64(Bytes(64, 1))))},
        {"layers-beyond-the-map.tmx",
         map(layer(8192, 4096, "encoding=\"base64\" compression=\"zlib\"", zlib) +
             layer(8192, 4096, "encoding=\"base64\" compression=\"gzip\"", base64(gzipCompress(Bytes(4096, 1)))) +
             layer(8192, 4096, "encoding=\"csv\"", "1"))},
    };
    for (const auto& m : maps)
        put("TmxMap", m.first, Bytes(m.second.begin(), m.second.end()));
}

namespace {

// A zip archive entry made on Unix as a symbolic link to `target`.
Bytes zipWithLink(const std::string& name, const std::string& target, const std::string& after)
{
    TempDir dir;
    std::string path = dir.path() + "seed.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    // The upper 16 bits of the external attributes hold the Unix mode. Octal 0120000 is the file
    // type of a symbolic link, and 0777 is its permissions.
    info.external_fa = (0120777u << 16);
    // The longer call is needed for its version argument: (3 << 8) | 20 says that the entry was
    // made on Unix, by version 2.0 of the format. Without the 3 a reader has no reason to take the
    // upper attribute bits as a Unix mode, and the link would come out as a small file.
    zipOpenNewFileInZip4(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0);
    // The body of a link entry is the path it points to, stored uncompressed.
    zipWriteInFileInZip(zf, target.data(), unsigned(target.size()));
    zipCloseFileInZip(zf);
    // A second, ordinary entry whose name goes through the link. An unpacker that made the link
    // would follow it here and write the five bytes outside the storage, so the link has to come
    // first.
    zipOpenNewFileInZip(zf, after.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zf, "after", 5);
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    return readFile(path);
}

} // namespace

TEST(FuzzCorpus, DISABLED_WriteUpdateSeedCorpus)
{
    // The update, crypto and URI seeds below all go through put(), which needs this variable.
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // Update archives: a plain update with directories, names that would leave the storage
    // (through "..", from the root, through the link the entry puts in the storage), a file where
    // a directory must go, and an entry that is itself a link.
    put("UpdateZip", "update.zip",
        zipOf({{"project.manifest", "{\"version\": \"2\"}", Z_DEFLATED},
               {"src/", "", 0},
               {"src/main.lua", "print('version 2')\n" + std::string(200, '-'), Z_DEFLATED},
               {"res/ui/", "", 0},
               {"res/ui/title.png", std::string(64, '\x89'), 0},
               {"res/deep/er/and/deeper/x.txt", "x", Z_DEFLATED}}));
    // The first entry is harmless, so something has been unpacked before a bad name turns up.
    // "a/../../b.txt" goes down one folder and up two, ending one level above the storage although
    // it starts with a plain folder name.
    put("UpdateZip", "escapes.zip",
        zipOf({{"ok.txt", "ok", 0},
               {"../up.txt", "up", 0},
               {"/absolute.txt", "abs", Z_DEFLATED},
               {"linked/through.txt", "through", 0},
               {"a/../../b.txt", "b", 0},
               {"win\\dows.txt", "w", 0}}));
    // The order matters: "a" is written as a file first, and "a/b" then needs a folder of that
    // name.
    put("UpdateZip", "file-then-directory.zip", zipOf({{"a", "file", 0}, {"a/b", "below a file", Z_DEFLATED}}));
    put("UpdateZip", "link-entry.zip", zipWithLink("link", "../outside", "link/x.txt"));
    // Names legal but not in plain form, and longer than 511 bytes: two alike in their first
    // 511, a directory named in 600; a name with a NUL byte.
    const std::string alike = std::string(200, 'p') + "/" + std::string(200, 'p') + "/" + std::string(150, 'p');
    // "./x.txt" and the later "x.txt" are two spellings of one place. The alike names are 552
    // characters before their ending and differ in the character after the dash, so a buffer of
    // 511 would make them one name. Their parts stay below the 255 bytes that common file systems
    // allow for a name; the parts of 300 and 299 in the last entry do not.
    put("UpdateZip", "names-not-plain-or-long.zip",
        zipOf({{"./x.txt", "x", 0},
               {"a//b.txt", "b", Z_DEFLATED},
               {"./", "", 0},
               {"c/./d.txt", "d", 0},
               {"x.txt", "x again", 0},
               {alike + "-1.txt", "first", 0},
               {alike + "-2.txt", "second", 0},
               {std::string(300, 'q') + "/" + std::string(299, 'q') + "/", "", 0}}));
    // minizip takes names as C strings and would end this one at the NUL, so the archive comes
    // from the test's own builder.
    ZipBuilder withNul;
    withNul.add({"plain.txt", "plain"});
    // The length of 11 counts the NUL inside the name. Without it the string would end after
    // "cut".
    withNul.add({std::string("cut\0off.txt", 11), "z"});
    const std::string nulBytes = withNul.bytes();
    put("UpdateZip", "a-name-with-a-nul-byte.zip", Bytes(nulBytes.begin(), nulBytes.end()));
    // Names the updaters keep for files other than the archive's: their own (".rook-update-..."),
    // the record of the run and its partial download, and a plain asset's place, below it and in
    // the way of its folder.
    const std::pair<const char*, const char*> kept[] = {{"own-name", ".rook-update-copy"},
                                                        {"own-folder", "sub/.rook-update-install/x.txt"},
                                                        {"the-record", "project.manifest.temp"},
                                                        {"below-the-records-download", "project.manifest.temp.tmp/x"},
                                                        {"an-asset", "res/plain.txt"},
                                                        {"below-an-asset", "res/plain.txt/below.txt"},
                                                        {"in-the-way-of-an-asset", "res"}};
    // One archive for each kept name, so that a refusal can be put down to that name. Each has a
    // good file and the folder "res/" in front of the kept name, so the unpacker has already
    // written something when it gets there.
    for (const auto& name : kept)
        put("UpdateZip", std::string("kept-for-") + name.first + ".zip",
            zipOf({{"ok.txt", "ok", 0}, {"res/", "", 0}, {name.second, "taken", Z_DEFLATED}}));
    // Archives that claim, or would unpack to, far more than they hold: entries sharing data,
    // sizes that lie, totals beyond the bounds.
    for (const HostileZip& hostile : hostileZips()) {
        // Turns the description into a file name: blanks become dashes and letters become small,
        // so "Two Words" gives two-words.zip. The descriptions must therefore differ and contain
        // no slash.
        std::string name;
        // std::tolower is undefined for negative values other than EOF, and char may be signed,
        // hence the cast.
        for (const char* c = hostile.what; *c; ++c)
            name += *c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(*c)));
        put("UpdateZip", name + ".zip", Bytes(hostile.bytes.begin(), hostile.bytes.end()));
    }

    // The game's crypto module: byte 0 the key length, the key, then the data.
    auto cryptoSeed = [](const std::string& key, const std::string& data) {
        // The entry reads the key's length from the low 6 bits of this byte, so a key of up to 63
        // bytes comes back whole, and a longer one would be split in the wrong place.
        Bytes b(1, uint8_t(key.size()));
        b.insert(b.end(), key.begin(), key.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    const std::string aesKey(32, 'k');
    std::string aes;
    // The text is 22 bytes, one full AES block of 16 and 6 bytes of the next, so the last block is
    // partly filled. The length is passed by hand and has to follow the text.
    ASSERT_TRUE(rook::Crypto::encryptAES256("settings of the player", 22, aesKey.data(), aesKey.size(), &aes));
    put("GameCrypto", "aes.bin", cryptoSeed(aesKey, aes));
    std::string wholeBlock;
    // Exactly one block of 16 bytes, the edge case for padding. The key has 5 bytes, where the
    // seed above has the full 32 of AES-256.
    ASSERT_TRUE(rook::Crypto::encryptAES256("sixteen bytes!!!", 16, "short", 5, &wholeBlock));
    put("GameCrypto", "aes-whole-block.bin", cryptoSeed("short", wholeBlock));
    std::string xxtea;
    ASSERT_TRUE(rook::Crypto::encryptXXTEA("a saved game", 12, "xxtea-key", 9, &xxtea));
    put("GameCrypto", "xxtea.bin", cryptoSeed("xxtea-key", xxtea));
    // Two padded groups with a line feed between them, then three characters that do not make up a
    // group of four. A decoder has to decide about line breaks, about data after the padding and
    // about a short end.
    put("GameCrypto", "base64.bin", cryptoSeed("", "aGVsbG8gd29ybGQ=\nYWI=" + std::string(3, 'Q')));

    // URIs of the WebSocket client, and a long one.
    const std::pair<const char*, std::string> uris[] = {
        {"full.txt", "wss://user:secret@[::1]:8080/chat/room?id=7&x=%20#top"},
        {"bare.txt", "example.com:99999/path?q"},
        {"schemes.txt", "HTTPS://Host.Example/a#b"},
        {"no-scheme-digit.txt", "1ws://host/"},
        {"opaque.txt", "mailto:someone@example.com"},
        {"long.txt", "ws://host.example/" + std::string(6000, 'p') + "?" + std::string(2000, 'q')},
    };
    // The URI in long.txt is 18 + 6000 + 1 + 2000 = 8019 characters, with both the path and the
    // query too long for a small fixed buffer. The one in bare.txt has no scheme and a port of
    // 99999, above the largest port, 65535.
    for (const auto& uri : uris)
        put("ParsedUri", uri.first, Bytes(uri.second.begin(), uri.second.end()));
}

TEST(FuzzCorpus, DISABLED_WriteSchemaAndMaterialSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    namespace gp = google::protobuf;
    using Field = gp::FieldDescriptorProto;
    // Adds a field and returns it, so that callers can go on to set a default, an option or a
    // oneof on the same line. typeName is needed for messages, groups and enums, and its leading
    // dot makes it a full name that is looked up from the root and not from the enclosing scope.
    auto field = [](gp::DescriptorProto* message, const char* name, int number, Field::Type type, Field::Label label,
                    const char* typeName = nullptr) {
        Field* f = message->add_field();
        f->set_name(name);
        f->set_number(number);
        f->set_type(type);
        f->set_label(label);
        if (typeName)
            f->set_type_name(typeName);
        return f;
    };
    auto serialized = [](const gp::FileDescriptorSet& set) {
        std::string bytes;
        set.SerializeToString(&bytes);
        return Bytes(bytes.begin(), bytes.end());
    };

    // A proto2 file importing a proto3 file that comes after it in the set: defaults, packed
    // and unpacked repeated fields, a oneof, a group, a map, nested and recursive types, enums
    // and a field number past the small table.
    gp::FileDescriptorSet game;
    // No syntax is set, which means proto2. This file comes before common.proto, which it depends
    // on, so a reader that builds the files in the order of the set has to hold this one back
    // until the other is there.
    gp::FileDescriptorProto* player = game.add_file();
    player->set_name("player.proto");
    player->set_package("game");
    player->add_dependency("common.proto");
    gp::DescriptorProto* hero = player->add_message_type();
    hero->set_name("Hero");
    field(hero, "name", 1, Field::TYPE_STRING, Field::LABEL_REQUIRED);
    // Descriptors keep default values as text whatever the field's type is, so the reader has to
    // parse them. The ones below sit at the edges: the largest unsigned 64-bit number, an infinite
    // float and an enum value given by its name.
    field(hero, "level", 2, Field::TYPE_INT32, Field::LABEL_OPTIONAL)->set_default_value("7");
    field(hero, "gold", 3, Field::TYPE_UINT64, Field::LABEL_OPTIONAL)->set_default_value("18446744073709551615");
    field(hero, "speed", 4, Field::TYPE_FLOAT, Field::LABEL_OPTIONAL)->set_default_value("inf");
    // The C++ escape leaves the text \001x, and descriptors keep the default of a bytes field in
    // escaped form. Read back it is two bytes, 1 and the letter x.
    field(hero, "title", 5, Field::TYPE_BYTES, Field::LABEL_OPTIONAL)->set_default_value("\\001x");
    field(hero, "kind", 6, Field::TYPE_ENUM, Field::LABEL_OPTIONAL, ".common.Kind")->set_default_value("MAGE");
    // Repeated numbers are unpacked in proto2 unless the option is set, so scores is packed and
    // ids is not. In the proto3 file, tags is packed without an option.
    field(hero, "scores", 7, Field::TYPE_SINT32, Field::LABEL_REPEATED)->mutable_options()->set_packed(true);
    field(hero, "ids", 8, Field::TYPE_FIXED64, Field::LABEL_REPEATED);
    field(hero, "friend", 9, Field::TYPE_MESSAGE, Field::LABEL_OPTIONAL, ".game.Hero");
    field(hero, "items", 10, Field::TYPE_MESSAGE, Field::LABEL_REPEATED, ".game.Hero.Item");
    field(hero, "position", 11, Field::TYPE_MESSAGE, Field::LABEL_OPTIONAL, ".common.Point");
    field(hero, "far", 100000, Field::TYPE_DOUBLE, Field::LABEL_OPTIONAL);
    // The oneof is the first one declared, so its index is 0, and coins and badge join it by that
    // number.
    hero->add_oneof_decl()->set_name("reward");
    field(hero, "coins", 12, Field::TYPE_INT64, Field::LABEL_OPTIONAL)->set_oneof_index(0);
    field(hero, "badge", 13, Field::TYPE_STRING, Field::LABEL_OPTIONAL)->set_oneof_index(0);
    // A map is a repeated message on the wire. What makes it a map is the nested type marked as a
    // map entry, with key as field 1 and value as field 2, and a name derived from the field:
    // stats gives StatsEntry.
    field(hero, "stats", 14, Field::TYPE_MESSAGE, Field::LABEL_REPEATED, ".game.Hero.StatsEntry");
    // A group's field has the name of its type in small letters, legacy for Legacy, and the type
    // is nested in the same message. Protobuf checks both when it builds the file.
    field(hero, "legacy", 15, Field::TYPE_GROUP, Field::LABEL_OPTIONAL, ".game.Hero.Legacy");
    gp::DescriptorProto* item = hero->add_nested_type();
    item->set_name("Item");
    field(item, "id", 1, Field::TYPE_SFIXED32, Field::LABEL_OPTIONAL);
    field(item, "count", 2, Field::TYPE_BOOL, Field::LABEL_OPTIONAL)->set_default_value("true");
    gp::DescriptorProto* stats = hero->add_nested_type();
    stats->set_name("StatsEntry");
    stats->mutable_options()->set_map_entry(true);
    field(stats, "key", 1, Field::TYPE_STRING, Field::LABEL_OPTIONAL);
    field(stats, "value", 2, Field::TYPE_INT32, Field::LABEL_OPTIONAL);
    gp::DescriptorProto* legacy = hero->add_nested_type();
    legacy->set_name("Legacy");
    field(legacy, "old", 16, Field::TYPE_UINT32, Field::LABEL_OPTIONAL);
    gp::EnumDescriptorProto* state = hero->add_enum_type();
    state->set_name("State");
    // Two names share the number 1. Protobuf refuses that unless the enum has allow_alias, which
    // is set after the loop; the order is free, since nothing is checked while the message is
    // being put together.
    for (const auto& value : {std::make_pair("IDLE", 0), std::make_pair("BUSY", 1), std::make_pair("ALSO_BUSY", 1)}) {
        gp::EnumValueDescriptorProto* v = state->add_value();
        v->set_name(value.first);
        v->set_number(value.second);
    }
    state->mutable_options()->set_allow_alias(true);
    gp::FileDescriptorProto* common = game.add_file();
    common->set_name("common.proto");
    common->set_package("common");
    common->set_syntax("proto3");
    gp::EnumDescriptorProto* kind = common->add_enum_type();
    kind->set_name("Kind");
    // A proto3 enum has to start with the value 0, so NONE comes first. LAST is negative, and a
    // negative enum value takes ten bytes on the wire.
    for (const auto& value : {std::make_pair("NONE", 0), std::make_pair("MAGE", 3), std::make_pair("LAST", -1)}) {
        gp::EnumValueDescriptorProto* v = kind->add_value();
        v->set_name(value.first);
        v->set_number(value.second);
    }
    gp::DescriptorProto* point = common->add_message_type();
    point->set_name("Point");
    field(point, "x", 1, Field::TYPE_SINT64, Field::LABEL_OPTIONAL);
    field(point, "y", 2, Field::TYPE_DOUBLE, Field::LABEL_OPTIONAL);
    field(point, "tags", 3, Field::TYPE_UINT32, Field::LABEL_REPEATED);
    put("ProtoSchema", "game.pb", serialized(game));

    // A file that does not build (a field of an unknown type), and one importing a missing file.
    gp::FileDescriptorSet broken;
    gp::FileDescriptorProto* bad = broken.add_file();
    bad->set_name("bad.proto");
    gp::DescriptorProto* badMessage = bad->add_message_type();
    badMessage->set_name("Bad");
    // The full name points to a package that no file defines, so this file cannot be linked. The
    // next file has nothing wrong in itself and fails through its import alone.
    field(badMessage, "x", 1, Field::TYPE_MESSAGE, Field::LABEL_OPTIONAL, ".nowhere.Type");
    gp::FileDescriptorProto* lonely = broken.add_file();
    lonely->set_name("lonely.proto");
    lonely->add_dependency("missing.proto");
    lonely->add_message_type()->set_name("Lonely");
    put("ProtoSchema", "broken.pb", serialized(broken));

    // A chain of types, each holding the next.
    gp::FileDescriptorSet chain;
    gp::FileDescriptorProto* links = chain.add_file();
    links->set_name("chain.proto");
    // Makes L0 to L39, where L0 leads to L1 and so on. The test below leaves L39 without a next
    // field, since there is no L40. There is no package, so the full name is a dot and the
    // message's name. The temporary string behind c_str() lives until the call to field() has
    // returned, which is long enough because the descriptor keeps its own copy.
    for (int i = 0; i < 40; ++i) {
        gp::DescriptorProto* link = links->add_message_type();
        link->set_name("L" + std::to_string(i));
        field(link, "value", 1, Field::TYPE_INT32, Field::LABEL_OPTIONAL);
        if (i + 1 < 40)
            field(link, "next", 2, Field::TYPE_MESSAGE, Field::LABEL_OPTIONAL, (".L" + std::to_string(i + 1)).c_str());
    }
    put("ProtoSchema", "chain.pb", serialized(chain));

    // Materials over the entry's shaders and image: every uniform kind, a sampler with every
    // option, render states at all three levels, inheritance, defines, and a pass whose
    // program does not build.
    const std::string shader = "            vertexShader = m.vert\n            fragmentShader = m.frag\n";
    // The shader files and t.png are the ones that the entry provides, so the first pass can be
    // built completely, with 16 numbers for its matrix. Render states are set on the material, the
    // technique and the pass, each with different keys. The technique named plain has a sampler
    // whose image does not exist.
    const std::string full =
        "material full\n{\n    renderState\n    {\n        cullFace = true\n        cullFaceSide = FRONT_AND_BACK\n"
        "        frontFace = CW\n    }\n"
        "    technique lit\n    {\n        renderState\n        {\n            depthTest = true\n"
        "            depthFunc = LEQUAL\n            depthWrite = false\n        }\n"
        "        pass first\n        {\n            renderState\n            {\n                blend = true\n"
        "                blendSrc = SRC_ALPHA\n                blendDst = ONE_MINUS_SRC_ALPHA\n            }\n"
        "            shader\n            {\n" + shader +
        "                u_color = 1, 0.5, 0.25, 1\n                u_scale = 2, 2\n                u_offset = 0, 0, 1\n"
        "                u_alpha = 0.5\n                u_matrix = 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1\n"
        "                u_unknown = MODEL_VIEW_PROJECTION_MATRIX\n"
        "                sampler u_texture\n                {\n                    path = t.png\n"
        "                    mipmap = true\n                    wrapS = REPEAT\n                    wrapT = MIRRORED_REPEAT\n"
        "                    minFilter = NEAREST_MIPMAP_LINEAR\n                    magFilter = NEAREST\n"
        "                }\n            }\n        }\n"
        "        pass second\n        {\n            shader\n            {\n"
        "                vertexShader = m.vert\n                fragmentShader = plain.frag\n"
        "                defines = SHADOWS;LIGHTS=2\n            }\n        }\n    }\n"
        "    technique plain\n    {\n        pass\n        {\n            shader\n            {\n" + shader +
        "                sampler u_texture\n                {\n                    path = missing.png\n                }\n"
        "            }\n        }\n    }\n}\n";
    put("MaterialFile", "full.material", Bytes(full.begin(), full.end()));
    // The child has no technique of its own, just a render state, so there is something to draw
    // only if the base's technique is carried over. The child's state then has to be combined with
    // what it inherits.
    const std::string inherited =
        "material base\n{\n    technique t\n    {\n        pass p\n        {\n            shader\n            {\n" + shader +
        "                u_alpha = 1\n            }\n        }\n    }\n}\n"
        "material child : base\n{\n    renderState\n    {\n        blend = true\n    }\n}\n";
    put("MaterialFile", "inherited.material", Bytes(inherited.begin(), inherited.end()));
    // Mistakes that a reader meets one after another: two shader blocks in one pass, the first
    // with a file that does not exist and the second without a fragment shader, an unknown block,
    // a factor that is none and a key without a value. The second pass has a define list made
    // mostly of separators, two numbers for a colour that takes four in the full seed, and three
    // for a matrix.
    const std::string odd =
        "material odd\n{\n    technique\n    {\n        pass\n        {\n            shader\n            {\n"
        "                vertexShader = missing.vert\n                fragmentShader = m.frag\n            }\n"
        "            shader\n            {\n                vertexShader = m.vert\n            }\n"
        "            other\n            {\n            }\n            renderState\n            {\n"
        "                blendSrc = NOT_A_FACTOR\n                depthFunc =\n            }\n        }\n"
        "        pass\n        {\n            shader\n            {\n                vertexShader = m.vert\n"
        "                fragmentShader = m.frag\n                defines = ;=;A==1\n"
        "                u_color = 1, 2\n                u_matrix = 1, 2, 3\n            }\n        }\n    }\n}\n";
    put("MaterialFile", "odd.material", Bytes(odd.begin(), odd.end()));
}

TEST(FuzzCorpus, DISABLED_WriteScriptChunkSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // Byte 0 bit 0 turns protection on, with the entry's key and sign.
    const std::string key = "fuzz-script-key";
    // The key and the sign have to be the same texts that the entry sets up, as FuzzTargets.h
    // gives them. With others the signed seeds would stop at the first check and the code behind
    // it would not be reached.
    const std::string sign = "RKFUZZ";
    auto seed = [](uint8_t selector, const std::string& chunk) { return withSelector(selector, Bytes(chunk.begin(), chunk.end())); };
    // Makes a protected chunk: the sign in plain text, followed by the XXTEA cipher of the text.
    auto signedChunk = [&](const std::string& text) {
        uint32_t length = 0;
        unsigned char* cipher = xxtea_encrypt(reinterpret_cast<const unsigned char*>(text.data()), uint32_t(text.size()),
                                              reinterpret_cast<const unsigned char*>(key.data()), uint32_t(key.size()), &length);
        // The cipher may contain NUL bytes, so it is copied by the length that xxtea_encrypt
        // reported. The copy is made before the buffer, which belongs to the caller, is freed.
        std::string out = sign + std::string(reinterpret_cast<char*>(cipher), length);
        free(cipher);
        return out;
    };
    const std::string source = "local t = {1, 2, 'three', x = {y = 4}}\nreturn function(a, ...) return #t + a end\n";
    put("ScriptChunk", "plain.lua", seed(0, source));
    // Source behind a UTF-8 byte order mark, which Lua's grammar does not know, so the loader has
    // to skip it before compiling.
    put("ScriptChunk", "marked.lua", seed(0, "\xEF\xBB\xBF" + source));
    put("ScriptChunk", "syntax-error.lua", seed(0, "return {\n  [1] = ,\n}"));
    put("ScriptChunk", "scrambled.lua", seed(0, rook::LuaStack::scrambleChunk(source, 0x17)));
    // Two layers with different scramble bytes, and the byte order mark inside both. The outer
    // layer has to come off first, and the mark shows up only when both are gone.
    put("ScriptChunk", "scrambled-twice.lua",
        seed(0, rook::LuaStack::scrambleChunk(rook::LuaStack::scrambleChunk("\xEF\xBB\xBF" + source, 0xA5), 0x5A)));
    put("ScriptChunk", "signed.lua", seed(1, signedChunk("\xEF\xBB\xBF" + source)));
    // Here the scrambling lies outside the signature, so the sign is not visible until the chunk
    // has been unscrambled. It needs selector 1 as well, to have the signature opened afterwards.
    put("ScriptChunk", "scrambled-signed.lua", seed(1, rook::LuaStack::scrambleChunk(signedChunk(source), 0x01)));
    // The signed chunk of the same source with protection off: the sign and the cipher then reach
    // the loader with nothing asking for them to be opened.
    put("ScriptChunk", "signed-unprotected.lua", seed(0, signedChunk(source)));
}

TEST(FuzzCorpus, DISABLED_WriteHttpHeaderSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // Complete header blocks, which the entry cuts into lines at line feeds, so a carriage return
    // stays at the end of most lines. Several seeds have more than one status line, as with a
    // redirect or an interim answer. In two-lengths.txt the values 5, 5 and 5 agree and 10 does
    // not. The length of twenty nines is above the largest unsigned 64-bit number,
    // 18446744073709551615, so it has to be noticed as an overflow and not wrapped.
    const std::pair<const char*, std::string> headers[] = {
        {"redirected.txt",
         "HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1/next\r\nContent-Length: 0\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n"
         "X-Empty:\r\nX-Spaced: \t padded value \t\r\n\r\n"},
        {"interim.txt", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nServer: test\r\n\r\n"},
        {"http2.txt", "HTTP/2 204 \r\ndate: Mon, 01 Jan 2024 00:00:00 GMT\r\n\r\n"},
        {"odd.txt", "HTTP/1.0 99999999999999999999 Big\nno colon here\n: no name\n  folded: continuation\r\n"
                    "HTTP/ -7\nA:1\na:2\nA:3\n"},
        {"folded.txt", "HTTP/1.1 200 OK\r\n folded before any field\r\nX-Folded: first\r\n   second\r\n\tthird\r\n"
                       "Repeated: a\r\nrepeated: b\r\n  folded into the repeat\r\n\r\n"},
        {"two-lengths.txt", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\ncontent-length: 5\r\nContent-Length: 10\r\n"
                            "X-After: never read\r\n\r\n"},
        {"trailers.txt", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 7\r\n\r\n"
                         "X-Trailer: late\r\nContent-Length: 99\r\n\r\nHTTP/1.1 401 Unauthorized\r\nX-Again: 1\r\n\r\n"},
        {"status-among-fields.txt", "HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\nHTTP/1.1 200 OK\r\n"
                                    "Content-Length: 10\r\nHTTP/1.1 200 OK: again\r\nContent-Length: 5\r\n\r\n"},
        {"cr-within.txt", "HTTP/1.1 302 Found\r\nLocation: /a\rX-B: c\r\nContent-Length: 0\r\n\r\n"},
        {"length-no-number.txt", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\nContent-Length: +5\r\n\r\n"},
        {"folded-coding.txt", "HTTP/1.1 200 OK\r\nContent-Length : 5\r\nTransfer-Encoding:\r\n chunked\r\n\r\n"},
    };
    for (const auto& header : headers)
        put("HttpHeaderLines", header.first, Bytes(header.second.begin(), header.second.end()));
}

TEST(FuzzCorpus, DISABLED_WriteConsoleSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // What one client sends: command lines of every built-in command, with and without their
    // arguments, split at the separator, uploads good and bad, and lines past the line buffer.
    const std::pair<const char*, std::string> sessions[] = {
        {"help.txt", "help\nversion\nallocator -h\nfps help\n"},
        {"commands.txt", "debugmsg on|debugmsg|debugmsg off\nfps|fps on\nprojection|projection 2d\n"
                         "resolution|resolution 1024 768 2|resolution -h\nconfig\ntexture|texture flush\n"
                         "scenegraph\nfileutils|fileutils flush\ndirector|director pause|director resume\n"
                         "unknown command\n  |||\n"},
        {"touch.txt", "touch tap 100 200\ntouch tap 100\ntouch tap 1x 2\ntouch swipe 0 0 10 5\n"
                      "touch swipe 0 0 1 1\ntouch swipe -3.5 2e1 7 -0.25\ntouch\ntouch foo\n"},
        {"upload.txt", "upload hello.txt aGVsbG8=\nupload two.bin AAEC/w==AAEC\nversion\n"},
        {"upload-refused.txt", "upload bad/name aGk=\nupload .. aGk=\nuploadX\nupload\nupload nospace\n"},
        {"exit.txt", "version|exit|version\nversion\n"},
        {"long-line.txt", "version " + std::string(700, 'v') + "\nhelp " + std::string(505, ' ') + "x\n"},
    };
    // In long-line.txt the first line has 8 + 700 = 708 characters, and the second has 5 + 505 + 1
    // = 511, or 512 with its line feed, so a line buffer is tried well past and close to a power
    // of two. In exit.txt there are commands after "exit", both on its line and on the next.
    for (const auto& session : sessions)
        put("ConsoleSession", session.first, Bytes(session.second.begin(), session.second.end()));
}

namespace {

// The journal a real install of the update below dir (upgrade_temp/ over upgrade/) writes, taken
// as it stands when the install is cut short right after writing it.
Bytes journalOfInstallIn(const TempDir& dir)
{
    using rook::extension::UpdateInstaller;
    // The observer is called at each step with the step's name and throws at the one wanted. The
    // text has to be the one UpdateInstaller reports: if it were never seen, the install would run
    // to its end and the expectation below would fail.
    UpdateInstaller::setStepObserver([](const std::string& step) {
        if (step == "wrote the journal")
            throw std::runtime_error(step);
    });
    // The journal is named after the storage folder and lies next to it, so upgrade/ gives the
    // upgrade.journal that is read below. The update in upgrade_temp/ must have been written by
    // the caller before.
    UpdateInstaller installer(dir.path() + "upgrade/", dir.path() + "upgrade_temp/");
    std::string failure;
    // The manifest is passed as text and is not among the update's files. The callback accepts
    // whatever it is asked about, so the observer's exception is what stops the install.
    EXPECT_THROW(installer.install("project.manifest", "{\"version\": \"2\"}", [](const std::string&) { return true; },
                                   &failure),
                 std::runtime_error);
    // The observer is set on the class and not on this installer, so it would also stop the next
    // install in this process if it were left in place.
    UpdateInstaller::setStepObserver(nullptr);
    return readFile(dir.path() + "upgrade.journal");
}

// The journal with each text of `edits` in its body replaced, its digest made again.
Bytes journalEdited(const Bytes& journal, const std::vector<std::pair<std::string, std::string>>& edits)
{
    const std::string text(journal.begin(), journal.end());
    // The first line ends with a digest of 32 characters, and the body starts after its line feed.
    // The text therefore needs a line feed with at least 32 characters before it, which is why the
    // caller asserts that the journal is not empty.
    const size_t lineEnd = text.find('\n');
    std::string body = text.substr(lineEnd + 1);
    for (const auto& edit : edits) {
        // Each edit replaces the first place where its text is found, and later edits see the
        // result of the earlier ones. A text that is not there means that the journal's format has
        // changed: it fails the test, and the replacement is skipped because replace() throws for
        // npos.
        const size_t at = body.find(edit.first);
        EXPECT_NE(std::string::npos, at) << edit.first;
        if (at != std::string::npos)
            body.replace(at, edit.first.size(), edit.second);
    }
    // Keeps the first line up to the digest and puts the digest of the new body in its place. With
    // the old digest the journal would be refused at once and the change in its body would never
    // be looked at.
    const std::string edited = text.substr(0, lineEnd - 32) + rook::extension::md5OfText(body) + "\n" + body;
    return Bytes(edited.begin(), edited.end());
}

} // namespace

TEST(FuzzCorpus, DISABLED_WriteUpdateJournalSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // The journal a real install of version 2 over version 1 writes: the layout the entry
    // builds on the disk.
    TempDir dir;
    // The update replaces a.txt and adds res/b.txt, so the journal has a move that replaces a file
    // and one that does not. With the manifest there are three moves, which is the count that an
    // edit below looks for.
    dir.write("upgrade/a.txt", "a of version 1");
    dir.write("upgrade/project.manifest", "{\"version\": \"1\"}");
    dir.write("upgrade_temp/a.txt", "a of version 2");
    // The text is 19 bytes long, and the edit for negative-size.journal searches for "size":19.
    // Changing this text means changing that edit too.
    dir.write("upgrade_temp/res/b.txt", "b, new in version 2");
    const Bytes written = journalOfInstallIn(dir);
    ASSERT_FALSE(written.empty());
    put("UpdateJournal", "install.journal", written);

    // The same journal changed, its digest made again: rolling back, moves out of the
    // directories (through "..", from the root, through the links the entry puts there), a
    // move lost, two moves to one place, and the manifest's move first; and what no install
    // writes: paths cut short by a NUL byte, a path of 64 KB, a name longer than any, a
    // negative size (a directory's move), a member of its own.
    auto variant = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& edits) {
        // The edits start from the untouched journal every time, so the variants do not build on
        // one another.
        put("UpdateJournal", name, journalEdited(written, edits));
    };
    variant("rollback.journal", {{"\"install\"", "\"rollback\""}});
    // Moves that copy to another file system, as an install into a storage on another one writes.
    variant("across.journal", {{"\"replaces\":true}", "\"replaces\":true,\"across\":true}"},
                               {"\"replaces\":false}", "\"replaces\":false,\"across\":true}"}});
    // The edits that follow aim at where a move leads. This one climbs out of the storage, the
    // next takes its source from an absolute path, and the one after it goes through the folder
    // that is a link.
    variant("dot-dot.journal", {{"\"to\":\"a.txt\"", "\"to\":\"../outside/kept.txt\""}});
    variant("absolute.journal", {{"\"from\":\"a.txt\"", "\"from\":\"/etc/hostname\""}});
    variant("through-link.journal", {{"\"to\":\"res/b.txt\"", "\"to\":\"linked/kept.txt\""}});
    // Says two moves while the list still has three, as if one had been lost, so the count has to
    // be compared with the list.
    variant("count.journal", {{"\"count\":3", "\"count\":2"}});
    variant("same-destination.journal", {{"\"to\":\"res/b.txt\"", "\"to\":\"a.txt\""}});
    // The doubled backslash puts the JSON escape into the journal, and the NUL appears once the
    // JSON is parsed. The two destinations then differ as strings, a.txt, NUL, x and a.txt, NUL,
    // y, but a system call reads both as a.txt, so a check for doubles on the whole strings misses
    // that they are one place.
    variant("nul-destinations.journal", {{"\"to\":\"a.txt\"", "\"to\":\"a.txt\\u0000x\""},
                                         {"\"to\":\"res/b.txt\"", "\"to\":\"a.txt\\u0000y\""}});
    // As a string this is not "..", but cut at the NUL it is.
    variant("nul-dot-dot.journal", {{"\"to\":\"a.txt\"", "\"to\":\"..\\u0000x\""}});
    std::string deep;
    // Adds two characters a time, so it stops at 65536 with 32768 nested folders. That is far
    // longer than the 4096 bytes Linux takes for a path.
    while (deep.size() < 65536)
        deep += "x/";
    variant("long-path.journal", {{"\"to\":\"a.txt\"", "\"to\":\"" + deep + "a.txt\""}});
    // One more than the 255 bytes that common file systems allow for a single name.
    variant("long-name.journal", {{"\"to\":\"a.txt\"", "\"to\":\"" + std::string(256, 'n') + "\""}});
    variant("negative-size.journal", {{"\"from\":\"res/b.txt\",\"to\":\"res/b.txt\",\"size\":19",
                                       "\"from\":\"res\",\"to\":\"res\",\"size\":-1"}});
    variant("own-member.journal", {{"\"replaces\":true}", "\"replaces\":true,\"mode\":493}"}});
    const std::string text(written.begin(), written.end());
    // Changes the form number in the first line and nothing else. The text from 32 characters
    // before the line feed is the old digest with its body, and it still fits, because the digest
    // covers the body and not the first line.
    const std::string older = "rook-update-journal 2 " + text.substr(text.find('\n') - 32);
    put("UpdateJournal", "older.journal", Bytes(older.begin(), older.end()));

    // The journal of an install that changes shapes (form 4): a file of version 1 where version
    // 2 has a folder, a folder where it has a file; then changed: rolling back, a move aside
    // out of the storage or through the link the entry puts in it, a move aside lost.
    TempDir shapes;
    // "data" goes from a file to a folder and "tree" from a folder to a file. Neither can be
    // replaced by a plain move over the old one, so the old one has to be moved aside first, and
    // the journal records that.
    shapes.write("upgrade/data", "a file of version 1");
    shapes.write("upgrade/tree/leaf.txt", "a folder of version 1");
    shapes.write("upgrade_temp/data/x.txt", "a folder of version 2");
    shapes.write("upgrade_temp/tree", "a file of version 2");
    const Bytes shaped = journalOfInstallIn(shapes);
    ASSERT_FALSE(shaped.empty());
    put("UpdateJournal", "shapes.journal", shaped);
    auto shapeVariant = [&](const char* name, const std::string& from, const std::string& to) {
        // Each variant makes a single edit to the journal with the changed shapes, again with a
        // new digest.
        put("UpdateJournal", name, journalEdited(shaped, {{from, to}}));
    };
    shapeVariant("shapes-rollback.journal", "\"install\"", "\"rollback\"");
    shapeVariant("shapes-aside-out.journal", "\"aside\":true,\"to\":\"data\"", "\"aside\":true,\"to\":\"../outside\"");
    shapeVariant("shapes-aside-linked.journal", "\"aside\":true,\"to\":\"tree\"", "\"aside\":true,\"to\":\"linked\"");
    // Takes out the whole record together with the comma after it, so the list stays valid JSON.
    // This depends on another record following the one for "data".
    shapeVariant("shapes-aside-lost.journal", "{\"aside\":true,\"to\":\"data\",\"tree\":false},", "");
}

TEST(FuzzCorpus, DISABLED_WriteKeyValueStoreSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    // Store files as the store writes them, then changed through SQLite: a trigger and a view that
    // count with a recursive query, a table of the store's name with other columns or a check,
    // and a store in write-ahead form.
    TempDir dir;
    // With no statements the file is written by the store itself; otherwise the statements are run
    // through SQLite on a new file. The assertions inside return from the lambda alone, so a store
    // that fails is left out and the next one is still tried.
    auto store = [&](const char* name, const std::vector<const char*>& statements) {
        const std::string path = dir.path() + name;
        rook::KeyValueStore* kv = nullptr;
        if (statements.empty()) {
            ASSERT_EQ(rook::KeyValueStore::kOk, rook::KeyValueStore::open(path, 0, &kv));
            // The length of 8 keeps the NUL in the middle of the value, which a C string would end
            // at. The value of 300 bytes on the next line gives the file a longer record.
            ASSERT_EQ(rook::KeyValueStore::kOk, kv->store("player", std::string("level\0 3", 8)));
            ASSERT_EQ(rook::KeyValueStore::kOk, kv->store("a", std::string(300, 'b')));
            // The store is closed before the file is read below, so that nothing is still waiting
            // to be written.
            ASSERT_EQ(rook::KeyValueStore::kOk, kv->close());
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
            for (const char* statement : statements)
                ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, statement, nullptr, nullptr, nullptr)) << statement;
            sqlite3_close(db);
        }
        put("KeyValueStoreFile", name, readFile(path));
    };
    store("store.db", {});
    // Each insert into kv makes the trigger count from 1 to 9 and add nine rows to "seen". The
    // count stops on equality, so a mutation that turns the 9 into 0 gives a query that does not
    // come to its end by itself, and whoever runs it needs a limit of its own.
    store("trigger.db", {"CREATE TABLE kv (k BLOB PRIMARY KEY, v BLOB NOT NULL)", "CREATE TABLE seen (n)",
                         "CREATE TRIGGER counted AFTER INSERT ON kv BEGIN INSERT INTO seen WITH RECURSIVE c(n) AS "
                         "(SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n <> 9) SELECT n FROM c; END",
                         "INSERT INTO kv VALUES (x'61', x'62')"});
    // kv is a view here, so reading it runs the counting query: it gives nine rows, all with the
    // key "player". There is no table behind it to write to.
    store("view.db", {"CREATE VIEW kv AS WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE "
                      "n <> 9) SELECT 'player' AS k, n AS v FROM c"});
    // Storing just a key and a value leaves "extra" null, which the table refuses, and a value of
    // four bytes or more fails the check. The row inserted here keeps to both rules, so reading
    // works and writing does not.
    store("columns.db", {"CREATE TABLE kv (k BLOB PRIMARY KEY, v BLOB NOT NULL, extra NOT NULL, "
                         "CHECK (length(v) < 4))",
                         "INSERT INTO kv VALUES (x'61', x'62', 1)"});
    // SQLite records write-ahead mode in the database file, so it is still set when the file is
    // opened again. The checkpoint moves the row from the log into that file, which matters
    // because the seed is this one file and the log beside it is not copied.
    store("wal.db", {"PRAGMA journal_mode = WAL", "CREATE TABLE kv (k BLOB PRIMARY KEY, v BLOB NOT NULL)",
                     "INSERT INTO kv VALUES ('player', 'x')", "PRAGMA wal_checkpoint(TRUNCATE)"});
}

namespace {

// Puts the two control bytes in front of the server's stream: the first holds the extension flags
// and the message limit, the second the size of the pieces.
Bytes wsSeed(uint8_t first, uint8_t second, const std::string& stream)
{
    Bytes bytes = {first, second};
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

} // namespace

TEST(FuzzCorpus, DISABLED_WriteWebSocketSeedCorpus)
{
    ASSERT_NE(nullptr, getenv("ROOK_SOURCE_DIR"));
    WebSocketCompressor compressor;
    // Each of these goes into a seed without the others, so it must not refer back to what was
    // compressed before it, unlike the pair made by takingOver below.
    const std::string thousand = compressor.compress(std::string(1000, 'a'), true);
    const std::string words = compressor.compress("compressed compressed compressed", true);
    const std::string zeros = compressor.compress(std::string(300, '\0'), true);
    // Letters that hardly repeat, because 3000 equal ones would shrink to a few bytes and could
    // not be cut in the middle in a useful way. One letter out of 26 is worth about 4.7 bits, so
    // the compressed text stays well above half its size.
    std::string letters(3000, 'a');
    uint32_t seed = 12345;
    for (char& letter : letters) {
        // A small generator with a fixed start, so the letters are the same on every run; unsigned
        // arithmetic wraps without being undefined. The letter comes from the upper bits, since
        // the low ones repeat quickly. The first step gives 3554416254, its upper half is 54236,
        // and that is 0 modulo 26, so the text starts with "a".
        seed = seed * 1103515245u + 12345u;
        letter = static_cast<char>('a' + (seed >> 16) % 26);
    }
    const std::string lettersCompressed = compressor.compress(letters, true);
    // Halving the compressed bytes puts about half of the letters, some 1500, into the first
    // fragment.
    const size_t half = lettersCompressed.size() / 2;
    // Two messages of one stream, the second referring to the first.
    WebSocketCompressor takingOver;
    const std::string said = takingOver.compress("same words, same words, same words");
    const std::string saidAgain = takingOver.compress("same words, same words, same words");
    // The arguments are the opcode (1 text, 2 binary, 0 continuation, 8 close, 9 ping, 10 pong),
    // the payload, whether the frame is final, and the reserved bits, where 4 marks a compressed
    // message and belongs on its first fragment alone. The limit is the number shifted left by 2,
    // times 64: 4 gives 256 bytes against a message that unpacks to 1000, and 2 gives 128 against
    // two fragments of 100. In the first seed the two bytes of one character lie in different
    // fragments with a ping between them, so the UTF-8 check has to carry over.
    const std::pair<const char*, Bytes> frames[] = {
        {"text_ping_fragments.bin",
         wsSeed(0, 2, webSocketServerFrame(1, "h\xc3", false) + webSocketServerFrame(9, "p") + webSocketServerFrame(0, "\xa9llo")
                          + webSocketServerFrame(2, "") + webSocketServerFrame(8, "\x03\xe8" "bye"))},
        {"compressed.bin", wsSeed(1, 4, webSocketServerFrame(1, words, true, 4)
                                            + webSocketServerFrame(2, zeros, true, 4)
                                            + webSocketServerFrame(10, ""))},
        {"compressed_fragments_limited.bin",
         wsSeed(1 | (4 << 2), 0, webSocketServerFrame(1, thousand.substr(0, 5), false, 4) + webSocketServerFrame(0, thousand.substr(5)))},
        {"broken_masked.bin", wsSeed(0, 0, webSocketServerFrame(1, "ok") + webSocketServerFrame(1, "hi", true, 0, "\x01\x02\x03\x04"))},
        {"broken_opcode_rsv.bin", wsSeed(0, 3, webSocketServerFrame(3, "x") + webSocketServerFrame(1, "y", true, 2))},
        {"over_limit.bin", wsSeed(2 << 2, 7, webSocketServerFrame(2, std::string(100, 'b'), false) + webSocketServerFrame(0, std::string(100, 'c')))},
        {"long_lengths.bin",
         wsSeed(0, 16, webSocketServerFrame(2, std::string(70000, 'z')) + webSocketServerFrame(2, "", true, 0, nullptr, uint64_t(1) << 40))},
        {"close_codes.bin", wsSeed(0, 1, webSocketServerFrame(8, "\x0f\xa0private"))},
        {"bad_utf8.bin", wsSeed(0, 5, webSocketServerFrame(1, "abc", false) + webSocketServerFrame(0, "\xed\xa0\x80"))},
        // The limit (4032) falls to 1008 at the middle of the stream, where the message holds
        // about 1500 bytes already.
        {"limit_lowered_compressed_text.bin",
         wsSeed(1 | (63 << 2), 0x80 | 3,
                webSocketServerFrame(1, lettersCompressed.substr(0, half), false, 4)
                    + webSocketServerFrame(0, lettersCompressed.substr(half)))},
        {"limit_lowered_fragments.bin",
         wsSeed(63 << 2, 0x80 | 5,
                webSocketServerFrame(2, std::string(1500, 'b'), false) + webSocketServerFrame(0, std::string(1500, 'c')))},
        // A server that agreed to server_no_context_takeover and refers to an earlier message.
        {"no_context_takeover_broken.bin",
         wsSeed(1 | 2, 4, webSocketServerFrame(1, said, true, 4) + webSocketServerFrame(1, saidAgain, true, 4))},
    };
    // The lengths in long_lengths.bin reach the 64-bit form: 70000 is past the 65535 of the 16-bit
    // one, and the frame after it declares 2 to the power 40 bytes and brings none. In
    // limit_lowered_fragments.bin the two parts of 1500 bytes make 3000, within the first limit of
    // 4032 and above the later one of 1008.
    for (const auto& seed : frames)
        put("WebSocketFrames", seed.first, seed.second);
    // The first byte plus 1 is the size of the pieces: 5 feeds six bytes at a time, 0 one byte,
    // and 255 feeds 256. The first answer goes on with a text frame right after the blank line, so
    // those bytes must be kept for the frame reader. broken_lines.bin starts with a NUL, hence the
    // explicit length, 62 with that byte included; it has to follow the text when the lines
    // change.
    const std::pair<const char*, std::string> answers[] = {
        {"switching.bin",
         "\x05HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
         "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nSec-WebSocket-Protocol: chat\r\n"
         "Sec-WebSocket-Extensions: permessage-deflate; server_no_context_takeover; client_max_window_bits=12\r\n\r\n"
         "\x81\x02hi"},
        {"not_found.bin", "\xffHTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"broken_lines.bin", std::string("\0HTTP/1.1 101 OK\r\nUpgrade websocket\r\n X: folded\r\nA: b\nC: d\r\n\r\n", 62)},
        {"extensions.bin",
         "\x0fHTTP/1.1 101 OK\r\nSec-WebSocket-Extensions: permessage-deflate; server_max_window_bits=\"10\"; "
         "client_no_context_takeover, x-other\r\n\r\n"},
    };
    // The selector byte is already part of the text, so these go out as they are, without wsSeed,
    // which would add two bytes.
    for (const auto& answer : answers)
        put("WebSocketHandshake", answer.first, Bytes(answer.second.begin(), answer.second.end()));
}
