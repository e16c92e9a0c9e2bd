#pragma once

// Note events into the engine: implemented by SynthEngine (whole engine, key mode applied) and by
// VoiceManager (one layer). Velocities, pressures and timbres are 0..1, bends in semitones.
// The order of the operations is part of the interface and must not change.
class OrvMpeInterface
{
public:
    virtual ~OrvMpeInterface() = default;
    virtual void noteOn (int note, float velocity, bool cycle) = 0;
    virtual void noteOff (int note) = 0;
    virtual void notePressure (int note, float pressure) = 0;
    virtual void notePitchbend (int note, float masterBend, float noteBend) = 0;
    virtual void noteTimbre (int note, float timbre) = 0;
    virtual bool isMono() = 0;
};
