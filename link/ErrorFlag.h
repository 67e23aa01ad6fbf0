#pragma once
// Result of the last chip operation: 0 after success, 1 after a failure.
// Set by the link checks and by every family handler, read by the Auto
// chains and by the success routine (which does nothing while it is 1).
extern int ErrorFlag;
