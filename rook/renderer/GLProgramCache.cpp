/*
 * Keeps a map from string keys to shader programs and fills it from a fixed table, each row giving
 * a key, two shader sources and an optional extra step. getInstance creates the singleton, and
 * init compiles the table and then subscribes to the configuration event, so a GL context must be
 * current by the first call. First load and rebuild both go through loadDefaultGLProgram; a
 * rebuild resets the existing object, so pointers held elsewhere stay valid. The light counts are
 * file statics outside the singleton and are read again whenever a lit row is built.
 */
#include "rook/renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/shaders/BuiltinShaders.h"

namespace rook {

namespace {

GLProgramCache* s_sharedGLProgramCache = nullptr;

// What a row needs besides compiling and linking. LIGHTS puts the light-count defines in front of
// both stages, LIGHTS_NORMAL_MAPPING adds one more define after them, and BIND_A_VERTEX fixes the
// slot of aVertex before the link.
enum class Extra { NONE, LIGHTS, LIGHTS_NORMAL_MAPPING, BIND_A_VERTEX };

// The sources are held as the address of the source variable, not as the text. The text is read
// when the row is built, and placesWithProjectionAlone can recognise a vertex stage by comparing
// addresses instead of strings.
struct BuiltinProgram {
    const char* key;
    const char* const* vertex;
    const char* const* fragment;
    Extra extra;
};

using namespace shaders;

// Row order is the load order and the order of getBuiltinKeys. Several rows share a source: the
// two bumped rows use the same stages as their plain normal-textured counterparts and differ just
// in the extra define.
const BuiltinProgram kBuiltins[] = {
    {"ShaderPositionTextureColor", &positionTextureColor_vert, &positionTextureColor_frag, Extra::NONE},
    {"ShaderPositionTextureColor_noMVP", &positionTextureColor_noMVP_vert, &positionTextureColor_frag, Extra::NONE},
    {"ShaderPositionTextureColorAlphaTest", &positionTextureColor_vert, &positionTextureColorAlphaTest_frag, Extra::NONE},
    {"ShaderPositionTextureColorAlphaTest_NoMV", &positionTextureColor_noMVP_vert, &positionTextureColorAlphaTest_frag,
     Extra::NONE},
    {"ShaderPositionColor", &positionColor_vert, &positionColor_frag, Extra::NONE},
    {"ShaderPositionColorTexAsPointsize", &positionColorTexAsPointsize_vert, &positionColor_frag, Extra::NONE},
    {"ShaderPositionColor_noMVP", &positionTextureColor_noMVP_vert, &positionColor_frag, Extra::NONE},
    {"ShaderPositionTexture", &positionTexture_vert, &positionTexture_frag, Extra::NONE},
    {"ShaderPositionTexture_uColor", &positionTexture_vert, &positionTexture_uColor_frag, Extra::NONE},
    {"ShaderPositionTextureA8Color", &positionTextureColorLabel_vert, &positionTextureA8Color_frag, Extra::NONE},
    {"ShaderPosition_uColor", &position_uColor_vert, &positionColor_frag, Extra::BIND_A_VERTEX},
    {"ShaderPositionLengthTextureColor", &positionLengthTextureColor_vert, &positionLengthTextureColor_frag, Extra::NONE},
    {"ShaderLabelDFNormal", &positionTextureColorLabel_vert, &labelDistanceFieldNormal_frag, Extra::NONE},
    {"ShaderLabelDFGlow", &positionTextureColorLabel_vert, &labelDistanceFieldGlow_frag, Extra::NONE},
    {"ShaderUIGrayScale", &positionTextureColor_noMVP_vert, &positionGrayScale_frag, Extra::NONE},
    {"ShaderLabelNormal", &positionTextureColorLabel_vert, &labelNormal_frag, Extra::NONE},
    {"ShaderLabelOutline", &positionTextureColorLabel_vert, &labelOutline_frag, Extra::NONE},
    {"ShaderLabelBitmap", &positionTextureColorLabel_vert, &labelBitmap_frag, Extra::NONE},
    {"Shader3DPosition", &position3D_vert, &uColor3D_frag, Extra::NONE},
    {"Shader3DPositionTexture", &position3D_vert, &textureUColor3D_frag, Extra::NONE},
    {"Shader3DSkinPositionTexture", &skinPosition3D_vert, &textureUColor3D_frag, Extra::NONE},
    {"Shader3DPositionNormal", &positionNormal3D_vert, &colorNormal3D_frag, Extra::LIGHTS},
    {"Shader3DPositionNormalTexture", &positionNormal3D_vert, &colorNormalTexture3D_frag, Extra::LIGHTS},
    {"Shader3DSkinPositionNormalTexture", &skinPositionNormal3D_vert, &colorNormalTexture3D_frag, Extra::LIGHTS},
    {"Shader3DPositionBumpedNormalTexture", &positionNormal3D_vert, &colorNormalTexture3D_frag,
     Extra::LIGHTS_NORMAL_MAPPING},
    {"Shader3DSkinPositionBumpedNormalTexture", &skinPositionNormal3D_vert, &colorNormalTexture3D_frag,
     Extra::LIGHTS_NORMAL_MAPPING},
    {"Shader3DParticleColor", &particle3D_vert, &particleColor3D_frag, Extra::NONE},
    {"Shader3DParticleTexture", &particle3D_vert, &particleTexture3D_frag, Extra::NONE},
    {"Shader3DSkybox", &skybox3D_vert, &skybox3D_frag, Extra::NONE},
    {"Shader3DTerrain", &terrain3D_vert, &terrain3D_frag, Extra::NONE},
    {"ShaderCameraClear", &cameraClear_vert, &cameraClear_frag, Extra::NONE},
    {"#ShaderETC1ASPositionTextureColor", &positionTextureColor_vert, &etc1ASPositionTextureColor_frag, Extra::NONE},
    {"#ShaderETC1ASPositionTextureColor_noMVP", &positionTextureColor_noMVP_vert, &etc1ASPositionTextureColor_frag,
     Extra::NONE},
    {"#ShaderETC1ASPositionTextureGray", &positionTextureColor_vert, &etc1ASPositionTextureGray_frag, Extra::NONE},
    {"#ShaderETC1ASPositionTextureGray_noMVP", &positionTextureColor_noMVP_vert, &etc1ASPositionTextureGray_frag,
     Extra::NONE},
    {"ShaderLayerRadialGradient", &layerRadialGradient_vert, &layerRadialGradient_frag, Extra::NONE},
    {"ShaderPositionTextureColorLighten", &positionTextureColor_vert, &positionTextureColorLighten_frag, Extra::NONE},
    {"ShaderPositionTextureColorLighten_noMVP", &positionTextureColor_noMVP_vert, &positionTextureColorLighten_frag,
     Extra::NONE},
};
constexpr int kBuiltinCount = sizeof(kBuiltins) / sizeof(kBuiltins[0]);
// Adding or removing a row stops the build until this number is changed with it.
static_assert(kBuiltinCount == 38, "every built-in program has a row");

// The 2D vertex stages: each sets gl_Position to the projection (or model-view-projection)
// times the vertex and derives nothing else from those matrices.
bool placesWithProjectionAlone(const char* const* vertex)
{
    // The comparison is by address, so a new vertex stage counts as false until it is added here,
    // even if its text equals a listed one.
    for (const char* const* stage :
         {&positionTextureColor_vert, &positionTextureColorLabel_vert, &positionTextureColor_noMVP_vert,
          &positionColor_vert, &positionColorTexAsPointsize_vert, &positionTexture_vert, &position_uColor_vert,
          &positionLengthTextureColor_vert, &layerRadialGradient_vert})
        if (vertex == stage) return true;
    return false;
}

// Light counts that replace the configuration's (-1: use the configuration's).
int s_lightCounts[3] = {-1, -1, -1};

// Goes after the light defines and in front of the source. The newlines at both ends keep the
// directive on a line of its own.
const char* const kNormalMappingDefine = "\n#define USE_NORMAL_MAPPING 1 \n";

} // namespace

// Creates the cache on first use. A failed allocation yields null, and the next call tries again.
GLProgramCache* GLProgramCache::getInstance()
{
    if (!s_sharedGLProgramCache) {
        // The static is set before init runs, so code reached from init that asks for the instance
        // gets this object instead of starting a second one.
        s_sharedGLProgramCache = new (std::nothrow) GLProgramCache();
        if (s_sharedGLProgramCache && !s_sharedGLProgramCache->init()) {
            s_sharedGLProgramCache->release();
            s_sharedGLProgramCache = nullptr;
        }
    }
    return s_sharedGLProgramCache;
}

// Drops the singleton's own reference. If someone else retained the cache, the object outlives
// this call, but the next getInstance builds a new one.
void GLProgramCache::destroyInstance()
{
    if (s_sharedGLProgramCache) {
        s_sharedGLProgramCache->release();
        s_sharedGLProgramCache = nullptr;
    }
}

GLProgramCache::GLProgramCache() { _programs.max_load_factor(1.0f); }

GLProgramCache::~GLProgramCache()
{
    // The listener's callback captures this, so it has to leave the dispatcher before the object
    // is gone; otherwise a later configuration event would call into freed memory.
    if (_configListener) {
        if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
            dispatcher->removeEventListener(_configListener);
        _configListener = nullptr;
    }
    // Gives back the one reference the map holds on each program. Entries may be null, because
    // addGLProgram accepts a null program.
    for (auto& entry : _programs) {
        if (entry.second) entry.second->release();
    }
    _programs.clear();
}

bool GLProgramCache::init()
{
    // The programs are loaded before the listener exists, so the event callback finds the map
    // already filled.
    loadDefaultGLPrograms();
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        // The event means the light limits may have changed. Those are compiled in as constants,
        // so the lit programs have to be compiled again; the other rows do not depend on them.
        _configListener = EventListenerCustom::create(
            "config_file_loaded", [this](EventCustom*) { reloadDefaultGLProgramsRelativeToLights(); });
        if (_configListener) dispatcher->addEventListenerWithFixedPriority(_configListener, -1);
    }
    return true;
}

