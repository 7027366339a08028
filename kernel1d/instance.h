// The instance record of a one-dimensional simulation, the instance table
// and the status codes of the library's entries.
#pragma once

#include "material.h"
#include "sources.h"
#include "surfaces.h"

#include "kernelphysics/array1.h"

namespace ravo1d {

using kernelphysics::Array1;

// Status codes of the entries.
enum Status : int {
    success = 0,
    no_such_instance = -1,
    no_such_material = -2,
    no_such_function = -3,
    no_material_cb = -4,
    no_material_function_cb = -5,
    index_error = -6,
    incomplete = -7,
    no_such_type = -8,
    no_such_source = -9,
    invalid_interpolation = -10,
    out_of_mem = -11,
    too_little_entries = -12,
    already_defined = -13,
    convergence_failure = -19,
    convergence_failure_diverged = -20,
};

// Adaptive time-step control: sub-steps of stage k last dt/isteps^k.
struct atsc_data {
    int isteps = 0;
    int maxstage = 0;
    int stage = 0;
    Array1<int> istep;   // [1..maxstage+1]
    bool active = false;
    bool lreport = false;
    bool enabled = false; // isteps >= 2 and maxstage >= 1
    Array1<double> teta; // saved temperature profile [°C]
    Array1<double> rh;   // saved relative humidity profile [-]
};

void atscinit(atsc_data &a, int aisteps, int amaxstage, int nij, bool areport);
void atscfree(atsc_data &a);

// Air pressure of a fresh instance [Pa].
inline constexpr double kPressDefault = 93399.0;

struct data_t {
    int id = 0;
    bool lisgridset = false;
    bool lisparamsset = false;
    bool lissurfset = false;
    Array1<bool> lismatset; // [1..nks] material i set

    // Calculation switches.
    bool calte = false, calfi = false, caldw = false, lsnb = false;
    bool pvt = false, ratc2 = false, limtone = false, zetazero = false;
    double adjdt = 0.0;
    int itmin = 0, itstop = 0, itmax = 0;
    int nsources = 0;
    double rv = 0.0, rvt = 0.0, caps = 0.0, conver = 0.0;
    double urfi = 0.0, urfi1 = 0.0, urfi2 = 0.0, urfte = 0.0, urfte1 = 0.0, urfte2 = 0.0,
           urfdw = 0.0;
    double reste = 0.0, resfi = 0.0;
    int resmode = 0, diffmode = 0;
    atsc_data atsc;

    Array1<material> mat; // [1..nks]
    SurfacePair bvd;      // 1 = w side (node 1), 2 = e side (node ni)
    Array1<int> ks;       // material per node, 0 at the surface nodes
    int nks = 0;          // number of materials

    // Per-node state of the time step [1..ni].
    Array1<double> ps;    // saturation vapour pressure [Pa]
    Array1<double> rhoc;  // volumetric heat capacity [J/(m³ K)]
    Array1<double> tete;  // temperature [°C]
    Array1<double> fifi;  // relative humidity [-]
    Array1<double> sc;
    Array1<double> wo;    // water content at the start of the step [kg/m³]
    Array1<double> teo;   // temperature at the start of the step [°C]
    Array1<double> fio;   // relative humidity at the start of the step [-]
    double dt = 0.0, dtr = 0.0, dth = 0.0, time = 0.0; // [s], [1/s], [h], [s]
    Array1<double> ft;    // face heat conductivity [W/(m K)]
    Array1<bool> lsat;
    Array1<double> fk;    // face liquid conductivity [kg/(m s)]
    Array1<double> fd;    // face vapour permeability [kg/(m s Pa)]
    Array1<double> sorp;
    Array1<double> fludif; // face vapour flux density [kg/(m² s)]
    Array1<double> aw, ae, ap, su; // the tridiagonal system of the step
    double press = kPressDefault; // air pressure [Pa]
    int ni = 0, nim = 0;
    double r0 = 0.0;      // inner radius of radial geometry [m], <= 0 plane
    Array1<double> x;     // coordinates [m]
    Array1<double> fx;    // relative position of face i between nodes i and i+1
    Array1<double> dxer;  // reciprocal distance of nodes i and i+1 [1/m]
    Array1<double> vol;   // width of node i [m]
    Array1<double> rplus, rminus; // radial factors of node i
    Array1<sourcesink> source;
    int nsourte = 0, nsourfi = 0;
    Array1<int> isourte, isourfi; // the sources of the heat and the moisture balance
    int count = 0;
    // Unused liquid transport tables have been reported (caldw off).
    bool liquidnoted = false;
    // Threads that iterate the sub-steps of the current step.
    int team = 1;
};

// Frees every array member of d (the record stays alive).
void dealloc(data_t &d);

// The instance table.  Returns the new id or out_of_mem.
int createinstance();
// Frees the instance; false when the id names no live instance.
bool deleteinstance(int id);
// The record of a live instance, or null.
data_t *getinstance(int id);
bool isvalidid(int id);

} // namespace ravo1d
