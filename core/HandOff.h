// Calls handed to another thread through a library that ThreadSanitizer cannot see into.
// Qt's queued calls order the poster's writes before the receiver's reads by a lock inside
// Qt; Debian's Qt is built without instrumentation, so ThreadSanitizer sees no ordering at
// all and takes every such call for a data race. HandOff(fn) wraps the call so that the
// hand-off is visible: the last move of the call, into the storage that Qt allocates and
// queues, releases; the call acquires before it reads anything of itself. Each wrapped
// callable type has its own mark. Without ThreadSanitizer the marks are nothing.
//
//   QMetaObject::invokeMethod(receiver, HandOff([this] { ... }), Qt::QueuedConnection);
#pragma once

#include <utility>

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

template <class Fn>
class THandOff {
 public:
  explicit THandOff(Fn fn) : FFn(std::move(fn)) {}
  THandOff(THandOff&& other) : FFn(std::move(other.FFn)) { Release(); }
  THandOff(const THandOff& other) : FFn(other.FFn) { Release(); }
  THandOff& operator=(const THandOff&) = delete;
  THandOff& operator=(THandOff&&) = delete;

  void operator()() {
    Acquire();  // first: the poster wrote this object
    FFn();
  }

 private:
  // A mark the call reaches without reading the object.
  static constexpr char kMark = 0;

  static void Release() {
#ifdef VORMEL_THREAD_SANITIZER
    __tsan_release(const_cast<char*>(&kMark));
#endif
  }
  static void Acquire() {
#ifdef VORMEL_THREAD_SANITIZER
    __tsan_acquire(const_cast<char*>(&kMark));
#endif
  }

  Fn FFn;
};

template <class Fn>
THandOff<Fn> HandOff(Fn fn) {
  return THandOff<Fn>(std::move(fn));
}

}  // namespace vormel
