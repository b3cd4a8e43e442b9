#include "PngFile.h"

#include "RowFormat.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace velmora::sdl {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

void Fail(png_structp png, png_const_charp message) {
    SDL_SetError("%s", message);
    png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

}  // namespace

namespace {

// What the decode changes lives here, behind a pointer: locals changed between setjmp and a
// longjmp from libpng's error handler would hold indeterminate values after it.
struct Decode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    std::vector<png_bytep> rows;
    std::vector<png_byte> rgb;  // one row of an RGB file, before it is widened
    bool opaque = false;
};

void MakeSurface(Decode* d, png_uint_32 w, png_uint_32 h) {
    // Not SDL_CreateRGBSurfaceWithFormat: it clears the pixels, which every row then overwrites
    // (a full pass over the largest buffers of a first frame for nothing).
    void* pixels = SDL_malloc(size_t(w) * h * 4);
    if (!pixels) Fail(d->png, "out of memory");
    d->surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, int(w), int(h), 32, int(w) * 4,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!d->surface) SDL_free(pixels), Fail(d->png, "out of memory");
    d->surface->flags &= ~SDL_PREALLOC;  // SDL_FreeSurface frees the pixels with it
}

bool ReadRows(Decode* d, png_uint_32 w, png_uint_32 h, size_t channels) {
    png_read_update_info(d->png, d->info);
    if (png_get_rowbytes(d->png, d->info) != size_t(w) * channels)
        Fail(d->png, "unexpected PNG layout");
    MakeSurface(d, w, h);
    if (channels == 3) d->rgb.resize(size_t(w) * 3);
    for (png_uint_32 y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<png_bytep>(d->surface->pixels) +
                                                size_t(y) * d->surface->pitch);
        if (channels == 3) {
            png_read_row(d->png, d->rgb.data(), nullptr);
            RgbToArgb(d->rgb.data(), row, int(w));
        } else {
            png_read_row(d->png, reinterpret_cast<png_bytep>(row), nullptr);
            RgbaToArgb(row, int(w));
        }
    }
    png_read_end(d->png, nullptr);
    return true;
}

bool Run(Decode* d, std::FILE* file, int maxSide) {
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_set_user_limits(d->png, png_uint_32(maxSide), png_uint_32(maxSide));
    png_init_io(d->png, file);
    png_set_sig_bytes(d->png, 8);
#ifdef PNG_IGNORE_ADLER32
    // A shipped file: its chunks' CRCs are still checked, the inflated stream's own checksum
    // (a tenth of the decode) is not.
    png_set_option(d->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(d->png, d->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(d->png, d->info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    d->opaque = !(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(d->png, d->info, PNG_INFO_tRNS);
    // The shipped art's kinds (8-bit RGB or RGBA, not interlaced) are turned by us, a row at a
    // time as it is inflated; every other kind by libpng's transforms.
    bool ours = depth == 8 && png_get_interlace_type(d->png, d->info) == PNG_INTERLACE_NONE &&
                (colour == PNG_COLOR_TYPE_RGB_ALPHA || (colour == PNG_COLOR_TYPE_RGB && d->opaque));
    if (ours) return ReadRows(d, w, h, colour == PNG_COLOR_TYPE_RGB ? 3 : 4);
    // Every kind of PNG becomes 8-bit ARGB8888 (B, G, R, A in a little-endian machine's memory).
    png_set_expand(d->png);
    png_set_strip_16(d->png);
    png_set_gray_to_rgb(d->png);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    png_set_bgr(d->png);
    if (d->opaque) png_set_filler(d->png, 0xff, PNG_FILLER_AFTER);
#else
    if (d->opaque) png_set_filler(d->png, 0xff, PNG_FILLER_BEFORE);
    png_set_swap_alpha(d->png);
#endif
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    if (png_get_rowbytes(d->png, d->info) != size_t(w) * 4) Fail(d->png, "unexpected PNG layout");
    MakeSurface(d, w, h);
    d->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        d->rows[y] = static_cast<png_bytep>(d->surface->pixels) + size_t(y) * d->surface->pitch;
    png_read_image(d->png, d->rows.data());
    png_read_end(d->png, nullptr);
    return true;
}

}  // namespace

PngPixels LoadPngFile(const std::string& path, int maxSide) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        SDL_SetError("cannot open %s", path.c_str());
        return {};
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        SDL_SetError("%s is not a PNG", path.c_str());
        return {};
    }
    Decode d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    d.info = d.png ? png_create_info_struct(d.png) : nullptr;
    bool ok = d.info && Run(&d, file.get(), maxSide);
    png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    if (!ok) {
        if (d.surface) SDL_FreeSurface(d.surface);
        if (!d.info) SDL_SetError("out of memory");
        return {};
    }
    return {d.surface, d.opaque};
}

}  // namespace velmora::sdl
