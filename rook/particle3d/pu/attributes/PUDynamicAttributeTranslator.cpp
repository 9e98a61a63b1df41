/*
 * Turns a script object into one PUDynamicAttribute. makeAttribute picks the class from the
 * object's name, translate fills it from the child properties, and the node's context carries the
 * result out. attributeOf wraps that for callers who want the pointer itself: it runs a temporary
 * translator and empties the context again. Properties that don't belong to the chosen kind are
 * ignored.
 */
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

#include <new>

#include "rook/foundation/math/Vec2.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

namespace rook {

namespace {

// The kinds are tested in turn and the fixed attribute is the fallback, so null comes back only
// when the allocation fails.
PUDynamicAttribute* makeAttribute(const std::string& kind)
{
    if (isPUKeyword(kind, PU_KW_DYN_RANDOM))
        return new (std::nothrow) PUDynamicAttributeRandom();
    if (isPUKeyword(kind, PU_KW_DYN_CURVED_LINEAR))
        return new (std::nothrow) PUDynamicAttributeCurved(PUDynamicAttributeCurved::IT_LINEAR);
    if (isPUKeyword(kind, PU_KW_DYN_CURVED_SPLINE))
        return new (std::nothrow) PUDynamicAttributeCurved(PUDynamicAttributeCurved::IT_SPLINE);
    if (isPUKeyword(kind, PU_KW_DYN_OSCILLATE))
        return new (std::nothrow) PUDynamicAttributeOscillate();
    return new (std::nothrow) PUDynamicAttributeFixed();
}

} // namespace

PUDynamicAttribute* PUDynamicAttributeTranslator::attributeOf(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // Cleared first because translate returns without touching the context when it has no
    // attribute; an old pointer left there would be returned as a new one.
    node->context = nullptr;
    PUDynamicAttributeTranslator().translate(compiler, node);
    // The context must hold exactly what translate stored, a PUDynamicAttribute pointer, for this
    // cast to be valid.
    auto* attribute = static_cast<PUDynamicAttribute*>(node->context);
    node->context = nullptr;
    return attribute;
}

void PUDynamicAttributeTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUDynamicAttribute* attribute = makeAttribute(obj->name);
    _dynamicAttribute = attribute;
    if (!attribute)
        return;
    // The reported type decides the downcasts, so at most one of the three pointers is set and all
    // are null for a fixed attribute. For "dyn_random" with a min of 1 and a max of 5, random
    // receives both, while a control point in the same object finds curved null and is skipped.
    const auto type = attribute->getType();
    auto* random = type == PUDynamicAttribute::DAT_RANDOM ? static_cast<PUDynamicAttributeRandom*>(attribute) : nullptr;
    auto* curved = type == PUDynamicAttribute::DAT_CURVED ? static_cast<PUDynamicAttributeCurved*>(attribute) : nullptr;
    auto* oscillate =
        type == PUDynamicAttribute::DAT_OSCILLATE ? static_cast<PUDynamicAttributeOscillate*>(attribute) : nullptr;

    translateChildren(compiler, obj, [&](PUPropertyAbstractNode* prop) {
        const std::string& name = prop->name;
        // Fresh for each property. A value that fails to read never reaches its setter, so the
        // attribute keeps what it had.
        float value = 0.0f;
        Vec2 point;
        std::string shape;
        if (isPUKeyword(name, PU_KW_MIN)) {
            if (random && readReal(compiler, prop, &value))
                random->setMin(value);
        } else if (isPUKeyword(name, PU_KW_MAX)) {
            if (random && readReal(compiler, prop, &value))
                random->setMax(value);
        } else if (isPUKeyword(name, PU_KW_CONTROL_POINT)) {
            // Points add up in script order, whereas a repeated scalar property replaces the
            // earlier one.
            if (curved && readVector2(compiler, prop, &point))
                curved->addControlPoint(point.x, point.y);
        } else if (isPUKeyword(name, PU_KW_OSCILLATE_FREQUENCY)) {
            if (oscillate && readReal(compiler, prop, &value))
                oscillate->setFrequency(value);
        } else if (isPUKeyword(name, PU_KW_OSCILLATE_PHASE)) {
            if (oscillate && readReal(compiler, prop, &value))
                oscillate->setPhase(value);
        } else if (isPUKeyword(name, PU_KW_OSCILLATE_BASE)) {
            if (oscillate && readReal(compiler, prop, &value))
                oscillate->setBase(value);
        } else if (isPUKeyword(name, PU_KW_OSCILLATE_AMPLITUDE)) {
            if (oscillate && readReal(compiler, prop, &value))
                oscillate->setAmplitude(value);
        } else if (isPUKeyword(name, PU_KW_OSCILLATE_TYPE)) {
            if (oscillate && readString(compiler, prop, &shape)) {
                // Any other word leaves the oscillation type as it was.
                if (isPUKeyword(shape, PU_KW_SINE))
                    oscillate->setOscillationType(PUDynamicAttributeOscillate::OSCT_SINE);
                else if (isPUKeyword(shape, PU_KW_SQUARE))
                    oscillate->setOscillationType(PUDynamicAttributeOscillate::OSCT_SQUARE);
            }
        }
    });

    // Runs after the children have been walked, when the whole set of control points is known.
    if (curved)
        curved->processControlPoints();
    obj->context = attribute;
}

} // namespace rook
