// A node of the screen tree. It owns its children and its components. Destroy() only marks the
// node; the frame loop deletes it at the end of the frame. DestroyImmediate() takes the node out of
// the tree at once, but while the loop walks the tree the memory is kept until the frame ends, so
// a component may safely destroy its own node (or the node a routine runs on) mid-walk.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component.h"
#include "Math.h"

namespace engine {

class FrameLoop;
class ViewNode;

// A weak reference to a node: Get() is null once the node is destroyed.
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(ViewNode* node);  // NOLINT: converting on purpose, like a plain pointer
    ViewNode* Get() const { return alive_.expired() ? nullptr : *alive_.lock(); }
    explicit operator bool() const { return Get() != nullptr; }
    ViewNode* operator->() const { return Get(); }

  private:
    std::weak_ptr<ViewNode*> alive_;
};

class ViewNode {
  public:
    static constexpr std::string_view kDefaultName = "Node";

    explicit ViewNode(std::string name = std::string(kDefaultName));
    ~ViewNode();
    ViewNode(const ViewNode&) = delete;
    ViewNode& operator=(const ViewNode&) = delete;

    static std::unique_ptr<ViewNode> Make(std::string name = "") {
        return std::make_unique<ViewNode>(name.empty() ? std::string(kDefaultName) : name);
    }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Tree. Attaching keeps local position, scale and rotation as they are.
    ViewNode* Parent() const { return parent_; }
    ViewNode* AddChild(std::unique_ptr<ViewNode> child);
    ViewNode* InsertChild(size_t index, std::unique_ptr<ViewNode> child);
    std::unique_ptr<ViewNode> Detach();
    std::vector<std::unique_ptr<ViewNode>> DetachChildren();
    void SetParent(ViewNode* parent);  // the node must already belong to some parent
    size_t ChildCount() const { return children_.size(); }
    ViewNode* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    ViewNode* FindChild(std::string_view name) const;
    size_t SiblingIndex() const;
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // Placement, in layout units relative to the parent's centre.
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float rotationZ = 0;   // degrees, counter-clockwise; kept as set
    Vec2 size{100, 100};   // the rectangle is centred on the position
    float EulerZ() const;  // rotation normalised to 0 <= angle < 360

    // Whether the node itself is switched on, and whether it and every parent are. The second is
    // kept up to date on every switch, attach and detach, so the frame loop reads it without
    // climbing the parents.
    bool ActiveSelf() const { return active_; }
    void SetActive(bool active);
    bool ActiveInHierarchy() const { return activeInHierarchy_ && !destroyed_; }

    // Components, looked up by type.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component made beforehand, so its fields can be wired before Awake runs.
    template <class T>
    T* Attach(std::unique_ptr<T> c) {
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    void Destroy();
    void DestroyImmediate();
    bool IsDestroyed() const { return destroyed_; }

    // The frame loop whose tree holds this node, or null.
    FrameLoop* Loop() const;

  private:
    friend class NodeRef;
    friend class FrameLoop;
    void AttachComponent(std::unique_ptr<Component> c);
    void MarkDestroyed();
    void RefreshActiveInHierarchy();

    std::string name_;
    ViewNode* parent_ = nullptr;
    std::vector<std::unique_ptr<ViewNode>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<ViewNode*> self_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool destroyPending_ = false;
    FrameLoop* loop_ = nullptr;  // set on the roots of a loop only
};

}  // namespace engine
