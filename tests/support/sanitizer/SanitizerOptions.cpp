// Default sanitizer options, compiled into every executable of a sanitizer build so that a run
// by hand behaves like the scripted one. ASAN_OPTIONS / UBSAN_OPTIONS still override them.
//
// intercept_tls_get_addr=0: the leak checker of GCC 12 and of clang 14 (the same runtime) guesses
// where a dynamically allocated TLS block starts with a rule for older C libraries; the block
// Mesa's llvmpipe allocates on glibc 2.36 can land where that guess reads the sanitizer's own
// chunk header, and the leak checker's thread scan then crashes at exit ("Tracer caught signal
// 11", seen with both compilers in the GL tests). Without the interception the scan uses the
// thread's static TLS range and works.

extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0:detect_leaks=1:abort_on_error=1";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// libsndfile 1.2.0 (Debian 12) leaks the Vorbis stream information it allocated when it gives
// up on an Ogg file that breaks off in its headers; nothing of ours holds or can free it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}
