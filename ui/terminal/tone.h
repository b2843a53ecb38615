// Square-wave tones on ALSA's "default" device.  The device is opened on
// the first tone and kept; writes never block, and the caller keeps the
// tone's duration on the clock, so a missing, null or file device changes
// nothing in the pacing.  With no device the tones are silent.
#pragma once

#include <vector>

typedef struct _snd_pcm snd_pcm_t;

namespace ui::term {

class ToneOutput {
public:
    static constexpr unsigned kRate = 48000;

    ToneOutput() = default;
    ToneOutput(const ToneOutput&) = delete;
    ToneOutput& operator=(const ToneOutput&) = delete;
    ~ToneOutput() { close(); }

    // Queues `ms` milliseconds of a square wave of `hz` Hz (silence for
    // hz <= 0) and returns at once.
    void play(int hz, int ms);

    // Releases the device; the next tone opens it again.
    void close();

private:
    bool open();

    snd_pcm_t* pcm_ = nullptr;
    bool unavailable_ = false;
    unsigned rate_ = kRate;
    std::vector<short> samples_;
};

// Fills `out` with `ms` milliseconds of a square wave of `hz` Hz at `rate`
// samples a second: the first half of each period high, the second low.
void fill_square_wave(std::vector<short>& out, int hz, unsigned rate, int ms);

}  // namespace ui::term
