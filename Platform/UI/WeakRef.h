#pragma once

#include <memory>

namespace ui {

// Base of every delegate and data-source interface of the screen layer. It
// carries a token that dies with the object, so whoever refers to it through a
// WeakRef sees null once it is gone, without the object having to clear itself.
class Referable {
public:
    Referable() = default;
    // A copy is a new object with a life of its own.
    Referable(const Referable&) : token_(std::make_shared<char>()) {}
    Referable& operator=(const Referable&) { return *this; }
    virtual ~Referable() = default;

    std::weak_ptr<void> lifetimeToken() const { return token_; }

private:
    std::shared_ptr<void> token_ = std::make_shared<char>();
};

// A reference that does not own and never dangles: it reads null once the
// object it names has been destroyed. Assign a plain pointer as to a raw one.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) { *this = object; }

    WeakRef& operator=(T* object) {
        object_ = object;
        token_ = object ? static_cast<const Referable*>(object)->lifetimeToken() : std::weak_ptr<void>{};
        return *this;
    }
    WeakRef& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return token_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

} // namespace ui
