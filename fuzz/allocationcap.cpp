// The replay's memory cap: operator new refuses (std::bad_alloc) once the
// memory it has handed out and not got back would pass 1 GiB.  A reader
// that allocates for a size the file cannot back then fails its replay at
// once, instead of filling gigabytes of a shared machine first.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

constexpr std::size_t kCap = std::size_t(1) << 30;
std::atomic<std::size_t> live{0};

void *take(std::size_t n)
{
    if (n > kCap || live.load() + n > kCap)
        throw std::bad_alloc();
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    live += malloc_usable_size(p);
    return p;
}

void give(void *p) noexcept
{
    if (!p)
        return;
    live -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

void *operator new(std::size_t n) { return take(n); }
void *operator new[](std::size_t n) { return take(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    try {
        return take(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept { return operator new(n, t); }
void operator delete(void *p) noexcept { give(p); }
void operator delete[](void *p) noexcept { give(p); }
void operator delete(void *p, std::size_t) noexcept { give(p); }
void operator delete[](void *p, std::size_t) noexcept { give(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { give(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { give(p); }
