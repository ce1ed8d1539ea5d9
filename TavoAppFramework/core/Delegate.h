#pragma once

#include "TavoAppFramework/core/RArg.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace Tavo {

// Packing of typed values into the 8-byte payload of a Reflection::RArg.
//  - references and class values travel by address (the payload holds T*);
//  - pointers travel as their address;
//  - bool, integers and enums as their value (integers sign- or zero-extended);
//  - floating-point values as the bits of the value converted to double.
// Results of class type (such as run-time ids) are reported as 1 when the value
// converts to true and 0 otherwise.
namespace DelegateDetail {

template <class T>
T ArgFromPayload(uint64_t payload)
{
    using V = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_reference_v<T>) {
        return *reinterpret_cast<std::remove_reference_t<T>*>(static_cast<uintptr_t>(payload));
    } else if constexpr (std::is_pointer_v<V>) {
        return reinterpret_cast<V>(static_cast<uintptr_t>(payload));
    } else if constexpr (std::is_same_v<V, bool>) {
        return static_cast<uint32_t>(payload) != 0;
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<V>(static_cast<std::underlying_type_t<V>>(payload));
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<V>(payload);
    } else if constexpr (std::is_floating_point_v<V>) {
        double d;
        std::memcpy(&d, &payload, sizeof d);
        return static_cast<V>(d);
    } else {
        static_assert(std::is_class_v<V>, "unsupported argument type");
        return *reinterpret_cast<const V*>(static_cast<uintptr_t>(payload));
    }
}

template <class T>
uint64_t PayloadFromValue(const T& value)
{
    using V = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return value ? 1u : 0u;
    } else if constexpr (std::is_pointer_v<V>) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<std::underlying_type_t<V>>(value)));
    } else if constexpr (std::is_integral_v<V>) {
        if constexpr (std::is_signed_v<V>)
            return static_cast<uint64_t>(static_cast<int64_t>(value));
        else
            return static_cast<uint64_t>(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        const double d = static_cast<double>(value);
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
    } else {
        static_assert(std::is_constructible_v<bool, const V&>,
                      "a class result must convert to bool to be reported");
        return static_cast<bool>(value) ? 1u : 0u;
    }
}

// Packs one argument the way ArgFromPayload reads it back; used by callers
// that build argument lists for the generic operations.
template <class T>
uint64_t PayloadFromArg(T&& arg)
{
    using V = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_class_v<V>)
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(std::addressof(arg)));
    else
        return PayloadFromValue<V>(arg);
}

} // namespace DelegateDetail

// Builds an argument list for the generic (type-erased) call operations.
template <class... Ts>
auto MakeArgList(Ts&&... args)
{
    struct List {
        Reflection::RArg records[sizeof...(Ts) == 0 ? 1 : sizeof...(Ts)];
        const Reflection::RArg* data() const { return records; }
    };
    List list{};
    std::size_t i = 0;
    auto put = [&](auto&& arg) {
        using V = std::remove_cvref_t<decltype(arg)>;
        list.records[i].kind = (std::is_pointer_v<V> || std::is_class_v<V>) ? Reflection::RArg::kPointer
                                                                              : Reflection::RArg::kValue;
        list.records[i].payload = DelegateDetail::PayloadFromArg(std::forward<decltype(arg)>(arg));
        ++i;
    };
    (put(std::forward<Ts>(args)), ...);
    (void)put;
    return list;
}

// A delegate binds either a member function to an object or a free function,
// together with an invoker that knows the argument types. Delegates are small
// fixed-size values; they never own their target.
//
// Two delegates are the same delegate (for removal from an event) when they
// bind the same function to the same target in the same way; the invoker is
// not part of that identity.
class DelegateBase {
public:
    enum class Binding : int32_t { Free = 0, Member = 1 };

    virtual ~DelegateBase() = default;

    // Calls the bound function with arguments taken from `args` (one record per
    // argument). When `result` is given it receives the call's outcome.
    virtual void InvokeWithStatus(Reflection::RArg* result, const Reflection::RArg* args) const = 0;

    // Calls the bound function; delegates without a result ignore `result`.
    virtual void Invoke(void* result, const Reflection::RArg* args) const { InvokeWithStatus(nullptr, args); }

    bool IsBound() const { return m_invoker != nullptr; }
    Binding GetBinding() const { return m_binding; }
    void* GetTarget() const { return m_target; }

