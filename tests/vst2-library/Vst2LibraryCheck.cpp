// Loads the VST2 library as a bare host does, through fst's own headers and not the project's
// compat layer, and checks what the library tells hosts in the interface's real values: the pin
// flags of its six outputs, its answers to the opcodes fst has only placeholders for, that a
// host's bypass reaches it, and that values typed as text read as the parameters show them. The
// values are written out here as numbers, so that a wrong value in the compat layer cannot agree
// with itself. Every sample rate a broken host may declare (HostRates.h) plays, within the memory
// of the highest rate the plug-in runs at. Typed texts in bytes that are not UTF-8 (the table in non-utf8-bytes.txt, as a
// Windows host hands over its code page's text) must name no value, through every entry point the
// library exports.
//
//   orv_vst2_library_check <library> [<folder of non-utf8-bytes.txt>]
//
// The table is read from the tests' source folder unless another folder is named. Prints every
// check; exit status 0 when all pass, 1 when one fails, 2 when the library does not load or the
// table cannot be read. The plug-in installs its presets on first use: run it with HOME in a
// folder of its own.
#define FST_DONT_DEPRECATE_UNKNOWN 1
#include <pluginterfaces/fst/aeffectx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/resource.h>
#endif

// The table's folder: the tests' source folder, or the one named on the command line (the Windows
// build runs under wine, where the source folder goes by another name).
namespace
{
std::string tableFolder = ORV_CHECK_TABLE_DIR;
} // namespace
#define ORV_TEST_SOURCE_DIR tableFolder
#include "HostRates.h"
#include "NonUtf8Bytes.h"

namespace
{
// The interface's values for the names fst has not identified.
constexpr int pinIsActive = 1 << 0;
constexpr int pinIsStereo = 1 << 1;
constexpr int pinUseSpeaker = 1 << 2;
constexpr int opSetBypass = 44;
constexpr int opGetTailSize = 52;
constexpr int opKeysRequired = 57;
constexpr int opGetNumMidiInputChannels = 78;
constexpr int opGetNumMidiOutputChannels = 79;
// fst numbers its placeholder opcodes from here on.
constexpr int firstPlaceholder = 100000;

constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 256;
constexpr int outputs = 6;

int failures = 0;

void check (bool ok, const std::string& what)
{
    std::printf ("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (! ok)
        ++failures;
}

// Every opcode the library sent to the host, from whichever thread.
std::mutex hostOpcodesLock;
std::set<int> hostOpcodes;

VstIntPtr VSTCALLBACK hostCallback (AEffect*, int opcode, int, VstIntPtr, void* const, float)
{
    {
        std::lock_guard<std::mutex> lock (hostOpcodesLock);
        hostOpcodes.insert (opcode);
    }
    switch (opcode)
    {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetSampleRate:
            return (VstIntPtr) sampleRate;
        case audioMasterGetBlockSize:
            return blockSize;
        default:
            return 0;
    }
}

using PluginMain = AEffect* (*) (audioMasterCallback);

// The library's entry points; none where it does not load or lacks them.
struct EntryPoints
{
    PluginMain vstPluginMain = nullptr;
    PluginMain legacyMain = nullptr; // "main", which Linux hosts may call instead
};

EntryPoints loadLibrary (const char* path)
{
    EntryPoints library;
#ifdef _WIN32
    if (auto* module = LoadLibraryA (path))
    {
        library.vstPluginMain = (PluginMain) (void*) GetProcAddress (module, "VSTPluginMain");
        library.legacyMain = (PluginMain) (void*) GetProcAddress (module, "main");
    }
#else
    if (auto* handle = dlopen (path, RTLD_NOW | RTLD_LOCAL))
    {
        library.vstPluginMain = (PluginMain) dlsym (handle, "VSTPluginMain");
        library.legacyMain = (PluginMain) dlsym (handle, "main");
    }
    else
    {
        std::printf ("%s\n", dlerror());
    }
#endif
    return library;
}

VstIntPtr dispatch (AEffect* effect, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
}

// A block of pin properties as a host hands it in: fst's structure and the room the interface's
// own structure has after the short label, which the adapter writes into.
struct PinBlock
{
    VstPinProperties pin;
    char room[48];
};

// A list of one event, laid out as fst's VstEvents (whose event array is open).
struct OneEvent
{
    int numEvents;
    VstIntPtr reserved;
    VstEvent* events[1];
};
static_assert (offsetof (OneEvent, events) == offsetof (VstEvents, events), "event list layout differs from fst's");

void sendNote (AEffect* effect, unsigned char status, unsigned char note, unsigned char velocity)
{
    VstMidiEvent event {};
    event.type = kVstMidiType;
    event.byteSize = (int) sizeof (event);
    event.midiData[0] = status;
    event.midiData[1] = note;
    event.midiData[2] = velocity;
    OneEvent list { 1, 0, { reinterpret_cast<VstEvent*> (&event) } };
    dispatch (effect, effProcessEvents, 0, 0, &list);
}

// Renders the given number of blocks and returns the largest sample on any output.
float renderPeak (AEffect* effect, int blocks)
{
    std::vector<std::vector<float>> channels (outputs, std::vector<float> (blockSize));
    std::vector<float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());
    float* noInputs[1] = { nullptr };
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (auto& c : channels)
            std::fill (c.begin(), c.end(), 0.0f);
        effect->processReplacing (effect, noInputs, pointers.data(), blockSize);
        for (auto& c : channels)
            for (float x : c)
                peak = std::fmax (peak, std::fabs (x));
    }
    return peak;
}

