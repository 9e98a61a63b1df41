/*
 * Keeps a copy of the program, textures, blend pair, attribute arrays and vertex array object that
 * GL was last given, so that setters can drop calls that change nothing. The header's inline
 * setters make the cheap comparison and fall through to the detail functions here, which work on
 * the same variables. Fixed-function states take a separate path through setFixed, which calls GL
 * at once or, between holdFixedState and releaseFixedState, records into slots that
 * applyFixedState flushes. The state is plain globals without locking, so calls belong on the
 * thread that owns the GL context.
 */
#include "rook/renderer/GLStateCache.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Texture2D.h"

namespace rook {
namespace GL {

int detail::g_currentProgram = -1;
int detail::g_boundTextures[kMaxTextureUnits] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
GLuint detail::g_vao = 0;
bool detail::g_vaoLeft = false;
bool detail::g_fixedHeld = false;
unsigned detail::g_fixedDirty = 0;

namespace {

// References to the variables the inline setters read: a separate copy here would let the two
// sides disagree about what GL holds.
int& s_currentProgram = detail::g_currentProgram;
int (&s_boundTextures)[kMaxTextureUnits] = detail::g_boundTextures;
int s_blendSrc = -1;
int s_blendDst = -1;
int s_activeTexture = -1;
uint32_t s_attributeFlags = 0;
GLuint& s_vao = detail::g_vao;
bool& s_vaoLeft = detail::g_vaoLeft; // s_vao is still bound but no longer wanted (leaveVAO)
unsigned s_contextGeneration = 0;

// Can be null, so blendFunc tests it before passing the blend state on.
RenderState::StateBlock* defaultState() { return RenderState::StateBlock::_defaultState; }

// The fixed-function states, each with the values it takes (two for the blend factors).
enum FixedSlot { F_BLEND, F_CULL, F_DEPTH_TEST, F_DEPTH_MASK, F_DEPTH_FUNC, F_CULL_FACE, F_FRONT_FACE, F_BLEND_FACTORS,
                 // A slot's number is also its bit in s_fixedDirty and s_fixedKnown. F_SLOTS sizes
                 // the arrays, so a new slot goes before it and needs a case in issueFixed.
                 F_SLOTS };
// Only the blend factors use b; it stays 0 for the other slots, so one comparison serves them all.
struct FixedValue {
    GLenum a = 0, b = 0;
    bool operator!=(const FixedValue& o) const { return a != o.a || b != o.b; }
};
bool& s_fixedHeld = detail::g_fixedHeld;
unsigned& s_fixedDirty = detail::g_fixedDirty; // slots recorded during the hold whose value GL does not have yet
unsigned s_fixedKnown = 0; // slots whose value GL was given during the hold
FixedValue s_fixedWanted[F_SLOTS];
FixedValue s_fixedIssued[F_SLOTS];

// Makes the GL call whether or not a hold is on. In the first four slots a is an on/off flag, in
// the others a GL enum.
void issueFixed(int slot, const FixedValue& v)
{
    switch (slot) {
    case F_BLEND:
        v.a ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
    case F_CULL:
        v.a ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        break;
    case F_DEPTH_TEST:
        v.a ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        break;
    case F_DEPTH_MASK:
        glDepthMask(v.a ? GL_TRUE : GL_FALSE);
        break;
    case F_DEPTH_FUNC:
        glDepthFunc(v.a);
        break;
    case F_CULL_FACE:
        glCullFace(v.a);
        break;
    case F_FRONT_FACE:
        glFrontFace(v.a);
        break;
    case F_BLEND_FACTORS:
        glBlendFunc(v.a, v.b);
        break;
    default:
        break;
    }
}

// During a hold, a slot is dirty unless GL is known to have the wanted value already. Example:
// depth writes (slot 3, bit 8) were issued as 1; recording 0 sets bit 8, and recording 1 again
// before the next draw clears it, so neither change reaches GL.
void setFixed(int slot, GLenum a, GLenum b = 0)
{
    const FixedValue v{a, b};
    if (!s_fixedHeld) {
        issueFixed(slot, v);
        return;
    }
    const unsigned bit = 1u << slot;
    s_fixedWanted[slot] = v;
    if ((s_fixedKnown & bit) && !(v != s_fixedIssued[slot]))
        s_fixedDirty &= ~bit;
    else
        s_fixedDirty |= bit;
}

int slotOfCapability(GLenum capability)
{
    switch (capability) {
    case GL_BLEND:
        return F_BLEND;
    case GL_CULL_FACE:
        return F_CULL;
    case GL_DEPTH_TEST:
        return F_DEPTH_TEST;
    default:
        return -1;
    }
}

} // namespace

void invalidateStateCache()
{
    Director::getInstance()->resetMatrixStack();
    s_currentProgram = -1;
    for (int& t : s_boundTextures) t = -1;
    s_blendSrc = -1;
    s_blendDst = -1;
    // The active unit is kept: code that changes it directly puts it back.
    s_attributeFlags = 0;
    s_vao = 0;
    s_vaoLeft = false;
}

void contextChanged()
{
    ++s_contextGeneration;
    invalidateStateCache();
    // A new context starts on a unit of its own.
    s_activeTexture = -1;
}

unsigned contextGeneration() { return s_contextGeneration; }

void detail::useProgram(GLuint program)
{
    s_currentProgram = static_cast<int>(program);
    glUseProgram(program);
}

void deleteProgram(GLuint program)
{
    // GL may hand the deleted name out again; if it were still remembered, useProgram would skip
    // the call for the new program.
    if (static_cast<int>(program) == s_currentProgram) s_currentProgram = -1;
    glDeleteProgram(program);
}

void setCapability(GLenum capability, bool enabled)
{
    const int slot = slotOfCapability(capability);
    // A capability without a slot is not deferred: it reaches GL immediately, even during a hold.
    if (slot < 0) {
        enabled ? glEnable(capability) : glDisable(capability);
        return;
    }
    setFixed(slot, enabled ? 1 : 0);
}

void setDepthMask(bool enabled) { setFixed(F_DEPTH_MASK, enabled ? 1 : 0); }
void setDepthFunc(GLenum func) { setFixed(F_DEPTH_FUNC, func); }
void setCullFace(GLenum face) { setFixed(F_CULL_FACE, face); }
void setFrontFace(GLenum mode) { setFixed(F_FRONT_FACE, mode); }
void setBlendFactors(GLenum sfactor, GLenum dfactor) { setFixed(F_BLEND_FACTORS, sfactor, dfactor); }

void holdFixedState()
{
    // If a hold is already on, its recorded values must go out before the dirty bits are cleared,
    // or they would be lost.
    applyFixedState();
    s_fixedHeld = true;
    s_fixedDirty = 0;
    // Direct calls outside a hold do not update s_fixedIssued, so its contents may be stale. With
    // no slot known, the first value recorded for a slot is issued even if it equals the stale
    // one.
    s_fixedKnown = 0;
}

void detail::applyFixedState()
{
    // Visits only the set bits, lowest first: for binary 101 it issues slot 0, dirty &= dirty - 1
    // leaves 100, then it issues slot 2 and ends.
    for (unsigned dirty = s_fixedDirty; dirty; dirty &= dirty - 1) {
        const int slot = __builtin_ctz(dirty);
        issueFixed(slot, s_fixedWanted[slot]);
        s_fixedIssued[slot] = s_fixedWanted[slot];
        s_fixedKnown |= 1u << slot;
    }
    s_fixedDirty = 0;
}

// The hold flag must be cleared after the flush: applyFixedState does nothing once it is false,
// and the recorded values would never reach GL.
void releaseFixedState()
{
    // What the last passes of the run left goes back first.
    RenderState::StateBlock::restorePending();
    applyFixedState();
    s_fixedHeld = false;
    unbindLeftVAO();
}



// Goes through setCapability and setBlendFactors, so a hold defers these changes too. When
// blending is turned off the factors are left as they were.
void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (static_cast<int>(sfactor) == s_blendSrc && static_cast<int>(dfactor) == s_blendDst) return;
    s_blendSrc = static_cast<int>(sfactor);
    s_blendDst = static_cast<int>(dfactor);
    RenderState::StateBlock* d = defaultState();
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        setCapability(GL_BLEND, false);
        if (d) d->setBlend(false);
    } else {
        setCapability(GL_BLEND, true);
        setBlendFactors(sfactor, dfactor);
        if (d) {
            d->setBlend(true);
            d->setBlendSrc(sfactor);
            d->setBlendDst(dfactor);
        }
    }
}

