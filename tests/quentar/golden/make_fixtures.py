#!/usr/bin/env python3
"""Writes the binary logs and memo files the converter's golden tests start from.

LOG: a CW log of 25 QSOs of the 2024 contest weekend, as the logger leaves it after its
recalculation: the first QSO of a state on a band carries the multiplier, one QSO was
logged while calling CQ and has a memo, one memo was edited twice (the record points at
the latest text), one memo is Japanese, one MemoNo lies beyond the memo file.
PH: a phone log of 5 QSOs.
MIX: a log of both modes as the logger leaves it, with the exchanges typed in the
logger's own Canadian codes and in tamr.dat's aliases, a dupe, an exchange that is no
multiplier, a Japanese memo and one with the characters XML escapes; its NewMult marks
are the logger's, set across both modes.
ODD: records the tables do not cover (as a QSO from the link or a damaged file may
carry), 13 bytes of a record cut short at the end of the log and a memo record cut
short at the end of the memo file.
Run it in this folder; it rewrites the eight fixture files.
"""
import struct


def record(month, day, time, call, rcvd_s, exchange, band, mode, power, points,
           new_mult, memo_no, cq):
    return struct.pack('<BBh10sB4sBBBBBhB', month, day, time,
                       call.ljust(10).encode('ascii'), rcvd_s,
                       exchange.ljust(4).encode('ascii'), band, mode, power, points,
                       new_mult, memo_no, cq)


def memo(text):
    data = text.encode('cp932')
    return bytes([len(data)]) + data + bytes(255 - len(data))


KW = 10
CW_LOG = [
    # month, day, time, call, S, exchange, band, power, points, new mult, memo, cq
    (2, 17, 7, 'W1AW', 8, 'CT', 1, KW, 3, 1, 0, 0),
    (2, 17, 12, 'K3LR', 8, 'PA', 1, KW, 3, 1, 1, 1),
    (2, 17, 15, 'W1AW', 8, 'CT', 3, KW, 3, 1, 0, 0),
    (2, 17, 20, 'N1MM', 7, 'CT', 3, KW, 3, 0, 3, 0),
    (2, 17, 105, 'VE3XN', 8, 'ON', 3, KW, 3, 1, 0, 0),
    (2, 17, 230, 'VO1AA', 6, 'NF', 3, KW, 3, 1, 0, 1),
    (2, 17, 231, 'VY2ZM', 8, 'PEI', 3, KW, 3, 1, 0, 1),
    (2, 17, 232, 'VE2IM', 8, 'PQ', 3, KW, 3, 1, 4, 1),
    (2, 17, 959, 'W2/JA1XYZ', 5, 'NY', 4, KW, 3, 1, 0, 0),
    (2, 17, 1000, 'K5ZD', 8, 'MA', 4, KW, 3, 1, 0, 0),
    (2, 17, 1201, 'W6YX', 8, 'CA', 4, KW, 3, 1, 0, 0),
    (2, 17, 1359, 'N6RO', 8, 'CA', 4, KW, 3, 0, 9, 0),
    (2, 17, 1400, 'K7RL', 8, 'WA', 5, KW, 3, 1, 0, 0),
    (2, 17, 1559, 'W7RN', 4, 'NV', 5, KW, 3, 1, 0, 0),
    (2, 17, 2105, 'K9CT', 8, 'IL', 2, 9, 3, 1, 0, 0),
    (2, 17, 2359, 'W0AIH', 8, 'MN', 2, 9, 3, 1, 0, 0),
    (2, 18, 0, 'K1AR', 8, 'NH', 0, 7, 3, 1, 0, 0),
    (2, 18, 1, 'W4MYA', 0, 'VA', 0, 7, 3, 1, 0, 0),
    (2, 18, 130, 'N4AF', 8, 'NC', 1, 0, 3, 1, 0, 0),
    (2, 18, 445, 'K8AZ', 8, 'OH', 1, 1, 3, 1, 0, 0),
    (2, 18, 610, 'W8FJ', 8, 'OH', 1, 2, 3, 0, 0, 0),
    (2, 18, 1212, 'VE7CC', 8, 'BC', 4, 3, 3, 1, 0, 0),
    (2, 18, 1500, 'VE6AO', 8, 'AB', 5, 4, 0, 0, 0, 0),
    (2, 18, 1800, 'K2NV', 8, 'NY', 3, 5, 3, 1, 0, 0),
    (2, 18, 2359, 'W3LPL', 8, 'MD', 3, 6, 3, 1, 0, 0),
]
CW_MEMOS = ['big signal, CQ run', 'QSB', 'QSB, asked for repeat',
            '同じ局、2回目の呼び出し']

