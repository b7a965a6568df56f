/*
 * Plays one piece of MP3 music at a time on a mixer voice, with loudness made from a user volume
 * and a timed fade level. Play starts the decoder and hands its sound to a new voice; a nonzero
 * voice_ marks that there is something to control. The setters keep their clamped values even
 * while stopped. Fades are worked out from the clock each time the volume is applied, so the timer
 * only sets how finely they move.
 */
#include "media/MP3Player.h"

#include <algorithm>

#include "media/DelphiMath.h"
#include "media/DirectShow.h"
#include "media/GameErrors.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/mp3/mp3_decoder.h"

TMP3Player::TMP3Player(platform::AudioDevice* device, platform::Clock& clock, platform::WindowTimers* timers)
    : device_(device), clock_(clock), timers_(timers) {
  if (timers_) timer_ = timers_->Set(50, [this] { OnTimer(); });
}

TMP3Player::~TMP3Player() {
  // The timer's callback holds this object, so it ends before the voice and decoder go.
  if (timers_ && timer_ != 0) timers_->Kill(timer_);
  Stop();
}

void TMP3Player::Play(const std::string& name) {
  // The old music ends first, so a Play that throws leaves the player stopped.
  Stop();
  if (!device_ || !device_->Open()) throw EDirectShowError(kVFW_E_NO_AUDIO_HARDWARE);
  try {
    decoding_ = platform::Mp3Decoding::Start(name);
  } catch (const platform::Mp3Error& e) {
    throw EDirectShowError(e.kind() == platform::Mp3Error::kNotFound ? kVFW_E_NOT_FOUND
                                                                     : kVFW_E_UNSUPPORTED_STREAM);
  }
  platform::Mixer& m = device_->GetMixer();
  rate_ = decoding_->Sound()->rate;
  voice_ = m.CreateVoice(decoding_->Sound());
  if (voice_ == 0) {
    decoding_.reset();
    throw EDirectShowError(kVFW_E_UNSUPPORTED_STREAM);
  }
  m.Play(voice_, true);
  playing_ = true;
}

void TMP3Player::Stop() {
  if (voice_ != 0 && device_) {
    device_->GetMixer().Stop(voice_);
    device_->GetMixer().DestroyVoice(voice_);
  }
  voice_ = 0;
  decoding_.reset();  // stops the decoder
  playing_ = false;
  looped_ = false;
}

bool TMP3Player::DecodingFinished() const { return !decoding_ || decoding_->Finished(); }

void TMP3Player::WaitForDecoding() {
  if (decoding_) decoding_->Wait();
}

bool TMP3Player::Looped() const {
  // Between timer ticks the mixer is asked directly, so a loop shows before looped_ is set.
  if (looped_) return true;
  return voice_ != 0 && device_ && device_->GetMixer().LoopCount(voice_) > 0;
}

void TMP3Player::SetVolume(int v) {
  volume_ = delphi::Clamp(v, 0, 100);
  ApplyVolume();
}

void TMP3Player::SetBalance(int b) {
  balance_ = delphi::Clamp(b, 0, 100);
  // Maps 0..100 to -3000..3000, with 50 at the centre: 50 * 60 - 3000 = 0.
  if (voice_ != 0) device_->GetMixer().SetPan(voice_, balance_ * 60 - 3000);
}

void TMP3Player::SetTempo(int t) {
  tempo_ = delphi::Clamp(t, 1, 10000);
  if (voice_ != 0) {
    int64_t f = static_cast<int64_t>(rate_) * tempo_ / 100;
    device_->GetMixer().SetFrequency(voice_, static_cast<int32_t>(std::max<int64_t>(f, 1)));
  }
}

double TMP3Player::Position() const {
  if (voice_ == 0 || rate_ <= 0) return 0.0;
  return static_cast<double>(device_->GetMixer().Position(voice_)) / rate_;
}

void TMP3Player::FadeIn(int ms) {
  // A repeated call leaves a running fade-in alone instead of restarting it.
  if (fadingIn_) return;
  // fadeTime_ divides only while a fade flag is set, so it is never 0 there.
  fadingIn_ = ms > 0;  // a fade time of 0 or less means no fade
  fadingOut_ = false;
  fadeTime_ = ms;
  fadeLevel_ = ms > 0 ? 0 : 100;
  fadeStart_ = clock_.NowMs();
  ApplyVolume();
}

void TMP3Player::FadeOut(int ms) {
  if (fadingOut_) return;
  fadingOut_ = ms > 0;
  fadingIn_ = false;
  fadeTime_ = ms;
  fadeLevel_ = ms > 0 ? 100 : 0;
  fadeStart_ = clock_.NowMs();
  ApplyVolume();
}

void TMP3Player::OnTimer() {
  if (voice_ != 0 && !looped_ && device_->GetMixer().LoopCount(voice_) > 0) looped_ = true;
  ApplyVolume();
}

void TMP3Player::ApplyVolume() {
  const int32_t elapsed =
      static_cast<int32_t>(std::clamp<int64_t>(clock_.NowMs() - fadeStart_, INT32_MIN, INT32_MAX));
  if (fadingIn_) {
    // 500 ms into a 2000 ms fade gives level 25.
    fadeLevel_ = delphi::MulDiv(elapsed, 100, fadeTime_);
    if (fadeLevel_ >= 100) {
      fadeLevel_ = 100;
      fadingIn_ = false;
    }
    // A clock set back makes elapsed negative; the level then stays at 0.
    fadeLevel_ = std::max(fadeLevel_, 0);
  } else if (fadingOut_) {
    fadeLevel_ = 100 - delphi::MulDiv(elapsed, 100, fadeTime_);
    if (fadeLevel_ <= 0) {
      fadeLevel_ = 0;
      fadingOut_ = false;
    }
    fadeLevel_ = std::min(fadeLevel_, 100);
  }
  // The fade has already advanced, so it runs on without a voice.
  if (voice_ == 0) return;
  const int32_t product = volume_ * fadeLevel_;
  // Volume 80 at fade level 50 gives 40 * 35 - 3500 = -2100; full volume gives 0.
  device_->GetMixer().SetVolume(voice_, product == 0 ? -10000 : (product / 100) * 35 - 3500);
}
