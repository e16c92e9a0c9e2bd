"""Standard MIDI files for the host tool's tests, written byte by byte."""
import struct


def vlq(n):
    """A variable-length quantity: seven bits a byte, the highest bit set on all but the last."""
    out = [n & 0x7f]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7f) | 0x80)
        n >>= 7
    return bytes(out)


def track(events):
    """A track chunk: (delta ticks, event bytes) pairs, then an end-of-track event."""
    data = b''.join(vlq(delta) + event for delta, event in events) + b'\x00\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + data


def write(path, division, *tracks):
    """A file of the tracks, each a list of (delta ticks, event bytes) pairs: format 0 for one
    track, format 1 for more."""
    header = struct.pack('>IHHH', 6, 0 if len(tracks) == 1 else 1, len(tracks), division)
    with open(path, 'wb') as f:
        f.write(b'MThd' + header + b''.join(track(events) for events in tracks))
