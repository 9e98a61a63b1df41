/*
 * Supplies the tests that observers apply to a value and a threshold, and reads both the
 * comparison and the threshold from a script property. The two reading overloads share the
 * handling of the comparison word and differ in the number type they accept.
 */
#include "rook/particle3d/pu/observers/PUComparison.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace rook {

// The tolerance grows with the values: 100 and 101 are equal (1 <= 1.01), 100 and 102 are not (2 >
// 1.02). Against zero it shrinks with the other value, so 0 and 0.001 differ.
bool puAlmostEquals(float a, float b)
{
    return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * 0.01f;
}

bool puCompareApproximately(PUComparisonOperator compare, float value, float threshold)
{
    switch (compare) {
    case CO_LESS_THAN:
        return value < threshold;
    case CO_GREATER_THAN:
        return value > threshold;
    default:
        return puAlmostEquals(value, threshold);
    }
}

bool puCompareExactly(PUComparisonOperator compare, float value, float threshold)
{
    switch (compare) {
    case CO_LESS_THAN:
        return value < threshold;
    case CO_GREATER_THAN:
        return value > threshold;
    case CO_EQUALS:
        return value == threshold;
    default:
        return false; // a value that names no comparison holds nothing
    }
}

namespace {

// Steps 1 to 3 of the reading: the count and the comparison word; the second value or null.
const PUAbstractNode* readComparisonWord(PUPropertyAbstractNode* prop, PUComparisonOperator* compare)
{
    // The count is checked before front() is used, and a wrong count leaves compare untouched.
    if (prop->values.size() > 2 || prop->values.empty())
        return nullptr;
    std::string word;
    if (!PUScriptTranslator::getString(*prop->values.front(), &word))
        return nullptr;
    if (isPUKeyword(word, PU_KW_LESS_THAN))
        *compare = CO_LESS_THAN;
    else if (isPUKeyword(word, PU_KW_GREATER_THAN))
        *compare = CO_GREATER_THAN;
    else if (isPUKeyword(word, PU_KW_EQUALS))
        *compare = CO_EQUALS;
    // A single value has no threshold to read.
    return prop->values.size() == 2 ? *std::next(prop->values.begin()) : nullptr;
}

} // namespace

bool puReadComparison(PUPropertyAbstractNode* prop, PUComparisonOperator* compare, float* threshold)
{
    // A null node ends the test before it is dereferenced, and threshold is then left alone.
    const PUAbstractNode* value = readComparisonWord(prop, compare);
    return value && PUScriptTranslator::getFloat(*value, threshold);
}

bool puReadComparison(PUPropertyAbstractNode* prop, PUComparisonOperator* compare, unsigned* threshold)
{
    const PUAbstractNode* value = readComparisonWord(prop, compare);
    return value && PUScriptTranslator::getUInt(*value, threshold);
}

} // namespace rook
