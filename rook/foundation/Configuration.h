// What the GL driver offers (sizes, extensions) and a small dictionary of engine facts.
// The director probes the driver as soon as a GL view is attached.
//
// The instance is made once, by the first getInstance of any thread, and never deleted while the
// process runs: the texture cache's loading thread (a game's own cache's too) reads the support
// flags as it decodes, whatever the engine thread does meanwhile. The flags, sizes and counts
// may be read from any thread while the engine thread probes or resets them; the dictionary
// (getValue, setValue, getInfo), the probe and destroyInstance belong to the engine thread.
#pragma once

#include <atomic>
#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rook {

class EventCustom;

class Configuration : public Ref {
public:
    // Any thread: the instance, made and initialised by the first call, once, whichever threads
    // ask first at the same time.
    static Configuration* getInstance();
    // Puts the instance back to its state right after init, in place: every flag false, sizes
    // and counts as first made, no extension string, the dictionary with its four "rook." keys
    // alone; it must be probed again (gatherGPUInfo) for the GPU facts. A thread reading a flag
    // meanwhile reads it as probed or as first made.
    static void destroyInstance();

    ~Configuration() override;

    int getMaxTextureSize() const { return read(_maxTextureSize); }
    int getMaxTextureUnits() const { return read(_maxTextureUnits); }
    int getMaxDirLightInShader() const { return read(_maxDirLightInShader); }
    int getMaxPointLightInShader() const { return read(_maxPointLightInShader); }
    int getMaxSpotLightInShader() const { return read(_maxSpotLightInShader); }
    int getAnimate3DQuality() const { return read(_animate3DQuality); }

    bool supportsNPOT() const { return read(_supportsNPOT); }
    bool supportsPVRTC() const { return read(_supportsPVRTC); }
    // Always false: ETC1 and S3TC images are decoded in software.
    bool supportsETC1() const { return false; }
    bool supportsS3TC() const { return false; }
    bool supportsATITC() const { return read(_supportsATITC); }
    bool supportsBGRA8888() const { return read(_supportsBGRA8888); }
    bool supportsDiscardFramebuffer() const { return read(_supportsDiscardFramebuffer); }
    bool supportsShareableVAO() const { return read(_supportsShareableVAO); }
    bool supportsVertexArrayObject() const { return read(_supportsShareableVAO); }
    bool supportsMapBuffer() const { return true; }
    bool supportsOESDepth24() const { return read(_supportsOESDepth24); }
    bool supportsOESPackedDepthStencil() const { return read(_supportsOESPackedDepthStencil); }
    // Whether elements may be drawn with 32-bit indices: the value of
    // "gl.supports_OES_element_index_uint", which probing sets.
    bool supportsElementIndexUint() const;

    // Whether the driver's extension string contains `searchName` (false before probing). Any
    // thread.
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
    // Every field as the constructor left it, then init.
    void restoreInitialState();

    template <class T>
    static T read(const std::atomic<T>& field)
    {
        return field.load(std::memory_order_relaxed);
    }

    // Each read on its own by any thread; written by the probe and the reset.
    std::atomic<int> _maxTextureSize{0};
    std::atomic<bool> _supportsPVRTC{false};
    std::atomic<bool> _supportsETC1{false};
    std::atomic<bool> _supportsS3TC{false};
    std::atomic<bool> _supportsATITC{false};
    std::atomic<bool> _supportsNPOT{false};
    std::atomic<bool> _supportsBGRA8888{false};
    std::atomic<bool> _supportsDiscardFramebuffer{false};
    std::atomic<bool> _supportsShareableVAO{false};
    std::atomic<bool> _supportsOESMapBuffer{false};
    std::atomic<bool> _supportsOESDepth24{false};
    std::atomic<bool> _supportsOESPackedDepthStencil{false};
    std::atomic<int> _maxSamplesAllowed{0};
    std::atomic<int> _maxTextureUnits{0};
    std::atomic<const char*> _glExtensions{nullptr};
    std::atomic<int> _maxDirLightInShader{1};
    std::atomic<int> _maxPointLightInShader{1};
    std::atomic<int> _maxSpotLightInShader{1};
    std::atomic<int> _animate3DQuality{1};
    ValueMap _valueDict;
    EventCustom* _loadedEvent = nullptr;
};

} // namespace rook
