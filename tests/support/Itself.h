// The object itself, through a reference: tests of self-assignment and self-move write
// `x = rooktest::itself(x)` (or std::move of it), which clang does not warn about as it does
// about `x = x`.
#pragma once

namespace rooktest {

template <class T>
T& itself(T& object)
{
    return object;
}

} // namespace rooktest
