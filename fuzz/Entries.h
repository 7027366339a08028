// The entries of the kernel's readers, of the climate library's formats and
// of the GUI foundation's filers and language files, and of the main
// program's project file.
#pragma once

#include "FuzzEntries.h"

#include <vector>

namespace ravofuzz {

void addkernelentries(std::vector<Entry> &e);
void addclimateentries(std::vector<Entry> &e);
void addfoundationentries(std::vector<Entry> &e);
void addprojectentries(std::vector<Entry> &e);

} // namespace ravofuzz
