/*
 * Turns a node tree into JSON text. DumpTree starts a recursive walk that writes each node as one
 * object: placement first, then the image, text and button views it carries, then its children two
 * spaces deeper. The whole walk shares one stream, and names, paths and texts taken from the tree
 * pass through JsonEscape before they reach it. The tree itself is only read.
 */
#include "TreeDump.h"

#include <cstdio>
#include <sstream>

#include "ButtonView.h"
#include "FrameLoop.h"
#include "ImageView.h"
#include "TextView.h"
#include "ViewNode.h"

namespace engine {

namespace {

// Six significant digits without trailing zeros: 100.0 gives 100, 0.5 gives 0.5 and 1234567 gives
// 1.23457e+06.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", double(v));
    return buf;
}

const char* TypeName(ImageType t) {
    switch (t) {
        case ImageType::Simple:
            return "Simple";
        case ImageType::Sliced:
            return "Sliced";
        case ImageType::Tiled:
            return "Tiled";
        case ImageType::Filled:
            return "Filled";
    }
    return "Simple";
}

const char* AnchorName(TextAnchor a) {
    // Indexed by the enum's number, so the order here must follow TextAnchor's; index 4 gives
    // MiddleCenter, and a value outside 0 to 8 must not get here.
    static const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names[int(a)];
}

std::string ColorJson(Color c) {
    return "[" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ", " + Num(c.a) + "]";
}

void Dump(const ViewNode& n, std::ostringstream& o, int depth) {
    std::string pad(depth * 2, ' ');
    o << pad << "{\"name\": \"" << JsonEscape(n.Name())
      << "\", \"active\": " << (n.ActiveSelf() ? "true" : "false") << ", \"position\": ["
      << Num(n.localPosition.x) << ", " << Num(n.localPosition.y) << "], \"size\": ["
      << Num(n.size.x) << ", " << Num(n.size.y) << "], \"scale\": [" << Num(n.localScale.x) << ", "
      << Num(n.localScale.y) << "], \"rotation\": " << Num(n.rotationZ);
    if (auto* img = n.GetComponent<ImageView>()) {
        o << ", \"image\": {\"sprite\": \"" << JsonEscape(img->sprite ? img->sprite->path : "")
          << "\", \"color\": " << ColorJson(img->color) << ", \"type\": \"" << TypeName(img->type)
          << "\", \"fill\": " << Num(img->fillAmount) << "}";
    }
    // The "enabled" key is written only for a text that is switched off, so its absence means on.
    if (auto* txt = n.GetComponent<TextView>()) {
        o << ", \"text\": {\"text\": \"" << JsonEscape(txt->text) << "\", \"font\": \""
          << JsonEscape(txt->font ? txt->font->path : "") << "\", \"size\": " << txt->fontSize
          << ", \"color\": " << ColorJson(txt->color) << ", \"align\": \""
          << AnchorName(txt->alignment) << "\"" << (txt->enabled ? "" : ", \"enabled\": false")
          << "}";
    }
    if (auto* btn = n.GetComponent<ButtonView>())
        o << ", \"button\": {\"interactable\": " << (btn->Interactable() ? "true" : "false") << "}";
    // Loop() is null for a tree outside every frame loop, which then has no focus to report.
    if (const FrameLoop* loop = n.Loop();
        loop && loop->focus.Shown() && loop->focus.Focused() == &n)
        o << ", \"focused\": true";
    o << ", \"children\": [";
    // A leaf closes on its own line as "children": []. Otherwise each child starts a new line, and
    // the closing bracket is brought back to this node's indent.
    if (n.ChildCount()) o << "\n";
    for (size_t i = 0; i < n.ChildCount(); ++i) {
        Dump(*n.Child(i), o, depth + 1);
        o << (i + 1 < n.ChildCount() ? ",\n" : "\n");
    }
    if (n.ChildCount()) o << pad;
    o << "]}";
}

}  // namespace

std::string JsonEscape(const std::string& s) {
    std::string out;
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for negative numbers, which
    // would pass the < 0x20 test below; they are copied unchanged.
    for (unsigned char ch : s) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += char(ch);
                }
        }
    }
    return out;
}

std::string DumpTree(const ViewNode& root) {
    std::ostringstream o;
    Dump(root, o, 0);
    o << "\n";
    return o.str();
}

}  // namespace engine
