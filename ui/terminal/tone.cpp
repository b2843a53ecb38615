#include "ui/terminal/tone.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace ui::term {
namespace {

constexpr short kAmplitude = 8000;
constexpr unsigned kBufferUs = 500000;  // room for half a second of tone
constexpr unsigned kPeriodUs = 20000;

// ALSA reports problems on standard error, which would land on the game
// screen; this handler keeps it quiet.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

bool set_hardware(snd_pcm_t* pcm, unsigned& rate) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    unsigned buffer_us = kBufferUs, period_us = kPeriodUs;
    return snd_pcm_hw_params_any(pcm, hw) >= 0 &&
           snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
           snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
           snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 &&
           snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) >= 0 &&
           snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr) >= 0 &&
           snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, nullptr) >= 0 && snd_pcm_hw_params(pcm, hw) >= 0;
}

// Playing starts with the first sample written: a tone is written whole.
bool set_software(snd_pcm_t* pcm) {
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    return snd_pcm_sw_params_current(pcm, sw) >= 0 && snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) >= 0 &&
           snd_pcm_sw_params(pcm, sw) >= 0;
}

}  // namespace

void fill_square_wave(std::vector<short>& out, int hz, unsigned rate, int ms) {
    const size_t frames = static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000;
    out.assign(frames, 0);
    if (hz <= 0) return;
    // Phase in units of 1 / (2 * rate) periods, so half periods stay exact
    // on average whatever the frequency.
    const uint64_t step = static_cast<uint64_t>(hz) * 2;
    uint64_t phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        out[i] = (phase / rate) % 2 == 0 ? kAmplitude : static_cast<short>(-kAmplitude);
        phase += step;
    }
}

bool ToneOutput::open() {
    if (pcm_ != nullptr) return true;
    if (unavailable_) return false;
    snd_lib_error_set_handler(quiet_alsa);
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        unavailable_ = true;
        return false;
    }
    rate_ = kRate;
    if (!set_hardware(pcm_, rate_) || !set_software(pcm_)) {
        close();
        unavailable_ = true;
        return false;
    }
    return true;
}

void ToneOutput::play(int hz, int ms) {
    if (ms <= 0 || !open()) return;
    fill_square_wave(samples_, hz, rate_, ms);
    const short* data = samples_.data();
    auto left = static_cast<snd_pcm_uframes_t>(samples_.size());
    bool recovered = false;
    while (left > 0) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, left);
        if (n == -EPIPE && !recovered) {  // the device ran dry after the last tone
            recovered = true;
            snd_pcm_prepare(pcm_);
            continue;
        }
        if (n <= 0) return;  // full (-EAGAIN) or failing: the rest is dropped
        data += n;
        left -= static_cast<snd_pcm_uframes_t>(n);
    }
}

void ToneOutput::close() {
    if (pcm_ == nullptr) return;
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    snd_config_update_free_global();
}

}  // namespace ui::term
