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


def write(path, division, events):
    """A format 0 file of one track: (delta ticks, event bytes) pairs, then an end-of-track event."""
    data = b''.join(vlq(delta) + event for delta, event in events) + b'\x00\xff\x2f\x00'
    with open(path, 'wb') as f:
        f.write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, division) + b'MTrk' + struct.pack('>I', len(data)) + data)