// A held note for a quarter of a second, then its release: the peak while it sounds.
float playNote (AEffect* effect)
{
    sendNote (effect, 0x90, 60, 100);
    const float peak = renderPeak (effect, (int) (0.25f * sampleRate) / blockSize);
    sendNote (effect, 0x80, 60, 64);
    renderPeak (effect, 4);
    return peak;
}

// A value typed into the host's value box is read as the parameter shows its values, and the
// host reads back the text typed. The host indices are those of the plug-in's parameter list.
void checkTypedTexts (AEffect* effect, const std::string& entry)
{
    struct Typed
    {
        int index;
        const char* typed;
        const char* shows;
        float value;
    };
    const Typed typedValues[] = {
        { 0, "5", "5.00", 0.5f },                    // master volume
        { 0, "abc", "5.00", 0.5f },                  // names no value: kept
        { 1, "-25 cents", "-25.0 Cents", 0.375f },   // master tune
        { 2, "-2", "-2 Octave", 0.25f },             // master octave
        { 3, "1", "1", 0.0f },                       // number of voices
        { 4, "whole", "WHOLE", 1.0f },               // key mode
        { 7, "ON", "ON", 1.0f },                     // hold upper
    };
    for (const auto& t : typedValues)
    {
        std::string typed (t.typed);
        const auto answered = dispatch (effect, effString2Parameter, t.index, 0, typed.data());
        char shown[64] = {};
        dispatch (effect, effGetParamDisplay, t.index, 0, shown);
        const float value = effect->getParameter (effect, t.index);
        check (answered == 1 && std::string (shown) == t.shows && std::abs (value - t.value) < 1.0e-6f,
               entry + ": parameter " + std::to_string (t.index) + " typed \"" + t.typed + "\" shows \"" + shown
                   + "\" at " + std::to_string (value) + " (expected \"" + t.shows + "\" at " + std::to_string (t.value)
                   + ")");
    }
}

std::string hexBytes (const std::string& bytes)
{
    std::string hex;
    for (unsigned char c : bytes)
    {
        char digits[4];
        std::snprintf (digits, sizeof (digits), "%s%02x", hex.empty() ? "" : " ", c);
        hex += digits;
    }
    return hex;
}

// Every row of the byte table, typed between plain text into Master Volume, names no value: the
// parameter keeps its value exactly, and the host gets the answer "abc" gets. Malformed bytes made
// the framework's adapter copy past the string it allocated; the one well-formed row ("x", "A"
// with a grave accent, "yyy") is no number either. A null text keeps the value too, and a number
// typed after the rows still sets it.
void checkTextsInOtherEncodings (AEffect* effect, const std::string& entry,
                                 const std::vector<orvtest::NonUtf8Row>& rows)
{
    constexpr int masterVolume = 0;
    effect->setParameter (effect, masterVolume, 0.25f);
    const float kept = effect->getParameter (effect, masterVolume);
    std::string abc ("abc");
    const auto abcAnswer = dispatch (effect, effString2Parameter, masterVolume, 0, abc.data());
    const auto keeps = [&] (void* text, const std::string& what)
    {
        const auto answered = dispatch (effect, effString2Parameter, masterVolume, 0, text);
        const float value = effect->getParameter (effect, masterVolume);
        check (answered == abcAnswer && value == kept,
               entry + ": " + what + " answers " + std::to_string ((long long) answered)
                   + " (\"abc\": " + std::to_string ((long long) abcAnswer) + "), master volume at "
                   + std::to_string (value) + " (kept: " + std::to_string (kept) + ")");
    };
    for (const auto& row : rows)
        for (const auto tail : orvtest::nonUtf8Tails())
        {
            auto text = orvtest::embedded (row, tail);
            keeps (text.data(), std::string (row.valid ? "well-formed" : "malformed") + " bytes " + hexBytes (row.bytes)
                                    + " (" + row.what + ") with " + std::to_string (tail) + " bytes after them");
        }
    keeps (nullptr, "no text");

    std::string seven ("7");
    dispatch (effect, effString2Parameter, masterVolume, 0, seven.data());
    const float value = effect->getParameter (effect, masterVolume);
    check (std::abs (value - 0.7f) < 1.0e-6f,
           entry + ": \"7\" typed after them sets master volume to " + std::to_string (value) + " (expected 0.7)");
}

