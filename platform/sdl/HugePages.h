// SDL's large allocations (decoded images, textures, the headless target) on huge pages.
#pragma once

namespace velmora::sdl {

// Blocks of 2 MB and more that SDL allocates from now on are mapped on their own and marked for
// transparent huge pages. Why: the first frame fills some 40 MB of fresh pixel buffers, and one
// page fault per 4 KB page was a fifth of its time; with huge pages it is one per 2 MB. Where
// the kernel gives no huge pages the blocks work as plain mappings. Blocks of 128 KB and more are
// mapped on their own too (small pages), so a freed one is given back at once. Safe to call more
// than once and after SDL has allocated (blocks it did not map are freed as before). A no-op under
// AddressSanitizer, which should see every block.
void UseHugePagesForLargeBlocks();

}  // namespace velmora::sdl
