#pragma once
#include "problem/board.h"
#include "text/bytes.h"
#include "display/canvas.h"
