// 1-based arrays of the kernel state.
//
// Every formula of the kernel indexes its arrays from 1, with the cell index
// k = ioff(i) + j; this type keeps that indexing instead of translating it by
// hand in every routine.  An array is either not allocated or allocated with
// n >= 0 elements (an allocated array may be empty).  Index checks are compiled
// in with RAVO_BOUNDS_CHECK (debug and test builds).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace v2d {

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

} // namespace v2d
