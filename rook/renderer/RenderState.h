// Fixed-function GL state (blending, culling, front face, depth) recorded per draw, and the
// name/texture/state-block base shared by materials, techniques and passes.
//
// One process-wide default state block mirrors what the GL context currently holds; every
// component that changes one of these states directly records the new value there, so that
// binding a block only issues the GL calls that change something.
//
// Each block carries a version that changes with every change made to it, a number never given
// twice (so a block made where another lay does not pass for it); a render state that takes
// another block or parent moves the count too. What is worked out from them, as a pass's states
// folded with those of its technique and material, stays valid while the blocks and parents it
// was made from are the same ones at the same versions, and needs no look at all while the count
// has not moved (lastVersion).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"

namespace rook {

class Texture2D;
class Pass;

class RenderState : public Ref {
public:
    class StateBlock : public Ref {
    public:
        // Override bits: a set bit means the block sets that state to something other than
        // the GL default.
        enum {
            RS_BLEND = 1,
            RS_BLEND_FUNC = 2,
            RS_CULL_FACE = 4,
            RS_DEPTH_TEST = 8,
            RS_DEPTH_WRITE = 0x10,
            RS_DEPTH_FUNC = 0x20,
            RS_CULL_FACE_SIDE = 0x40,
            RS_FRONT_FACE = 0x800,
            RS_ALL_ONES = 0xFFFFFFFF,
        };

        static StateBlock* create();

        // The block that mirrors the GL context; null before RenderState::initialize.
        static StateBlock* _defaultState;

        void bind();
        // Puts back to their defaults the states the default block records as changed, except
        // those in the bits (which the caller binds next). Inline when there are none.
        static void restore(long stateOverrideBits)
        {
            // Whoever restores now binds the states it keeps: nothing a pass left is pending.
            s_restorePending = false;
            if (_defaultState && (_defaultState->_bits & ~stateOverrideBits)) restoreChanged(stateOverrideBits);
        }
        void bindNoRestore();

        // Inline, as setDepthWrite: meshes set both every frame, mostly to what they are.
        void setBlend(bool enabled)
        {
            if (_blendEnabled != enabled || ((_bits & RS_BLEND) != 0) == enabled) storeBlend(enabled);
        }
        void setBlendFunc(const BlendFunc& blendFunc);
        void setBlendSrc(GLenum blend);
        void setBlendDst(GLenum blend);
        void setCullFace(bool enabled);
        void setCullFaceSide(GLenum side);
        void setFrontFace(GLenum winding);
        void setDepthTest(bool enabled);
        void setDepthWrite(bool enabled)
        {
            if (_depthWriteEnabled != enabled || ((_bits & RS_DEPTH_WRITE) != 0) != enabled) storeDepthWrite(enabled);
        }
        void setDepthFunction(GLenum func);

        // Text form used by material files ("blend", "blendSrc", "depthFunc", ...).
        void setState(const std::string& name, const std::string& value);

        uint32_t getHash() const;
        bool isDirty() const { return _bits != 0; }
        // Changes whenever a state or override bit of the block changes.
        uint64_t getVersion() const { return _version; }

        void copyInto(StateBlock* other) const;

        bool getCullFace() const { return _cullFaceEnabled; }
        bool getDepthTest() const { return _depthTestEnabled; }
        bool getDepthWrite() const { return _depthWriteEnabled; }
        GLenum getDepthFunction() const { return _depthFunction; }
        bool getBlend() const { return _blendEnabled; }
        BlendFunc getBlendFunc() const { return BlendFunc{_blendSrc, _blendDst}; }
        GLenum getCullFaceSide() const { return _cullFaceSide; }
        GLenum getFrontFace() const { return _frontFace; }
        long getOverrideBits() const { return _bits; }

        StateBlock();
        ~StateBlock() override;

        // For a pass drawn while the renderer holds the fixed-function state: the states it
        // set are put back when something else binds states or the hold ends, instead of at
        // once, so that the next pass setting the same states costs nothing.
        static void restoreLater() { s_restorePending = true; }
        // Puts back what a pass left with restoreLater.
        static void restorePending()
        {
            if (s_restorePending) restore(0);
        }

        bool _cullFaceEnabled = false;
        bool _depthTestEnabled = true;
        bool _depthWriteEnabled = false;
        GLenum _depthFunction = GL_LESS;
        bool _blendEnabled = true;
        GLenum _blendSrc = GL_ONE;
        GLenum _blendDst = GL_ZERO;
        GLenum _cullFaceSide = GL_BACK;
        GLenum _frontFace = GL_CCW;
        bool _stencilTestEnabled = false;
        unsigned int _stencilWrite = 0xFFFFFFFF;
        GLenum _stencilFunction = GL_ALWAYS;
        int _stencilFunctionRef = 0;
        unsigned int _stencilFunctionMask = 0xFFFFFFFF;
        GLenum _stencilOpSfail = GL_KEEP;
        GLenum _stencilOpDpfail = GL_KEEP;
        GLenum _stencilOpDppass = GL_KEEP;
        long _bits = 0;

    private:
        static void restoreChanged(long overrideBits);
        void storeBlend(bool enabled);
        void storeDepthWrite(bool enabled);
        // A new version, after a change.
        void changed();
        // Sets a bit when `on`, clears it otherwise; the block's version changes with it.
        void setBit(long bit, bool on);

        uint64_t _version;
        static bool s_restorePending;
    };

    // Creates the default state block (once); the director calls it when it initialises.
    static void initialize();
    // Drops the default state block (director reset).
    static void finalize();
    static void releaseDefaultState() { finalize(); }

    std::string getName() const { return _name; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    StateBlock* getStateBlock() const { return _state; }
    void setStateBlock(StateBlock* state);
    void setParent(RenderState* parent);
    RenderState* getParent() const { return _parent; }

    // Applies the texture and the state blocks of this object and its ancestors.
    void bind(Pass* pass);
    RenderState* getTopmost(RenderState* below);

    void copyInto(RenderState* other) const;

    // A version never given before, for a block that changed or a render state that took another
    // block or parent.
    static uint64_t nextVersion() { return ++s_versions; }
    // The last version given: while it is the same, no block, and no render state's block or
    // parent, changed anywhere.
    static uint64_t lastVersion() { return s_versions; }

protected:
    RenderState();
    ~RenderState() override;

    uint32_t _hash = 0;
    bool _hashDirty = true;
    StateBlock* _state = nullptr;
    RenderState* _parent = nullptr;
    std::string _name;
    Texture2D* _texture = nullptr;

private:
    static uint64_t s_versions;
};

} // namespace rook
