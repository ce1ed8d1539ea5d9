#pragma once

#include <string>

class CocosView;

// The contract between a view and the screen classes found in its node tree. The view calls,
// over one visit: LoadMembers (after load) -> AttachToScene (when shown) -> PostAttachToScene
// (when the in-animation ends) -> RequestClose (asked of each node) -> DetachFromScene (when
// hidden) -> OnViewUnloaded (when the tree goes). Only the root node of a view is asked for
// OnBackKey and OnPopupClosed.
//
// Screen classes derive from an engine widget first and from this interface after it; the view
// finds them with dynamic_cast while the layout loader builds the tree.
class ICocosViewLifeCycle {
public:
    ICocosViewLifeCycle() = default;
    virtual ~ICocosViewLifeCycle() = default;

    virtual void AttachToScene() {}
    virtual void DetachFromScene() {}
    virtual void PostAttachToScene() {}
    // Asks the owner view to close; the view closes once every node of it has asked.
    virtual void RequestClose();
    virtual void LoadMembers() {}
    virtual void OnViewUnloaded() {}
    virtual void OnScenePopped() {}
    // True when the screen took the report of a closed popup (no broadcast follows).
    virtual bool OnPopupClosed(const std::string& popupName) { return false; }
    virtual void SetBackKeyEnabled(bool enabled) { m_backKeyEnabled = enabled; }
    bool IsBackKeyEnabled() const { return m_backKeyEnabled; }
    // True consumes the back key.
    virtual bool OnBackKey() { return false; }

    CocosView* GetOwnerView() const { return m_ownerView; }
    void SetOwnerView(CocosView* view) { m_ownerView = view; }

private:
    CocosView* m_ownerView = nullptr;
    bool m_backKeyEnabled = false;
};
