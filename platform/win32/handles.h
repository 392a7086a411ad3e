// Owners of the Win32 handles the program holds: each releases its handle once, none is copied.
#pragma once

#include <windows.h>
// After windows.h.
#include <wininet.h>

#include <utility>

namespace routerdesk::win32 {

// `Traits` names the handle type, closes a handle (`static void close(Handle)`) and, for kinds
// whose "no handle" is not null, gives that value (`static Handle empty()`).
template <typename Traits>
class UniqueHandle {
  public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }

    void reset(Handle handle = emptyHandle()) {
        if (handle_ != emptyHandle()) {
            Traits::close(handle_);
        }
        handle_ = handle;
    }

    // Gives up ownership, for a handle whose owner goes away by other means, or whose closing
    // the caller must check.
    Handle release() { return std::exchange(handle_, emptyHandle()); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != emptyHandle(); }

  private:
    static Handle emptyHandle() {
        if constexpr (requires { Traits::empty(); }) {
            return Traits::empty();
        } else {
            return Handle{};
        }
    }

    Handle handle_ = emptyHandle();
};

// The traits of a handle that `closeFunction` releases and whose "no handle" is null.
template <typename HandleType, auto closeFunction>
struct ClosedBy {
    using Handle = HandleType;
    static void close(HandleType handle) { closeFunction(handle); }
};

// CreateFileW says "no file" with INVALID_HANDLE_VALUE, not null.
struct FileTraits : ClosedBy<HANDLE, &CloseHandle> {
    static HANDLE empty() { return INVALID_HANDLE_VALUE; }
};

using WindowHandle = UniqueHandle<ClosedBy<HWND, &DestroyWindow>>;
using FontHandle = UniqueHandle<ClosedBy<HFONT, &DeleteObject>>;
using BrushHandle = UniqueHandle<ClosedBy<HBRUSH, &DeleteObject>>;
using IconHandle = UniqueHandle<ClosedBy<HICON, &DestroyIcon>>;
using MenuHandle = UniqueHandle<ClosedBy<HMENU, &DestroyMenu>>;
using HookHandle = UniqueHandle<ClosedBy<HHOOK, &UnhookWindowsHookEx>>;
// Kernel objects whose "no handle" is null: events, threads.
using EventHandle = UniqueHandle<ClosedBy<HANDLE, &CloseHandle>>;
using ThreadHandle = EventHandle;
using FileHandle = UniqueHandle<FileTraits>;
using InternetHandle = UniqueHandle<ClosedBy<HINTERNET, &InternetCloseHandle>>;
// Memory the system allocated for the caller, such as FormatMessageW's text.
using LocalText = UniqueHandle<ClosedBy<wchar_t*, &LocalFree>>;

}  // namespace routerdesk::win32
