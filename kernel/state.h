// The kernel's model state: grid, fields, previous-step copies, run control,
// boundaries, materials, sources and the adaptive time-step control.
//
// One KernelState owns everything a run computes with.  Every per-cell array
// has n = ni*nj elements; cell (i, j), i = 1..ni along x and j = 1..nj along y,
// is element k = ioff(i) + j = (i-1)*nj + j, so j runs fastest.  The west,
// east, south and north neighbours of k are k-nj, k+nj, k-1 and k+1.  Rows 1
// and ni and columns 1 and nj are boundary cells.
//
// Units: temperature [°C], relative humidity [-] (fraction, up to 1.01), water
// content [kg/m³], pressure [Pa], length [m], time [s].
#pragma once

#include "array1.h"
#include "climatefile.h"
#include "listread.h"
#include "teamwait.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace v2d {

// Smallest positive normal double: the guard of denominators.
inline constexpr double kTiny = 2.2250738585072014e-308;
// Largest double: the vapour resistance of a boundary without climate.
inline constexpr double kHuge = 1.7976931348623157e308;

// Variable slots of the per-variable control arrays.
inline constexpr int kSlotSorption = 7;
inline constexpr int kSlotTemperature = 8;
inline constexpr int kSlotHumidity = 9;
inline constexpr int kSlots = 9;

// Output selection flags (outsel).
enum OutSel : int {
    kOutWaterContent = 1,
    kOutHumidity = 2,
    kOutTemperature = 3,
    kOutVapourPressure = 4,
    kOutLiquidFlux = 5,
    kOutVapourFlux = 6,
    kOutHeatFlux = 7,
    kOutVelocity = 8,
};

// Boundary kinds (bctype).
enum BcType : int { kBcClimate = 0, kBcClosed = 1, kBcMirrored = 2 };

// ---------------------------------------------------------------------------
// Grid sizes, geometry and cell topology.
struct grid2d {
    int ni = 0, nj = 0;          // grid positions along x and y (boundary rows included)
    int n = 0;                   // ni*nj cells
    int nim = 0, njm = 0;        // ni-1, nj-1
    int nim2 = 0, njm2 = 0;      // ni-2, nj-2
    double r0 = 0.0;             // axis radius [m]; <= 0: plane geometry

    Array1<int> ioff;            // ni: (i-1)*nj
    Array1<double> x;            // ni: grid-line (face) positions [m]; x(ni) is the extrapolated ghost line
    Array1<double> y;            // nj: the same along y [m]
    Array1<double> dx;           // ni: cell widths x(i)-x(i-1), i = 2..ni-1 [m]
    Array1<double> dy;           // nj: the same along y [m]
    Array1<double> vol;          // n: dx*dy of inner cells, 0 at boundary cells [m²]
    Array1<double> dxer, dyer;   // n: reciprocal node distance to the east / north neighbour [1/m]
    Array1<double> fx, fy;       // n: interpolation factor of the east / north face [-]
    Array1<double> rplus;        // n: radial weight of the east face (1 in plane geometry)
    Array1<double> rminus;       // n: radial weight of the west face (1 in plane geometry)
    Array1<int> ks;              // n: material number 1..nmat; <= 0 void
    Array1<int> bvx, bvy;        // n: boundary number a void cell presents in x / y; > 0 climate cell
    Array1<int> bfx, bfy;        // n: boundary number of the east / north face; 0 none

    // Thread blocks (a static split of the grid) and tiles of the strongly
    // implicit solver; see settiles.
    int nbi = 0, nbj = 0, bsi = 0, bsj = 0;
    int tsi = 0, nti = 0, tsj = 0, ntj = 0;
};

