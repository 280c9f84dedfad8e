#pragma once
#include "text/bytes.h"
