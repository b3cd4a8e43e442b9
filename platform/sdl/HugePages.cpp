#include "HugePages.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

namespace velmora::sdl {

namespace {

constexpr size_t kHuge = size_t(2) << 20;
// Pixel buffers from this size on are mapped on their own too, so that freeing one gives its
// memory back at once: from malloc's arenas (one per decoding thread) it would stay, unused by
// the textures the main thread makes next.
constexpr size_t kOwn = size_t(128) << 10;

struct Block {
    void* at;
    size_t bytes;
};

// The few large blocks alive at a time; a free looks here first.
struct Registry {
    std::mutex lock;
    std::vector<Block> blocks;
    SDL_malloc_func malloc = nullptr;
    SDL_calloc_func calloc = nullptr;
    SDL_realloc_func realloc = nullptr;
    SDL_free_func free = nullptr;
};

Registry& Blocks() {
    static Registry* r = new Registry;  // outlives every static that may free at exit
    return *r;
}

void* MapLarge(size_t size) {
    // The tail past the last whole huge page keeps small pages: a huge one there would count
    // up to 2 MB of memory never used.
    size_t bytes = (size + 4095) / 4096 * 4096;
    if (size < kHuge) {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) return nullptr;
        Registry& r = Blocks();
        std::lock_guard<std::mutex> hold(r.lock);
        r.blocks.push_back({at, bytes});
        return at;
    }
    // Mapped one huge page longer, so the block can start on a 2 MB boundary.
    void* raw =
        mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
    if (aligned > start) munmap(raw, aligned - start);
    if (size_t tail = start + bytes + kHuge - (aligned + bytes))
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* at = reinterpret_cast<void*>(aligned);
    madvise(at, bytes, MADV_HUGEPAGE);
    Registry& r = Blocks();
    std::lock_guard<std::mutex> hold(r.lock);
    r.blocks.push_back({at, bytes});
    return at;
}

// The mapped size of a block of ours, after taking it out of the registry; 0 for another block.
size_t Forget(void* p) {
    Registry& r = Blocks();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it =
        std::find_if(r.blocks.begin(), r.blocks.end(), [p](const Block& b) { return b.at == p; });
    if (it == r.blocks.end()) return 0;
    size_t bytes = it->bytes;
    r.blocks.erase(it);
    return bytes;
}

size_t Size(void* p) {
    Registry& r = Blocks();
    std::lock_guard<std::mutex> hold(r.lock);
    for (const Block& b : r.blocks)
        if (b.at == p) return b.bytes;
    return 0;
}

void* Malloc(size_t size) {
    if (size >= kOwn)
        if (void* p = MapLarge(size)) return p;
    return Blocks().malloc(size);
}

void* Calloc(size_t n, size_t size) {
    if (size && n >= kOwn / size && n <= SIZE_MAX / size)
        if (void* p = MapLarge(n * size)) return p;  // fresh mappings are zeroed
    return Blocks().calloc(n, size);
}

void Free(void* p) {
    if (!p) return;
    if (size_t bytes = Forget(p))
        munmap(p, bytes);
    else
        Blocks().free(p);
}

void* Realloc(void* p, size_t size) {
    size_t old = p ? Size(p) : 0;
    // A block of malloc's stays with it, growing or not: its old size is not known here.
    if (!old) return Blocks().realloc(p, size);
    if (size == 0) return Free(p), nullptr;
    void* fresh = Malloc(size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, p, std::min(old, size));
    Free(p);
    return fresh;
}

}  // namespace

void UseHugePagesForLargeBlocks() {
#ifndef VELMORA_ASAN
    Registry& r = Blocks();
    SDL_malloc_func m;
    SDL_calloc_func c;
    SDL_realloc_func re;
    SDL_free_func f;
    SDL_GetMemoryFunctions(&m, &c, &re, &f);
    if (m == Malloc) return;
    r.malloc = m, r.calloc = c, r.realloc = re, r.free = f;
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
#endif
}

}  // namespace velmora::sdl
