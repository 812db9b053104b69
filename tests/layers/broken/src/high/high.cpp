#include "high.h"

#include "mid/sub/sub.h"
#include "nowhere/x.h"
#include "odd/odd.h"
