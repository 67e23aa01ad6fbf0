// Link-object helpers whose real bodies come with the placement picture.
// Each stub does nothing.
#include "link/Com.h"

// TODO: provided by Place when it lands
void ShowPlacementByName(const std::string&) {}
// TODO: provided by Place when it lands
void ShowPlacement(int, int, int, int) {}
