// The team of the iteration region, step by step.
//
// A run may use its full team (one thread fewer than OpenMP offers, and no
// more than the grid feeds; iterteam in iterate.h).  The full team is not
// always the fastest: on a machine whose processors are not all cores of
// their own, or that other programs keep busy, the threads of a team wait
// for processors, and every barrier waits for the thread that waits
// longest; a team of some threads fewer can then be twice as fast, and on a
// busy machine one thread can beat every team.  So the kernel measures: the
// wall time per iteration of a step computed with a team is that team's
// cost, and the chooser keeps the team of least cost.
//
// A search finds it in a few steps of the run's own work.  It starts with
// half the full team (on a machine whose cores each show two processors,
// the cores), since a step of the full team can cost several times that of
// the best team there, and tries one thread more.  Where that is cheaper,
// the search climbs; else it halves the team (4, 2, 1) as long as each half
// is cheaper.  Then it tries the neighbours of the cheapest team, one thread
// fewer and one more, until neither is cheaper.  Of 7 threads it tries 4, 5
// and 6 where 5 is fastest, 4, 5, 6 and 7 where 7 is, and 4, 5, 2 and 1
// where one thread is.  The run starts with a search.  Then the team in use
// is checked against one neighbour now and then, one thread fewer and one
// more in turn (one more first where other programs' threads kept the
// search below it and now leave more processors): kFirstCheckInterval steps
// after the search, and twice as many steps after each check that keeps the
// team, up to kMaxCheckInterval.
// A neighbour that wins goes on as a search from there.  When the steps of
// the team in use become kLoadChange times dearer than when it was chosen
// while its threads wait for processors (another program has started), a
// search goes down from it at once: halves of the team, then their
// neighbours.
//
// The threads that other programs keep running, read before the run and
// after every step (the lesser of the latest two readings, so that a
// passing one does not count), spare the team waiting where they can: the
// team takes no more threads than they leave processors.  Where they leave
// none to spare, the run starts with one thread, and the next team is
// checked only every kMaxCheckInterval steps while that lasts (a program of
// low priority leaves its processors to the kernel although it counts as
// running: only a check tells).  When processors become free again, a
// search starts as soon as kFirstCheckInterval steps have passed since the
// latest check.
//
// The results do not depend on the team, so this changes nothing but the
// time a run takes.  OMP_DYNAMIC = false (set by the user) keeps the full
// team in every step.
#pragma once

#include <string>
#include <vector>

namespace v2d {

// The environment variable of OpenMP that, set to false, fixes the team.
inline constexpr const char *kDynamicVariable = "OMP_DYNAMIC";

// Whether the team may adapt: OMP_DYNAMIC is not set to false (false, 0,
// no, off in any case, with blanks around).
bool teamadapts(const char *dynamic);

// A step's threads waited for processors when they waited more than this
// share of the time they ran, while other programs' threads left the team
// fewer processors than it has threads (or their number is not known).
inline constexpr double kBusyShare = 0.1;
// Steps between two checks of the team in use: at first, and at most.
inline constexpr int kFirstCheckInterval = 8;
inline constexpr int kMaxCheckInterval = 64;
// The factor by which the steps of the team in use must become dearer than
// when it was chosen before a search goes down from it.
inline constexpr double kLoadChange = 1.5;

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

    int team() const; // the team of the next step
    // The threads of the next step's team waited for processors the latest
    // time that team computed a step (false for a team not tried yet): its
    // waits should sleep at once.
    bool busy() const;
    void record(const StepSample &step);

    // The line that says which team the run chose and why, e.g. "threads: 4
    // of 7 (fastest measured)": once, as soon as the first choice is made
    // (at once when nothing needs measuring, else when the first search
    // ends); empty before and ever after.
    std::string announcement();

private:
    // Why the team in use is what it is.
    enum class Reason {
        Measuring, // the first search has not ended yet
        Only,      // the full team is one thread
        Fixed,     // OMP_DYNAMIC = false
        Crowded,   // the run started while other programs kept every processor busy
        Fastest,   // a search measured it
    };

    // Threads of the team: no more than the processors other programs leave,
    // unless they leave none to spare (only a check can tell then).
    int teamsize() const;
    // Other programs leave no processor to spare for a team.
    bool crowded() const { return others_ >= 0 && processors_ - others_ <= 1; }

    // A search of the teams up to top: first start, then (when up) one
    // thread more, else halves of start, then neighbours; inuse: the team
    // in use, whose running cost counts as measured (0: none).  A check of
    // the neighbour next of the team in use, which goes on as a search only
    // when it wins.
    void search(int start, int top, bool up, int inuse = 0);
    void check(int next);
    static int half(int team) { return (team + 1) / 2; }
    // The team the search tries next; 0 when it has tried what it needs.
    int nexttrial();
    int cheapest() const;
    // The search has ended: team best is used from now on.
    void settle(int best);

    int full_;
    bool adapts_;
    int processors_;
    bool busy_ = false;                // the latest step's threads waited for processors
    int others_ = -1;                  // other programs' running threads; -1: not known
    int reading_ = -1;                 // the latest reading of them

    int choice_;                       // the team in use between searches
    Reason reason_ = Reason::Measuring;
    bool announced_ = false;
    double inuse_ = -1.0;              // wall time per iteration of the latest steps of the team in use [s]; < 0: none yet
    double chosen_ = -1.0;             // and when it was chosen
    int inuseteam_ = 0;                // the team those costs belong to
    int since_ = 0;                    // steps since the latest search or check
    int interval_ = kFirstCheckInterval;
    bool below_ = true;                // the next check tries one thread fewer
    int ceiling_ = 0;                  // the largest team the latest search could try
    bool freed_ = false;               // processors became free since the latest search
    std::vector<bool> waited_;         // each team's threads waited in its latest step

    // The search under way.
    bool searching_ = false;
    bool checkonly_ = false;           // a check: ends after its one trial unless that wins
    int start_ = 0;                    // the team it tries first
    bool up_ = false;                  // then one thread more
    int top_ = 0;                      // the largest team it tries
    int halving_ = 0;                  // the next half it tries; 0: halving has ended
    int lasthalf_ = 0;                 // the half before it
    int next_ = 0;                     // the team of the next step
    std::vector<double> measured_;     // wall time per iteration of each team in this search [s]; < 0: not tried
};

} // namespace v2d
