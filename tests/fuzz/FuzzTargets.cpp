/*
 * Pairs the name of each fuzz entry point with its function in one table, and finds an entry by
 * its name. The replay tests walk the whole table, while the libFuzzer driver looks up the single
 * entry it is told to run and keeps the pointer for the rest of the process. The names double as
 * corpus folder names, and the FoldersAreTheEntryPoints test compares the two sets, so a row and
 * its folder are added, renamed or removed together.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <cstring>

const std::vector<FuzzTarget>& fuzzTargets()
{
    // Built on the first call and kept until the process ends. The vector is const and does not
    // grow after that, so the pointers findFuzzTarget returns into it stay valid.
    static const std::vector<FuzzTarget> targets = {
        {"ImageData", fuzzImageData},
        {"TextureContainer", fuzzTextureContainer},
        {"Tga", fuzzTga},
        {"Inflate", fuzzInflate},
        {"Rkz", fuzzRkz},
        {"ZipFile", fuzzZipFile},
        {"XmlPlist", fuzzXmlPlist},
        {"BinaryPlist", fuzzBinaryPlist},
        {"Properties", fuzzProperties},
        {"SaxParser", fuzzSaxParser},
        {"Utf8Text", fuzzUtf8Text},
        {"Xxtea", fuzzXxtea},
        {"SpriteSheet", fuzzSpriteSheet},
        {"AudioDecoder", fuzzAudioDecoder},
        {"BitmapFont", fuzzBitmapFont},
        {"TrueTypeFont", fuzzTrueTypeFont},
        {"SoundEffectFile", fuzzSoundEffectFile},
        {"ParticlePlist", fuzzParticlePlist},
        {"TmxMap", fuzzTmxMap},
        {"Manifest", fuzzManifest},
        {"PackUnpack", fuzzPackUnpack},
        {"KeyValueStoreFile", fuzzKeyValueStoreFile},
        {"GameFrames", fuzzGameFrames},
        {"ProtobufMessage", fuzzProtobufMessage},
        {"ZipChunks", fuzzZipChunks},
        {"RichTextMarkup", fuzzRichTextMarkup},
        {"MovieHeader", fuzzMovieHeader},
        {"BinaryBundle", fuzzBinaryBundle},
        {"TextBundle", fuzzTextBundle},
        {"ObjModel", fuzzObjModel},
        {"NavMeshFile", fuzzNavMeshFile},
        {"FastLZBlock", fuzzFastLZBlock},
        {"NavGeometryText", fuzzNavGeometryText},
        {"CompactJson", fuzzCompactJson},
        {"ParticleScript", fuzzParticleScript},
        {"BinaryLayout", fuzzBinaryLayout},
        {"JsonLayout", fuzzJsonLayout},
        {"EditorLayoutXml", fuzzEditorLayoutXml},
        {"SkeletonJson", fuzzSkeletonJson},
        {"SkeletonBinary", fuzzSkeletonBinary},
        {"SpineAtlas", fuzzSpineAtlas},
        {"SceneFile", fuzzSceneFile},
        {"WidgetFileJson", fuzzWidgetFileJson},
        {"LanguageTable", fuzzLanguageTable},
        {"ArmatureXml", fuzzArmatureXml},
        {"ArmatureJson", fuzzArmatureJson},
        {"ArmatureBinary", fuzzArmatureBinary},
        {"BuilderFile", fuzzBuilderFile},
        {"UpdateZip", fuzzUpdateZip},
        {"GameCrypto", fuzzGameCrypto},
        {"ParsedUri", fuzzParsedUri},
        {"ProtoSchema", fuzzProtoSchema},
        {"MaterialFile", fuzzMaterialFile},
        {"ScriptChunk", fuzzScriptChunk},
        {"HttpHeaderLines", fuzzHttpHeaderLines},
        {"WebSocketFrames", fuzzWebSocketFrames},
        {"WebSocketHandshake", fuzzWebSocketHandshake},
        {"ConsoleSession", fuzzConsoleSession},
        {"UpdateJournal", fuzzUpdateJournal},
    };
    return targets;
}

const FuzzTarget* findFuzzTarget(const char* name)
{
    // A null name matches nothing: the driver passes getenv's result straight in, which is null
    // when the variable is unset, and strcmp must not get null. The comparison is exact, so "tga"
    // does not find "Tga".
    for (const FuzzTarget& target : fuzzTargets())
        if (name != nullptr && strcmp(target.name, name) == 0)
            return &target;
    // The driver answers this null by printing the known names and exiting with status 2.
    return nullptr;
}
