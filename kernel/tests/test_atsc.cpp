// Adaptive time-step control: stages, sub-step fractions and its lines.
// Expected lines were written by gfortran's list-directed output.
#include "atsc.h"
#include "consolecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace v2d;
using v2dtest::captureConsole;

namespace {

// Sets only the grid sizes, 3 x 3 with n matching, and allocates no field arrays here. That is
// enough for tests of the stage logic, but a test that saves or restores fields must also call
// allocfields, as the restore test does.
void initState(KernelState &s, int steps, int maxstage, bool report)
{
    s.grid.ni = s.grid.nj = 3;
    s.grid.n = 9;
    atscinit(s, steps, maxstage, report);
}

} // namespace

// Follows one failure through two stages. The try with half the step fails, so that half is redone
// as two quarters, and the control then returns to stage 1 for the second half. The successful
// pieces add up to 0.25 + 0.25 + 0.5 = 1.
TEST(Atsc, WorkedExampleTwoStepsTwoStages)
{
    KernelState s;
    std::vector<double> fractions;
    bool stageSwitch = false;
    const auto text = captureConsole([&] {
        initState(s, 2, 2, true);
        EXPECT_TRUE(atscactivate(s, 7200.0));
        fractions.push_back(atscnextstep(s)); // piece 1 of stage 1 fails
        stageSwitch = atscnextstage(s);
        fractions.push_back(atscnextstep(s)); // piece 1 of stage 2
        fractions.push_back(atscnextstep(s)); // piece 2 of stage 2
        fractions.push_back(atscnextstep(s)); // back to piece 2 of stage 1
        // With no piece left the call ends the control and returns 1.0, the fraction of a whole
        // step. The caller therefore has to look at atsc.active to tell this from a piece still to
        // be run.
        fractions.push_back(atscnextstep(s)); // done
    });
    EXPECT_TRUE(stageSwitch);
    // Halves and quarters are exact in binary, so the fractions can be compared without a
    // tolerance.
    EXPECT_EQ(fractions, (std::vector<double>{0.5, 0.25, 0.25, 0.5, 1.0}));
    EXPECT_EQ(s.atsc.stage, 0);
    EXPECT_FALSE(s.atsc.active);
    // The blanks are part of the expected text. The activation time is printed in hours, 7200 s
    // giving 2. Try-Time is the end of the piece, not its length: the second quarter returns 0.25
    // but prints 0.5.
    EXPECT_EQ(text.err,
              " *** ATSC: steps=           2 maxstage=           2\n"
              " *** ADAPTING TIMESTEP IF APPLICABLE ***\n"
              " *** Activated (Stage 1) Abs.Time:    2.0000000000000000       h\n"
              "\n"
              " Try Step            1  in Stage            1 ; rel. Try-Time=  0.50000000000000000     \n"
              " CONV.ERR. Switch to stage            2  in step            0\n"
              "\n"
              " Try Step            1  in Stage            2 ; rel. Try-Time=  0.25000000000000000     \n"
              "\n"
              " Try Step            2  in Stage            2 ; rel. Try-Time=  0.50000000000000000     \n"
              "\n"
              " Switch Back; Try Step            2  in Stage            1 ; rel. Try-Time=   1.0000000000000000     \n"
              "\n"
              " *** Terminated SUCCESSFULLY\n");
    EXPECT_EQ(text.out, "");
}

// One piece per step would not refine anything, so steps = 1 leaves the control disabled even
// though three stages are allowed. The activation attempt is still reported, with 5400 s shown as
// 1.5 h, and no save array is allocated.
TEST(Atsc, NotEnabledSaysSoAndAnswersFalse)
{
    KernelState s;
    bool activated = true;
    const auto text = captureConsole([&] {
        initState(s, 1, 3, true);
        activated = atscactivate(s, 5400.0);
    });
    EXPECT_FALSE(activated);
    EXPECT_FALSE(s.atsc.enabled);
    EXPECT_FALSE(s.atsc.active);
    EXPECT_FALSE(s.atsc.tesave.allocated());
    EXPECT_EQ(text.err, " *** ATSC: steps=           1 maxstage=           3\n"
                        " *** ADAPTING TIMESTEP IF APPLICABLE ***\n"
                        " *** Not activated (steps=           1 ; maxstage=           3 Abs.Time:    "
                        "1.5000000000000000       h\n");

    // Without reporting the control is silent.
    KernelState quiet;
    const auto none = captureConsole([&] {
        initState(quiet, 0, 0, false);
        EXPECT_FALSE(atscactivate(quiet, 3600.0));
    });
    EXPECT_EQ(none.err, "");
}

