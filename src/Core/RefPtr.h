// RefPtr, the intrusive reference-counted base of scene nodes and GUI
// widgets, and Ref, the counted reference a holder keeps on one of them. An
// object starts with a count of 0 and lives from its first reference until
// its last is released. One thread only: the counts are plain integers.
#pragma once

#include <cstdint>
#include <utility>

namespace Aster {

class RefPtr {
public:
    RefPtr() = default;
    RefPtr(const RefPtr&) = delete;
    RefPtr& operator=(const RefPtr&) = delete;
    virtual ~RefPtr() = default;

    void AddRef() { ++refCount; }

    // Destroys the object when the count drops from 1 to 0.
    void Release()
    {
        if (--refCount == 0)
            delete this;
    }

    int32_t RefCount() const { return refCount; }

private:
    int32_t refCount = 0;
};

// One counted reference: taken when a pointer is stored, released when it is
// replaced or the holder goes.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : ptr(object)
    {
        if (ptr)
            ptr->AddRef();
    }
    Ref(const Ref& other) : Ref(other.ptr) {}
    Ref(Ref&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    Ref& operator=(const Ref& other)
    {
        Reset(other.ptr);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            Reset();
            ptr = std::exchange(other.ptr, nullptr);
        }
        return *this;
    }
    ~Ref() { Reset(); }

    // Takes the new reference before releasing the old one, so re-storing
    // the same object never destroys it.
    void Reset(T* object = nullptr)
    {
        if (object)
            object->AddRef();
        T* old = std::exchange(ptr, object);
        if (old)
            old->Release();
    }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* ptr = nullptr;
};

}  // namespace Aster
