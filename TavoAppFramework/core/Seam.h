#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "TavoAppFramework/core/SeamRegistry.h"
#include "TavoAppFramework/core/UnwiredReport.h"

namespace Tavo {

template <class Signature>
class Seam;

// A hook of a services record that the program's assembly sets, named for the report it makes
// when it is asked for or called unset. It is set like a std::function (`services.hook = [..]{..};`).
// Called unset it reports its name once (ReportUnwired) and answers its failure value: R{} unless
// the declaration gives one. An action (R void) answers whether it ran, so that a caller which
// would close its screen or announce a success can see that nothing happened. Asked whether it is
// set (`if (services.hook)`), an unset seam reports just the same: a caller cannot step round a
// hook the program left unset without it showing.
//
//     Tavo::Seam<void()> startDeleteAccount{"FeatureServices::startDeleteAccount"};
//     Tavo::Seam<int()> tourState{"GameEndServices::tourState", -1};
//
// A set seam runs its hook inside an UnwiredHookScope: seams the hook reaches in turn report
// themselves, but they count for the hook, not for the seam's caller (UnwiredCallCount).
//
// A seam copied from another takes that one's name as well: a hook handed on from one record to
// the next reports under the record the assembly left unset. A hook with a sensible default (a
// file layer, a log, a setting) is not a seam: it stays a plain std::function, its default named
// beside it.
//
// Every seam is in the process's seam registry while it lives (SeamRegistry.h), so that the
// program can list the seams its assembly left unset (UnsetSeams). Two kinds of seam are left out
// of that listing, each declared with its marker and a comment saying why:
// - NotOnThisPlatform: this platform has nothing behind the feature. Asked, it answers unset
//   without a report (the caller hides the feature's entry by it); called, it reports like any
//   other.
// - MayStayUnset: a hook the feature works without (an observer only some users set, a test's
//   probe). Neither asking nor calling it unset reports anything; a call answers the failure.
//
//     Tavo::Seam<void()> openGameCenter{"MenuServices::openGameCenter", Tavo::NotOnThisPlatform{}};
//     Tavo::Seam<void(int)> onScore{"BoardServices::onScore", Tavo::MayStayUnset{}};
template <class R, class... Args>
class Seam<R(Args...)> {
    static constexpr bool kAction = std::is_void_v<R>;
    struct NoValue {};
    // Whether an unset one is listed and reported (see above).
    enum class Kind : unsigned char { Required, NotOnThisPlatform, MayStayUnset };

public:
    using Function = std::function<R(Args...)>;
    // What a call answers: the hook's result, or for an action whether the hook ran.
    using Answer = std::conditional_t<kAction, bool, R>;

    explicit Seam(const char* name) : m_name(name) { Register(); }
    Seam(const char* name, NotOnThisPlatform) : m_name(name), m_kind(Kind::NotOnThisPlatform) { Register(); }
    Seam(const char* name, MayStayUnset) : m_name(name), m_kind(Kind::MayStayUnset) { Register(); }
    Seam(const char* name, Answer failure)
        requires(!kAction)
        : m_name(name), m_failure(std::move(failure))
    {
        Register();
    }
    Seam(const char* name, Answer failure, NotOnThisPlatform) requires(!kAction)
        : m_name(name), m_failure(std::move(failure)), m_kind(Kind::NotOnThisPlatform)
    {
        Register();
    }
    Seam(const char* name, Answer failure, MayStayUnset) requires(!kAction)
        : m_name(name), m_failure(std::move(failure)), m_kind(Kind::MayStayUnset)
    {
        Register();
    }

