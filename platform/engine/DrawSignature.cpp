#include "DrawSignature.h"

#include <cstring>
#include <string>

#include "ImageView.h"
#include "Outline.h"
#include "RectClip.h"
#include "TextView.h"

namespace engine {

namespace {

// FNV-1a: fast on the few kilobytes a screen has, and good enough to tell frames apart.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
};

void Walk(const ViewNode& n, Hasher& h) {
    h.Add(uint8_t(n.ActiveSelf() && !n.IsDestroyed()));
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    h.Add(n.localPosition), h.Add(n.localScale), h.Add(n.rotationZ), h.Add(n.size);
    for (auto& c : n.Components()) {
        if (!c->enabled) continue;
        if (auto* iv = dynamic_cast<const ImageView*>(c.get())) {
            h.Add(uint8_t('i'));
            h.Add(iv->ShownSprite()), h.Add(iv->color), h.Add(iv->tint), h.Add(iv->type);
            h.Add(iv->fillAmount);
        } else if (auto* tv = dynamic_cast<const TextView*>(c.get())) {
            h.Add(uint8_t('t'));
            h.Add(tv->font.get()), h.Add(tv->text), h.Add(tv->fontSize), h.Add(tv->bestFit);
            h.Add(tv->minSize), h.Add(tv->maxSize), h.Add(tv->alignment), h.Add(tv->lineSpacing);
            h.Add(tv->color), h.Add(tv->richText);
        } else if (auto* o = dynamic_cast<const Outline*>(c.get())) {
            h.Add(uint8_t('o'));
            h.Add(o->effectColor), h.Add(o->effectDistance);
        } else if (dynamic_cast<const RectClip*>(c.get())) {
            h.Add(uint8_t('c'));
        }
    }
    h.Add(n.ChildCount());
    for (size_t i = 0; i < n.ChildCount(); ++i)
        Walk(*n.Child(i), h);
}

}  // namespace

uint64_t DrawSignature(const ViewNode& root) {
    Hasher h;
    Walk(root, h);
    return h.h;
}

uint64_t DrawSignature(const FrameLoop& loop) {
    Hasher h;
    for (auto& root : loop.Roots())
        Walk(*root, h);
    if (loop.Overlay()) Walk(*loop.Overlay(), h);
    return h.h;
}

}  // namespace engine
