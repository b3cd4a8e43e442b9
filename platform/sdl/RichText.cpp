/*
 * Scans the text once, keeping a stack of sizes and a stack of colours whose tops style whatever
 * is emitted next. A tag that parses changes one stack; anything else goes out as text. The stacks
 * are independent, so size and colour tags may close in either order.
 */
#include "RichText.h"

#include <charconv>
#include <optional>

namespace velmora::sdl {

namespace {

std::optional<engine::Color> ParseHexColor(std::string_view v, float baseAlpha) {
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
    float ch[4] = {0, 0, 0, 1};
    // Runs three times for seven characters and four for nine; without the aa pair, alpha keeps
    // its preset 1. With a base alpha of 0.5, "#ff800080" ends at 128/255 * 0.5, about 0.25.
    for (size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        unsigned x = 0;
        auto [p, ec] = std::from_chars(v.data() + 1 + i * 2, v.data() + 3 + i * 2, x, 16);
        if (ec != std::errc() || p != v.data() + 3 + i * 2) return std::nullopt;
        ch[i] = x / 255.f;
    }
    return engine::Color{ch[0], ch[1], ch[2], ch[3] * baseAlpha};
}

std::optional<float> ParseSize(std::string_view v) {
    float x = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // Trailing characters as in "12px" are refused, and !(x > 0) also turns away NaN, which x <= 0
    // would let through.
    if (ec != std::errc() || p != v.data() + v.size() || !(x > 0)) return std::nullopt;
    return x;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view s, float baseSize, engine::Color base,
                                   bool rich) {
    std::vector<TextRun> runs;
    std::vector<float> sizes{baseSize};
    std::vector<engine::Color> colors{base};
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        // Joins neighbours of equal style, so a rejected '<' leaves no seam: "a<b>c" is emitted in
        // three pieces but ends as one run.
        if (!runs.empty() && runs.back().size == sizes.back() &&
            runs.back().color == colors.back()) {
            runs.back().text.append(piece);
        } else {
            runs.push_back({std::string(piece), sizes.back(), colors.back()});
        }
    };
    if (!rich) {
        emit(s);
        return runs;
    }
    size_t i = 0;
    while (i < s.size()) {
        size_t lt = s.find('<', i);
        if (lt == std::string_view::npos) {
            emit(s.substr(i));
            break;
        }
        emit(s.substr(i, lt - i));
        size_t gt = s.find('>', lt);
        if (gt == std::string_view::npos) {
            emit(s.substr(lt));
            break;
        }
        std::string_view tag = s.substr(lt + 1, gt - lt - 1);
        bool known = false;
        if (tag.starts_with("size=")) {
            if (auto v = ParseSize(tag.substr(5))) sizes.push_back(*v), known = true;
        } else if (tag.starts_with("color=")) {
            if (auto c = ParseHexColor(tag.substr(6), base.a)) colors.push_back(*c), known = true;
        } else if (tag == "/size" && sizes.size() > 1) {
            sizes.pop_back(), known = true;
        } else if (tag == "/color" && colors.size() > 1) {
            colors.pop_back(), known = true;
        }
        if (known) {
            i = gt + 1;
        } else {
            // Only the '<' is given up, so a tag right behind it is still found: in "<<size=20>x"
            // the second '<' opens the size.
            emit(s.substr(lt, 1));
            i = lt + 1;
        }
    }
    return runs;
}

}  // namespace velmora::sdl