    bool SameAs(const DelegateBase& other) const
    {
        return m_binding == other.m_binding && m_target == other.m_target &&
               std::memcmp(m_function, other.m_function, sizeof m_function) == 0;
    }

protected:
    using ErasedInvoker = void (*)();
    static constexpr std::size_t kFunctionBytes = 2 * sizeof(void*);

    DelegateBase() = default;
    DelegateBase(const DelegateBase&) = default;
    DelegateBase& operator=(const DelegateBase&) = default;

    template <class F>
    void StoreFunction(F function)
    {
        static_assert(sizeof(F) <= kFunctionBytes, "bound function does not fit a delegate");
        static_assert(std::is_trivially_copyable_v<F>);
        std::memset(m_function, 0, sizeof m_function);
        std::memcpy(m_function, &function, sizeof(F));
    }

    template <class F>
    F LoadFunction() const
    {
        F function;
        std::memcpy(&function, m_function, sizeof(F));
        return function;
    }

    // Copies the binding (function, target, kind and invoker) of another delegate.
    void CopyBinding(const DelegateBase& other)
    {
        std::memcpy(m_function, other.m_function, sizeof m_function);
        m_target = other.m_target;
        m_binding = other.m_binding;
        m_invoker = other.m_invoker;
    }

    alignas(void*) unsigned char m_function[kFunctionBytes] = {};
    void* m_target = nullptr;
    Binding m_binding = Binding::Free;
    ErasedInvoker m_invoker = nullptr;
};

// Delegate without a result, for any number of arguments. Use the aliases
// Delegate0 ... Delegate3.
template <class... Args>
class Delegate : public DelegateBase {
public:
    using Invoker = void (*)(const DelegateBase&, Args...);

    Delegate() = default;

    // Free (or static member) function.
    Delegate(void (*function)(Args...))
    {
        if (function) {
            StoreFunction(function);
            m_invoker = reinterpret_cast<ErasedInvoker>(static_cast<Invoker>(&FreeInvoker));
        }
    }

    // Member function of `object` (virtual functions dispatch on the object's
    // dynamic class at call time). `object` may be of a class derived from the
    // one that declares the function.
    template <class T, class C>
    Delegate(T* object, void (C::*method)(Args...))
    {
        static_assert(std::is_base_of_v<C, T>);
        Bind<C>(static_cast<C*>(object), method);
    }

    template <class T, class C>
    Delegate(const T* object, void (C::*method)(Args...) const)
    {
        static_assert(std::is_base_of_v<C, T>);
        Bind<const C>(static_cast<const C*>(object), method);
    }

    using DelegateBase::Invoke;

