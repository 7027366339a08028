// The entries of the kernel's readers, of the climate library's formats, of
// the GUI foundation's filers and language files, of the material file, of
// the DXF converter's reader, of the viewer's result readers, of the
// monthly climate file that climgen writes, of the main program's project
// file and of the database tools' Access reader.
#pragma once

#include "FuzzEntries.h"

#include <string>
#include <vector>

namespace ravofuzz {

void addkernelentries(std::vector<Entry> &e);
void addclimateentries(std::vector<Entry> &e);
void addfoundationentries(std::vector<Entry> &e);
void addprojectentries(std::vector<Entry> &e);
void addmaterialentries(std::vector<Entry> &e);
void adddxfentries(std::vector<Entry> &e);
void addviewerentries(std::vector<Entry> &e);
void addklientries(std::vector<Entry> &e);
void addaccessentries(std::vector<Entry> &e);

// The result file and its description of a whole run of the kernel's model
// (testdata/kernel/allbranches), made once.
struct ModelResult {
    std::string kvd, xmf;
};
const ModelResult &modelresult();

} // namespace ravofuzz
