// 1-based arrays of the kernels' state.
//
// Every formula of both kernels indexes its arrays from 1 (the 2D kernel with
// the cell index k = ioff(i) + j, the 1D kernel by node); this type keeps that
// indexing instead of translating it by hand in every routine.  An array is
// either not allocated or allocated with n >= 0 elements (an allocated array
// may be empty).  Index checks are compiled
// in with RAVO_BOUNDS_CHECK (debug and test builds).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace kernelphysics {

[[noreturn]] inline void arrayIndexError(long index, long lo, long hi)
{
    std::fprintf(stderr, " array index out of bounds: %ld not in %ld..%ld\n", index, lo, hi);
    std::abort();
}

template <class T>
class Array1 {
public:
    Array1() = default;
    explicit Array1(int n, const T &fill = T{}) { allocate(n, fill); }
    Array1(const Array1 &o) { *this = o; }
    Array1(Array1 &&o) noexcept = default;
    Array1 &operator=(Array1 &&o) noexcept = default;
    Array1 &operator=(const Array1 &o)
    {
        if (this == &o)
            return *this;
        if (!o.allocated_) {
            release();
            return *this;
        }
        p_.reset(o.n_ > 0 ? new T[static_cast<std::size_t>(o.n_)] : nullptr);
        n_ = o.n_;
        allocated_ = true;
        std::copy(o.begin(), o.end(), begin());
        return *this;
    }

    // Creates the array with max(n, 0) elements, all set to fill.
    void allocate(int n, const T &fill = T{})
    {
        n_ = n > 0 ? n : 0;
        p_.reset(n_ > 0 ? new T[static_cast<std::size_t>(n_)] : nullptr);
        allocated_ = true;
        std::fill(begin(), end(), fill);
    }
    void release()
    {
        p_.reset();
        n_ = 0;
        allocated_ = false;
    }
    void fill(const T &value) { std::fill(begin(), end(), value); }

    bool allocated() const { return allocated_; }
    int size() const { return n_; }
    bool empty() const { return n_ == 0; }

    T &operator()(int i)
    {
#ifdef RAVO_BOUNDS_CHECK
        if (i < 1 || i > n_)
            arrayIndexError(i, 1, n_);
#endif
        return p_[static_cast<std::size_t>(i - 1)];
    }
    const T &operator()(int i) const
    {
#ifdef RAVO_BOUNDS_CHECK
        if (i < 1 || i > n_)
            arrayIndexError(i, 1, n_);
#endif
        return p_[static_cast<std::size_t>(i - 1)];
    }

    // Raw access for whole-array work: element 1 is data()[0].
    T *data() { return p_.get(); }
    const T *data() const { return p_.get(); }
    T *begin() { return p_.get(); }
    T *end() { return p_.get() + n_; }
    const T *begin() const { return p_.get(); }
    const T *end() const { return p_.get() + n_; }

private:
    std::unique_ptr<T[]> p_;
    int n_ = 0;
    bool allocated_ = false;
};

// A 1-based array of fixed extent, for the per-variable control arrays.
template <class T, int N>
class Fixed1 {
public:
    T &operator()(int i)
    {
#ifdef RAVO_BOUNDS_CHECK
        if (i < 1 || i > N)
            arrayIndexError(i, 1, N);
#endif
        return v_[i - 1];
    }
    const T &operator()(int i) const
    {
#ifdef RAVO_BOUNDS_CHECK
        if (i < 1 || i > N)
            arrayIndexError(i, 1, N);
#endif
        return v_[i - 1];
    }
    void fill(const T &value) { std::fill(v_, v_ + N, value); }
    static constexpr int size() { return N; }
    T *begin() { return v_; }
    T *end() { return v_ + N; }
    const T *begin() const { return v_; }
    const T *end() const { return v_ + N; }

private:
    T v_[N]{};
};

// A 1-based view of n elements that lie in memory one after the other: a
// whole Array1, or a section of one (elements lo..lo+n-1 become 1..n), for
// routines that work on array sections without copying them.
template <class T>
class View1 {
public:
    View1() = default;
    View1(T *first, int n) : p_(first), n_(n > 0 ? n : 0) {}
    View1(Array1<T> &a) : p_(a.data()), n_(a.size()) {}
    template <class U = T, class = std::enable_if_t<std::is_const_v<U>>>
    View1(const Array1<std::remove_const_t<T>> &a) : p_(a.data()), n_(a.size())
    {
    }
    // A read-only view of a writable one.
    template <class U, class = std::enable_if_t<std::is_same_v<const U, T> && !std::is_same_v<U, T>>>
    View1(View1<U> o) : p_(o.data()), n_(o.size())
    {
    }

    T &operator()(int i) const
    {
#ifdef RAVO_BOUNDS_CHECK
        if (i < 1 || i > n_)
            arrayIndexError(i, 1, n_);
#endif
        return p_[static_cast<std::size_t>(i - 1)];
    }
    int size() const { return n_; }
    T *data() const { return p_; }

    // Elements lo..lo+n-1 of this view as a view of their own.
    View1 section(int lo, int n) const
    {
#ifdef RAVO_BOUNDS_CHECK
        if (n > 0 && (lo < 1 || lo + n - 1 > n_))
            arrayIndexError(lo < 1 ? lo : lo + n - 1, 1, n_);
#endif
        return View1(p_ + (lo - 1), n);
    }

private:
    T *p_ = nullptr;
    int n_ = 0;
};

} // namespace kernelphysics
