#include "rook/foundation/Configuration.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <new>

#include "rook/foundation/EventCustom.h"
#include "rook/foundation/LastingInstance.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/GLExtensions.h"

namespace rook {

namespace {
constexpr GLenum kMaxSamples = 0x8D57;   // GL_MAX_SAMPLES
const char* const kElementIndexUintKey = "gl.supports_OES_element_index_uint";

LastingInstance<Configuration> s_configuration;

std::string glText(GLenum name)
{
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
} // namespace

Configuration::Configuration() { _loadedEvent = new EventCustom("config_file_loaded"); }

Configuration::~Configuration() { delete _loadedEvent; }

bool Configuration::init()
{
    _valueDict["rook.version"] = Value(ROOK_VERSION_STRING);
    _valueDict["rook.compiled_with_profiler"] = Value(false);
    _valueDict["rook.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["rook.build_type"] = Value("RELEASE");
    return true;
}

Configuration* Configuration::getInstance()
{
    return s_configuration.get([]() -> Configuration* {
        auto* configuration = new (std::nothrow) Configuration();
        if (configuration)
            configuration->init();
        return configuration;
    });
}

void Configuration::destroyInstance()
{
    if (Configuration* configuration = s_configuration.peek())
        configuration->restoreInitialState();
    GL::forgetVertexArraySupport();
}

void Configuration::restoreInitialState()
{
    for (std::atomic<bool>* flag :
         {&_supportsPVRTC, &_supportsETC1, &_supportsS3TC, &_supportsATITC, &_supportsNPOT, &_supportsBGRA8888,
          &_supportsDiscardFramebuffer, &_supportsShareableVAO, &_supportsOESMapBuffer, &_supportsOESDepth24,
          &_supportsOESPackedDepthStencil})
        flag->store(false, std::memory_order_relaxed);
    for (std::atomic<int>* size : {&_maxTextureSize, &_maxSamplesAllowed, &_maxTextureUnits})
        size->store(0, std::memory_order_relaxed);
    for (std::atomic<int>* count :
         {&_maxDirLightInShader, &_maxPointLightInShader, &_maxSpotLightInShader, &_animate3DQuality})
        count->store(1, std::memory_order_relaxed);
    _glExtensions.store(nullptr, std::memory_order_relaxed);
    _valueDict.clear();
    init();
}

void Configuration::gatherGPUInfo()
{
    _valueDict["gl.vendor"] = Value(glText(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glText(GL_RENDERER));
    _valueDict["gl.version"] = Value(glText(GL_VERSION));

    _glExtensions.store(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), std::memory_order_relaxed);

    // Each number goes into its field and its key.
    auto query = [this](std::atomic<int>& field, GLenum name, const char* key) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        field.store(value, std::memory_order_relaxed);
        _valueDict[key] = Value(value);
    };
    query(_maxTextureSize, GL_MAX_TEXTURE_SIZE, "gl.max_texture_size");
    query(_maxTextureUnits, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, "gl.max_texture_units");
    query(_maxSamplesAllowed, kMaxSamples, "gl.max_samples_allowed");
    // A GL ES 2 driver without multisampling rejects the query: keep 0 and forget the error.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }

    auto probe = [this](std::atomic<bool>& flag, const char* key, const char* extension) {
        const bool found = checkForGLExtension(extension);
        flag.store(found, std::memory_order_relaxed);
        _valueDict[key] = Value(found);
    };
    probe(_supportsETC1, "gl.supports_ETC1", "GL_OES_compressed_ETC1_RGB8_texture");
    probe(_supportsS3TC, "gl.supports_S3TC", "GL_EXT_texture_compression_s3tc");
    probe(_supportsATITC, "gl.supports_ATITC", "GL_AMD_compressed_ATC_texture");
    probe(_supportsPVRTC, "gl.supports_PVRTC", "GL_IMG_texture_compression_pvrtc");
    _supportsNPOT.store(true, std::memory_order_relaxed);
    _valueDict["gl.supports_NPOT"] = Value(true);
    probe(_supportsBGRA8888, "gl.supports_BGRA8888", "GL_IMG_texture_format_BGRA8888");
    probe(_supportsDiscardFramebuffer, "gl.supports_discard_framebuffer", "GL_EXT_discard_framebuffer");
    probe(_supportsShareableVAO, "gl.supports_vertex_array_object", "GL_OES_vertex_array_object");
    probe(_supportsOESMapBuffer, "gl.supports_OES_map_buffer", "GL_OES_mapbuffer");
    probe(_supportsOESDepth24, "gl.supports_OES_depth24", "GL_OES_depth24");
    probe(_supportsOESPackedDepthStencil, "gl.supports_OES_packed_depth_stencil", "GL_OES_packed_depth_stencil");
    _valueDict[kElementIndexUintKey] = Value(checkForGLExtension("GL_OES_element_index_uint"));
    GL::forgetVertexArraySupport();
}

bool Configuration::supportsElementIndexUint() const
{
    const Value& value = getValue(kElementIndexUintKey);
    return value.getType() == Value::Type::BOOLEAN && value.asBool();
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    const char* extensions = _glExtensions.load(std::memory_order_relaxed);
    return extensions && strstr(extensions, searchName.c_str()) != nullptr;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    auto it = _valueDict.find(key);
    return it != _valueDict.end() ? it->second : defaultValue;
}

void Configuration::setValue(const std::string& key, const Value& value) { _valueDict[key] = value; }

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

} // namespace rook