    // Typed call; does nothing for an unbound delegate.
    void Invoke(Args... args) const
    {
        if (m_invoker)
            reinterpret_cast<Invoker>(m_invoker)(*this, std::forward<Args>(args)...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    void InvokeWithStatus(Reflection::RArg* result, const Reflection::RArg* args) const override
    {
        if (sizeof...(Args) == 0 || args)
            CallFromList(args, std::index_sequence_for<Args...>{});
        if (result) {
            result->kind = Reflection::RArg::kNoValue;
            result->SetLowWord(0);
        }
    }

private:
    template <class C, class M>
    void Bind(C* object, M method)
    {
        if (!object || !method)
            return;
        StoreFunction(method);
        m_target = const_cast<std::remove_const_t<C>*>(object);
        m_binding = Binding::Member;
        m_invoker = reinterpret_cast<ErasedInvoker>(static_cast<Invoker>(&MemberInvoker<C, M>));
    }

    static void FreeInvoker(const DelegateBase& self, Args... args)
    {
        const auto& d = static_cast<const Delegate&>(self);
        d.template LoadFunction<void (*)(Args...)>()(std::forward<Args>(args)...);
    }

    template <class C, class M>
    static void MemberInvoker(const DelegateBase& self, Args... args)
    {
        const auto& d = static_cast<const Delegate&>(self);
        const M method = d.template LoadFunction<M>();
        C* object = static_cast<C*>(d.m_target);
        (object->*method)(std::forward<Args>(args)...);
    }

    template <std::size_t... I>
    void CallFromList(const Reflection::RArg* args, std::index_sequence<I...>) const
    {
        Invoke(DelegateDetail::ArgFromPayload<Args>(args[I].payload)...);
    }
};

using Delegate0 = Delegate<>;
template <class A1>
using Delegate1 = Delegate<A1>;
template <class A1, class A2>
using Delegate2 = Delegate<A1, A2>;
template <class A1, class A2, class A3>
using Delegate3 = Delegate<A1, A2, A3>;

// Common base of delegates that return a value of type R.
template <class R>
class DelegateWRetBase : public DelegateBase {
public:
    // Calls the bound function with arguments from the list and returns its value.
    virtual R Call(const Reflection::RArg* args) const = 0;

    // Result record: kind "value" with the result widened to 64 bits.
    void InvokeWithStatus(Reflection::RArg* result, const Reflection::RArg* args) const override
    {
        R value = Call(args);
        if (result) {
            result->kind = Reflection::RArg::kValue;
            result->payload = DelegateDetail::PayloadFromValue<R>(value);
        }
    }

    // Stores the result into the R that `result` points to. A null `result`
    // still makes the call but keeps nothing.
    void Invoke(void* result, const Reflection::RArg* args) const override
    {
        R value = Call(args);
        if (result)
            *static_cast<R*>(result) = value;
    }

protected:
    DelegateWRetBase() = default;
};

// Delegate returning R. Use the aliases Delegate1wRet and Delegate2wRet.
template <class R, class... Args>
class DelegateRet : public DelegateWRetBase<R> {
    using Base = DelegateWRetBase<R>;
    using ErasedInvoker = DelegateBase::ErasedInvoker;

public:
    using Invoker = R (*)(const DelegateBase&, Args...);

    DelegateRet() = default;

    DelegateRet(R (*function)(Args...))
    {
        if (function) {
            this->StoreFunction(function);
            this->m_invoker = reinterpret_cast<ErasedInvoker>(static_cast<Invoker>(&FreeInvoker));
        }
    }

    template <class T, class C>
    DelegateRet(T* object, R (C::*method)(Args...))
    {
        static_assert(std::is_base_of_v<C, T>);
        Bind<C>(static_cast<C*>(object), method);
    }

    template <class T, class C>
    DelegateRet(const T* object, R (C::*method)(Args...) const)
    {
        static_assert(std::is_base_of_v<C, T>);
        Bind<const C>(static_cast<const C*>(object), method);
    }

    using Base::Invoke;

    // Typed call; an unbound delegate returns a value-initialised R.
    R Invoke(Args... args) const
    {
        if (!this->m_invoker)
            return R{};
        return reinterpret_cast<Invoker>(this->m_invoker)(*this, std::forward<Args>(args)...);
    }
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

    R Call(const Reflection::RArg* args) const override
    {
        if (sizeof...(Args) != 0 && !args)
            return R{};
        return CallFromList(args, std::index_sequence_for<Args...>{});
    }

private:
    template <class C, class M>
    void Bind(C* object, M method)
    {
        if (!object || !method)
            return;
        this->StoreFunction(method);
        this->m_target = const_cast<std::remove_const_t<C>*>(object);
        this->m_binding = DelegateBase::Binding::Member;
        this->m_invoker = reinterpret_cast<ErasedInvoker>(static_cast<Invoker>(&MemberInvoker<C, M>));
    }

    static R FreeInvoker(const DelegateBase& self, Args... args)
    {
        const auto& d = static_cast<const DelegateRet&>(self);
        return d.template LoadFunction<R (*)(Args...)>()(std::forward<Args>(args)...);
    }

    template <class C, class M>
    static R MemberInvoker(const DelegateBase& self, Args... args)
    {
        const auto& d = static_cast<const DelegateRet&>(self);
        const M method = d.template LoadFunction<M>();
        C* object = static_cast<C*>(d.m_target);
        return (object->*method)(std::forward<Args>(args)...);
    }

    template <std::size_t... I>
    R CallFromList(const Reflection::RArg* args, std::index_sequence<I...>) const
    {
        return Invoke(DelegateDetail::ArgFromPayload<Args>(args[I].payload)...);
    }
};

template <class R, class A1>
using Delegate1wRet = DelegateRet<R, A1>;
template <class R, class A1, class A2>
using Delegate2wRet = DelegateRet<R, A1, A2>;

} // namespace Tavo
