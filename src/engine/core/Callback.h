/*
 * Erases a callable's type by building it in a byte buffer and keeping two function pointers that
 * still know the type: one calls it, the other moves or destroys it. Both are set and cleared
 * together, so a null _invoke means the buffer holds no live object.
 */
#pragma once
// A move-only function object with inline storage, so that tween and routine callbacks never
// touch the heap. Captures larger than the buffer fail to compile instead of allocating.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Sig, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  // Without this constraint a non-const InlineFunction lvalue would match here, ahead of the
  // deleted copy constructor.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction>>>
  InlineFunction(F&& f) {
    using Fn = std::decay_t<F>;
    // At the default 48, a lambda capturing six 8-byte pointers just fits; a seventh stops the
    // build.
    static_assert(sizeof(Fn) <= Capacity, "callback capture too large for inline storage");
    static_assert(alignof(Fn) <= alignof(std::max_align_t));
    new (&_storage) Fn(std::forward<F>(f));
    _invoke = [](void* s, Args... a) -> R {
      return (*static_cast<Fn*>(s))(std::forward<Args>(a)...);
    };
    _manage = [](void* dst, void* src, bool destroyOnly) {
      if (destroyOnly) {
        static_cast<Fn*>(src)->~Fn();
      } else {
        // The source object ends here, so MoveFrom must then null its pointers or it would be
        // destroyed twice.
        new (dst) Fn(std::move(*static_cast<Fn*>(src)));
        static_cast<Fn*>(src)->~Fn();
      }
    };
  }

  InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return _invoke != nullptr; }
  // Test with bool first: an empty one has a null _invoke. The cast lets mutable lambdas change
  // their captures.
  R operator()(Args... a) const {
    return _invoke(const_cast<void*>(static_cast<const void*>(&_storage)),
                   std::forward<Args>(a)...);
  }

  void Reset() {
    if (_manage) _manage(nullptr, &_storage, true);
    _invoke = nullptr;
    _manage = nullptr;
  }

 private:
  // Expects this side to be empty, hence the Reset before it in move assignment.
  void MoveFrom(InlineFunction& o) {
    if (!o._invoke) return;
    o._manage(&_storage, &o._storage, false);
    _invoke = o._invoke;
    _manage = o._manage;
    o._invoke = nullptr;
    o._manage = nullptr;
  }

  alignas(std::max_align_t) unsigned char _storage[Capacity];
  R (*_invoke)(void*, Args...) = nullptr;
  void (*_manage)(void*, void*, bool) = nullptr;
};

/// A parameterless callback; an empty one is skipped by whoever runs it.
using Callback = InlineFunction<void()>;

}  // namespace platform
