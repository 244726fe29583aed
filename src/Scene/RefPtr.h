// RefPtr, the intrusive reference-counted base of scene nodes, and Ref, the
// counted reference a container holds on each child. One thread only: the
// counts are plain integers.
#pragma once

#include <cstdint>
#include <utility>

namespace Aster::SceneGraph {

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

// Holds one count on a T for as long as it lives.
template <class T>
class Ref {
public:
    explicit Ref(T* object) : object(object) { if (object) object->AddRef(); }
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            Reset();
            object = std::exchange(other.object, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }

    void Reset()
    {
        if (object)
            std::exchange(object, nullptr)->Release();
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }

private:
    T* object = nullptr;
};

}  // namespace Aster::SceneGraph