const std::vector<std::string>& GLProgramCache::getBuiltinKeys()
{
    // Built once, on the first call, from the table alone, so it works without a cache instance
    // and also lists programs that failed to build.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& row : kBuiltins) k.emplace_back(row.key);
        return k;
    }();
    return keys;
}

std::string GLProgramCache::getShaderMacrosForLight()
{
    // Large enough: the fixed text is 98 characters and each int adds at most 11, so 131 plus the
    // terminator.
    char def[256];
    Configuration* conf = Configuration::getInstance();
    // Each count is chosen on its own, and 0 is a real override. After setLightCounts(2, -1, 0)
    // the defines give 2 directional lights, the configured number of point lights and 0 spot
    // lights.
    std::snprintf(def, sizeof(def),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n"
                  "\n#define MAX_POINT_LIGHT_NUM %d \n"
                  "\n#define MAX_SPOT_LIGHT_NUM %d \n",
                  s_lightCounts[0] >= 0 ? s_lightCounts[0] : conf->getMaxDirLightInShader(),
                  s_lightCounts[1] >= 0 ? s_lightCounts[1] : conf->getMaxPointLightInShader(),
                  s_lightCounts[2] >= 0 ? s_lightCounts[2] : conf->getMaxSpotLightInShader());
    return def;
}

