// Hand-offs between threads through a library that ThreadSanitizer cannot see into. Qt's
// queued calls order the poster's writes before the receiver's reads by a lock inside Qt;
// Debian's Qt is built without instrumentation, so ThreadSanitizer sees no ordering at all
// and takes every such hand-off for a data race. The poster calls HandingOver(key) just
// before posting, the posted call TakingOver(key) first, before it reads its closure (which
// the poster wrote): key names the hand-off, so it is a variable of static storage that the
// call can reach without a capture. Without ThreadSanitizer both are nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VORMEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VORMEL_THREAD_SANITIZER 1
#endif
#endif

#ifdef VORMEL_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace vormel {

inline void HandingOver([[maybe_unused]] const void* key) {
#ifdef VORMEL_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(key));
#endif
}

inline void TakingOver([[maybe_unused]] const void* key) {
#ifdef VORMEL_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace vormel
