// Members of the link object and link-check helpers whose real bodies come
// with the over-current, contact-check and load-test code. Each stub does
// nothing and answers as a check that is switched off would.
#include "link/Com.h"

int UsbPowerLevel = -1;        // TODO: provided by the link checks when they land
int32_t LoadTestLastTick = 0;  // TODO: provided by the link checks when they land

// TODO: provided by the link checks when they land
int TVi3::ReadOverCurrentStatus() { return 1; }
// TODO: provided by the link checks when they land
int TVi3::CheckOverCurrent() { return 1; }
// TODO: provided by the link checks when they land
int TVi3::CheckPinContact(int, int, int, uint64_t) { return 1; }
// TODO: provided by the link checks when they land
void TVi3::PrepareContactScan() {}
// TODO: provided by the link checks when they land
void TVi3::EndContactScan() {}
// TODO: provided by the link checks when they land
int TVi3::WaitForChipPlaced(int, int, int, uint64_t) { return 0; }
// TODO: provided by the link checks when they land
void TVi3::Button2Click() {}
// TODO: provided by the link checks when they land
void ScanPinStates(int) {}
// TODO: provided by the link checks when they land
void ScanPinStatesVccOnly(int) {}
// TODO: provided by the link checks when they land
void ShowPlacementByName(const std::string&) {}
// TODO: provided by the link checks when they land
void ShowPlacement(int, int, int, int) {}
