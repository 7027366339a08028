/*
 * Keeps the simulation records behind integer ids and frees what they own. createinstance puts a
 * new record into the lowest empty slot, getinstance turns an id back into its pointer, and
 * deleteinstance empties the slot, so an id can be handed out again. Growing the table moves slots
 * but not records, so a pointer from getinstance holds until its instance is deleted.
 */
#include "instance.h"

#include <new>

namespace ravo1d {

namespace {

// One slot of the instance table: the record of an instance, or null.
struct data_p {
    data_t *p = nullptr;
};

// The instance table, the library's only global state: slot i holds
// instance i.  It grows by doubling and never shrinks.
struct InstanceTable {
    Array1<data_p> instance;
    int maxinstance = 1;
    int ninstance = 0;
};

InstanceTable table;

int firstfree()
{
    for (int i = 1; i <= table.maxinstance; ++i)
        if (table.instance(i).p == nullptr)
            return i;
    return 0;
}

} // namespace

void atscinit(atsc_data &a, int aisteps, int amaxstage, int nij, bool areport)
{
    a.active = false;
    a.isteps = aisteps;
    a.maxstage = amaxstage;
    a.lreport = areport;
    // A single sub-step per stage would refine nothing, so at least two are required. With aisteps
    // = 4 and amaxstage = 2 the sub-steps last dt/4 and dt/16, and istep gets three counters.
    a.enabled = amaxstage >= 1 && aisteps >= 2;
    a.istep.release();
    a.teta.release();
    a.rh.release();
    if (a.enabled) {
        a.istep.allocate(amaxstage + 1, 0);
        a.teta.allocate(nij);
        a.rh.allocate(nij);
    }
}

void atscfree(atsc_data &a)
{
    a.istep.release();
    a.teta.release();
    a.rh.release();
}

void dealloc(data_t &d)
{
    for (Array1<double> *a : {&d.x, &d.fx, &d.dxer, &d.vol, &d.rplus, &d.rminus, &d.ps, &d.rhoc,
                              &d.tete, &d.fifi, &d.sc, &d.wo, &d.teo, &d.fio, &d.ft, &d.fk, &d.fd,
                              &d.sorp, &d.fludif, &d.aw, &d.ae, &d.ap, &d.su})
        a->release();
    d.ks.release();
    d.lsat.release();
    d.source.release();
    d.isourte.release();
    d.isourfi.release();
    // Must precede mat.release, which drops the elements that deallocmat works on.
    for (material &m : d.mat)
        deallocmat(m);
    d.mat.release();
    d.lismatset.release();
    d.nks = 0;
    atscfree(d.atsc);
}

int createinstance()
{
    try {
        if (!table.instance.allocated())
            table.instance.allocate(table.maxinstance);
        int id = firstfree();
        if (id == 0) {
            // Doubling: old slots keep their index, the new half is empty.
            const int grown = 2 * table.maxinstance;
            Array1<data_p> bigger(grown);
            for (int i = 1; i <= table.maxinstance; ++i)
                bigger(i) = table.instance(i);
            // Allocated before the table changes: if this throws, the old slots and maxinstance
            // stand.
            data_t *record = new data_t;
            table.instance = std::move(bigger);
            // The first slot of the new half: growing from 2 to 4 gives id 3.
            id = table.maxinstance + 1;
            table.maxinstance = grown;
            record->id = id;
            table.instance(id).p = record;
        } else {
            data_t *record = new data_t;
            record->id = id;
            table.instance(id).p = record;
        }
        ++table.ninstance;
        return id;
    } catch (const std::bad_alloc &) {
        return out_of_mem;
    }
}

bool isvalidid(int id)
{
    // allocated() is tested first because no slot exists before the first createinstance.
    return table.instance.allocated() && id >= 1 && id <= table.maxinstance &&
           table.instance(id).p != nullptr;
}

data_t *getinstance(int id) { return isvalidid(id) ? table.instance(id).p : nullptr; }

bool deleteinstance(int id)
{
    data_t *d = getinstance(id);
    if (!d)
        return false;
    dealloc(*d);
    delete d;
    table.instance(id).p = nullptr;
    if (table.ninstance > 0)
        --table.ninstance;
    return true;
}

} // namespace ravo1d
