// Fuzz entry points: one per parser of outside data. Each takes any bytes, must never
// crash, leak or read out of bounds, and returns 0. They are replayed over the committed seed
// corpus (tests/fuzz/corpus/<name>/) plus seeded random mutations by the normal test suite,
// and driven by libFuzzer through scripts/fuzz.sh NAME SECONDS.
//
// Adding one: define int fuzz<Name>(const uint8_t*, size_t) in targets/, declare it here,
// list it in FuzzTargets.cpp, add its library to ROOK_FUZZ_LIBS in CMakeLists.txt, and commit
// a few seed files we made under corpus/<Name>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Images: the whole decoding front end (detection, unpacking, every decoder).
int fuzzImageData(const uint8_t* data, size_t size);
// Texture containers: byte 0 picks the container (PVR2, PVR3, PKM, DDS DXT1/3/5, KTX ATC
// RGB/explicit/interpolated) and the GPU support flags; its magic is written over the rest.
int fuzzTextureContainer(const uint8_t* data, size_t size);
// TGA reader.
int fuzzTga(const uint8_t* data, size_t size);
// zlib/gzip inflation with a growing buffer.
int fuzzInflate(const uint8_t* data, size_t size);
// RKZ unpacking: byte 0 bit 0 picks "RKZ!" or "RKZp", written over the rest's first bytes.
int fuzzRkz(const uint8_t* data, size_t size);
// Zip archives in memory: open, list, filter and read every entry.
int fuzzZipFile(const uint8_t* data, size_t size);
// Property files (material format): parse, resolve inheritance, read every value.
int fuzzProperties(const uint8_t* data, size_t size);
// XML through SAXParser::parse (tinyxml2) and SAXParser::parseIntrusive (in place).
int fuzzSaxParser(const uint8_t* data, size_t size);
// Strict UTF-8/UTF-16/UTF-32 conversions (round trips must be exact), UTF-8 character
// lists and base64 decoding.
int fuzzUtf8Text(const uint8_t* data, size_t size);
// XXTEA: byte 0 & 31 is the key length, the key follows, then the data; decrypts it, and
// checks that encrypting it round-trips.
int fuzzXxtea(const uint8_t* data, size_t size);

// Property lists: the XML reader, and the binary reader with "bplist00" written over the
// first bytes; what parses is converted to Value and written back in both encodings.
int fuzzXmlPlist(const uint8_t* data, size_t size);
int fuzzBinaryPlist(const uint8_t* data, size_t size);

// Sprite sheets (property lists of formats 0 to 3, polygon meshes included) through the
// sprite-frame cache, without a texture.
int fuzzSpriteSheet(const uint8_t* data, size_t size);

// Sound files through the audio engine's decoder: open, read every frame, seek and read.
int fuzzAudioDecoder(const uint8_t* data, size_t size);
// Bitmap-font descriptions (".fnt", text or binary): every glyph kept must lie on a page.
int fuzzBitmapFont(const uint8_t* data, size_t size);
// TrueType fonts through FreeType: glyphs rendered plain, outlined and bold, and as distance
// fields.
int fuzzTrueTypeFont(const uint8_t* data, size_t size);
// Effect files through the simple audio engine's decoding: byte 0 picks the file's name (WAV,
// no extension, Ogg, MP3), the rest is the file.
int fuzzSoundEffectFile(const uint8_t* data, size_t size);

// Particle property lists through a quad particle system on a headless GL context, stepped
// when it initialises.
int fuzzParticlePlist(const uint8_t* data, size_t size);

// TMX maps given as text through the map information reader (layer data in every encoding,
// tilesets, objects, properties).
int fuzzTmxMap(const uint8_t* data, size_t size);

// Hot-update manifests: read as a project manifest and as a version file, compared, diffed,
// marked, written back and read again.
int fuzzManifest(const uint8_t* data, size_t size);

// Script byte strings: byte 0 holds the format's length (low 5 bits) and the start position
// minus 1 (high 3 bits); the format follows, then the data. Unpacks, then packs the values
// under the same format.
int fuzzPackUnpack(const uint8_t* data, size_t size);

// Key/value store files (SQLite databases): opened for reading and for writing, every operation
// run on them.
int fuzzKeyValueStoreFile(const uint8_t* data, size_t size);

// Game server frames: byte 0 sets the maximum frame length, byte 1 the size of the pieces the
// rest is fed in.
int fuzzGameFrames(const uint8_t* data, size_t size);
// Protobuf messages decoded by the script module against a message of every field type;
// what decodes is encoded and decoded again.
int fuzzProtobufMessage(const uint8_t* data, size_t size);
// Zip archives of script chunks: each entry's module name and its chunk compiled (as text)
// into package.preload of a fresh script state.
int fuzzZipChunks(const uint8_t* data, size_t size);

// Rich text markup read into a widget and laid out unwrapped and at fixed widths, with the
// fonts and images it names swapped for known ones.
int fuzzRichTextMarkup(const uint8_t* data, size_t size);

// A movie file's header read for the movie's length.
int fuzzMovieHeader(const uint8_t* data, size_t size);

