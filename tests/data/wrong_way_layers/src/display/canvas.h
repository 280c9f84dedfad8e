#pragma once
#include "problem/reader.h"
#include "text/bytes.h"
