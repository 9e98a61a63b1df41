// The comparisons of the observer kinds ("less_than", "equals", "greater_than") and the reading
// of a comparison property: a comparison word and a threshold.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

enum PUComparisonOperator : int32_t { CO_LESS_THAN = 0, CO_EQUALS = 1, CO_GREATER_THAN = 2 };

// a equals b within 1 % of the larger magnitude (two zeros are equal).
bool puAlmostEquals(float a, float b);
// value compared with threshold; equality within 1 % for CO_EQUALS and any other value.
bool puCompareApproximately(PUComparisonOperator compare, float value, float threshold);
// value compared with threshold, equality exact; false for any other value.
bool puCompareExactly(PUComparisonOperator compare, float value, float threshold);

// A property of a comparison word and a threshold (at most two values): the word sets compare
// when it names one (it stays changed even if the threshold then fails); true when the second
// value reads into threshold.
bool puReadComparison(PUPropertyAbstractNode* prop, PUComparisonOperator* compare, float* threshold);
bool puReadComparison(PUPropertyAbstractNode* prop, PUComparisonOperator* compare, unsigned* threshold);

// Reads the property into the observer's comparison and threshold (Threshold float or unsigned):
// the comparison word counts even when the threshold does not read; true when both read.
template <class Threshold, class Observer>
bool puApplyComparison(PUPropertyAbstractNode* prop, Observer* observer)
{
    PUComparisonOperator compare = observer->getCompare();
    Threshold threshold{};
    const bool read = puReadComparison(prop, &compare, &threshold);
    observer->setCompare(compare);
    if (read)
        observer->setThreshold(threshold);
    return read;
}

} // namespace rook
