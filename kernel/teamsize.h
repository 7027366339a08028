// The team of the iteration region, step by step.
//
// A run may use its full team (one thread fewer than OpenMP offers, and no
// more than the grid feeds; iterteam in iterate.h).  On a machine whose
// processors other programs keep busy the threads of a team wait for
// processors, and every barrier waits for the thread that waits longest: a
// team can then be slower than one thread.  The kernel notices such steps by
// the time its threads were ready to run but had no processor (the
// operating system counts it per thread), and from then on compares the two
// teams by what they do: it computes a step with one thread, keeps the team
// whose iterations took less wall time, and checks the other again after a
// number of steps that doubles (up to kMaxCheckInterval) each time the check
// keeps the choice.  On a quiet machine nothing of this happens: the full
// team computes every step.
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
};

// Processor time and time ready without a processor of the calling thread
// since it started [s]; false when the operating system does not tell.
bool threadtimes(double &ran, double &waited);

class TeamChooser {
public:
    // full: the team the run may use; adapts: false keeps it in every step.
    TeamChooser(int full, bool adapts);

    int team() const { return checking_ ? other() : choice_; } // the team of the next step
    bool busy() const { return busy_; }  // the latest step's threads waited for processors
    void record(const StepSample &step);

private:
    int other() const { return choice_ == full_ ? 1 : full_; }
    double &cost(int team) { return team == full_ ? costfull_ : costone_; }

    int full_;
    bool adapts_;
    int choice_;
    bool checking_ = false;            // the next step computes with the other team
    bool busy_ = false;
    double costfull_ = -1.0;           // wall time per iteration of the latest steps [s]; < 0: none yet
    double costone_ = -1.0;
    int since_ = 0;                    // steps since the latest check
    int interval_ = kFirstCheckInterval;
};

} // namespace v2d
