#!/usr/bin/env python3
"""A slow, plain shogi move generator written from the rules, independent of
src/rules/: it makes the perft figures of tests/unit/perft_test.cpp.

Usage: tests/perft_reference.py DEPTH "SFEN" [--divide]
Prints the perft counts for depths 1..DEPTH, one a line ("depth N: COUNT");
--divide also prints the count under each first move.

Everything here is the rule as it is stated, with no shortcut: a move is legal
when, after it is made, no piece of the opponent could take the mover's king;
a pawn drop is refused when, after it, the opponent is in check and has no
legal move. A side without a king can never be in check.
"""
import sys

SENTE, GOTE = 0, 1
PROMOTABLE = {"P", "L", "N", "S", "B", "R"}
GOLD_STEPS = [(0, -1), (1, -1), (-1, -1), (1, 0), (-1, 0), (0, 1)]
KING_STEPS = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1) if (dx, dy) != (0, 0)]
DIAGONALS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]
ORTHOGONALS = [(0, 1), (0, -1), (1, 0), (-1, 0)]
# Steps and slides for sente, whose forward is towards rank 1 (dy = -1).
STEPS = {
    "P": [(0, -1)], "L": [], "N": [(1, -2), (-1, -2)], "S": [(0, -1), (1, -1), (-1, -1), (1, 1), (-1, 1)],
    "G": GOLD_STEPS, "B": [], "R": [], "K": KING_STEPS,
    "+P": GOLD_STEPS, "+L": GOLD_STEPS, "+N": GOLD_STEPS, "+S": GOLD_STEPS,
    "+B": ORTHOGONALS, "+R": DIAGONALS,
}
SLIDES = {"L": [(0, -1)], "B": DIAGONALS, "R": ORTHOGONALS, "+B": DIAGONALS, "+R": ORTHOGONALS}
HAND_ORDER = ["R", "B", "G", "S", "N", "L", "P"]


def parse_sfen(sfen):
    fields = sfen.split()
    board = {}
    ranks = fields[0].split("/")
    assert len(ranks) == 9
    for r, row in enumerate(ranks, start=1):
        f = 9
        promoted = False
        for ch in row:
            if ch.isdigit():
                f -= int(ch)
            elif ch == "+":
                promoted = True
            else:
                kind = ("+" if promoted else "") + ch.upper()
                board[(f, r)] = (SENTE if ch.isupper() else GOTE, kind)
                f -= 1
                promoted = False
        assert f == 0, row
    side = SENTE if fields[1] == "b" else GOTE
    hands = [dict.fromkeys(HAND_ORDER, 0), dict.fromkeys(HAND_ORDER, 0)]
    if fields[2] != "-":
        count = ""
        for ch in fields[2]:
            if ch.isdigit():
                count += ch
            else:
                hands[SENTE if ch.isupper() else GOTE][ch.upper()] += int(count or "1")
                count = ""
    return board, hands, side


def on_board(f, r):
    return 1 <= f <= 9 and 1 <= r <= 9


def forward_rank(r, side):
    """1 is the last rank of side's advance."""
    return r if side == SENTE else 10 - r


def targets(board, square):
    """Squares the piece on square could move to (empty or opponent's), check aside."""
    side, kind = board[square]
    sign = 1 if side == SENTE else -1
    f, r = square
    out = []
    for dx, dy in STEPS[kind]:
        t = (f + dx * sign, r + dy * sign)
        if on_board(*t) and (t not in board or board[t][0] != side):
            out.append(t)
    for dx, dy in SLIDES.get(kind, []):
        t = (f + dx * sign, r + dy * sign)
        while on_board(*t):
            if t in board:
                if board[t][0] != side:
                    out.append(t)
                break
            out.append(t)
            t = (t[0] + dx * sign, t[1] + dy * sign)
    return out


def king_square(board, side):
    for sq, (s, kind) in board.items():
        if s == side and kind == "K":
            return sq
    return None


def in_check(board, side):
    king = king_square(board, side)
    if king is None:
        return False
    return any(king in targets(board, sq) for sq, (s, _) in board.items() if s != side)


def pseudo_moves(board, hands, side):
    """(from, to, kind, promote) for board moves, (None, to, kind, False) for drops."""
    moves = []
    for sq, (s, kind) in list(board.items()):
        if s != side:
            continue
        for t in targets(board, sq):
            in_zone = forward_rank(sq[1], side) <= 3 or forward_rank(t[1], side) <= 3
            last = forward_rank(t[1], side)
            must = (kind in ("P", "L") and last == 1) or (kind == "N" and last <= 2)
            if kind in PROMOTABLE and in_zone:
                moves.append((sq, t, kind, True))
            if not must:
                moves.append((sq, t, kind, False))
    pawn_files = {sq[0] for sq, (s, kind) in board.items() if s == side and kind == "P"}
    for kind, n in hands[side].items():
        if n == 0:
            continue
        for f in range(1, 10):
            for r in range(1, 10):
                if (f, r) in board:
                    continue
                last = forward_rank(r, side)
                if (kind in ("P", "L") and last == 1) or (kind == "N" and last <= 2):
                    continue
                if kind == "P" and f in pawn_files:
                    continue
                moves.append((None, (f, r), kind, False))
    return moves


def make(board, hands, side, move):
    board = dict(board)
    hands = [dict(hands[0]), dict(hands[1])]
    frm, to, kind, promote = move
    if frm is None:
        hands[side][kind] -= 1
        board[to] = (side, kind)
    else:
        if to in board:
            taken = board[to][1].lstrip("+")
            hands[side][taken] += 1
        del board[frm]
        board[to] = (side, "+" + kind if promote else kind)
    return board, hands, 1 - side


def legal_moves(board, hands, side):
    out = []
    for m in pseudo_moves(board, hands, side):
        nb, nh, other = make(board, hands, side, m)
        if in_check(nb, side):
            continue
        if m[0] is None and m[2] == "P" and in_check(nb, other) and not legal_moves(nb, nh, other):
            continue  # 打ち歩詰め
        out.append(m)
    return out


def perft(board, hands, side, depth):
    if depth == 0:
        return 1
    return sum(perft(*make(board, hands, side, m), depth - 1) for m in legal_moves(board, hands, side))


def move_name(move):
    frm, to, kind, promote = move
    dest = "%d%d" % to
    if frm is None:
        return kind + "*" + dest
    return "%d%d%s%s" % (frm[0], frm[1], dest, "+" if promote else "")


def main():
    depth = int(sys.argv[1])
    board, hands, side = parse_sfen(sys.argv[2])
    for d in range(1, depth + 1):
        print("depth %d: %d" % (d, perft(board, hands, side, d)), flush=True)
    if "--divide" in sys.argv:
        for m in sorted(legal_moves(board, hands, side), key=move_name):
            print(move_name(m), perft(*make(board, hands, side, m), depth - 1))


if __name__ == "__main__":
    main()