// ---------------------------------------------------------------------------
// Per-cell state, fluxes and coefficients.  Arrays marked "calc" exist only in
// a run that computes (allocfields with calc = true).
struct fields2d {
    Array1<double> te;           // temperature [°C]
    Array1<double> fi;           // relative humidity [-]
    Array1<double> w;            // water content [kg/m³]
    Array1<double> dwdfi;        // dw/dfi of the storage function [kg/m³]
    Array1<double> ps;           // saturation vapour pressure of te [Pa]
    Array1<double> psfor;        // the te [°C] that ps holds the pressure of; NaN: none yet
    Array1<double> hfx, hfy;     // heat flux across the east / north face [W/m²]
    Array1<double> dfx, dfy;     // vapour diffusion flux across the east / north face [kg/(m²s)]
    Array1<double> cfx, cfy;     // liquid flux across the east / north face [kg/(m²s)]
    Array1<double> ftx, fty;     // thermal conductivity at the east / north face [W/(mK)]
    Array1<double> fdx, fdy;     // vapour permeability of the east / north face [s]
    Array1<double> hlat;         // latent-heat coefficient hevap*fi*dps/dT

    // calc arrays
    Array1<double> fkx, fky;     // liquid transport coefficient of the east / north face
    Array1<double> delx, dely;   // vapour permeability of the cell in x / y [s]
    Array1<double> dwx, dwy;     // liquid transport coefficient of the cell in x / y [m²/s]
    Array1<double> lamx, lamy;   // thermal conductivity of the cell in x / y [W/(mK)]
    Array1<int> wetf;            // -1: vapour permeability reduced above the first water-content limit
    Array1<double> capfi;        // moisture capacity of the cell's balance
    Array1<double> rhoc;         // volumetric heat capacity [J/(m³K)]
    Array1<double> hsrc;         // heat source density [W/m³]
    Array1<double> hsrco;        // hsrc of the previous assembly [W/m³]
    Array1<double> radap;        // linearised long-wave exchange coefficient per cell volume [W/(m³K)]
    Array1<double> teit, fiit;   // te and fi just before the current solve
    Array1<double> rainchg;      // change of the cell's rain coefficients in the latest evaluation
    Array1<double> aw, ae, as, an; // neighbour coefficients of the five-point equation
    Array1<double> ap, su;       // own coefficient and right-hand side

    // Work arrays of the phased coefficient sweeps (calc arrays).  Each cell
    // writes its own element in the cell phase; the face phase reads them.
    Array1<double> dwdfiu;       // dwdfi before the moisture sweep relaxed it [kg/m³]

    // Interval of the cell's latest lookup in its material's x tables of the
    // diffusion resistance factor and of the liquid transport coefficient:
    // where the next lookup starts (calc arrays).
    Array1<int> myat, fkat;
    Array1<int> sorat;           // the same for the storage table
};

// Previous-step copies (all calc arrays).
struct oldfields2d {
    Array1<double> teo;          // te of the step start [°C]
    Array1<double> fio;          // fi [-]
    Array1<double> wo;           // w [kg/m³]
    Array1<double> dwdfio;       // dwdfi [kg/m³]
    Array1<double> pso;          // ps [Pa]
    Array1<double> teoo;         // te of the start of the step before [°C]
    Array1<double> fioo;         // fi of the start of the step before [-]
};

