/*
 * Checks that DrawSignature returns the same value for an unchanged tree and a different one once
 * something drawn has changed. Each check builds a small Tree, takes the fingerprint, makes one
 * change through the tree's pointers and takes it again. The table covers fields of nodes, images,
 * texts and outlines, with a few undrawn ones that must leave the value alone; the later tests
 * look closer at text bytes and at hidden nodes.
 */
#include "platform/engine/DrawSignature.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/ImageView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/TextView.h"

namespace engine {
namespace {

// Two sibling nodes under one root: a carries the image, b the text with its outline. Two are
// needed so that a change of sibling order has something to swap. The pointers lead into the tree
// held by loop, so they are for use only while this Tree lives.
struct Tree {
    FrameLoop loop;
    ViewNode* a = nullptr;
    ViewNode* b = nullptr;
    ImageView* image = nullptr;
    TextView* text = nullptr;
    Outline* outline = nullptr;

    Tree() {
        ViewNode* root = loop.AddRoot(ViewNode::Make("_canvas"));
        a = root->AddChild(ViewNode::Make("a"));
        image = a->AddComponent<ImageView>();
        b = root->AddChild(ViewNode::Make("b"));
        text = b->AddComponent<TextView>();
        text->text = "300";
        outline = b->AddComponent<Outline>();
    }
};

// Every field the renderer reads changes the fingerprint; the rest of the tree's state does not.
TEST(DrawSignature, ChangesWithEveryDrawnFieldAndOnlyThose) {
    // Made before the table because its lambdas capture both by reference; they must live until
    // the last case has run.
    auto sprite = Sprite::FromPixels(1, 1, {255, 255, 255, 255});
    auto font = std::make_shared<const Font>(Font{"Fonts/Other", "other.ttf"});
    // drawn is the expected outcome: true where the change must give a new fingerprint, false
    // where it must not, as for a name or a raycast flag.
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        bool drawn;
    } cases[] = {
        {"position", [](Tree& t) { t.a->localPosition.y += 0.5f; }, true},
        {"scale", [](Tree& t) { t.a->localScale.x = 1.1f; }, true},
        {"rotation", [](Tree& t) { t.a->rotationZ = 3; }, true},
        {"size", [](Tree& t) { t.a->size.x = 101; }, true},
        {"node hidden", [](Tree& t) { t.a->SetActive(false); }, true},
        {"sprite", [&](Tree& t) { t.image->sprite = sprite; }, true},
        {"pressed sprite", [&](Tree& t) { t.image->overrideSprite = sprite; }, true},
        {"colour", [](Tree& t) { t.image->color.a = 0.5f; }, true},
        {"tint", [](Tree& t) { t.image->tint.r = 0.8f; }, true},
        {"fill", [](Tree& t) { t.image->fillAmount = 0.4f; }, true},
        {"image type", [](Tree& t) { t.image->type = ImageType::Sliced; }, true},
        {"image off", [](Tree& t) { t.image->enabled = false; }, true},
        {"text", [](Tree& t) { t.text->text = "301"; }, true},
        {"font size", [](Tree& t) { t.text->fontSize = 15; }, true},
        {"text colour", [](Tree& t) { t.text->color.g = 1; }, true},
        {"alignment", [](Tree& t) { t.text->alignment = TextAnchor::MiddleCenter; }, true},
        {"font", [&](Tree& t) { t.text->font = font; }, true},
        {"best fit", [](Tree& t) { t.text->bestFit = true; }, true},
        {"min size", [](Tree& t) { t.text->minSize = 9; }, true},
        {"max size", [](Tree& t) { t.text->maxSize = 41; }, true},
        {"line spacing", [](Tree& t) { t.text->lineSpacing = 1.25f; }, true},
        {"rich text", [](Tree& t) { t.text->richText = false; }, true},
        {"text off", [](Tree& t) { t.text->enabled = false; }, true},
        {"outline colour", [](Tree& t) { t.outline->effectColor.a = 1; }, true},
        {"outline distance", [](Tree& t) { t.outline->effectDistance.y = -2; }, true},
        {"outline off", [](Tree& t) { t.outline->enabled = false; }, true},
        {"clip added", [](Tree& t) { t.a->AddComponent<RectClip>(); }, true},
        {"order", [](Tree& t) { t.b->SetAsFirstSibling(); }, true},
        {"child added", [](Tree& t) { t.a->AddChild(ViewNode::Make("c")); }, true},
        {"overlay opened", [](Tree& t) { t.loop.Overlay()->AddChild(ViewNode::Make("d")); }, true},
        {"name", [](Tree& t) { t.a->SetName("renamed"); }, false},
        {"raycast", [](Tree& t) { t.image->raycastTarget = false; }, false},
        {"text raycast", [](Tree& t) { t.text->raycastTarget = false; }, false},
    };
    // A field added to a drawn component must join its fingerprint and the table above: the
    // sizes of the components with the fields listed there tell when one has come.
    if (sizeof(void*) == 8) {
        EXPECT_EQ(sizeof(ImageView), 136u) << "a new ImageView field: is it drawn?";
        EXPECT_EQ(sizeof(TextView), 152u) << "a new TextView field: is it drawn?";
        EXPECT_EQ(sizeof(Outline), 80u) << "a new Outline field: is it drawn?";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, so that a difference can come only from that case's own
        // change.
        Tree t;
        uint64_t before = DrawSignature(t.loop);
        // Without this check, a value that differed from call to call would pass as a change in
        // each row marked drawn.
        EXPECT_EQ(DrawSignature(t.loop), before) << "not stable";
        c.change(t);
        EXPECT_EQ(DrawSignature(t.loop) != before, c.drawn);
    }
}

// Texts are taken a word at a time: a change in any byte, a word's last one or the tail's, and
// a trailing zero byte still tell the frames apart.
TEST(DrawSignature, EveryByteOfATextCounts) {
    // With words of eight bytes, 7 is a tail alone, 8 one full word, 9 a word and a tail of one
    // byte, and 40 five full words.
    for (size_t length : {1, 7, 8, 9, 16, 17, 40}) {
        for (size_t at = 0; at < length; ++at) {
            Tree t;
            t.text->text = std::string(length, 'x');
            uint64_t before = DrawSignature(t.loop);
            // The length stays the same, so the byte's value alone has to make the difference.
            t.text->text[at] = 'y';
            EXPECT_NE(DrawSignature(t.loop), before) << "length " << length << " byte " << at;
        }
        Tree t;
        t.text->text = std::string(length, 'x');
        uint64_t before = DrawSignature(t.loop);
        // Going from 7 bytes to 8 with a zero looks the same as a tail padded with zeros, so the
        // length has to count as well as the bytes.
        t.text->text.push_back('\0');
        EXPECT_NE(DrawSignature(t.loop), before) << "length " << length << " and a zero";
    }
}

TEST(DrawSignature, ChildrenOfAHiddenNodeDoNotCount) {
    Tree t;
    t.a->SetActive(false);
    // Taken after the hiding, which changes the fingerprint by itself. The changes that follow are
    // to the hidden node's own position and its image's colour, and neither may show.
    uint64_t hidden = DrawSignature(t.loop);
    t.a->localPosition.x = 40;
    t.image->color.r = 0;
    EXPECT_EQ(DrawSignature(t.loop), hidden);
}

}  // namespace
}  // namespace engine
