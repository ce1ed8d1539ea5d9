#pragma once

// A picture that may change or go away (a downloaded image, a picture a screen swaps), and the
// elements that draw it and hear when it does.

#include <cstddef>
#include <set>

namespace Tavo {

class Image;

class OnImageChangedListener {
public:
    virtual ~OnImageChangedListener() = default;
    virtual void OnImageChanged() = 0;
    virtual void OnContainerReleased() = 0;
};

class ChangeableImageContainer {
public:
    ChangeableImageContainer() = default;
    ChangeableImageContainer(const ChangeableImageContainer&) = delete;
    ChangeableImageContainer& operator=(const ChangeableImageContainer&) = delete;
    // Tells every listener the picture is gone.
    virtual ~ChangeableImageContainer();

    // The picture now (null when there is none); a container that makes its picture on demand
    // answers its own.
    virtual Image* GetImage() const { return mImage; }
    // Replaces the picture and tells every listener.
    void SetImage(Image* image);
    void AddListener(OnImageChangedListener* l) { mListeners.insert(l); }
    void RemoveListener(OnImageChangedListener* l);
    size_t GetListenerCount() const { return mListeners.size(); }

protected:
    // Every listener, in set order, is told the picture changed.
    void NotifyImageChanged();
    // The last element drawing the picture has let it go: a container that makes its picture
    // on demand may drop it until it is asked again.
    virtual void OnLastListenerRemoved() {}

private:
    Image* mImage = nullptr;
    std::set<OnImageChangedListener*> mListeners;
};

}  // namespace Tavo
