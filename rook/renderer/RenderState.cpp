/*
 * Keeps OpenGL's blend, cull, front-face and depth state in step with state blocks. Setters on a
 * block store a value and an override bit; binding compares the overridden values with the default
 * block, which mirrors GL, and calls GL only for those that differ. Restoring puts the states
 * marked in the mirror back to their defaults. RenderState::bind joins both steps for a whole
 * parent chain. Initialize has to run first, since without the default block neither binding nor
 * restoring a block does anything.
 */
#include "rook/renderer/RenderState.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

RenderState::StateBlock* RenderState::StateBlock::_defaultState = nullptr;
// Set by restoreLater and cleared by every restore, so a pending restore runs at most once.
bool RenderState::StateBlock::s_restorePending = false;
// The increment precedes the return, so versions start at 1.
uint64_t RenderState::s_versions = 0;

// ---------------------------------------------------------------------------------------------
// RenderState

RenderState::RenderState()
{
    // Not autoreleased: this reference is the render state's own and the destructor gives it back.
    // A failed allocation leaves null, which is why later uses check _state.
    _state = new (std::nothrow) StateBlock();
}

RenderState::~RenderState()
{
    if (_texture) _texture->release();
    if (_state) _state->release();
}

void RenderState::initialize()
{
    if (StateBlock::_defaultState == nullptr) {
        StateBlock::_defaultState = StateBlock::create();
        // Create returns an autoreleased block; this reference keeps it until finalize.
        if (StateBlock::_defaultState) StateBlock::_defaultState->retain();
    }
}

void RenderState::finalize()
{
    if (StateBlock::_defaultState) {
        StateBlock::_defaultState->release();
        // Null turns block binding and restoring into no-ops and lets initialize build a new
        // block.
        StateBlock::_defaultState = nullptr;
    }
}

