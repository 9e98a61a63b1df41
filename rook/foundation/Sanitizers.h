// Which sanitizers this code is compiled under: ROOK_ADDRESS_SANITIZER and
// ROOK_THREAD_SANITIZER. GCC says so with __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang
// 14 only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ROOK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROOK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ROOK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ROOK_THREAD_SANITIZER 1
#endif
#endif
