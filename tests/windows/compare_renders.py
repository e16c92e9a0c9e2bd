#!/usr/bin/env python3
"""Compares two renders of the same notes (24-bit PCM WAV files of equal format and length).

    compare_renders.py <test.wav> <reference.wav> [--max-rms-diff-db 0.1] [--min-separation-db 60]

Prints both RMS levels, their difference, the RMS of the difference signal and how far it lies
below the reference. Fails when the RMS levels differ by more than --max-rms-diff-db or the
difference signal is less than --min-separation-db below the reference. Identical files pass at
once, with the difference signal reported as silent.
"""
import argparse
import math
import struct
import sys


def read_wav(path):
    data = open(path, 'rb').read()
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        sys.exit('%s: not a RIFF WAVE file' % path)
    pos, fmt, audio = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b'fmt ':
            fmt = struct.unpack('<HHIIHH', body[:16])
        elif cid == b'data':
            audio = body
        pos += 8 + size + (size & 1)
    if fmt is None or audio is None:
        sys.exit('%s: no fmt or data chunk' % path)
    tag, channels, rate, _, _, bits = fmt
    if tag not in (1, 0xfffe) or bits != 24:
        sys.exit('%s: not 24-bit PCM' % path)
    count = len(audio) // 3
    # Sign-extend each little-endian 24-bit sample through a 32-bit integer.
    padded = b''.join(b'\0' + audio[i:i + 3] for i in range(0, count * 3, 3))
    samples = struct.unpack('<%di' % count, padded)
    return (channels, rate), [s / float(1 << 31) for s in samples]


def db(x):
    return 20.0 * math.log10(x) if x > 0.0 else float('-inf')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('test')
    parser.add_argument('reference')
    parser.add_argument('--max-rms-diff-db', type=float, default=0.1)
    parser.add_argument('--min-separation-db', type=float, default=60.0)
    args = parser.parse_args()

    test_format, test = read_wav(args.test)
    ref_format, ref = read_wav(args.reference)
    if test_format != ref_format or len(test) != len(ref):
        sys.exit('FAILED: the renders differ in format or length: %s %d samples, %s %d samples'
                 % (test_format, len(test), ref_format, len(ref)))

    rms = lambda xs: math.sqrt(sum(x * x for x in xs) / len(xs)) if xs else 0.0
    test_rms, ref_rms = rms(test), rms(ref)
    diff_rms = rms([a - b for a, b in zip(test, ref)])
    if ref_rms <= 0.0:
        sys.exit('FAILED: the reference render is silent')
    rms_diff_db = abs(db(test_rms) - db(ref_rms))
    separation_db = db(ref_rms) - db(diff_rms) if diff_rms > 0.0 else float('inf')

    print('test RMS: %.3f dBFS' % db(test_rms))
    print('reference RMS: %.3f dBFS' % db(ref_rms))
    print('RMS difference: %.4f dB (allowed %.2f dB)' % (rms_diff_db, args.max_rms_diff_db))
    if diff_rms > 0.0:
        print('difference signal: %.2f dBFS, %.2f dB below the reference (at least %.0f dB asked)'
              % (db(diff_rms), separation_db, args.min_separation_db))
    else:
        print('difference signal: silent (the renders are sample-identical)')

    if rms_diff_db > args.max_rms_diff_db:
        sys.exit('FAILED: the RMS levels differ by more than %.2f dB' % args.max_rms_diff_db)
    if separation_db < args.min_separation_db:
        sys.exit('FAILED: the difference signal is less than %.0f dB below the reference' % args.min_separation_db)


if __name__ == '__main__':
    main()
