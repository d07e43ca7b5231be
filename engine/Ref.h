// Ref.h - intrusive reference counting for engine objects.
//
// Every node, texture and font is a RefCounted; game code holds Ref<T>
// handles. A handle may be null but never dangles: the object lives while
// any handle (or the scene graph, which holds Refs to its children) points
// at it.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() { ++m_refs; }
    void release()
    {
        assert(m_refs > 0);
        if (--m_refs == 0) delete this;
    }
    int refCount() const { return m_refs; }

protected:
    virtual ~RefCounted() = default;

private:
    int m_refs = 0;
};

// Ref<T>: shared ownership of a RefCounted. Null by default.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_p(p)
    {
        if (m_p) m_p->retain();
    }
    Ref(const Ref& o) : Ref(o.m_p) {}
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get()))
    {
    }
    ~Ref()
    {
        if (m_p) m_p->release();
    }

    Ref& operator=(Ref o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const
    {
        assert(m_p);
        return m_p;
    }
    T& operator*() const
    {
        assert(m_p);
        return *m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.m_p == b.m_p; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

// Creates a T and hands back the first handle to it.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Downcast of a handle; null when the object is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r)
{
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
