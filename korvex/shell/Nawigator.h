#pragma once
// The navigator is shared with the register.
#include "common/Nawigator.h"
