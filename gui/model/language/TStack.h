// The operand stack of the construction language.
//
// Last in, first out, without a size limit.  Entries hold a 64-bit float, a
// 32-bit int or a byte string.  A failed typed pop has removed its entry;
// when the message hook lets the run go on it gives 0, 0.0 or an empty
// string, and the entries below stay.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace ravo {

struct TStackEntry {
    int Kind = 0;  // psFloat, psInt or psString
    double Float = 0;
    std::int32_t Int = 0;
    QByteArray String;
};

class TStack {
public:
    virtual ~TStack() = default;

    // The top entry, now the caller's; none (after reporting the underflow
    // in "pop") when the stack is empty.
    virtual std::optional<TStackEntry> Pop();
    // The top entry and the one below it, or null; valid until the next push
    // or pop.
    virtual TStackEntry *Top();
    virtual TStackEntry *Second();

    void Clear() { entries_.clear(); }
    // A new entry of the kind on top.
    TStackEntry &Push(int kind);
    void PushFloat(double value);
    void PushInt(std::int32_t value);
    void PushString(const QByteArray &value);
    // int or float (an int converted).
    double PopFloat();
    std::int32_t PopInt();
    QByteArray PopString();

    // The stack commands of the language.
    void Add();
    void Div();
    void Dup();
    void Exch();
    void Neg();
    void Mul();
    void IMul();

    // Bottom first.
    const std::vector<TStackEntry> &Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<TStackEntry> entries_;
};

} // namespace ravo
