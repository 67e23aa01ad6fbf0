// Link-object helpers whose real bodies come with another unit. Nothing is
// pending at the moment.
#include "link/Com.h"
