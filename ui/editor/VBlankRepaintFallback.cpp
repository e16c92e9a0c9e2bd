#include "ui/editor/VBlankRepaintFallback.h"

VBlankRepaintFallback::VBlankRepaintFallback (juce::Component& watched)
    : component (watched),
      lastVBlank (juce::Time::getMillisecondCounterHiRes()),
      vBlank (&watched, [this] { lastVBlank = juce::Time::getMillisecondCounterHiRes(); })
{
    startTimer (checkMilliseconds);
}

VBlankRepaintFallback::~VBlankRepaintFallback()
{
    stopTimer();
}

void VBlankRepaintFallback::timerCallback()
{
    if (component.getPeer() == nullptr
        || juce::Time::getMillisecondCounterHiRes() - lastVBlank < silenceMilliseconds)
        return;
    // Painting can close a window (and so remove a peer): the list is read afresh each step.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