    // A copy or a moved-to seam is a seam of its own in the registry; assigning one seam to another
    // takes its name, kind, hook and failure, and leaves each where it is in the registry. The seam
    // a hook was moved out of is a husk nobody calls: it is not listed until it is given a hook or
    // another seam.
    Seam(const Seam& other)
        : m_name(other.m_name), m_function(other.m_function), m_failure(other.m_failure), m_kind(other.m_kind),
          m_movedFrom(other.m_movedFrom)
    {
        Register();
    }
    // What the registry reads of a seam in the registry (its name, kind, hook and husk mark) changes
    // inside a SeamChange, so that a listing on another thread reads it before or after; a hook the
    // change lets go of is destroyed after it, as destroying it may destroy other seams.
    Seam(Seam&& other) noexcept(std::is_nothrow_move_constructible_v<Function>)
        : m_name(other.m_name), m_failure(std::move(other.m_failure)), m_kind(other.m_kind),
          m_movedFrom(other.m_movedFrom)
    {
        {
            const SeamChange change;
            m_function.swap(other.m_function);
            other.m_movedFrom = true;
        }
        Register();
    }
    Seam& operator=(const Seam& other)
    {
        if (this != &other) {
            Function function = other.m_function;
            m_failure = other.m_failure;
            const SeamChange change;
            m_name = other.m_name;
            m_function.swap(function);
            m_kind = other.m_kind;
            m_movedFrom = other.m_movedFrom;
        }
        return *this;
    }
    Seam& operator=(Seam&& other) noexcept(std::is_nothrow_move_assignable_v<Function>)
    {
        if (this != &other) {
            Function function;
            m_failure = std::move(other.m_failure);
            const SeamChange change;
            function.swap(other.m_function);
            m_function.swap(function);
            m_name = other.m_name;
            m_kind = other.m_kind;
            m_movedFrom = other.m_movedFrom;
            other.m_movedFrom = true;
        }
        return *this;
    }
    ~Seam() { UnregisterSeam(this); }

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Seam> && std::is_assignable_v<Function&, F &&>)
    Seam& operator=(F&& function)
    {
        Function next(std::forward<F>(function));
        const SeamChange change;
        m_function.swap(next);
        m_movedFrom = false;
        return *this;
    }
    Seam& operator=(std::nullptr_t)
    {
        Function none;
        const SeamChange change;
        m_function.swap(none);
        m_movedFrom = false;
        return *this;
    }

    // Whether the hook is set. Unset, a required seam reports itself, as a call would.
#ifdef TAVO_SEAM_ASK_AUDIT
    // Lists every place that asks (a build that only looks for them).
    [[deprecated("seam-ask")]]
#endif
    explicit
    operator bool() const
    {
        return Wired();
    }
    // The same, for a caller that offers or hides the hook's feature by it without calling it yet.
    bool Wired() const
    {
        if (!m_function && m_kind == Kind::Required)
            ReportUnwired(m_name);
        return static_cast<bool>(m_function);
    }
    const char* Name() const noexcept { return m_name; }

    Answer operator()(Args... args) const
    {
        if constexpr (kAction) {
            if (!Called())
                return false;
            const UnwiredHookScope hook;
            m_function(std::forward<Args>(args)...);
            return true;
        } else {
            if (!Called())
                return m_failure;
            const UnwiredHookScope hook;
            return m_function(std::forward<Args>(args)...);
        }
    }

    // A call whose failure value the caller knows better than the declaration (a fallback it was
    // given): unset, it reports and answers `failure`.
    Answer CallOr(Answer failure, Args... args) const
        requires(!kAction)
    {
        if (!Called())
            return failure;
        const UnwiredHookScope hook;
        return m_function(std::forward<Args>(args)...);
    }

private:
    // Whether a call can go through; reports one that cannot unless the seam may stay unset.
    bool Called() const
    {
        if (!m_function && m_kind != Kind::MayStayUnset)
            ReportUnwired(m_name);
        return static_cast<bool>(m_function);
    }
    static const char* NameOf(const void* seam) { return static_cast<const Seam*>(seam)->m_name; }
    static bool LeftUnset(const void* seam)
    {
        const Seam& self = *static_cast<const Seam*>(seam);
        return !self.m_function && self.m_kind == Kind::Required && !self.m_movedFrom;
    }
    static constexpr SeamProbe kProbe{&NameOf, &LeftUnset};
    void Register() { RegisterSeam(this, &kProbe); }

    const char* m_name;
    Function m_function;
    [[no_unique_address]] std::conditional_t<kAction, NoValue, R> m_failure{};
    Kind m_kind = Kind::Required;
    // Its hook was moved to another seam (see the copy and move constructors).
    bool m_movedFrom = false;
};

}  // namespace Tavo
