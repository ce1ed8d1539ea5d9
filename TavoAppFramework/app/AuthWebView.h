#pragma once

#include <string>

namespace Tavo {

// What a sign-in web view hears from the page it shows. Pages are numbered by the view: 0 is
// the first page, each window a page opens gets the next number.
class IAuthWebViewEvents {
public:
    virtual ~IAuthWebViewEvents() = default;
    // A navigation is about to start; false cancels it.
    virtual bool OnNavigation(int page, const std::string& url, long navigationType) = 0;
    virtual void OnPageFinished(int page, const std::string& title) = 0;
    // A page asks for a new window; the view opens it as the next page unless this is false.
    virtual bool OnNewWindow(int page, int newPage) = 0;
    virtual void OnPageClosed(int page) = 0;
    // A page could not start loading (the platform's error code; -1009: no internet).
    virtual void OnLoadFailed(int page, long code) = 0;
    // The player closed the view.
    virtual void OnCancelPressed() = 0;
};

// A modal web view for a sign-in page: loads an address or a built-in page, shows and hides.
class IAuthWebView {
public:
    virtual ~IAuthWebView() = default;
    virtual void SetEvents(IAuthWebViewEvents* events) = 0;
    virtual void Present() = 0;
    virtual void Dismiss() = 0;
    virtual void LoadUrl(int page, const std::string& url) = 0;
    virtual void LoadHtml(int page, const std::string& html) = 0;
    virtual void StopLoading() = 0;
    virtual void SetTitle(int page, const std::string& title) = 0;
    virtual void ClosePage(int page) = 0;
};

} // namespace Tavo