TEST(Atsc, LastStageGivesUpAndCallsWhileInactiveAreHarmless)
{
    KernelState s;
    bool finer = true;
    double after = 0.0;
    const auto text = captureConsole([&] {
        initState(s, 3, 1, true);
        atscactivate(s, 3600.0);
        EXPECT_DOUBLE_EQ(atscnextstep(s), 1.0 / 3.0);
        finer = atscnextstage(s);
        after = atscnextstep(s);
        EXPECT_FALSE(atscnextstage(s));
    });
    EXPECT_FALSE(finer);
    EXPECT_EQ(after, 1.0);
    EXPECT_EQ(s.atsc.stage, 0);
    EXPECT_FALSE(s.atsc.active);
    const std::string tail = " *** Terminated without succes\n ATSC not Active\n ATSC not Active\n";
    // Must stop the test here on short output, because the unsigned subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(text.err.size(), tail.size());
    EXPECT_EQ(text.err.substr(text.err.size() - tail.size()), tail);
    EXPECT_NE(text.err.find(" Try Step            1  in Stage            1 ; rel. Try-Time=  0.33333333333333331     \n"),
              std::string::npos);
}

// Whatever sub-steps fail, the pieces that succeed cover the step exactly
// once, and the time printed with each try is the end of that piece.
TEST(Atsc, SucceededPiecesCoverTheStep)
{
    struct Case {
        int steps, maxstage;
        std::string pattern; // per try: 'f' fails, 's' succeeds; repeats until the control ends
    };
    // Nested failures stay below maxstage, so a finer stage is always there to switch to. For {2,
    // 3, "ffsssss"} the halves and quarters fail once each, then 1/8 + 1/8 + 1/4 + 1/2 = 1 is
    // covered in four successes and the last letter is not used.
    const Case cases[] = {
        {2, 2, "fsss"},
        {2, 3, "ffsssss"},
        {3, 3, "sfsfssssss"},
        {3, 2, "fssssss"},
        {4, 3, "sffssssssssss"},
        {2, 4, "fffssssss"},
    };
    for (const Case &c : cases) {
        KernelState s;
        captureConsole([&] {
            initState(s, c.steps, c.maxstage, false);
            // Starting at time 0 lets currenttime be compared directly with the covered share of
            // the step. A failed ASSERT inside the lambda leaves only the lambda, not the test
            // body.
            ASSERT_TRUE(atscactivate(s, 0.0));
            double covered = 0.0;
            double frac = atscnextstep(s);
            std::size_t k = 0;
            int tries = 0;
            // The limit on tries keeps a control that does not finish from hanging the test.
            while (s.atsc.active && tries < 1000) {
                ++tries;
                EXPECT_NEAR(currenttime(s), covered + frac, 1e-12) << c.pattern << " try " << tries;
                // Once the pattern is used up, further tries count as successes.
                const bool fail = k < c.pattern.size() ? c.pattern[k++] == 'f' : false;
                if (fail) {
                    // A failed piece adds nothing to covered, since the finer stage runs the same
                    // stretch again from its start.
                    ASSERT_TRUE(atscnextstage(s)) << c.pattern;
                } else {
                    covered += frac;
                }
                // Needed after either outcome: it moves on to the next piece after a success and
                // fetches the first piece of the finer stage after a failure.
                frac = atscnextstep(s);
            }
            EXPECT_EQ(frac, 1.0) << c.pattern;
            // Thirds and their powers are not exact in binary, so the sum needs a small tolerance.
            EXPECT_NEAR(covered, 1.0, 1e-12) << c.pattern;
            EXPECT_EQ(s.atsc.stage, 0);
        });
    }
}

// Each field gets its own scale, so a mix-up between two of them would show. Saving and restoring
// work here without atscactivate; it is enough that atscinit enabled the control.
TEST(Atsc, RestoreBringsBackTheSavedFields)
{
    KernelState s;
    s.grid.ni = s.grid.nj = 3;
    s.grid.n = 9;
    allocfields(s, true);
    captureConsole([&] { atscinit(s, 2, 2, false); });
    for (int k = 1; k <= 9; ++k) {
        s.f.te(k) = k;
        s.f.fi(k) = 0.1 * k;
        s.f.w(k) = 10.0 * k;
        s.f.dwdfi(k) = 100.0 * k;
    }
    atscsavedata(s);
    // No saved value is -1, so a field that was not restored fails the comparison below.
    for (Array1<double> *a : {&s.f.te, &s.f.fi, &s.f.w, &s.f.dwdfi})
        a->fill(-1.0);
    atscrestoredata(s);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(s.f.te(k), k);
        EXPECT_EQ(s.f.fi(k), 0.1 * k);
        EXPECT_EQ(s.f.w(k), 10.0 * k);
        EXPECT_EQ(s.f.dwdfi(k), 100.0 * k);
    }

    // A control that is not enabled leaves the fields alone.
    captureConsole([&] { atscinit(s, 1, 1, false); });
    // The earlier save held 5 in this cell, so 7 shows that the old copy was not written back.
    s.f.te.fill(7.0);
    atscrestoredata(s);
    EXPECT_EQ(s.f.te(5), 7.0);
}