// 3D bundles, binary and text: loaded, and every record requested and walked.
int fuzzBinaryBundle(const uint8_t* data, size_t size);
int fuzzTextBundle(const uint8_t* data, size_t size);
// Wavefront models: the OBJ text up to the first NUL byte, its material library (MTL text)
// after it, written side by side; loaded into the model records, which are checked whole.
int fuzzObjModel(const uint8_t* data, size_t size);

// Navigation: mesh files loaded and stepped, FastLZ blocks read and round trips, geometry texts.
int fuzzNavMeshFile(const uint8_t* data, size_t size);
int fuzzFastLZBlock(const uint8_t* data, size_t size);
int fuzzNavGeometryText(const uint8_t* data, size_t size);

// Compact binary JSON documents of the editors: loaded, walked whole, and each object read as a
// plain widget's options.
int fuzzCompactJson(const uint8_t* data, size_t size);
// Binary layouts through the layout loader (verified, then read into a node tree), and their
// timelines read by the timeline cache and played on the tree.
int fuzzBinaryLayout(const uint8_t* data, size_t size);
// Older JSON layouts through the layout loader, with the animation the timeline cache reads.
int fuzzJsonLayout(const uint8_t* data, size_t size);
// Editor XML layouts through the serializer, whose output must verify, then the loader.
int fuzzEditorLayoutXml(const uint8_t* data, size_t size);
// Scene files: byte 0 picks the form (bit 0: compact binary) and the attach mode (bit 1); the
// scene is read with its components and triggers, and the trigger events dispatched.
int fuzzSceneFile(const uint8_t* data, size_t size);
// JSON widget files of every version, with their animations played and jumped.
int fuzzWidgetFileJson(const uint8_t* data, size_t size);
// Binary language tables loaded by the localisation manager, every key looked up.
int fuzzLanguageTable(const uint8_t* data, size_t size);

// Armature data files (XML, JSON, compact binary JSON) read into the armature data manager;
// every armature they hold made and each of its movements played, stepped and sought.
int fuzzArmatureXml(const uint8_t* data, size_t size);
int fuzzArmatureJson(const uint8_t* data, size_t size);
int fuzzArmatureBinary(const uint8_t* data, size_t size);

// Particle scripts compiled, translated into a system and a material cache, and run briefly.
int fuzzParticleScript(const uint8_t* data, size_t size);

// Skeletal animation: skeleton data in its JSON and binary forms, then every animation played on
// a skeleton through an animation state (set, queued, mixed, emptied) in every skin, with every
// attachment placed in the world; atlas text and its regions.
int fuzzSkeletonJson(const uint8_t* data, size_t size);
int fuzzSkeletonBinary(const uint8_t* data, size_t size);
int fuzzSpineAtlas(const uint8_t* data, size_t size);

// Builder files (".rkbi") read into node trees with their sequences run for a few steps.
int fuzzBuilderFile(const uint8_t* data, size_t size);

// Update archives unpacked into a storage directory that holds a link pointing out of it:
// nothing may be written outside it.
int fuzzUpdateZip(const uint8_t* data, size_t size);
// The game's crypto module: byte 0 & 63 is the key length, the key follows, then the data;
// AES-256 and XXTEA decryption and base64 decoding checked against their inverses, and the
// script rows called with lengths in and out of range.
int fuzzGameCrypto(const uint8_t* data, size_t size);
// URI texts as the WebSocket client parses them; the parts of a valid one must agree.
int fuzzParsedUri(const uint8_t* data, size_t size);
// Descriptor sets registered by scripts; the first types they hold decode the bytes themselves,
// and what decodes encodes and decodes again.
int fuzzProtoSchema(const uint8_t* data, size_t size);
// Material files built into techniques and passes on a headless GL context, with shaders and a
// sampler image the entry provides ("m.vert", "m.frag", "plain.frag", "t.png").
int fuzzMaterialFile(const uint8_t* data, size_t size);

// Script chunks through the loader's protection layers: byte 0 bit 0 turns protection on
// (key "fuzz-script-key", sign "RKFUZZ"); the chunk follows. Chunks that open to bytecode are
// not loaded.
int fuzzScriptChunk(const uint8_t* data, size_t size);

// HTTP response header lines, cut at line feeds as the transfer hands them over.
int fuzzHttpHeaderLines(const uint8_t* data, size_t size);

// WebSocket server frames: byte 0 bit 0 agrees to permessage-deflate, bit 1 without the
// server's context takeover, bits 2-7 set the message limit (times 64 bytes; 0: none); byte 1
// sets the size of the pieces the rest is fed in, which must read as the whole does.
int fuzzWebSocketFrames(const uint8_t* data, size_t size);
// A WebSocket server's answer to the opening handshake, fed in pieces of byte 0 + 1 bytes.
int fuzzWebSocketHandshake(const uint8_t* data, size_t size);

// The debug console: the bytes are one client's side of a loopback connection (command lines,
// arguments, uploads into a writable path of the entry's own); every answer is read.
int fuzzConsoleSession(const uint8_t* data, size_t size);

// Install journals: read from memory, then settled by a start's recovery beside the update
// they name, with links pointing out of the storage; the 32 characters before the first line
// feed are replaced with the digest of what follows it.
int fuzzUpdateJournal(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // also the corpus folder name
    int (*entry)(const uint8_t*, size_t);
};

const std::vector<FuzzTarget>& fuzzTargets();
const FuzzTarget* findFuzzTarget(const char* name);