PH_LOG = [
    (3, 2, 1, 'W1AW', 8, 'CT', 3, 0, 7, 3, 1, 1, 1),
    (3, 2, 14, 'K3LR', 6, 'PA', 3, 0, 7, 3, 1, 0, 1),
    (3, 2, 1520, 'VE3EJ', 8, 'ON', 4, 0, 7, 3, 1, 0, 0),
    (3, 2, 1521, 'W1AW', 3, 'CT', 4, 2, 7, 3, 1, 0, 0),
    (3, 3, 2000, 'K3LR', 8, 'PA', 4, 0, 7, 3, 0, 0, 0),
]
PH_MEMOS = ['first QSO of the phone weekend']

MIX_LOG = [
    # month, day, time, call, S, exchange, band, mode, power, points, new mult, memo, cq
    (2, 17, 10, 'K1AR', 8, 'CON', 1, 1, KW, 3, 1, 0, 0),
    (2, 17, 20, 'VE2IM', 8, 'PQ', 1, 1, KW, 3, 1, 0, 0),
    (2, 17, 30, 'VO1AA', 8, 'NF', 3, 1, KW, 3, 1, 0, 1),
    (2, 17, 31, 'VO2AA', 7, 'LAB', 3, 1, KW, 3, 1, 0, 1),
    (2, 17, 40, 'K6XX', 8, 'CAL', 5, 1, KW, 3, 1, 2, 0),
    (2, 17, 41, 'W5XX', 8, 'TEX', 5, 1, KW, 3, 1, 0, 0),
    (2, 17, 50, 'VY1AA', 8, 'YUK', 3, 1, KW, 3, 1, 0, 0),
    (2, 17, 51, 'VE8AA', 8, 'NWT', 3, 1, KW, 3, 1, 0, 0),
    (2, 17, 52, 'VY2ZM', 8, 'PEI', 3, 1, KW, 3, 1, 0, 0),
    (2, 17, 53, 'K1AR', 8, 'MAS', 3, 1, KW, 3, 1, 0, 0),
    (2, 17, 54, 'K1AR', 8, 'MA', 3, 1, KW, 3, 0, 0, 0),
    (2, 17, 55, 'W9ZZ', 8, 'XX', 3, 1, KW, 3, 0, 0, 0),
    (2, 18, 1000, 'K6XX', 8, 'CA', 5, 0, 7, 3, 0, 0, 1),
    (2, 18, 1001, 'VE3EJ', 6, 'ONT', 5, 0, 7, 3, 1, 1, 1),
    (2, 18, 1002, 'K1AR', 8, 'CT', 1, 0, 7, 3, 0, 0, 0),
    (2, 18, 1003, 'VE7CC', 8, 'BC', 5, 0, 7, 0, 1, 0, 0),
]
MIX_MEMOS = ['同じ局、2回目の呼び出し', 'loud & clear <59>']

ODD_LOG = [
    (2, 17, 5, 'W1AW', 9, 'CT', 6, 1, 11, 4, 1, 2, 1),
    (0, 0, -5, 'K3\x07LR', 8, 'P\nA', 255, 1, 255, 255, 0, -1, 0),
    (13, 32, 2460, '', 8, '', 3, 1, 10, 3, 0, 1, 0),
    (2, 17, 100, 'W9XYZ', 8, 'IL', 3, 1, 10, 3, 1, 1, 0),
]


def write(name, rows, memos, tail=b'', memo_tail=b'', cw=True):
    with open(name + '.bin', 'wb') as f:
        for row in rows:
            if cw and len(row) == 12:
                row = row[:7] + (1,) + row[7:]
            f.write(record(*row))
        f.write(tail)
    with open(name + '.mem', 'wb') as f:
        for text in memos:
            f.write(memo(text))
        f.write(memo_tail)


write('LOG', CW_LOG, CW_MEMOS)
write('PH', PH_LOG, PH_MEMOS)
write('MIX', MIX_LOG, MIX_MEMOS, cw=False)
# The second memo record is cut short: its length byte says 20, 5 bytes are left.
write('ODD', ODD_LOG, ['cut\r\nshort'], tail=bytes(range(1, 14)), memo_tail=b'\x14trunc')