// ---------------------------------------------------------------------------
// Run control, parameter-file values and file names.
struct control2d {
    std::string outname = "output";      // output base name
    Fixed1<bool, kSlots> cal;            // solve switches per variable slot
    Fixed1<double, kSlots> gds;          // blending factors of the air-flow terms
    Fixed1<double, kSlots> urf;          // under-relaxation factors
    Fixed1<double, kSlots> sor;          // residual-reduction targets of the strongly implicit solver
    Fixed1<double, kSlots> snor;         // residual normalisation
    Fixed1<int, kSlots> nsw;             // sweep limits
    Fixed1<bool, kSlots> adi;            // solver: true line relaxation, false strongly implicit
    int nsteps = 0, maxit = 0, nout = 0, itermod = 0;
    int iref1 = 0, jref1 = 0, iref2 = 0, jref2 = 0;
    bool lharm = false;                  // harmonic face mean on every face
    double dt = 0.0;                     // time step [s]
    double dtr = 0.0;                    // 1/dt [1/s]
    double conver = 0.0, resdiv = 0.0;   // convergence criterion, divergence factor
    Fixed1<double, 14> parm;             // further parameter-file values
    double urfdw = 0.0;                  // under-relaxation of dwdfi
    bool nocal7 = false;                 // not cal(7)
    bool ratc2 = false;                  // rational interpolation of storage tables (adi(7))
    bool lconstp = true;                 // no air-pressure series
    std::string presname;
    bool lconstdt = true;                // constant time step
    std::string dtname;
    bool lconstcnt = true;               // no repeat-count series
    std::string cntname;
    std::string startdate = std::string(16, ' '); // 16 characters
    Fixed1<bool, 8> outsel;              // output selection (OutSel)
    double press = 93300.0;              // air pressure [Pa]
    std::int16_t nmon = 0;               // monitor cells
    Array1<int> monx, mony;
    bool lcalc = false;                  // the calculation part follows in the parameter file
    int nmat = 0;                        // number of materials
    bool lunused1 = false;
    bool lcap = false;                   // liquid transport on
    bool lvapd = false;                  // evaluate vapour permeabilities
    bool lteini = false, lfiini = false; // initial fields from files
    std::string teininame, fiininame;
    int fiinitype = 0;                   // 0: the moisture file holds relative humidity, else water content
    bool lfus = false, levap = false;    // heat of fusion / evaporation on
    double hevap = 1.0;                  // latent heat of evaporation [J/kg]
    double hfus = 0.0;                   // latent heat of fusion [J/kg]
    double tiny = 0.0;                   // set to kTiny at start
    bool rainon = false;                 // rain acts in the current step
    double time = 0.0;                   // simulated time [s]
    std::string workdir, inputdir, inputfile; // directories end with the path separator
    std::string gridfile;
    bool lrestart = false;               // continue an earlier run
    int irestart = 0;                    // step at which a continued run starts
    bool lspeed = false;
    bool lexpspline = false;
};

// State of the time loop and the iteration that several modules share.
struct run2d {
    int kstep = 0;                       // current time step
    int kend = 0;                        // last time step
    int kstart = 0;                      // step after which a continued run resumes
    bool abortrun = false;
    int convstat = 0;                    // iteration status (-5 .. 5)
    int iter = 0;                        // iteration number within the step
    int itglobal = 0;                    // iterations of the whole run
    double cputot = 0.0;                 // accumulated elapsed seconds of all steps
    bool lgrid = false;                  // grid-distribution mode
    bool lmaster = true;                 // reads the input, owns the results, writes the console
    bool lcompute = true;                // computes the cells
    bool lnocells = false;
    bool lexchange = false;
    int rank = 0;
    Fixed1<double, kSlots> resvar;       // scaled changes of the current iteration
    Fixed1<double, kSlots> resvaro;      // scaled changes of the previous iteration
    bool lrainmsg = false;               // the rain-refinement record is due
    double trend = 0.0;                  // share of the step before's change that the start of
                                         // the current step continues (0: it starts where the
                                         // step before ended)
    double convergeddt = 0.0;            // length of the last step when its iteration converged
                                         // [s]; 0 when it did not, or before the first step
};

// ---------------------------------------------------------------------------
// Current boundary values, in file order.
struct bvrec2d {
    double fi = 0.0;             // relative humidity [-]
    double te = 0.0;             // air temperature [°C]
    double rads = 0.0;           // short-wave radiation [W/m²]
    double rain = 0.0;           // rain per step [kg/m²]
    double alfas = 0.0;          // heat transfer coefficient from the series [W/(m²K)]
    double pa = 101300.0;        // air pressure [Pa]
    double lwrad = 0.0;          // long-wave radiation [W/m²]
    double drain = 0.0;          // rain per hour as read [kg/(m²h)]
};

