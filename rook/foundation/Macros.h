// Small macros shared by the whole engine.
#pragma once

#include <cassert>

// The argument is evaluated more than once and assigned to, so pass a plain pointer variable.
#define RK_SAFE_DELETE(p)       do { delete (p); (p) = nullptr; } while (0)
#define RK_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
#define RK_SAFE_FREE(p)         do { if (p) { free(p); (p) = nullptr; } } while (0)
// Leaves the pointer as it was; use the NULL form if it may be read again.
#define RK_SAFE_RELEASE(p)      do { if (p) { (p)->release(); } } while (0)
#define RK_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define RK_SAFE_RETAIN(p)       do { if (p) { (p)->retain(); } } while (0)
// Not wrapped in do/while, which would catch the break itself.
#define RK_BREAK_IF(cond)       if (cond) break

// With NDEBUG the condition is not evaluated, so it must have no needed side effects.
#define RK_ASSERT(cond) assert(cond)

#define RK_DISALLOW_COPY_AND_ASSIGN(T) \
    T(const T&) = delete;              \
    T& operator=(const T&) = delete

// The engine's version text.
#define ROOK_VERSION_STRING "rook-3.17.2"
