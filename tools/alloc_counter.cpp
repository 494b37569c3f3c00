// The heap allocation counter of wimbo-lab. In a plain build the allocation
// functions of the C library are replaced by ones that count and hand over to
// glibc's own; under AddressSanitizer, which owns those functions, its
// allocation hook counts instead.
#include "alloc_counter.h"
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{ 0 };

void count_one() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

const std::atomic<uint64_t>& heap_allocation_count(void) { return allocations; }

#if defined(__SANITIZE_ADDRESS__)
#define WIMBO_COUNT_WITH_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIMBO_COUNT_WITH_SANITIZER_HOOK 1
#endif
#endif

#ifdef WIMBO_COUNT_WITH_SANITIZER_HOOK
// From the sanitizers' allocator interface (sanitizer/allocator_interface.h,
// which g++ does not install): called on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                         void (*on_free)(const volatile void*));

namespace {
void on_malloc(const volatile void*, size_t) { count_one(); }
void on_free(const volatile void*) {}
// Installed before main, so start-up's allocations are counted too.
[[maybe_unused]] const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
}  // namespace
#else
// glibc's allocator under its second names; free, malloc_usable_size and the
// rest stay glibc's, which is what these pointers belong to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void* __libc_valloc(size_t size);
extern "C" void* __libc_pvalloc(size_t size);

extern "C" void* malloc(size_t size) {
    count_one();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    count_one();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) {
    count_one();
    return __libc_realloc(p, size);
}
extern "C" void* memalign(size_t alignment, size_t size) {
    count_one();
    return __libc_memalign(alignment, size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
    count_one();
    return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) {
    // The checks posix_memalign makes and memalign does not.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    count_one();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
extern "C" void* valloc(size_t size) {
    count_one();
    return __libc_valloc(size);
}
extern "C" void* pvalloc(size_t size) {
    count_one();
    return __libc_pvalloc(size);
}
// operator new through the counted malloc. The C++ library's own does that too,
// but valgrind replaces it with one of its own that the count would not see.
void* operator new(size_t size) {
    void* p = malloc(size ? size : 1);
    if (!p) abort();  // the lab has no use for going on without memory
    return p;
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
#endif

bool heap_allocations_are_counted(void) {
    // Called through volatile pointers so that the compiler cannot drop the
    // allocate-and-free pairs as unobservable.
    void* (*volatile allocate)(size_t) = malloc;
    void* (*volatile allocate_new)(size_t) = ::operator new;
    const uint64_t before = allocations.load(std::memory_order_relaxed);
    void* a = allocate(16);
    const uint64_t after_malloc = allocations.load(std::memory_order_relaxed);
    void* b = allocate_new(16);
    const uint64_t after_new = allocations.load(std::memory_order_relaxed);
    free(a);
    ::operator delete(b);
    return after_malloc > before && after_new > after_malloc;
}