struct boundary2d {
    std::int16_t nb = 0;                 // number of boundaries
    Array1<int> bctype;                  // BcType
    Array1<std::string> climname;        // climate file name (climate boundaries)
    Array1<double> alfa;                 // heat transfer coefficient in use [W/(m²K)]
    Array1<double> sd;                   // vapour resistance as equivalent air layer [m]
    Array1<double> sd0;                  // sd as read [m]
    Array1<bool> lw45;                   // long-wave share 4.5 (true) or 6.5 (false) [W/(m²K)]
    Array1<bool> alfaclim;               // alfa from the climate series
    Array1<bool> htclw;                  // alfa contains the long-wave part
    Array1<bool> uset4;                  // explicit long-wave exchange by T^4
    Array1<double> rainf, rabs, remis;   // rain factor, absorptivity, emissivity
    Array1<int> surfacetype, ser1, ser2, ser3;
    Array1<double> rad;                  // absorbed radiation of the step [W/m²]
    Array1<double> emis4;                // emissivity of the explicit long-wave term
    Array1<bvrec2d> bvrec;               // current boundary values
    std::int16_t nser = 0;               // named series files
    Array1<std::string> sername;
    Array1<double> serval;
    bool anybct2 = false;                // some boundary is mirrored
};

// ---------------------------------------------------------------------------
// Materials.
struct tab {
    double x = 0.0, y = 0.0;
};
struct tabd {
    double x = 0.0, y = 0.0, dy = 0.0;
};

struct material2d {
    std::string name;
    std::int16_t color[3] = {0, 0, 0};   // red, green, blue
    std::int16_t nlmbtx = 0, nlmbty = 0; // points of bltabtx, bltabty
    std::int16_t nlmbx = 0, nlmby = 0;   // points of bltabx, bltaby
    std::int16_t nmyx = 0, nmyy = 0;     // points of bmytabx, bmytaby
    std::int16_t nfksx = 0, nfksy = 0;   // points of fktabsx, fktabsy
    std::int16_t nfkrx = 0, nfkry = 0;   // points of fktabrx, fktabry
    std::int16_t nsor = 0;               // points of sortab
    std::int16_t nent = 0;               // points of enttab; 0: heat capacity rho*cap
    std::int16_t isor = 0;               // storage-function kind 1..5; 0 before set-up
    double rho = 0.0;                    // bulk density [kg/m³]
    double cap = 0.0;                    // specific heat capacity [J/(kg K)]
    double teini = 0.0;                  // initial temperature [°C]
    double por = 0.0;                    // porosity [m³/m³]
    double fiini = 0.0;                  // initial relative humidity [-]
    double wf = 0.0;                     // free water saturation [kg/m³]
    double wmax = 0.0;                   // maximum water content [kg/m³]
    double gammax = 0.0, gammay = 0.0;   // maximum rain uptake coefficients
    Array1<tab> bltabtx, bltabty;        // conductivity [W/(mK)] against temperature [°C]
    Array1<tab> bltabx, bltaby;          // conductivity [W/(mK)] against water content [kg/m³]
    Array1<tab> bmytabx, bmytaby;        // diffusion resistance factor [-] against fi [-]
    Array1<tab> fktabsx, fktabsy;        // liquid transport, suction [m²/s] against water content
    Array1<tab> fktabrx, fktabry;        // liquid transport, redistribution [m²/s] against water content
    Array1<tabd> sortab;                 // storage function: fi, w, slope (kind parameters for 1, 3, 4)
    Array1<tabd> enttab;                 // specific enthalpy [J/kg] against temperature [°C]
    bool nofix = false, nofiy = false;   // no moisture transport in x / y
    bool lwini = false;                  // fiini was given as a water content
    // The y table holds the same points as the x table, so that a lookup in
    // one gives the value of the other (set once by setupmaterial).
    bool samemy = false;                 // bmytaby and bmytabx
    bool samefks = false;                // fktabsy and fktabsx
    bool samefkr = false;                // fktabry and fktabrx
    bool samelam = false;                // bltaby and bltabx, and bltabty and bltabtx
    // The x values of the table never fall, so that a lookup may start from
    // the interval of the cell's previous lookup (set by setupmaterial).
    bool myrises = false;                // bmytabx
    bool fkrises = false;                // fktabsx and fktabrx
    bool sorrises = false;               // the first nsor points of sortab
};