// The largest the process has been so far, in bytes; none where the system does not say.
long long peakResidentBytes()
{
#ifdef _WIN32
    return -1;
#else
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (long long) usage.ru_maxrss * 1024;
#endif
}

// Every rate in the table, set as a host sets it (effSetSampleRate, then effMainsChanged): a note
// plays finite sound, and the process never grows past what it took at the highest rate the
// plug-in runs at (the table's first row). Rates past about 537 MHz made the plug-in abort, and
// 100 MHz took 3.2 GB.
void checkHostRates (AEffect* effect)
{
    long long atBound = -1;
    for (const auto& row : orvtest::hostRates)
    {
        dispatch (effect, effMainsChanged, 0, 0);
        effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, (float) row.rate);
        dispatch (effect, effMainsChanged, 0, 1);
        const float peak = playNote (effect);
        check (std::isfinite (peak) && peak > 0.01f,
               std::string ("at a host rate of ") + row.what + ", a note plays (peak " + std::to_string (peak) + ")");
        const auto tail = dispatch (effect, opGetTailSize);
        check (tail == 0, std::string ("at a host rate of ") + row.what + ", the tail is 0 samples (answered "
                              + std::to_string ((long long) tail) + ")");
        const long long peakBytes = peakResidentBytes();
        if (atBound < 0)
            atBound = peakBytes;
        // a second set of four-second lines at the bound would take 24.6 MB
        else if (peakBytes >= 0)
            check (peakBytes < atBound + 8 * 1024 * 1024,
                   std::string ("at a host rate of ") + row.what + ", the process took at most "
                       + std::to_string (peakBytes >> 20) + " MB (at the bound: " + std::to_string (atBound >> 20) + " MB)");
    }
    dispatch (effect, effMainsChanged, 0, 0);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
}

