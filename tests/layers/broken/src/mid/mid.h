#pragma once

#include "mid/sub/sub.h"