// ---------------------------------------------------------------------------
// Heat and moisture sources.
enum SourceType : int { kSrcHeat = 0, kSrcMoisture = 1, kSrcAir = 2, kSrcFixedTemp = 3 };

struct source2d {
    int atype = 0;               // SourceType
    int bid = 0;                 // associated boundary 1..nb; 0 none
    double xpos = 0.0, ypos = 0.0;       // lower-left corner [m]
    double width = 0.0, height = 0.0;    // extent [m]
    int ix = 0, iy = 0;          // the cells start after column ix and row iy
    int nx = 0, ny = 0;          // number of cells in x and y
    bool lconst = false;         // constant source
    bool lhook = false;          // series served by an outside routine (never loaded)
    double q = 0.0;              // current strength per volume
    double value = 0.0;          // constant value as read
    double volr = 0.0;           // geometric factor
    double c1 = 0.0;             // outside-air term of an air exchange
    int nrec = 0;                // step counter value the current record holds for
    int irec = 0;                // step counter of the series
    std::string name;            // up to 50 characters
    std::string srcfile;         // series file name (empty for constant sources)
};

// ---------------------------------------------------------------------------
// Adaptive time-step control.
struct atsc2d {
    int isteps = 0;              // sub-steps per stage division
    int maxstage = 0;            // finest stage allowed
    bool lreport = false;        // print the control's console lines
    bool enabled = false;        // maxstage > 0 and isteps > 1
    bool active = false;         // adaptive stepping runs for the current step
    int stage = 0;               // current stage; 0 normal stepping
    Array1<int> istep;           // stages 0..maxstage at elements 1..maxstage+1
    Array1<double> tesave, fisave, wsave, dwdfisave; // n each
};

// ---------------------------------------------------------------------------
// Running value range of one result quantity, kept in 4-byte floats as the
// result files store it.  Field numbers 1..12 index fieldminmax.
struct minmax2d {
    float min = 1.0e30f;
    float max = -1.0e30f;
};
inline constexpr int kResultFields = 12;

// ---------------------------------------------------------------------------
// Text series of the time loop that the parameter-file reader opens at its
// end; each stays open, positioned before its first record, until the run ends.
struct seriesfiles2d {
    std::unique_ptr<ListReader> dtfile;  // step lengths [s], one per record (lconstdt false)
    std::unique_ptr<ListReader> cntfile; // repeat counts, one per record (lconstcnt false)
};

// ---------------------------------------------------------------------------
// Solvers of the five-point systems (line relaxation and strongly implicit).
// The state of one solve is shared by all threads of the iteration region and
// written only in one-thread sections; the work arrays are sized once before
// the time loop (adialloc, sipalloc), never per solve.  Values that belong to
// the solved field carry its unit ([°C] for temperature, [-] for relative
// humidity).

// Work arrays of one thread of the line relaxation solver, on a cache line of
// their own.
struct alignas(64) adithread2d {
    Array1<double> pcoef;        // adilen: Thomas recurrences of the thread's lines, coefficient of the next value [-]
    Array1<double> qcoef;        // adilen: Thomas recurrences of the thread's lines, constant part [unit of the field]
    double chmax[2] = {0.0, 0.0}; // the thread's largest change in the column sweep of the even / odd pairs [unit of the field]
    int fwd = 0;                 // column chunks whose forward recurrences the thread has done in this solve
    int bwd = 0;                 // column chunks whose back substitution the thread has done in this solve
};

// Incomplete factors of one cell of the strongly implicit solver.
struct sipfactor {
    double lwest = 0.0;          // lower factor of the west neighbour
    double ueast = 0.0;          // upper factor of the east neighbour
    double lsouth = 0.0;         // lower factor of the south neighbour
    double unorth = 0.0;         // upper factor of the north neighbour
    double rdiag = 0.0;          // reciprocal of the factorised diagonal
    double corr = 0.0;           // residual of the current sweep, then its correction [unit of the field]
};

