/*
 * Keeps the operands of the construction language in a vector whose back is the top, and computes
 * the arithmetic and stack commands on it. The typed pops and the two-operand arithmetic fetch
 * operands through the virtual Pop, so an override takes part in them, and the right operand comes
 * off first. Results go back through the typed pushes. Failures go to the Raise functions, which
 * return when the message hook lets the run go on, so the code after such a call must leave a
 * usable stack.
 */
#include "TStack.h"

#include "NumberFormat.h"
#include "psparser.h"

#include <cmath>
#include <utility>

namespace ravo {

namespace {

// 32-bit two's complement arithmetic without undefined overflow.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

bool isNumber(const TStackEntry &e) { return e.Kind == psInt || e.Kind == psFloat; }

double asFloat(const TStackEntry &e) { return e.Kind == psInt ? e.Int : e.Float; }

// Runs a computation whose failures, an empty stack or an operand of the
// wrong kind included, all become the type mismatch of the command.  The
// failing pop's own message has gone to the hook first when there is one.
template <class F> void guarded(const char *command, int expected, F compute)
{
    // Stays false when an exception leaves compute, so a failed pop and a refused result end in
    // the same report. EAbort is not caught here and ends the run at once.
    bool ok = false;
    try {
        ok = compute();
    } catch (const EStackUnderflow &) {
    } catch (const ETypeMismatch &) {
    }
    // Stands after the try block: raised inside it, this ETypeMismatch would be swallowed by the
    // handler above.
    if (!ok)
        RaiseTypeMismatch(QString::fromLatin1(command), expected, psInvalid);
}

} // namespace

std::optional<TStackEntry> TStack::Pop()
{
    if (entries_.empty()) {
        RaiseStackUnderflow(QStringLiteral("pop"));
        return std::nullopt;
    }
    // Moves the entry out before pop_back destroys it.
    std::optional<TStackEntry> top(std::move(entries_.back()));
    entries_.pop_back();
    return top;
}

TStackEntry *TStack::Top() { return entries_.empty() ? nullptr : &entries_.back(); }

TStackEntry *TStack::Second() { return entries_.size() < 2 ? nullptr : &entries_[entries_.size() - 2]; }

// The reference lets the typed pushes fill in the one field that belongs to the kind; the others
// keep their defaults. The next push may reallocate the vector and invalidate it.
TStackEntry &TStack::Push(int kind)
{
    entries_.emplace_back();
    entries_.back().Kind = kind;
    return entries_.back();
}

void TStack::PushFloat(double value) { Push(psFloat).Float = value; }

void TStack::PushInt(std::int32_t value) { Push(psInt).Int = value; }

void TStack::PushString(const QByteArray &value) { Push(psString).String = value; }

double TStack::PopFloat()
{
    const std::optional<TStackEntry> e = Pop();
    if (!e)
        return 0.0;
    if (isNumber(*e))
        return asFloat(*e);
    RaiseTypeMismatch(QStringLiteral("pop"), psFloat, psString);
    return 0.0;
}

std::int32_t TStack::PopInt()
{
    const std::optional<TStackEntry> e = Pop();
    if (!e)
        return 0;
    if (e->Kind == psInt)
        return e->Int;
    // A float is refused here, not rounded: 2.0 on top gives a mismatch, while PopFloat accepts an
    // int.
    RaiseTypeMismatch(QStringLiteral("pop"), psInt, e->Kind);
    return 0;
}

QByteArray TStack::PopString()
{
    const std::optional<TStackEntry> e = Pop();
    if (!e)
        return {};
    if (e->Kind == psString)
        return e->String;
    RaiseTypeMismatch(QStringLiteral("pop"), psString, e->Kind);
    return {};
}

void TStack::Add()
{
    const std::optional<TStackEntry> y = Pop();
    // Reached without a value only if the hook let the underflow pass; the command then ends
    // without a result. If only the second pop fails, y is already consumed.
    if (!y)
        return;
    const std::optional<TStackEntry> x = Pop();
    if (!x)
        return;
    if (x->Kind == psInt && y->Kind == psInt) {
        // Two ints stay an int and wrap around: 2147483647 plus 1 gives -2147483648. One float
        // among the operands makes the sum a float.
        PushInt(wrap(static_cast<std::int64_t>(x->Int) + y->Int));
    } else if (isNumber(*x) && isNumber(*y)) {
        const double sum = asFloat(*x) + asFloat(*y);
        // An overflow is an error, never an infinite coordinate.
        if (!std::isfinite(sum))
            RaiseTypeMismatch(QStringLiteral("add"), psFloat, psInvalid);
        else
            PushFloat(sum);
    } else if (y->Kind == psString && isNumber(*x)) {
        // The text on top comes first and the number follows after a blank: 5 (abc) add gives "abc
        // 5".
        const QString number = x->Kind == psInt ? Format(QStringLiteral("%d"), {x->Int})
                                                : Format(QStringLiteral("%f"), {x->Float});
        PushString(y->String + ' ' + number.toUtf8());
    } else if (y->Kind == psString && x->Kind == psString) {
        // The top text leads here too: (a) (b) add gives "ba".
        PushString(y->String + x->String);
    }
    // Any other pair is consumed and gives nothing.
}

void TStack::Div()
{
    // Ints are converted by PopFloat, so the quotient is a float even for two ints: 7 2 div gives
    // 3.5. On failure both operands are gone and nothing is pushed.
    guarded("div", psFloat, [this] {
        const double divisor = PopFloat();
        const double dividend = PopFloat();
        // IEEE division does not fail: a zero divisor and an overflow are
        // tested here.
        const double quotient = dividend / divisor;
        if (divisor == 0 || !std::isfinite(quotient))
            return false;
        PushFloat(quotient);
        return true;
    });
}

void TStack::Mul()
{
    guarded("mul", psFloat, [this] {
        const double b = PopFloat();
        const double a = PopFloat();
        const double product = a * b;
        if (!std::isfinite(product))
            return false;
        PushFloat(product);
        return true;
    });
}

void TStack::IMul()
{
    guarded("imul", psInt, [this] {
        const std::int32_t b = PopInt();
        const std::int32_t a = PopInt();
        // The product is formed in 64 bits, where it cannot overflow, and then cut to the low 32:
        // 65536 times 65536 gives 0.
        PushInt(wrap(static_cast<std::int64_t>(a) * b));
        return true;
    });
}

void TStack::Dup()
{
    if (entries_.empty()) {
        RaiseStackUnderflow(QStringLiteral("dup"));
        return;
    }
    TStackEntry copy = entries_.back();
    entries_.push_back(std::move(copy));
}

void TStack::Exch()
{
    // Checked before anything moves, so a single entry stays where it was.
    if (entries_.size() < 2) {
        RaiseStackUnderflow(QStringLiteral("exch"));
        return;
    }
    std::swap(entries_[entries_.size() - 1], entries_[entries_.size() - 2]);
}

void TStack::Neg()
{
    TStackEntry *top = Top();
    if (!top) {
        RaiseStackUnderflow(QStringLiteral("neg"));
        return;
    }
    if (top->Kind == psInt) {
        // Widened first because -2147483648 has no positive counterpart in 32 bits; it wraps back
        // to itself.
        top->Int = wrap(-static_cast<std::int64_t>(top->Int));
    } else if (top->Kind == psFloat) {
        top->Float = -top->Float;
    } else {
        // The failing operand is consumed, as with every other command.
        entries_.pop_back();
        RaiseTypeMismatch(QStringLiteral("neg"), psValue, psString);
    }
}

} // namespace ravo
