#pragma once

// What the arpeggiator needs from a layer's voice allocator. The arpeggiator holds a non-owning
// pointer to it; objects are never deleted through this interface, so it has no virtual destructor.
// The order of the operations is part of the interface and must not change.
class ArpVoiceManagerInterface
{
public:
    // Asks for every voice to be released at the next apply. Safe from any thread.
    virtual void requestAllNotesOff() = 0;
    // Applies a pending request now (audio thread).
    virtual void processAllNotesOff() = 0;
    // Starts a note; the arpeggiator passes cycle = true (audio thread).
    virtual void noteOn (int note, float velocity, bool cycle) = 0;
    // Ends a note (audio thread).
    virtual void noteOff (int note) = 0;

protected:
    ~ArpVoiceManagerInterface() = default;
};
