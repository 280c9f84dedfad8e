#!/usr/bin/env python3
"""Writes the record-format fixtures of tests/data/formats/ from the UTF-8
texts below: Shift-JIS (CP932) bytes for .kif, .ki2, .csa and .ykz, UTF-8 for
.kifu and .ki2u (with a byte order mark where the name says "bom"), CR LF
line ends where the name says "crlf". Run it after changing a text; the
fixtures are committed, so a build needs no Python.

Usage: scripts/make-format-fixtures.py
"""
import pathlib
import re

OUT = pathlib.Path(__file__).resolve().parent.parent / "tests/data/formats"

# The problem that every format writes: gote's king on 12 and lance on 11;
# sente's silver on 34 and bishop on 99, gold and knight in hand; 不成, 同,
# 成, a drop with 打 and (in KI2) one without.
BOARD = """\
  ９ ８ ７ ６ ５ ４ ３ ２ １
+---------------------------+
| ・ ・ ・ ・ ・ ・ ・ ・v香|一
| ・ ・ ・ ・ ・ ・ ・ ・v玉|二
| ・ ・ ・ ・ ・ ・ ・ ・ ・|三
| ・ ・ ・ ・ ・ ・ 銀 ・ ・|四
| ・ ・ ・ ・ ・ ・ ・ ・ ・|五
| ・ ・ ・ ・ ・ ・ ・ ・ ・|六
| ・ ・ ・ ・ ・ ・ ・ ・ ・|七
| ・ ・ ・ ・ ・ ・ ・ ・ ・|八
| 角 ・ ・ ・ ・ ・ ・ ・ ・|九
+---------------------------+
"""

PROBLEM_KIF = f"""\
# ---- 棋譜ファイル ----
表題：読み比べ
作者：作者名
手合割：平手
後手の持駒：飛二　角　金三　銀三　桂三　香三　歩十八
{BOARD}先手の持駒：金　桂
手数----指手---------消費時間--
   1 ２三銀不成(34)   ( 0:00/00:00:00)
*初手は不成
   2 同　玉(12)   ( 0:00/00:00:00)
   3 ３三角成(99)   ( 0:00/00:00:00)
&しおり
   4 同　玉(23)   ( 0:00/00:00:00)
   5 ４五桂打   ( 0:00/00:00:00)
   6 ２二玉(33)   ( 0:00/00:00:00)
   7 ３三桂成(45)   ( 0:00/00:00:00)
   8 詰み   ( 0:00/00:00:00)
まで7手で詰み
"""


def wide(board):
    """The diagram with each square padded to three characters and no rank
    numbers, as some writers of old problems give it."""
    rows = []
    for row in board.splitlines():
        if row.startswith("|"):
            cells = row[1:row.index("|", 1)]
            row = "|" + "".join(" " + cells[i:i + 2] for i in range(0, len(cells), 2)) + "|"
        rows.append(row)
    return "\n".join(rows) + "\n"


# The moves of problem.kif as such writers put them: the mover marked, and
# 成 or 不成 after the origin.
MARKED_MOVES = """\
   1 ▲２三銀(34)不成
   2 △同　玉(12)
   3 ▲３三角(99)成
   4 △同　玉(23)
   5 ▲４五桂打
   6 △２二玉(33)
   7 ▲３三桂(45)成
まで7手で詰み
"""

