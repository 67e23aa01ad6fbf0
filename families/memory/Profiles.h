#pragma once
// The memory family's windows as profiles: controls, buttons, Auto steps,
// rows and engine of each. The window classes (families/memory/ui) are
// thin names over them.
#include <vector>

#include "families/common/Profile.h"

namespace memory {

const family::WindowProfile& P27Profile();
const family::WindowProfile& P29fProfile();
// Erasable EPROMs, 12 V and command-set flash, 2816-family EEPROMs
// (families/memory/ErasableProfiles.cpp).
const family::WindowProfile& Pw27Profile();
const family::WindowProfile& P27sfProfile();
const family::WindowProfile& Pi28fProfile();
const family::WindowProfile& Pi28f001Profile();
const family::WindowProfile& Sst28vf040Profile();
const family::WindowProfile& P2816Profile();

// The read, blank check and verify of a part whose protection guards its
// program and erase only, each with `sentence` (the datasheet and its
// words): they work on a protected part as on an open one.
std::vector<family::WorksProtected> ReadsWhileWriteProtected(const char* sentence);
// Adds the write and the erase of a window that clears the part's
// protection first (and reads it back), with the datasheet's sentence.
void WritesClearingProtection(std::vector<family::WorksProtected>& works, const char* sentence);

// The parallel memory windows' standard control names and their range
// fields (a profile starts from it).
family::WindowProfile MemoryWindowBase(const char* windowClass, const char* caption);

struct FlashFlavour;
// The keys a JEDEC flash window reads by its flavour: "vcc=", "tmp=",
// "era=", "upr=".
family::KeySchema FlashKeySchema(const FlashFlavour& flavour);

}  // namespace memory
