#include "link/ErrorFlag.h"

int ErrorFlag = 0;