struct solver2d {
    // Line relaxation: one solve.
    double tol = 0.0;            // largest change of a converged sweep pair [unit of the field]
    double res = 0.0;            // largest change of the current sweep pair [unit of the field]
    double sres = 0.0;           // accumulated change of res [unit of the field]
    double isweep = 0.0;         // sweep pairs done (counted in steps of 1.0); stays after the solve
    bool goon = false;           // the solve goes on
    double resold = 0.0;         // res of the previous pair; after the solve, that of the last pair
    bool adtrace = false;        // write a trace line per sweep pair (debugging; nothing sets it)
    int adilen = 0;              // length of every thread's pcoef and qcoef
    Array1<adithread2d> adithread; // per thread of the team, element omp_get_thread_num() + 1
    Array1<double> adicp, adicq; // n: the column sweep's recurrences of every cell ([-], [unit of the field])

    // Strongly implicit procedure.
    Array1<sipfactor> sipf;      // n: factors of every cell
    Array1<double> siprow;       // ni: sum of |residual| of row i in the current sweep, in column order
    double ressum = 0.0;         // sum of |residual| of the current sweep, rows in order
    double resnorm = 0.0;        // ressum / res1
    double res1 = 0.0;           // ressum of the first sweep
    int sipsweeps = 0;           // sweeps of the latest solve
};

// ---------------------------------------------------------------------------
// Series files of the boundary conditions and the sources.  openclimate opens
// the first three kinds and closeclimate closes them; initsources opens the
// source series and closesources closes them.  Every open file is a handle of
// its own; an entry is empty while its file is not open.
struct climatefiles2d {
    std::vector<std::unique_ptr<ClimateFile>> climate; // element b-1: climate file of boundary b (bctype 0)
    std::vector<std::unique_ptr<ListReader>> named;    // element i-1: named series i, one real per record
    std::unique_ptr<ListReader> pressure;              // air-pressure series [Pa] (lconstp false)
    std::vector<std::unique_ptr<ListReader>> source;   // element s-1: series of source s (step counter, value)
};

// ---------------------------------------------------------------------------
// The largest changes of one thread in an iteration, on a cache line of its
// own; the convergence step combines them in thread order.
struct alignas(64) threadmaxima2d {
    double te = -kHuge;          // |te - teit| [K]
    double fi = -kHuge;          // |fiit - fi| [-]
    double rain = -kHuge;        // rainchg [-]
};

// ---------------------------------------------------------------------------
struct KernelState {
    grid2d grid;
    fields2d f;
    oldfields2d old;
    control2d ctl;
    run2d run;
    boundary2d bnd;
    Array1<material2d> mat;      // nmat material records
    int nsources = 0;
    Array1<source2d> source;     // nsources source records
    atsc2d atsc;

    // Running ranges of the result quantities, shared by the result file and
    // the older result stream; they only ever widen during a run.
    Fixed1<minmax2d, kResultFields> fieldminmax;

    // Solver work arrays.
    Array1<double> adiwork;      // n

    // Step-length and repeat-count series of the time loop.
    seriesfiles2d series;

    solver2d solver;             // shared state and work arrays of the two solvers
    TeamBarrier teambarrier;     // the barrier of the iteration region's team
    Array1<threadmaxima2d> threadmaxima; // per thread of the iteration region

    // Climate, named, air-pressure and source series.
    climatefiles2d climfiles;
};

// Allocation and release of the per-cell and per-boundary arrays.
void allocfields(KernelState &s, bool calc);
void allocbound(KernelState &s, std::int16_t nb);
void allocseries(KernelState &s, std::int16_t nser);
void freefields(KernelState &s);
void freebound(KernelState &s);

// p/q without a guard: a zero q gives an infinity or a NaN.
inline double sdiv(double p, double q) { return p / q; }

// Hooks of the grid-distribution mode; they do nothing in this system.
void parbegin();
void pardistribute(const std::string &gridfile);
void parstepend();
void parsync1();
void parsync2();
void parend();

// Writes "slavespeed.txt" with the steps per hour for a step duration in ms.
void writespeedfile(double ms);

void iddata();

} // namespace v2d
