// The part of libunibreak's interface the text layout uses, for the browser build: Debian serves
// no source of libunibreak to build it from. A shorter rule set than UAX #14: a break after
// spaces and hyphens, and around Chinese and Japanese characters except before their closing
// punctuation; a line feed must break.
#pragma once

#include <cstddef>

typedef unsigned int utf32_t;

enum { LINEBREAK_MUSTBREAK = 0, LINEBREAK_ALLOWBREAK = 1, LINEBREAK_NOBREAK = 2 };

inline void init_linebreak() {}

namespace velmora_linebreak {

inline bool Wide(utf32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing marks and small kana that must not start a line.
inline bool NoStart(utf32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0xFF09:
        case 0xFF01:
        case 0xFF1F:
        case 0x30FC:
        case 0x3005:
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x30A1:
        case 0x30A3:
        case 0x30A5:
        case 0x30A7:
        case 0x30A9:
        case 0x30C3:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        case '!':
        case '?':
        case ',':
        case '.':
        case ')':
        case ':':
        case ';':
            return true;
        default:
            return false;
    }
}

}  // namespace velmora_linebreak

inline void set_linebreaks_utf32(const utf32_t* s, size_t len, const char*, char* brks) {
    using namespace velmora_linebreak;
    for (size_t i = 0; i < len; ++i) {
        utf32_t c = s[i];
        if (c == '\n' || i + 1 == len) {
            brks[i] = LINEBREAK_MUSTBREAK;
            continue;
        }
        utf32_t next = s[i + 1];
        bool after = c == ' ' || c == '\t' || c == 0x3000 || c == '-' || c == 0x2010;
        bool wide = (Wide(c) || Wide(next)) && next != ' ';
        brks[i] = (after || wide) && !NoStart(next) && next != ' ' ? LINEBREAK_ALLOWBREAK
                                                                   : LINEBREAK_NOBREAK;
    }
}
