/*
 * Converts between image files in memory and tightly packed RGBA textures. Decoding reads the size
 * from the header first, checks it, and only then runs the loader for that format. Encoding lends
 * the texture's pixels to a temporary surface and collects the output in a byte vector. Failure
 * comes back as no texture or as an empty vector.
 */
#include "SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace velmora::sdl {

namespace {

// An SDL_RWops that appends what is written to a byte vector: SDL has no growing memory stream.
SDL_RWops* VectorWriter(std::vector<uint8_t>& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    // Borrowed, not owned: the vector must outlive the writer.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // Writes only append, so the current position and the end are both the vector's size. Asking
    // for that position works; any real move is refused.
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return Sint64(v->size());
        return -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
        const auto* b = static_cast<const uint8_t*>(p);
        v->insert(v->end(), b, b + size * n);
        // SDL counts whole objects here, not bytes.
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        // Frees only the SDL_RWops; the bytes stay with the caller.
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// The surface points into the texture's own pixels, so the texture must outlive it and freeing the
// surface leaves them alone. A buffer too short for its stated size is refused: 2 by 3 pixels need
// 24 bytes.
SDL_Surface* Wrap(const Texture& t) {
    if (t.Empty() || t.rgba->size() < size_t(t.width) * t.height * 4) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.rgba->data()), t.width,
                                              t.height, 32, t.width * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

SdlImageCodec::SdlImageCodec() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

std::optional<Texture> SdlImageCodec::Decode(const std::vector<uint8_t>& bytes, int maxSide) const {
    int w = 0, h = 0;
    bool png = false;
    if (!ReadImageHeader(bytes.data(), bytes.size(), w, h, png)) return std::nullopt;
    // Checked before any pixel is decoded, so a small file that claims a huge size costs no large
    // buffer.
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return std::nullopt;
    // The format's own loader: IMG_Load* would take any format it recognises in the bytes
    // (an "<svg" anywhere reaches the SVG parser), whatever the header said.
    SDL_Surface* raw = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(rw);
    if (!raw) return std::nullopt;
    // The loader may return another pixel format; RGBA32 means R, G, B, A in memory order on any
    // machine.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    std::optional<Texture> out;
    // The header decides the size the game sees; a decoder that disagrees is not trusted.
    if (s->w == w && s->h == h) {
        auto rgba = std::make_shared<std::vector<uint8_t>>(size_t(w) * h * 4);
        // Copied row by row because the surface's pitch may be wider than w * 4, while the texture
        // has no padding.
        for (int y = 0; y < h; ++y)
            std::memcpy(rgba->data() + size_t(y) * w * 4,
                        static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                        size_t(w) * 4);
        out = Texture{w, h, std::move(rgba)};
    }
    SDL_FreeSurface(s);
    return out;
}

std::vector<uint8_t> SdlImageCodec::EncodePng(const Texture& texture) const {
    std::vector<uint8_t> out;
    SDL_Surface* s = Wrap(texture);
    SDL_RWops* rw = s ? VectorWriter(out) : nullptr;
    // The 1 has SDL_image close the writer, which is why rw is not freed here.
    bool ok = rw && IMG_SavePNG_RW(s, rw, 1) == 0;
    if (s) SDL_FreeSurface(s);
    // Drops whatever a failed encoder had already written, so a partial file is never returned.
    if (!ok) out.clear();
    return out;
}

std::vector<uint8_t> SdlImageCodec::EncodeJpeg(const Texture& texture, int quality) const {
    std::vector<uint8_t> out;
    SDL_Surface* s = Wrap(texture);
    SDL_RWops* rw = s ? VectorWriter(out) : nullptr;
    // As in EncodePng, the writer is closed by the call; JPEG has no alpha channel, so
    // transparency is not kept.
    bool ok = rw && IMG_SaveJPG_RW(s, rw, 1, quality) == 0;
    if (s) SDL_FreeSurface(s);
    if (!ok) out.clear();
    return out;
}

}  // namespace velmora::sdl
