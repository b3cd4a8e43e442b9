/*
 * Folds a node tree, parent before children, into one hash; the frame's version takes the roots in
 * order, then the overlay, then the focus ring.
 */
#include "DrawSignature.h"

#include "DrawHash.h"

namespace engine {

namespace {

void Walk(const ViewNode& n, DrawHash& h) {
    // A hidden node still adds its zero byte, so switching it on or off alters the input.
    h.Add(uint8_t(n.ActiveSelf() && !n.IsDestroyed()));
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    h.Add(n.localPosition), h.Add(n.localScale), h.Add(n.rotationZ), h.Add(n.size);
    for (auto& c : n.Components())
        if (c->enabled) c->AddDrawn(h);
    h.Add(n.ChildCount());
    for (size_t i = 0; i < n.ChildCount(); ++i)
        Walk(*n.Child(i), h);
}

}  // namespace

uint64_t DrawSignature(const ViewNode& root) {
    DrawHash h;
    Walk(root, h);
    return h.h;
}

uint64_t DrawSignature(const FrameLoop& loop) {
    DrawHash h;
    for (auto& root : loop.Roots())
        Walk(*root, h);
    if (loop.Overlay()) Walk(*loop.Overlay(), h);
    if (auto ring = loop.focus.Ring()) h.Add(ring->centre), h.Add(ring->half);
    return h.h;
}

}  // namespace engine
