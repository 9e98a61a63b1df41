// What the GL driver offers (sizes, extensions) and a small dictionary of engine facts.
// The director probes the driver as soon as a GL view is attached.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rook {

class EventCustom;

class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    ~Configuration() override;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    int getMaxDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSpotLightInShader() const { return _maxSpotLightInShader; }
    int getAnimate3DQuality() const { return _animate3DQuality; }

    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    // Always false: ETC1 and S3TC images are decoded in software.
    bool supportsETC1() const { return false; }
    bool supportsS3TC() const { return false; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    bool supportsVertexArrayObject() const { return _supportsShareableVAO; }
    bool supportsMapBuffer() const { return true; }
    bool supportsOESDepth24() const { return _supportsOESDepth24; }
    bool supportsOESPackedDepthStencil() const { return _supportsOESPackedDepthStencil; }
    // Whether elements may be drawn with 32-bit indices: the value of
    // "gl.supports_OES_element_index_uint", which probing sets.
    bool supportsElementIndexUint() const;

    // Whether the driver's extension string contains `searchName` (false before probing).
    bool checkForGLExtension(const std::string& searchName) const;

    // The entry of `key`, or `defaultValue` itself when there is none.
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value);

    // The dictionary as a map value's description text.
    std::string getInfo() const;

    // Probes the driver; needs a current GL context.
    void gatherGPUInfo();

private:
    Configuration();
    bool init();

    static Configuration* s_sharedConfiguration;

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    bool _supportsOESMapBuffer = false;
    bool _supportsOESDepth24 = false;
    bool _supportsOESPackedDepthStencil = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    const char* _glExtensions = nullptr;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    int _animate3DQuality = 1;
    ValueMap _valueDict;
    EventCustom* _loadedEvent = nullptr;
};

} // namespace rook