void forgetBlendFunc()
{
    s_blendSrc = -1;
    s_blendDst = -1;
}

// A null texture leaves the current bindings in place, and a texture without an alpha name leaves
// unit 1 as it was.
void bindTexture2D(Texture2D* texture)
{
    if (!texture) return;
    bindTexture2DN(0, texture->getName());
    GLuint alpha = texture->getAlphaTextureName();
    if (alpha != 0) bindTexture2DN(1, alpha);
}

void detail::bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType)
{
    if (textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) {
        log("GL: texture unit %u is beyond the %d tracked units; not bound", textureUnit, kMaxTextureUnits);
        return;
    }
    if (s_boundTextures[textureUnit] == static_cast<int>(textureId)) return;
    s_boundTextures[textureUnit] = static_cast<int>(textureId);
    int unitEnum = static_cast<int>(GL_TEXTURE0 + textureUnit);
    // glBindTexture acts on the active unit, so the switch comes first. A binding that is skipped
    // does not switch units, so callers cannot count on textureUnit being active afterwards.
    if (s_activeTexture != unitEnum) {
        s_activeTexture = unitEnum;
        glActiveTexture(static_cast<GLenum>(unitEnum));
    }
    glBindTexture(textureType, textureId);
}

void deleteTexture(GLuint textureId)
{
    // One texture may be bound on several units, so the whole table is searched; a reused name
    // would otherwise look already bound.
    for (int& t : s_boundTextures) {
        if (t == static_cast<int>(textureId)) t = -1;
    }
    glDeleteTextures(1, &textureId);
}

int getBoundTexture(GLuint textureUnit)
{
    if (textureUnit >= static_cast<GLuint>(kMaxTextureUnits)) return 0;
    return s_boundTextures[textureUnit];
}

void detail::bindVAO(GLuint vaoId)
{
    // Returns before storing the name, since nothing gets bound.
    if (!useVertexArrays()) return;
    s_vao = vaoId;
    extensions().bindVertexArray(vaoId);
}

void enableVertexAttribs(uint32_t flags)
{
    // Enabled arrays belong to the bound vertex array object, and s_attributeFlags describes
    // object 0. Going from flags 3 to 5 then disables array 1, enables array 2 and leaves array 0
    // alone.
    bindVAO(0);
    for (int i = 0; i < 16; ++i) {
        uint32_t bit = 1u << i;
        bool wanted = (flags & bit) != 0;
        bool enabled = (s_attributeFlags & bit) != 0;
        if (wanted != enabled) {
            if (wanted)
                glEnableVertexAttribArray(static_cast<GLuint>(i));
            else
                glDisableVertexAttribArray(static_cast<GLuint>(i));
        }
    }
    s_attributeFlags = flags;
}

uint32_t getEnabledVertexAttribs() { return s_attributeFlags; }

} // namespace GL
} // namespace rook
