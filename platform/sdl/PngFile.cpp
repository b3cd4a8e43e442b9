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
    png_uint_32 w = 0, h = 0;
    size_t channels = 4;  // of a row as libpng gives it
    bool ours = false;    // turned into ARGB8888 by us; else by libpng's transforms
    bool interlaced = false;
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

// Reads the header and sets every row up to come out as ARGB8888.
void SetUp(Decode* d, std::FILE* file, int maxSide) {
    png_set_user_limits(d->png, png_uint_32(maxSide), png_uint_32(maxSide));
    png_init_io(d->png, file);
    png_set_sig_bytes(d->png, 8);
#ifdef PNG_IGNORE_ADLER32
    // A shipped file: its chunks' CRCs are still checked, the inflated stream's own checksum
    // (a tenth of the decode) is not.
    png_set_option(d->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(d->png, d->info);
    int depth = 0, colour = 0;
    png_get_IHDR(d->png, d->info, &d->w, &d->h, &depth, &colour, nullptr, nullptr, nullptr);
    d->opaque = !(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(d->png, d->info, PNG_INFO_tRNS);
    d->interlaced = png_get_interlace_type(d->png, d->info) != PNG_INTERLACE_NONE;
    // The shipped art's kinds (8-bit RGB or RGBA, not interlaced) are turned by us, a row at a
    // time as it is inflated; every other kind by libpng's transforms.
    d->ours = depth == 8 && !d->interlaced &&
              (colour == PNG_COLOR_TYPE_RGB_ALPHA || (colour == PNG_COLOR_TYPE_RGB && d->opaque));
    d->channels = d->ours && colour == PNG_COLOR_TYPE_RGB ? 3 : 4;
    if (!d->ours) {
        // Every kind of PNG becomes 8-bit ARGB8888 (B, G, R, A in a little-endian machine's
        // memory).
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
    }
    png_read_update_info(d->png, d->info);
    if (png_get_rowbytes(d->png, d->info) != size_t(d->w) * d->channels)
        Fail(d->png, "unexpected PNG layout");
    if (d->channels == 3) d->rgb.resize(size_t(d->w) * 3);
}

// The next row of a file that is not interlaced, as ARGB8888.
void ReadRow(Decode* d, uint32_t* row) {
    if (d->channels == 3) {
        png_read_row(d->png, d->rgb.data(), nullptr);
        RgbToArgb(d->rgb.data(), row, int(d->w));
    } else {
        png_read_row(d->png, reinterpret_cast<png_bytep>(row), nullptr);
        if (d->ours) RgbaToArgb(row, int(d->w));
    }
}

bool Run(Decode* d, std::FILE* file, int maxSide) {
    if (setjmp(png_jmpbuf(d->png))) return false;
    SetUp(d, file, maxSide);
    MakeSurface(d, d->w, d->h);
    auto at = [&](png_uint_32 y) {
        return static_cast<png_bytep>(d->surface->pixels) + size_t(y) * d->surface->pitch;
    };
    if (d->interlaced) {
        d->rows.resize(d->h);
        for (png_uint_32 y = 0; y < d->h; ++y)
            d->rows[y] = at(y);
        png_read_image(d->png, d->rows.data());
    } else {
        for (png_uint_32 y = 0; y < d->h; ++y)
            ReadRow(d, reinterpret_cast<uint32_t*>(at(y)));
    }
    png_read_end(d->png, nullptr);
    return true;
}

bool Header(Decode* d, std::FILE* file, int maxSide) {
    if (setjmp(png_jmpbuf(d->png))) return false;
    SetUp(d, file, maxSide);
    return true;
}

// The next row, and with the last one the file's end: a damaged tail fails it as it fails a
// whole decode.
bool NextRow(Decode* d, uint32_t* row, bool last) {
    if (setjmp(png_jmpbuf(d->png))) return false;
    ReadRow(d, row);
    if (last) png_read_end(d->png, nullptr);
    return true;
}

std::unique_ptr<std::FILE, FileCloser> OpenPng(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        SDL_SetError("cannot open %s", path.c_str());
        return nullptr;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        SDL_SetError("%s is not a PNG", path.c_str());
        return nullptr;
    }
    return file;
}

}  // namespace

PngPixels LoadPngFile(const std::string& path, int maxSide) {
    auto file = OpenPng(path);
    if (!file) return {};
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

struct PngRows::State {
    std::unique_ptr<std::FILE, FileCloser> file;
    Decode d;
    ~State() {
        if (d.png) png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    }
};

PngRows::PngRows(const std::string& path, int maxSide) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.file = OpenPng(path);
    if (!s.file) return;
    s.d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    s.d.info = s.d.png ? png_create_info_struct(s.d.png) : nullptr;
    if (!s.d.info) {
        SDL_SetError("out of memory");
        return;
    }
    if (!Header(&s.d, s.file.get(), maxSide)) return;
    // Interlaced rows come in passes: only a whole decode has them.
    if (s.d.interlaced) {
        SDL_SetError("%s is interlaced", path.c_str());
        return;
    }
    width_ = int(s.d.w), height_ = int(s.d.h);
    opaque_ = s.d.opaque;
}

PngRows::~PngRows() = default;

bool PngRows::Next(uint8_t* row) {
    if (!Ok() || read_ >= height_) return false;
    if (!NextRow(&state_->d, reinterpret_cast<uint32_t*>(row), read_ + 1 == height_)) {
        width_ = height_ = 0;
        return false;
    }
    ++read_;
    return true;
}

}  // namespace velmora::sdl
