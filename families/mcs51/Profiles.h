#pragma once
// The 8051 family's windows as profiles: controls, buttons, Auto steps,
// rows and engine of each. The window classes (families/mcs51/ui) are thin
// names over them.
#include <functional>
#include <span>
#include <vector>

#include "families/common/Profile.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

const family::WindowProfile& At89c5xProfile();
const family::WindowProfile& At89x8252Profile();
const family::WindowProfile& At89s5xProfile();
const family::WindowProfile& At89c5xWdProfile();
const family::WindowProfile& At89s8253Profile();

// How a window captures its row from the selection (std::out_of_range for
// a selection the window refuses).
using RowCapture = std::function<Row(const family::Selection&)>;
// The row of the selection's variant in `rows` (kept alive by the caller).
RowCapture RowOfVariant(std::span<const Row> rows);

// The parallel 8051 window section over `recipe` and `rows`: the operation
// buttons Read1, Erase (enabled for rows that can be erased), Blank, Write,
// Verify, Secrity, ID; the lock-mode group RadioGroup1 (or the recipe's
// lock boxes), the write-speed group RadioGroup2 when the recipe has write
// speeds, the configuration boxes and buttons Config / Button2 when it has a
// configuration byte, "Read lock" (Button2) when it reads lock bits; the Auto
// steps CheckBox1..CheckBox5 (erase, blank, write, verify, lock); the status
// Msg, address Edit6, model Edit7 and progress RdBar; a new hex window at
// every set-up; the row, its package, its Vcc and job end captured at set-up
// over one parallel engine. `rowCount` is what the dispatcher checks the
// variant against (family ProfiledWindow: kNoVariantTable for none). A
// window starts from it and changes what differs (Control() finds a
// control by name).
// The writes of cells the window can also read that a recipe's
// configuration actions and configuration byte make (CellWrite), with the
// option values that make each program every bit it can: an edit 00h, the
// box of a cell's step ticked, a required item chosen.
std::vector<family::CellWrite> CellWritesOf(const Recipe& recipe);

family::WindowProfile ParallelWindowBase(const char* windowClass, const char* caption, const Recipe& recipe,
                                         RowCapture capture, int rowCount);
family::WindowProfile ParallelWindowBase(const char* windowClass, const char* caption, const Recipe& recipe,
                                         std::span<const Row> rows);

// The control of that name in a profile (std::out_of_range when none).
family::Control& Control(family::WindowProfile& profile, const char* name);

}  // namespace mcs51
