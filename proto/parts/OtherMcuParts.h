#pragma once
// Configuration, fuse and lock locations of the other microcontrollers (see proto/PartConfig.h).
//
// The EM78P, MDT and CR80P parts are OTP parts whose makers publish data
// sheets with the functions of their option bits but no programming guide:
// no public document places those bits in the words a programmer writes
// and reads in the configuration space, nor says what the words' other
// bits read as. Their rows give no locations: the windows read back every
// bit a write programs over the whole word as their configuration read
// reads it (a programmed OTP bit that reads blank did not take, whatever
// its function), and compare none of the bits the write leaves blank.
#include "proto/PartConfig.h"

namespace proto::parts {

inline constexpr const char* kEm78Source = "EMC EM78P153/156E/447/451/458/459 data sheets: Code Option Register";
inline constexpr const char* kMdtSource = "MICON MDT20xx, MDT2051 and MDT10P data sheets: configuration options";
inline constexpr const char* kCr80Source = "none public";

// The parts by the names the device lists and the simulator's catalogue use.
inline constexpr PartConfig kOtherMcuParts[] = {
    {.part = "EM78P153", .locations = {}, .source = kEm78Source},
    {.part = "EM78P156", .locations = {}, .source = kEm78Source},
    {.part = "EM78P156E", .locations = {}, .source = kEm78Source},
    {.part = "EM78P447", .locations = {}, .source = kEm78Source},
    {.part = "EM78P447SA", .locations = {}, .source = kEm78Source},
    {.part = "EM78P447SB", .locations = {}, .source = kEm78Source},
    {.part = "EM78P451", .locations = {}, .source = kEm78Source},
    {.part = "EM78P451P", .locations = {}, .source = kEm78Source},
    {.part = "EM78P458", .locations = {}, .source = kEm78Source},
    {.part = "EM78P459", .locations = {}, .source = kEm78Source},
    {.part = "MDT2005", .locations = {}, .source = kMdtSource},
    {.part = "MDT2010", .locations = {}, .source = kMdtSource},
    {.part = "MDT2015", .locations = {}, .source = kMdtSource},
    {.part = "MDT2020", .locations = {}, .source = kMdtSource},
    {.part = "MDT2030", .locations = {}, .source = kMdtSource},
    {.part = "MDT2051", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P41A1", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P43", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P53", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P55", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P56", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P73", .locations = {}, .source = kMdtSource},
    {.part = "MDT10P74", .locations = {}, .source = kMdtSource},
    {.part = "CR80P100", .locations = {}, .source = kCr80Source},
    {.part = "CR80P110", .locations = {}, .source = kCr80Source},
    {.part = "CR80P200", .locations = {}, .source = kCr80Source},
};

}  // namespace proto::parts
