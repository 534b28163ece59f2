#pragma once

// The mode captions live with the program's other fixed texts; this name
// is only kept for the files that still include it.
#include "model/fixedtexts.h"
