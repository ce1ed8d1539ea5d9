#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/app/AuthWebView.h"

namespace Tavo {

// The sign-in view has no page of the browser engine behind it (nothing in the program signs in
// through a web page): the stand-in fetches nothing and runs no page's code. Shown, it closes
// itself at once, on the caller's next turn through `post`, as if the player had cancelled, so a
// sign-in through it ends with no address rather than never. A player signs in on this shell by
// other means.
class LinuxAuthWebView : public IAuthWebView {
public:
    using Post = std::function<void(std::function<void()>)>;
    explicit LinuxAuthWebView(Post post) : mPost(std::move(post)) {}

    void SetEvents(IAuthWebViewEvents* events) override { mEvents = events; }
    void Present() override;
    void Dismiss() override { mShown = false; }
    void LoadUrl(int, const std::string&) override {}
    void LoadHtml(int, const std::string&) override {}
    void StopLoading() override {}
    void SetTitle(int, const std::string&) override {}
    void ClosePage(int) override {}
    bool IsShown() const { return mShown; }

private:
    Post mPost;
    IAuthWebViewEvents* mEvents = nullptr;
    bool mShown = false;
    // A close still pending when the view goes is dropped.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};

} // namespace Tavo