FIXTURES = {
    "problem.kif": PROBLEM_KIF,
    "problem.kifu": PROBLEM_KIF,
    "problem_bom.kifu": PROBLEM_KIF,
    "problem_crlf.kif": PROBLEM_KIF,
    # The problem of problem.kif with one construct of other writers each.
    "tsume_handicap.kif": PROBLEM_KIF.replace("手合割：平手", "手合割：詰将棋"),
    "marked_moves.kif": re.sub(r"^   ([1-7]) ", lambda m: f"   {m[1]} {'▲' if int(m[1]) % 2 else '△'}", PROBLEM_KIF,
                               flags=re.M),
    "promotion_after_origin.kif": PROBLEM_KIF.replace("２三銀不成(34)", "２三銀(34)不成")
    .replace("３三角成(99)", "３三角(99)成").replace("３三桂成(45)", "３三桂(45)成"),
    "wide_cells.kif": PROBLEM_KIF.replace(BOARD, wide(BOARD)),
    # All of them at once, with the hand counts in ASCII digits.
    "old_style.kif": f"""\
# 古い書き方
手合割：詰将棋
先手：攻方
後手：玉方
手数----指手---------消費時間--
{wide(BOARD)}先手の持駒：金　桂
後手の持駒：飛2　角　金3　銀3　桂3　香3　歩18
{MARKED_MOVES}""",
    # The same problem as the collection reader reads it.
    "problem.ykz": """\
詰将棋：第1番
ＳＳタイトル：読み比べ
攻方：34銀 99角
受方：12玉 11香
攻方持駒：金 桂
受方持駒：飛2 角 金3 銀3 桂3 香3 歩18
作意：
23銀(34) 同玉(12) 33角成(99) 同玉(23) 45桂打 22玉(33) 33桂成(45) まで
／詰将棋終了
""",
    # KI2: no origins; ４五桂 is a drop because no knight on the board can go there.
    "problem.ki2": f"""\
作品名：読み比べ
後手の持駒：飛二　角　金三　銀三　桂三　香三　歩十八
{BOARD}先手の持駒：金　桂
▲２三銀不成　△同　玉　▲３三角成　△同　玉
▲４五桂　△２二玉　▲３三桂成
まで7手で詰み
""",
    "problem.csa": """\
'CSA encoding=SHIFT_JIS
' the problem of problem.kif
V2.2
N+攻方
N-受方
$EVENT:読み比べ
$START_TIME:2026/01/01 10:00:00
P1 *  *  *  *  *  *  *  * -KY
P2 *  *  *  *  *  *  *  * -OU
P3 *  *  *  *  *  *  *  *  * 
P4 *  *  *  *  *  * +GI *  * 
P5 *  *  *  *  *  *  *  *  * 
P6 *  *  *  *  *  *  *  *  * 
P7 *  *  *  *  *  *  *  *  * 
P8 *  *  *  *  *  *  *  *  * 
P9+KA *  *  *  *  *  *  *  * 
P+00KI00KE
P-00AL
+
+3423GI,T1
-1223OU
T0
+9933UM
-2333OU,T2
+0045KE
-3322OU
+4533NK
%TSUMI
""",
    # Gote moves first: the same problem turned round, named 上手/下手.
    "gote_first.kif": """\
作品名：後手から
上手の持駒：金　桂
  ９ ８ ７ ６ ５ ４ ３ ２ １
+---------------------------+
| ・ ・ ・ ・ ・ ・ ・ ・v角|一
| ・ ・ ・ ・ ・ ・ ・ ・ ・|二
| ・ ・ ・ ・ ・ ・ ・ ・ ・|三
| ・ ・ ・ ・ ・ ・ ・ ・ ・|四
| ・ ・ ・ ・ ・ ・ ・ ・ ・|五
| ・ ・v銀 ・ ・ ・ ・ ・ ・|六
| ・ ・ ・ ・ ・ ・ ・ ・ ・|七
| 玉 ・ ・ ・ ・ ・ ・ ・ ・|八
| 香 ・ ・ ・ ・ ・ ・ ・ ・|九
+---------------------------+
下手の持駒：残り全部
上手番
手数----指手---------消費時間--
   1 ８七銀不成(76)
   2 同　玉(98)
   3 ７七角成(11)
   4 同　玉(87)
   5 ６五桂打
   6 ８八玉(77)
   7 ７七桂成(65)
   8 詰み
""",
    "problems.sfen": """\
# the problem of problem.kif, then turned round with gote to move, then as a USI engine is sent it
sfen 8l/8k/9/6S2/9/9/9/9/B8 b GN2rb3g3s3n3l18p 1 moves 3d2c 1b2c 9i3c+ 2c3c N*4e 3c2b 4e3c+
8b/9/9/9/9/2s6/9/K8/L8 w 2RB3G3S3N3L18Pgn 1 moves 7f8g 9h8g 1a7g+ 8g7g N*6e 7g8h 6e7g+

position sfen 8l/8k/9/6S2/9/9/9/9/B8 b GN2rb3g3s3n3l18p moves 3d2c 1b2c 9i3c+ 2c3c N*4e 3c2b 4e3c+
""",
    # Two games from the opening position, the second a handicap that 上手 begins.
    "games.csa": """\
V2.2
N+先手
N-後手
PI
+
+7776FU
-3334FU
+8822UM
%TORYO
/
$EVENT:二枚落ち
PI82HI22KA
-
-5142OU
+7776FU
%CHUDAN
""",
    # A game from the opening, with a variation after the main line.
    "game.kif": """\
開始日時：2026/01/01
手合割：平手
先手：先手の人
後手：後手の人
手数----指手---------消費時間--
   1 ７六歩(77)   ( 0:01/00:00:01)
   2 ３四歩(33)   ( 0:01/00:00:01)+
   3 ２二角成(88)   ( 0:01/00:00:02)
   4 同　銀(31)   ( 0:01/00:00:02)
   5 中断   ( 0:01/00:00:03)
まで4手で中断

変化：2手
   2 ８四歩(83)   ( 0:01/00:00:01)
   3 ２六歩(27)   ( 0:01/00:00:02)
""",
    # KI2 moves that name no single move.
    "ambiguous.ki2": """\
後手の持駒：なし
  ９ ８ ７ ６ ５ ４ ３ ２ １
+---------------------------+
| ・ ・ ・ ・v玉 ・ ・ ・ ・|一
| ・ ・ ・ ・ ・ ・ ・ ・ ・|二
| ・ ・ ・ 金 ・ 金 ・ ・ ・|三
| ・ ・ ・ ・ ・ ・ ・ ・ ・|四
| ・ ・ ・ ・ ・ ・ ・ ・ ・|五
| ・ ・ ・ ・ ・ ・ ・ ・ ・|六
| ・ ・ ・ ・ ・ ・ ・ ・ ・|七
| ・ ・ ・ ・ ・ ・ ・ ・ ・|八
| ・ ・ ・ ・ ・ ・ ・ ・ ・|九
+---------------------------+
先手の持駒：なし
▲５二金
""",
    "impossible.ki2": """\
後手の持駒：なし
  ９ ８ ７ ６ ５ ４ ３ ２ １
+---------------------------+
| ・ ・ ・ ・v玉 ・ ・ ・ ・|一
| ・ ・ ・ ・ ・ ・ ・ ・ ・|二
| ・ ・ ・ 金 ・ 金 ・ ・ ・|三
| ・ ・ ・ ・ ・ ・ ・ ・ ・|四
| ・ ・ ・ ・ ・ ・ ・ ・ ・|五
| ・ ・ ・ ・ ・ ・ ・ ・ ・|六
| ・ ・ ・ ・ ・ ・ ・ ・ ・|七
| ・ ・ ・ ・ ・ ・ ・ ・ ・|八
| ・ ・ ・ ・ ・ ・ ・ ・ ・|九
+---------------------------+
先手の持駒：なし
▲５五金
""",
    # A move whose origin holds no such piece.
    "illegal_move.kif": f"""\
後手の持駒：残りすべて
{BOARD}先手の持駒：金　桂
   1 ２三銀不成(34)
   2 同　玉(12)
   3 ３三角成(88)
""",
    "short_board.kif": """\
  ９ ８ ７ ６ ５ ４ ３ ２ １
+---------------------------+
| ・ ・ ・ ・ ・ ・ ・ ・v香|一
| ・ ・ ・ ・ ・ ・ ・ ・v玉|二
+---------------------------+
   1 １三香(19)
""",
    "wrong_side.csa": """\
V2.2
PI
+
-3334FU
""",
    "bad.sfen": """\
sfen 8l/8k/9/6S2/9/9/9/9/B8 x GN 1
sfen 8l/8k/9/6S2/9/9/9/9/B8 b GN2rb3g3s3n3l18p 1 moves 3d2c 1b1a
""",
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, text in FIXTURES.items():
        if "crlf" in name:
            text = text.replace("\n", "\r\n")
        if name.endswith("u"):
            data = text.encode("utf-8-sig" if "bom" in name else "utf-8")
        else:
            data = text.encode("cp932")
        (OUT / name).write_bytes(data)
    # Bytes that are no text at all, NULs and lead bytes among them.
    (OUT / "binary.kif").write_bytes(bytes((i * 73 + 11) % 256 for i in range(600)))


if __name__ == "__main__":
    main()