// Builds one table row into the given object, which must be new or just reset. Returns false,
// after logging the key, if compiling or linking fails; what then happens to the object is up to
// the caller.
bool GLProgramCache::loadDefaultGLProgram(GLProgram* program, int row)
{
    const BuiltinProgram& b = kBuiltins[row];
    bool ok;
    if (b.extra == Extra::LIGHTS || b.extra == Extra::LIGHTS_NORMAL_MAPPING) {
        // Both stages get the same defines, so array sizes that depend on them agree between the
        // vertex and the fragment shader.
        std::string defines = getShaderMacrosForLight();
        if (b.extra == Extra::LIGHTS_NORMAL_MAPPING) defines += kNormalMappingDefine;
        const std::string vertex = defines + *b.vertex;
        const std::string fragment = defines + *b.fragment;
        ok = program->initWithByteArrays(vertex.c_str(), fragment.c_str());
    } else {
        ok = program->initWithByteArrays(*b.vertex, *b.fragment);
        // GL applies attribute bindings at link time, so this has to come between compiling and
        // link().
        if (ok && b.extra == Extra::BIND_A_VERTEX) program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
    }
    ok = ok && program->link();
    // Uniform locations are assigned by the link, so they are collected after it.
    program->updateUniforms();
    program->setScalesWithProjection(placesWithProjectionAlone(b.vertex));
    if (!ok) log("GLProgramCache: built-in program \"%s\" could not be built", b.key);
    return ok;
}