// Moves no version, as versions cover only blocks and parents; bind reads the texture afresh each
// time.
void RenderState::setTexture(Texture2D* texture)
{
    if (_texture == texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void RenderState::setStateBlock(StateBlock* state)
{
    if (_state == state) return;
    if (state) state->retain();
    if (_state) _state->release();
    _state = state;
    // Moves the global count, so that whoever compares lastVersion notices the exchange although
    // neither block changed.
    nextVersion();
}

void RenderState::setParent(RenderState* parent)
{
    if (_parent == parent) return;
    // The parent is not retained, so it has to outlive this object or be replaced first.
    _parent = parent;
    nextVersion();
}

namespace {

// The state blocks of a render state and its ancestors, top-down: the root first, the render
// state itself last.
void bindFromTheRoot(const RenderState* rs)
{
    if (!rs) return;
    // Recursing before binding puts the root first, so where two blocks override the same state
    // the one nearest the render state wins.
    bindFromTheRoot(rs->getParent());
    if (RenderState::StateBlock* block = rs->getStateBlock()) block->bindNoRestore();
}

} // namespace

void RenderState::bind(Pass* /*pass*/)
{
    // Only this object's own texture is bound; ancestors contribute just their state blocks.
    if (_texture) GL::bindTexture2D(_texture->getName());
    // The union of the chain's overrides keeps restore from resetting a state that is about to be
    // set again. With 0x10 here and 0x4 in the parent it is 0x14; if the mirror holds 0x15, only
    // blending (0x1) goes back.
    long overrideBits = 0;
    for (RenderState* rs = this; rs; rs = rs->_parent) {
        if (rs->_state) overrideBits |= rs->_state->_bits;
    }
    StateBlock::restore(overrideBits);
    bindFromTheRoot(this);
}

// Climbs to the ancestor directly under the given one. In a chain C, B, A with A as root, C asked
// with A gives B. If the argument is null or no ancestor, the result is the root; asked with the
// object itself, it is null.
RenderState* RenderState::getTopmost(RenderState* below)
{
    RenderState* rs = this;
    if (rs == below) return nullptr;
    while (rs) {
        if (rs->_parent == below || rs->_parent == nullptr) return rs;
        rs = rs->_parent;
    }
    return nullptr;
}

void RenderState::copyInto(RenderState* other) const
{
    if (!other) return;
    // Copies the contents into the other's own block instead of sharing this one, so later changes
    // to either leave the other alone.
    if (_state && other->_state) _state->copyInto(other->_state);
    other->_name = _name;
    other->setTexture(_texture);
    other->setParent(_parent);
}

// ---------------------------------------------------------------------------------------------
// StateBlock

RenderState::StateBlock::StateBlock() : _version(nextVersion()) {}
RenderState::StateBlock::~StateBlock() = default;

// The default block mirrors GL and is never folded into anything: its changes move no version.
void RenderState::StateBlock::changed()
{
    if (this != _defaultState) _version = nextVersion();
}

void RenderState::StateBlock::setBit(long bit, bool on)
{
    const long bits = on ? (_bits | bit) : (_bits & ~bit);
    // Unchanged bits leave the version alone, so repeating a setter does not invalidate what was
    // folded from the block.
    if (bits == _bits) return;
    _bits = bits;
    changed();
}

RenderState::StateBlock* RenderState::StateBlock::create()
{
    auto* block = new (std::nothrow) StateBlock();
    if (block) block->autorelease();
    return block;
}

void RenderState::StateBlock::bind()
{
    // Passing its own bits spares the states that the next call compares and sets.
    restore(_bits);
    bindNoRestore();
}

void RenderState::StateBlock::bindNoRestore()
{
    StateBlock* d = _defaultState;
    // A block that overrides nothing applies nothing.
    if (!d || !_bits) return;

    // Each state passes the same two tests: the block overrides it, and its value differs from the
    // mirror. The mirror is updated with each GL call, or a later bind would skip a call it needs.
    if ((_bits & RS_BLEND) && _blendEnabled != d->_blendEnabled) {
        GL::setCapability(GL_BLEND, _blendEnabled);
        GL::forgetBlendFunc();
        d->_blendEnabled = _blendEnabled;
    }
    if ((_bits & RS_BLEND_FUNC) && (_blendSrc != d->_blendSrc || _blendDst != d->_blendDst)) {
        GL::blendFunc(_blendSrc, _blendDst);
        d->_blendSrc = _blendSrc;
        d->_blendDst = _blendDst;
    }
    if ((_bits & RS_CULL_FACE) && _cullFaceEnabled != d->_cullFaceEnabled) {
        GL::setCapability(GL_CULL_FACE, _cullFaceEnabled);
        d->_cullFaceEnabled = _cullFaceEnabled;
    }
    if ((_bits & RS_CULL_FACE_SIDE) && _cullFaceSide != d->_cullFaceSide) {
        GL::setCullFace(_cullFaceSide);
        d->_cullFaceSide = _cullFaceSide;
    }
    if ((_bits & RS_FRONT_FACE) && _frontFace != d->_frontFace) {
        GL::setFrontFace(_frontFace);
        d->_frontFace = _frontFace;
    }
    if ((_bits & RS_DEPTH_TEST) && _depthTestEnabled != d->_depthTestEnabled) {
        GL::setCapability(GL_DEPTH_TEST, _depthTestEnabled);
        d->_depthTestEnabled = _depthTestEnabled;
    }
    if ((_bits & RS_DEPTH_WRITE) && _depthWriteEnabled != d->_depthWriteEnabled) {
        GL::setDepthMask(_depthWriteEnabled);
        d->_depthWriteEnabled = _depthWriteEnabled;
    }
    if ((_bits & RS_DEPTH_FUNC) && _depthFunction != d->_depthFunction) {
        GL::setDepthFunc(_depthFunction);
        d->_depthFunction = _depthFunction;
    }
    // Recorded even where the value already matched, so that a later restore knows to put the
    // state back. Mirror bits 0x4 and block bits 0x18 give 0x1C.
    d->_bits |= _bits;
}

// Called by restore once it knows that the default block exists. Each branch resets GL, the
// mirrored value and the bit together. The values must equal StateBlock's initialisers and those
// for which the setters clear the bit.
void RenderState::StateBlock::restoreChanged(long overrideBits)
{
    StateBlock* d = _defaultState;

    // True for a state that the mirror marks as changed and the caller will not bind: mirror 0x15
    // with overrides 0x10 resets 0x1 and 0x4.
    auto pending = [&](long bit) { return (d->_bits & bit) && !(overrideBits & bit); };

    if (pending(RS_BLEND)) {
        GL::setCapability(GL_BLEND, true);
        GL::forgetBlendFunc();
        d->_bits &= ~RS_BLEND;
        d->_blendEnabled = true;
    }
    if (pending(RS_BLEND_FUNC)) {
        // One and zero switch blending off; the factors go back too, or blending switched on
        // again would blend with the ones the block left.
        GL::blendFunc(GL_ONE, GL_ZERO);
        GL::setBlendFactors(GL_ONE, GL_ZERO);
        d->_bits &= ~RS_BLEND_FUNC;
        d->_blendSrc = GL_ONE;
        d->_blendDst = GL_ZERO;
    }
    if (pending(RS_CULL_FACE)) {
        GL::setCapability(GL_CULL_FACE, false);
        d->_bits &= ~RS_CULL_FACE;
        d->_cullFaceEnabled = false;
    }
    if (pending(RS_CULL_FACE_SIDE)) {
        GL::setCullFace(GL_BACK);
        d->_bits &= ~RS_CULL_FACE_SIDE;
        d->_cullFaceSide = GL_BACK;
    }
    if (pending(RS_FRONT_FACE)) {
        GL::setFrontFace(GL_CCW);
        d->_bits &= ~RS_FRONT_FACE;
        d->_frontFace = GL_CCW;
    }
    if (pending(RS_DEPTH_TEST)) {
        GL::setCapability(GL_DEPTH_TEST, true);
        d->_bits &= ~RS_DEPTH_TEST;
        d->_depthTestEnabled = true;
    }
    if (pending(RS_DEPTH_WRITE)) {
        GL::setDepthMask(false);
        d->_bits &= ~RS_DEPTH_WRITE;
        d->_depthWriteEnabled = false;
    }
    if (pending(RS_DEPTH_FUNC)) {
        GL::setDepthFunc(GL_LESS);
        d->_bits &= ~RS_DEPTH_FUNC;
        d->_depthFunction = GL_LESS;
    }
}

void RenderState::StateBlock::storeBlend(bool enabled)
{
    if (_blendEnabled != enabled) {
        _blendEnabled = enabled;
        changed();
    }
    // Blending is on by default, so the bit marks it off. This runs even for an unchanged value
    // because the fields are public and one may have been written without its bit.
    setBit(RS_BLEND, !enabled);
}

void RenderState::StateBlock::setBlendFunc(const BlendFunc& blendFunc)
{
    // One bit covers both factors. Going from SRC_ALPHA, ONE_MINUS_SRC_ALPHA to ONE, ZERO, it
    // stays set after the first call and clears after the second.
    setBlendSrc(blendFunc.src);
    setBlendDst(blendFunc.dst);
}

void RenderState::StateBlock::setBlendSrc(GLenum blend)
{
    if (_blendSrc != blend) {
        _blendSrc = blend;
        changed();
    }
    setBit(RS_BLEND_FUNC, !(_blendSrc == GL_ONE && _blendDst == GL_ZERO));
}

void RenderState::StateBlock::setBlendDst(GLenum blend)
{
    if (_blendDst != blend) {
        _blendDst = blend;
        changed();
    }
    setBit(RS_BLEND_FUNC, !(_blendSrc == GL_ONE && _blendDst == GL_ZERO));
}

void RenderState::StateBlock::setCullFace(bool enabled)
{
    if (_cullFaceEnabled != enabled) {
        _cullFaceEnabled = enabled;
        changed();
    }
    setBit(RS_CULL_FACE, enabled);
}

void RenderState::StateBlock::setCullFaceSide(GLenum side)
{
    if (_cullFaceSide != side) {
        _cullFaceSide = side;
        changed();
    }
    // Independent of whether culling is on. Choosing GL_BACK drops the override, so an ancestor's
    // side then stands.
    setBit(RS_CULL_FACE_SIDE, side != GL_BACK);
}

void RenderState::StateBlock::setFrontFace(GLenum winding)
{
    if (_frontFace != winding) {
        _frontFace = winding;
        changed();
    }
    setBit(RS_FRONT_FACE, winding != GL_CCW);
}

void RenderState::StateBlock::setDepthTest(bool enabled)
{
    if (_depthTestEnabled != enabled) {
        _depthTestEnabled = enabled;
        changed();
    }
    // The depth test is on by default, so as with blending the bit marks it off.
    setBit(RS_DEPTH_TEST, !enabled);
}

void RenderState::StateBlock::storeDepthWrite(bool enabled)
{
    if (_depthWriteEnabled != enabled) {
        _depthWriteEnabled = enabled;
        changed();
    }
    // Depth writing is off by default, so here the bit marks it on; the inline test in
    // setDepthWrite relies on the same sense.
    setBit(RS_DEPTH_WRITE, enabled);
}

void RenderState::StateBlock::setDepthFunction(GLenum func)
{
    if (_depthFunction != func) {
        _depthFunction = func;
        changed();
    }
    setBit(RS_DEPTH_FUNC, func != GL_LESS);
}

namespace {

std::string upper(std::string s)
{
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

GLenum parseBlend(const std::string& value)
{
    static const struct {
        const char* name;
        GLenum factor;
    } kFactors[] = {
        {"ZERO", GL_ZERO},
        {"ONE", GL_ONE},
        {"SRC_COLOR", GL_SRC_COLOR},
        {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
        {"DST_COLOR", GL_DST_COLOR},
        {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
        {"SRC_ALPHA", GL_SRC_ALPHA},
        {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
        {"DST_ALPHA", GL_DST_ALPHA},
        {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
        {"CONSTANT_ALPHA", GL_CONSTANT_ALPHA},
        {"ONE_MINUS_CONSTANT_ALPHA", GL_ONE_MINUS_CONSTANT_ALPHA},
        {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
    };
    std::string v = upper(value);
    for (const auto& f : kFactors) {
        if (v == f.name) return f.factor;
    }
    // Unknown names count as ONE for either factor; for the destination that differs from the
    // default ZERO.
    return GL_ONE;
}

GLenum parseCullFaceSide(const std::string& value)
{
    std::string v = upper(value);
    if (v == "FRONT") return GL_FRONT;
    if (v == "FRONT_AND_BACK") return GL_FRONT_AND_BACK;
    // Anything else, BACK included, gives the default side and so clears the override.
    return GL_BACK;
}

GLenum parseFrontFace(const std::string& value) { return upper(value) == "CW" ? GL_CW : GL_CCW; }

GLenum parseDepthFunc(const std::string& value)
{
    static const struct {
        const char* name;
        GLenum func;
    } kFuncs[] = {
        {"NEVER", GL_NEVER}, {"LESS", GL_LESS},         {"EQUAL", GL_EQUAL},   {"LEQUAL", GL_LEQUAL},
        {"GREATER", GL_GREATER}, {"NOTEQUAL", GL_NOTEQUAL}, {"GEQUAL", GL_GEQUAL}, {"ALWAYS", GL_ALWAYS},
    };
    std::string v = upper(value);
    for (const auto& f : kFuncs) {
        if (v == f.name) return f.func;
    }
    // An unknown name gives the default function, for which setDepthFunction clears the override.
    return GL_LESS;
}

} // namespace

void RenderState::StateBlock::setState(const std::string& name, const std::string& value)
{
    // Names must match exactly, and an unknown one is ignored. Booleans accept only lower-case
    // true, so TRUE switches a state off, whereas factor, side, winding and function names are
    // read in either case.
    if (name == "blend")
        setBlend(value == "true");
    else if (name == "blendSrc")
        setBlendSrc(parseBlend(value));
    else if (name == "blendDst")
        setBlendDst(parseBlend(value));
    else if (name == "cullFace")
        setCullFace(value == "true");
    else if (name == "cullFaceSide")
        setCullFaceSide(parseCullFaceSide(value));
    else if (name == "frontFace")
        setFrontFace(parseFrontFace(value));
    else if (name == "depthTest")
        setDepthTest(value == "true");
    else if (name == "depthWrite")
        setDepthWrite(value == "true");
    else if (name == "depthFunc")
        setDepthFunction(parseDepthFunc(value));
}

uint32_t RenderState::StateBlock::getHash() const { return 0x12345678; }

void RenderState::StateBlock::copyInto(StateBlock* other) const
{
    if (!other) return;
    other->_cullFaceEnabled = _cullFaceEnabled;
    other->_depthTestEnabled = _depthTestEnabled;
    other->_depthWriteEnabled = _depthWriteEnabled;
    other->_depthFunction = _depthFunction;
    other->_blendEnabled = _blendEnabled;
    other->_blendSrc = _blendSrc;
    other->_blendDst = _blendDst;
    other->_cullFaceSide = _cullFaceSide;
    other->_frontFace = _frontFace;
    other->_stencilTestEnabled = _stencilTestEnabled;
    other->_stencilWrite = _stencilWrite;
    other->_stencilFunction = _stencilFunction;
    other->_stencilFunctionRef = _stencilFunctionRef;
    other->_stencilFunctionMask = _stencilFunctionMask;
    other->_stencilOpSfail = _stencilOpSfail;
    other->_stencilOpDpfail = _stencilOpDpfail;
    other->_stencilOpDppass = _stencilOpDppass;
    // The bits go with the values, or the other block would hold states it never applies. The
    // version is not copied: the other block takes a new number, which shows that results folded
    // from its old contents are outdated.
    other->_bits = _bits;
    other->changed();
}

} // namespace rook
