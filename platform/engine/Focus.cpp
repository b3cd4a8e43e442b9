#include "Focus.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "ButtonView.h"
#include "FrameLoop.h"
#include "Screen.h"

namespace engine {

Focus::Box Focus::BoxOf(const ViewNode& n) {
    std::vector<const ViewNode*> chain;
    for (const ViewNode* p = &n; p; p = p->Parent())
        chain.push_back(p);
    FrameLoop::Transform t;
    for (size_t i = chain.size(); i-- > 0;)
        t = t.Then(*chain[i]);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            Vec2 p = t.Apply({n.size.x * sx, n.size.y * sy});
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    return {{(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}};
}

// A tap at the centre would reach the node: active, on screen, and not covered by anything that
// catches touches (a dialog's backdrop, an overlay screen).
bool Focus::Reachable(ViewNode* n) const {
    if (!n || !n->ActiveInHierarchy()) return false;
    Vec2 at = FrameLoop::WorldCentre(*n);
    const Screen& screen = Screen::Current();
    float k = screen.FitFactor();
    if (std::fabs(at.x) > screen.width * k / 2 || std::fabs(at.y) > screen.height * k / 2)
        return false;
    for (ViewNode* hit = loop_.HitTest(at); hit; hit = hit->Parent())
        if (hit == n) return true;
    return false;
}

// A button that covers half the screen or more is a surface to tap anywhere (an ad's creative),
// not a control: a key must never open an advertiser's link by landing there.
bool Focus::Takes(ViewNode* n) const {
    auto* b = n->GetComponent<ButtonView>();
    if (!b || !b->enabled || !b->Interactable()) return false;
    const Screen& screen = Screen::Current();
    float k = screen.FitFactor();
    Box box = BoxOf(*n);
    if (4 * box.half.x * box.half.y * 2 >= screen.width * k * screen.height * k) return false;
    return Reachable(n);
}

void Focus::Collect(ViewNode* n, std::vector<ViewNode*>& out) const {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    if (n->GetComponent<ButtonView>() && Takes(n)) out.push_back(n);
    for (size_t i = 0; i < n->ChildCount(); ++i)
        Collect(n->Child(i), out);
}

std::vector<ViewNode*> Focus::Order() const {
    std::vector<ViewNode*> all;
    for (auto& r : loop_.Roots())
        Collect(r.get(), all);
    Collect(loop_.Overlay(), all);
    std::vector<Box> boxes;
    for (ViewNode* n : all)
        boxes.push_back(BoxOf(*n));
    std::vector<size_t> idx(all.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    // Highest top edge first; a button starts a new row once its centre lies below the row
    // starter's bottom edge; each row left to right.
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        return boxes[a].centre.y + boxes[a].half.y > boxes[b].centre.y + boxes[b].half.y;
    });
    std::vector<int> row(all.size());
    int rows = 0;
    float bottom = 0;
    for (size_t k = 0; k < idx.size(); ++k) {
        const Box& b = boxes[idx[k]];
        if (k == 0 || b.centre.y < bottom) ++rows, bottom = b.centre.y - b.half.y;
        row[idx[k]] = rows;
    }
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        return std::tie(row[a], boxes[a].centre.x) < std::tie(row[b], boxes[b].centre.x);
    });
    std::vector<ViewNode*> out;
    for (size_t i : idx)
        out.push_back(all[i]);
    return out;
}

// The nearest button in the direction: first those that share at least half of the smaller
// one's width (height) with the focused one across the direction, its row or column, nearest along
// it; then the rest within 60 degrees either side by distance, the sideways part counting double.
ViewNode* Focus::Toward(ViewNode* from, Move move, const std::vector<ViewNode*>& all) const {
    Box f = BoxOf(*from);
    bool vertical = move == Move::Up || move == Move::Down;
    float sign = move == Move::Up || move == Move::Right ? 1.f : -1.f;
    ViewNode* best = nullptr;
    std::tuple<int, float, float> bestScore{2, 0, 0};
    for (ViewNode* n : all) {
        if (n == from) continue;
        Box b = BoxOf(*n);
        float along = sign * (vertical ? b.centre.y - f.centre.y : b.centre.x - f.centre.x);
        float across = std::fabs(vertical ? b.centre.x - f.centre.x : b.centre.y - f.centre.y);
        float fAcross = vertical ? f.half.x : f.half.y, bAcross = vertical ? b.half.x : b.half.y;
        float overlap = fAcross + bAcross - across;
        bool beam = overlap >= std::min(fAcross, bAcross);
        if (along <= (vertical ? f.half.y : f.half.x)) continue;  // not past the focused one
        if (!beam && across > along * 1.7320508f) continue;
        std::tuple<int, float, float> score =
            beam ? std::tuple{0, along, across} : std::tuple{1, along + 2 * across, 0.f};
        if (score < bestScore) best = n, bestScore = score;
    }
    return best;
}

void Focus::Refresh() {
    ViewNode* f = focused_.Get();
    if (f && Reachable(f)) return;
    // Covered (still alive and switched on beneath something): it takes the focus back later.
    if (f && f->ActiveInHierarchy()) covered_.push_back(f);
    if (covered_.size() > kMaxCovered) covered_.erase(covered_.begin());
    focused_ = {};
    while (!covered_.empty()) {
        ViewNode* back = covered_.back().Get();
        if (back && Reachable(back)) {
            covered_.pop_back();
            focused_ = back;
            return;
        }
        if (back && back->ActiveInHierarchy()) break;  // still covered
        covered_.pop_back();
    }
    if (ViewNode* home = home_.Get(); home && Takes(home)) {
        focused_ = home;
        return;
    }
    auto order = Order();
    if (!order.empty()) focused_ = order.front();
}

void Focus::Navigate(Move move) {
    Refresh();
    bool wasShown = shown_;
    shown_ = true;
    ViewNode* f = focused_.Get();
    if (!wasShown || !f) return;
    auto order = Order();
    if (order.empty()) return;
    ViewNode* next = nullptr;
    if (move == Move::Next || move == Move::Previous) {
        auto it = std::find(order.begin(), order.end(), f);
        // A focused button that cannot be pressed now (spent) still has its place in the order.
        if (it == order.end()) {
            next = move == Move::Next ? order.front() : order.back();
        } else {
            size_t i = size_t(it - order.begin()), n = order.size();
            next = order[move == Move::Next ? (i + 1) % n : (i + n - 1) % n];
        }
    } else {
        next = Toward(f, move, order);
    }
    if (next) focused_ = next;
}

void Focus::Press() {
    Refresh();
    if (!shown_) {
        ViewNode* home = home_.Get();
        if (!home || !Takes(home)) {
            shown_ = true;
            return;
        }
        focused_ = home;
    }
    shown_ = true;
    ViewNode* f = focused_.Get();
    if (f && Reachable(f)) loop_.Tap(FrameLoop::WorldCentre(*f));
}

std::optional<Focus::Box> Focus::Ring() const {
    ViewNode* f = focused_.Get();
    if (!shown_ || !f || !f->ActiveInHierarchy()) return std::nullopt;
    return BoxOf(*f);
}

}  // namespace engine
