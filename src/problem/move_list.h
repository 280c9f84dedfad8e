// The Problem's move list: moveCount + 2 zero-filled Moves, made by the
// notation parser or the built-in problem and freed by ResetProblem.
#pragma once

#include <cstddef>
#include <cstdint>

#include "problem/position.h"

namespace yaxo {

// Null when the list cannot be allocated (or entries is not positive).
Move* AllocateMoveList(std::int64_t entries);
void FreeMoveList(Move* moves);

// The zero-filling allocator behind AllocateMoveList; tests replace it to
// make the allocation fail.
using MoveListAllocator = void* (*)(std::size_t count, std::size_t size);
extern MoveListAllocator moveListAllocator;

}  // namespace yaxo
