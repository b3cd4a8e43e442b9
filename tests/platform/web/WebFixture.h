// Server, client and codec for the web tests, with pictures made on the spot.
#pragma once

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/web/curl/CurlWebClient.h"

namespace testing_web {

// Short time-outs: a hostile answer costs a test at most this long.
inline velmora::WebLimits ShortLimits() {
    velmora::WebLimits l;
    l.connectTimeoutMs = 500;
    l.totalTimeoutMs = 800;
    return l;
}

// A w x h picture whose pixels tell their place: red = x, green = y.
inline velmora::Texture Gradient(int w, int h) {
    auto rgba = std::make_shared<std::vector<uint8_t>>(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = rgba->data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = 128;
            p[3] = 255;
        }
    return {w, h, rgba};
}

inline std::string AsText(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

// A real PNG whose header claims another size (the rest is left as it was).
inline std::string PngClaiming(std::string png, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(w >> (24 - 8 * i));
        png[20 + i] = char(h >> (24 - 8 * i));
    }
    return png;
}

// The same for a JPEG's first frame header.
inline std::string JpegClaiming(std::string jpg, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 9 < jpg.size();) {
        auto m = uint8_t(jpg[i + 1]);
        size_t len = size_t(uint8_t(jpg[i + 2])) << 8 | uint8_t(jpg[i + 3]);
        if (m >= 0xC0 && m <= 0xC2) {
            jpg[i + 5] = char(h >> 8), jpg[i + 6] = char(h);
            jpg[i + 7] = char(w >> 8), jpg[i + 8] = char(w);
            return jpg;
        }
        i += 2 + len;
    }
    return jpg;
}

class WebFixture : public ::testing::Test {
  protected:
    LocalHttpServer server;
    velmora::sdl::SdlImageCodec codec;
    velmora::CurlWebClient web{&codec, ShortLimits()};

    // Moves server and client on until the request ends; its own time-out bounds the wait.
    velmora::WebRequestPtr Finish(velmora::WebRequestPtr r) {
        while (!r->IsDone()) {
            server.Pump(1);
            web.Poll();
        }
        return r;
    }
    std::string Png(int w, int h) { return AsText(codec.EncodePng(Gradient(w, h))); }
    std::string Jpeg(int w, int h) { return AsText(codec.EncodeJpeg(Gradient(w, h), 75)); }
};

}  // namespace testing_web
