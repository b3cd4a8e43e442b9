// A fingerprint of everything a frame would draw: placement, sizes, sprites, colours, texts,
// outlines and clips of every active node, in drawing order. Two frames with the same
// fingerprint are the same picture, so the second need not be drawn. Whatever moves on screen
// (a tween, a routine, a counter, a blink, an overlay opening) changes a drawn field and so the
// fingerprint; nothing has to remember to mark the frame.
#pragma once

#include <cstdint>

#include "FrameLoop.h"

namespace engine {

uint64_t DrawSignature(const FrameLoop& loop);
uint64_t DrawSignature(const ViewNode& root);

}  // namespace engine
