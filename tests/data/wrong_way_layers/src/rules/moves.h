#pragma once
#include "problem/board.h"
#include "settings/settings.h"
