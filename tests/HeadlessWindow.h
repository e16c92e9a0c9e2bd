#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>

namespace orvtest
{
// A window stand-in for tests without a window system. The framework only treats a point as
// inside a component (juce::Component::contains, and so every hit test such as the keys of an
// on-screen keyboard) when the component's top-level ancestor is on the desktop; without a
// display, real desktop windows cannot be made. This component goes on the desktop with a peer
// that does nothing but know its bounds and count the repaints it was asked to perform. Add the
// component under test as a child, then call open(). Message thread only.
class HeadlessWindow : public juce::Component
{
public:
    explicit HeadlessWindow (juce::Rectangle<int> bounds) { setBounds (bounds); }
    ~HeadlessWindow() override
    {
        removeFromDesktop();
        peer = nullptr;
    }

    void open()
    {
        setVisible (true);
        addToDesktop (0);
    }

    // The times the peer was told to paint what was pending while something was (repaint
    // requests reach a peer only once the window is on the desktop).
    int getPendingRepaintsPerformed() const { return peer != nullptr ? peer->pendingRepaintsPerformed : 0; }
    // The times a vertical blank found a repaint pending (and painted it, as a Windows window does).
    int getRepaintsOnVBlank() const { return peer != nullptr ? peer->repaintsOnVBlank : 0; }

    // A vertical blank: the peer's listeners are called and what is pending is painted, as a
    // window system does once per frame.
    void sendVBlank()
    {
        if (peer != nullptr)
            peer->sendVBlank();
    }

private:
    struct Peer : juce::ComponentPeer
    {
        Peer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>& b, bool) override { bounds = b; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
        using juce::ComponentPeer::localToGlobal;
        using juce::ComponentPeer::globalToLocal;
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void repaint (const juce::Rectangle<int>&) override { repaintPending = true; }
        void performAnyPendingRepaintsNow() override
        {
            if (std::exchange (repaintPending, false))
                ++pendingRepaintsPerformed;
        }
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {}; }
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

        void sendVBlank()
        {
            vBlankListeners.call ([] (auto& listener) { listener.onVBlank(); });
            if (std::exchange (repaintPending, false))
                ++repaintsOnVBlank;
        }

        juce::Rectangle<int> bounds;
        bool repaintPending = false;
        int pendingRepaintsPerformed = 0;
        int repaintsOnVBlank = 0;
    };

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        peer = new Peer (*this, styleFlags);
        return peer;
    }

    Peer* peer = nullptr; // owned by the desktop while the window is on it
};
} // namespace orvtest
