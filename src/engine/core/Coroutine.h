#pragma once
// The one place that includes the coroutine header: g++ and current libc++ have <coroutine>,
// emscripten's libc++ 13 only <experimental/coroutine>. Everything else names `coro::`.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