void GLProgramCache::loadDefaultGLPrograms()
{
    for (int row = 0; row < kBuiltinCount; ++row) {
        // A key that is already present is skipped, even if a user added the program, so repeated
        // calls compile just what is absent.
        if (_programs.find(kBuiltins[row].key) != _programs.end()) continue;
        auto* program = new (std::nothrow) GLProgram();
        if (!program) continue;
        if (!loadDefaultGLProgram(program, row)) {
            // Not cached: drawing code asking for it gets null instead of a program that draws nothing.
            program->release();
            continue;
        }
        // The map takes over the reference from new, so there is no retain here.
        _programs.emplace(kBuiltins[row].key, program);
    }
}

// Programs that were left out at load time are not created here; loadDefaultGLPrograms does that.
void GLProgramCache::reloadDefaultGLPrograms()
{
    for (int row = 0; row < kBuiltinCount; ++row) {
        auto it = _programs.find(kBuiltins[row].key);
        if (it == _programs.end() || !it->second) continue;
        // Resetting in place keeps the address, so program states and other holders need no new
        // pointer.
        it->second->reset();
        loadDefaultGLProgram(it->second, row);
    }
}

// Same rebuild as reloadDefaultGLPrograms, limited to the rows that compile the light counts in.
void GLProgramCache::reloadDefaultGLProgramsRelativeToLights()
{
    for (int row = 0; row < kBuiltinCount; ++row) {
        if (kBuiltins[row].extra != Extra::LIGHTS && kBuiltins[row].extra != Extra::LIGHTS_NORMAL_MAPPING) continue;
        auto it = _programs.find(kBuiltins[row].key);
        if (it == _programs.end() || !it->second) continue;
        it->second->reset();
        loadDefaultGLProgram(it->second, row);
    }
}

// Stores the counts without compiling anything. Being static, it can also be called before the
// first getInstance, and then the initial load already uses the counts.
void GLProgramCache::setLightCounts(int directional, int point, int spot)
{
    s_lightCounts[0] = directional;
    s_lightCounts[1] = point;
    s_lightCounts[2] = spot;
}

// Returns a borrowed pointer, which a caller must retain to keep beyond the cache's own reference.
// Null means either an unknown key or an entry stored as null.
GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto it = _programs.find(key);
    return it != _programs.end() ? it->second : nullptr;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    auto it = _programs.find(key);
    // Adding the same program under the same key again must not retain it twice, since the map
    // gives back one reference per entry.
    if (it != _programs.end() && it->second == program) return;
    // Retained before the old program is released, so the new one cannot be destroyed if the old
    // one held the last other reference to it.
    if (program) program->retain();
    if (it != _programs.end()) {
        if (it->second) it->second->release();
        it->second = program;
    } else {
        _programs.emplace(key, program);
    }
}

} // namespace rook
