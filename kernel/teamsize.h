// The team of the iteration region, step by step.
//
// A run may use its full team (one thread fewer than OpenMP offers, and no
// more than the grid feeds; iterteam in iterate.h).  On a machine whose
// processors other programs keep busy the threads of a team wait for
// processors, and every barrier waits for the thread that waits longest: a
// team can then be slower than one thread.  The kernel notices such steps by
// the time its threads were ready to run but had no processor (the
// operating system counts it per thread), and from then on compares the two
// choices by what they do: it computes a step with one thread, keeps the
// choice whose iterations took less wall time, and checks the other again
// after a number of steps that doubles (up to kMaxCheckInterval) each time
// the check keeps the choice.
//
// The threads that other programs keep running, read before the run and
// after every step (the lesser of the latest two readings, so that a
// passing one does not count), spare the team waiting where they can: the
// team takes no more threads than they leave processors.  Where they leave
// none to spare, the run starts with one thread, and the full team is
// checked only every kMaxCheckInterval steps while that lasts (a program of
// low priority leaves its processors to the kernel although it counts as
// running: only a check tells).  When processors become free again, the
// team is checked as soon as kFirstCheckInterval steps have passed since the
// latest check.  On a quiet machine the full team computes every step, and
// nothing is checked.
//
// The results do not depend on the team, so this changes nothing but the
// time a run takes.  OMP_DYNAMIC = false (set by the user) keeps the full
// team in every step.
#pragma once

namespace v2d {

// The environment variable of OpenMP that, set to false, fixes the team.
inline constexpr const char *kDynamicVariable = "OMP_DYNAMIC";

// Whether the team may adapt: OMP_DYNAMIC is not set to false (false, 0,
// no, off in any case, with blanks around).
bool teamadapts(const char *dynamic);

// A step's threads waited for processors when they waited more
// than this share of the time they ran.
inline constexpr double kBusyShare = 0.1;
// Steps between two checks of the team that is not in use: at first, and at most.
inline constexpr int kFirstCheckInterval = 8;
inline constexpr int kMaxCheckInterval = 64;

// What the computation of one step measured.
struct StepSample {
    int team = 1;          // threads that computed the step
    double seconds = 0.0;  // wall time of the iteration region [s]
    int iterations = 0;    // iterations of the step
    double ran = 0.0;      // processor time of the team's threads [s]
    double waited = 0.0;   // time the team's threads were ready to run but had no processor [s]
    int others = -1;       // otherrunning() after the step; -1: not known
};

// Processor time and time ready without a processor of the calling thread
// since it started [s]; false when the operating system does not tell.
bool threadtimes(double &ran, double &waited);

// Threads of other programs that run or wait for a processor now (the
// system's running threads less this program's own); -1 when the operating
// system does not tell.
int otherrunning();

// Processors this program may run on.
int usableprocessors();

class TeamChooser {
public:
    // full: the team the run may use; adapts: false keeps it in every step;
    // processors: those the run may use; others: otherrunning() before the
    // run (-1: not known).
    TeamChooser(int full, bool adapts, int processors = 0, int others = -1);

    int team() const;                    // the team of the next step
    bool busy() const { return busy_; }  // the latest step's threads waited for processors
    void record(const StepSample &step);

private:
    // Threads of the team: no more than the processors other programs leave,
    // unless they leave none to spare (only a check can tell then).
    int teamsize() const;
    // Other programs leave no processor to spare for a team.
    bool crowded() const { return others_ >= 0 && processors_ - others_ <= 1; }
    double &cost(int team) { return team > 1 ? costteam_ : costone_; }

    int full_;
    bool adapts_;
    int processors_;
    bool single_ = false;              // one thread is chosen, else the team
    bool checking_ = false;            // the next step computes with the choice not in use
    bool busy_ = false;
    int others_ = -1;                  // other programs' running threads; -1: not known
    int reading_ = -1;                 // the latest reading of them
    double costteam_ = -1.0;           // wall time per iteration of the latest steps [s]; < 0: none yet
    double costone_ = -1.0;
    int since_ = 0;                    // steps since the latest check
    int interval_ = kFirstCheckInterval;
};

} // namespace v2d