// A second plug-in through another entry point: it must give the plug-in behind the same dispatcher
// as VSTPluginMain, with the same reading of typed texts.
void checkEntry (PluginMain entry, const std::string& name, AEffectDispatcherProc dispatcher,
                 const std::vector<orvtest::NonUtf8Row>& rows)
{
    auto* effect = entry (hostCallback);
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        check (false, name + " gives a plug-in");
        return;
    }
    check (effect->dispatcher == dispatcher, name + " gives the plug-in behind VSTPluginMain's dispatcher");
    dispatch (effect, effOpen);
    checkTypedTexts (effect, name);
    checkTextsInOtherEncodings (effect, name, rows);
    dispatch (effect, effClose);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2 && argc != 3)
    {
        std::printf ("usage: orv_vst2_library_check <library> [<folder of non-utf8-bytes.txt>]\n");
        return 2;
    }
    if (argc == 3)
        tableFolder = argv[2];
    const auto rows = orvtest::nonUtf8Rows();
    if (rows.empty())
    {
        std::printf ("no byte sequences read from %s/non-utf8-bytes.txt\n", tableFolder.c_str());
        return 2;
    }
    const auto library = loadLibrary (argv[1]);
    if (library.vstPluginMain == nullptr)
    {
        std::printf ("cannot load %s or find its VSTPluginMain\n", argv[1]);
        return 2;
    }
    auto* effect = library.vstPluginMain (hostCallback);
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        std::printf ("VSTPluginMain gave no plug-in\n");
        return 2;
    }
    check (effect->numInputs == 0 && effect->numOutputs == outputs, "no inputs, six outputs");
    dispatch (effect, effOpen);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch (effect, effSetBlockSize, 0, blockSize);

    // Each pair of outputs (main, lower layer, upper layer) is a stereo pair in use, its first pin
    // marked as such, and both name the stereo arrangement.
    for (int i = 0; i < outputs; ++i)
    {
        PinBlock block;
        std::memset (&block, 0, sizeof (block));
        const auto answered = dispatch (effect, effGetOutputProperties, i, 0, &block);
        const int expected = i % 2 == 0 ? pinIsActive | pinIsStereo | pinUseSpeaker : pinIsActive | pinUseSpeaker;
        const std::string label (block.pin.label, strnlen (block.pin.label, sizeof (block.pin.label)));
        check (answered == 1 && block.pin.flags == expected && block.pin.arrangementType == kSpeakerArrStereo,
               "output pin " + std::to_string (i) + " \"" + label + "\": flags " + std::to_string (block.pin.flags)
                   + " (expected " + std::to_string (expected) + "), arrangement "
                   + std::to_string (block.pin.arrangementType));
    }
    {
        PinBlock block;
        std::memset (&block, 0, sizeof (block));
        check (dispatch (effect, effGetOutputProperties, outputs, 0, &block) == 0, "no output pin beyond the sixth");
        check (dispatch (effect, effGetInputProperties, 0, 0, &block) == 0, "no input pin");
    }

    // The answers the adapter gives. The tail (the plug-in reports none) and the keyboard request
    // (its editor does not take the keyboard) are 0, as an unanswered opcode would be too: those
    // two rows show only that the opcodes are safe to send.
    struct Answer
    {
        const char* name;
        int opcode;
        VstIntPtr value;
        VstIntPtr expected;
    };
    const Answer answers[] = {
        { "effGetNumMidiInputChannels", opGetNumMidiInputChannels, 0, 16 },
        { "effGetNumMidiOutputChannels", opGetNumMidiOutputChannels, 0, 16 },
        { "effGetTailSize", opGetTailSize, 0, 0 },
        { "effKeysRequired", opKeysRequired, 0, 0 },
        { "effSetBypass (off)", opSetBypass, 0, 1 },
    };
    for (const auto& a : answers)
    {
        const auto got = dispatch (effect, a.opcode, 0, a.value);
        check (got == a.expected, std::string (a.name) + " (" + std::to_string (a.opcode) + ") answers "
                                      + std::to_string ((long long) got) + ", expected "
                                      + std::to_string ((long long) a.expected));
    }
    char bypass[] = "bypass";
    check (dispatch (effect, effCanDo, 0, 0, bypass) == 1, "canDo bypass");

    // A host's bypass silences the plug-in, and switching it off again lets it play.
    dispatch (effect, effMainsChanged, 0, 1);
    const float before = playNote (effect);
    check (before > 0.01f, "a note sounds (peak " + std::to_string (before) + ")");
    const auto bypassAnswer = dispatch (effect, opSetBypass, 0, 1);
    check (bypassAnswer == 1,
           "effSetBypass (on) answers " + std::to_string ((long long) bypassAnswer) + ", expected 1");
    const float bypassed = playNote (effect);
    check (bypassed == 0.0f, "bypassed, a note is silent (peak " + std::to_string (bypassed) + ")");
    dispatch (effect, opSetBypass, 0, 0);
    const float after = playNote (effect);
    check (after > 0.01f, "bypass off, a note sounds again (peak " + std::to_string (after) + ")");
    dispatch (effect, effMainsChanged, 0, 0);

    checkHostRates (effect);
    checkTypedTexts (effect, "VSTPluginMain");
    checkTextsInOtherEncodings (effect, "VSTPluginMain", rows);
    const auto dispatcher = effect->dispatcher;
    dispatch (effect, effClose);

    // Linux hosts may enter through the legacy "main" instead (64-bit Windows hosts know only
    // VSTPluginMain).
#ifndef _WIN32
    check (library.legacyMain != nullptr, "the legacy entry point \"main\" is exported");
#endif
    if (library.legacyMain != nullptr)
        checkEntry (library.legacyMain, "main", dispatcher, rows);

    // Whatever the library told the host used the interface's values, none of fst's placeholders.
    std::lock_guard<std::mutex> lock (hostOpcodesLock);
    for (int opcode : hostOpcodes)
        check (opcode < firstPlaceholder, "the library sent the host opcode " + std::to_string (opcode));
    return failures == 0 ? 0 : 1;
}
