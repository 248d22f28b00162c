// A bound on the memory a test may take while it lives: a fault that asks for gigabytes
// then fails the test at once instead of pushing the machine towards its OOM killer.
// Under the address sanitizer (which reserves terabytes of address space for itself) the
// heap's live bytes are watched at every allocation and the test aborts with a line past the
// bound; without it the address space is limited, so an allocation past the bound throws
// std::bad_alloc.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QUIZ_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIZ_TEST_ASAN 1
#endif
#endif

#ifdef QUIZ_TEST_ASAN
// The sanitizer runtime's allocator interface (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_current_allocated_bytes();
}
#endif

namespace testsupport {

class MemoryCap {
 public:
  explicit MemoryCap(size_t bytes) {
#ifdef QUIZ_TEST_ASAN
    static bool installed = false;
    if (!installed) {
      installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    }
    limit() = __sanitizer_get_current_allocated_bytes() + bytes;
#else
    getrlimit(RLIMIT_AS, &old_);
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    rlimit cap = old_;
    cap.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + bytes;
    if (old_.rlim_cur == RLIM_INFINITY || cap.rlim_cur < old_.rlim_cur) setrlimit(RLIMIT_AS, &cap);
#endif
  }
  ~MemoryCap() {
#ifdef QUIZ_TEST_ASAN
    limit() = 0;
#else
    setrlimit(RLIMIT_AS, &old_);
#endif
  }
  MemoryCap(const MemoryCap&) = delete;
  MemoryCap& operator=(const MemoryCap&) = delete;

 private:
#ifdef QUIZ_TEST_ASAN
  static size_t& limit() {
    static size_t bytes = 0;  // 0: no bound
    return bytes;
  }
  static void onFree(const volatile void*) {}  // the runtime takes both hooks or neither
  static void onMalloc(const volatile void*, size_t) {
    const size_t bound = limit();
    if (bound == 0 || __sanitizer_get_current_allocated_bytes() <= bound) return;
    limit() = 0;
    static const char kLine[] = "MemoryCap: the test took more memory than its bound; stopped\n";
    [[maybe_unused]] const ssize_t written = write(2, kLine, sizeof kLine - 1);
    std::abort();
  }
#else
  rlimit old_{};
#endif
};

}  // namespace testsupport
