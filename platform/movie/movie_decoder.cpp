/*
 * Decodes a movie's pictures into a queue and its sound into one 16-bit buffer sized ahead,
 * through the FFmpeg table. Open builds an Impl and installs it only when at least one stream can
 * be decoded. After that Pump reads one packet per call and sends it to its decoder, whose output
 * lands in the queue or the buffer. NextFrame pumps until a picture is queued,
 * DecodeRemainingSound until the file ends. Both work on the same file position, frame and packet,
 * so their calls must not overlap.
 */
#include "platform/movie/movie_decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/movie/av_handles.h"

namespace platform {

namespace {

// Sound of unknown length gets room for this much.
constexpr int64_t kUnknownSoundMs = int64_t{3} * 60 * 1000;
// The longest a picture may stay before the next one.
constexpr int64_t kMaxGapMs = int64_t{10} * 1000;

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the decoder of one stream; null when it has none or it fails.
CodecContextPtr OpenDecoder(AVStream* stream) {
  const AVCodec* codec = Av().avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecContextPtr ctx(Av().avcodec_alloc_context3(codec));
  if (!ctx) return nullptr;
  if (Av().avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
  // Gives the decoder the unit of the packets' time stamps, which the codec parameters don't hold.
  ctx->pkt_timebase = stream->time_base;
  if (Av().avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

}  // namespace

// Its frame and packet are allocated through Av() as it is constructed, so LoadAv must have
// succeeded before. The codec contexts are declared after format and are therefore freed before
// it.
struct MovieDecoder::Impl {
  FormatInputPtr format;
  CodecContextPtr video, audio;
  int videoIndex = -1, audioIndex = -1;
  FramePtr frame{Av().av_frame_alloc()};
  PacketPtr packet{Av().av_packet_alloc()};
  SwsPtr sws;
  SwrPtr swr;
  std::deque<MovieFrame> frames;
  bool eof = false;
  bool skipVideo = false;
  AVRational videoBase{1, 1000};
  int64_t videoStart = 0;
  // Milliseconds per picture; 40 (25 a second) stands when the stream gives no usable rate.
  double interval = 40.0;
  int64_t lastPtsMs = -1;
  int64_t durationMs = 0;
  std::shared_ptr<PcmSound> sound;
  int64_t soundFrames = 0;    // written
  int64_t soundCapacity = 0;  // frames the buffer holds
  int channels = 2;

  // Takes out every picture the decoder has ready, as one packet can yield none or several. With
  // skipVideo set they are still decoded but not converted or queued.
  void ReceiveVideo() {
    while (Av().avcodec_receive_frame(video.get(), frame.get()) == 0) {
      if (!skipVideo) Convert();
      Av().av_frame_unref(frame.get());
    }
  }

  void Convert() {
    const int w = frame->width, h = frame->height;
    // Checked for each picture, because the size can change within a stream and differ from the
    // one Open accepted.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return;
    // sws_getCachedContext either returns the old context or frees it and makes a new one.
    // Ownership is therefore released to it first; otherwise the old context would be freed twice.
    sws.reset(Av().sws_getCachedContext(sws.release(), w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                        AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) return;
    MovieFrame out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    if (Av().sws_scale(sws.get(), frame->data, frame->linesize, 0, h, dst, dstStride) <= 0) return;
    const int64_t ts = frame->best_effort_timestamp;
    // Times count from the stream's start: with a base of 1/90000 and a start of 9000, stamp 12600
    // gives 40 ms. A picture without a stamp follows its predecessor by one interval, or is at 0
    // when it is the first.
    int64_t ms;
    if (ts == AV_NOPTS_VALUE) ms = lastPtsMs < 0 ? 0 : lastPtsMs + static_cast<int64_t>(interval);
    else ms = Av().av_rescale_q(ts - videoStart, videoBase, AVRational{1, 1000});
    if (ms < 0) ms = 0;
    // A damaged time stamp far ahead would freeze the picture for its
    // distance: the frame follows its predecessor instead.
    if (lastPtsMs >= 0 && ms > lastPtsMs + kMaxGapMs) ms = lastPtsMs + static_cast<int64_t>(interval);
    lastPtsMs = ms;
    out.ptsMs = ms;
    frames.push_back(std::move(out));
  }

  // Without flush, converts every frame the decoder has ready. With flush, makes a single call
  // with null input, which draws out the samples the resampler still holds.
  void ReceiveSound(bool flush) {
    for (;;) {
      const uint8_t** in = nullptr;
      int inCount = 0;
      if (!flush) {
        if (Av().avcodec_receive_frame(audio.get(), frame.get()) != 0) return;
        in = const_cast<const uint8_t**>(frame->extended_data);
        inCount = frame->nb_samples;
      }
      // Once the buffer is full, frames are still received but dropped, so the decoder keeps
      // accepting packets.
      const int64_t room = soundCapacity - soundFrames;
      if (room > 0 && swr) {
        uint8_t* out = reinterpret_cast<uint8_t*>(sound->samples.data() + soundFrames * channels);
        const int n = Av().swr_convert(swr.get(), &out, static_cast<int>(std::min<int64_t>(room, INT32_MAX)),
                                       in, inCount);
        if (n > 0) {
          soundFrames += n;
          // Stored after the samples are written, with release order: a reader that loads the
          // count with acquire can read that many frames while decoding goes on.
          sound->ready.store(soundFrames, std::memory_order_release);
        }
      }
      if (flush) return;
      Av().av_frame_unref(frame.get());
    }
  }

  // One packet; false once the file is used up (the decoders are drained then).
  bool Pump() {
    if (eof) return false;
    if (Av().av_read_frame(format.get(), packet.get()) < 0) {
      eof = true;
      // A null packet starts draining, which brings out pictures the decoder held back. For sound
      // the decoder is drained before the resampler, or the last samples would miss the flush.
      if (video && Av().avcodec_send_packet(video.get(), nullptr) >= 0) ReceiveVideo();
      if (audio && Av().avcodec_send_packet(audio.get(), nullptr) >= 0) ReceiveSound(false);
      if (audio) ReceiveSound(true);
      return false;
    }
    const int index = packet->stream_index;
    if (video && index == videoIndex) {
      // A damaged packet is skipped; the decoder resumes at the next one.
      if (Av().avcodec_send_packet(video.get(), packet.get()) >= 0) ReceiveVideo();
    } else if (audio && index == audioIndex) {
      if (Av().avcodec_send_packet(audio.get(), packet.get()) >= 0) ReceiveSound(false);
    }
    Av().av_packet_unref(packet.get());
    return true;
  }

  bool OpenSound() {
    AVStream* st = format->streams[audioIndex];
    const int rate = audio->sample_rate;
    if (rate < 1000 || rate > 192000 || audio->ch_layout.nb_channels <= 0) return false;
    AVChannelLayout inLayout{};
    // An unspecified layout has only a channel count, so the default layout for that count is
    // used.
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      Av().av_channel_layout_default(&inLayout, audio->ch_layout.nb_channels);
    else if (Av().av_channel_layout_copy(&inLayout, &audio->ch_layout) < 0) return false;
    // Mono stays mono (the mixer gives it to both sides at full level);
    // everything else is mixed down to stereo.
    channels = inLayout.nb_channels == 1 ? 1 : 2;
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    if (channels == 1) outLayout = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* raw = nullptr;
    // The rate is the same on both sides; only the sample format and channel layout change.
    const int r = Av().swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                           audio->sample_fmt, rate, 0, nullptr);
    Av().av_channel_layout_uninit(&inLayout);
    swr.reset(raw);
    if (r < 0 || !swr || Av().swr_init(swr.get()) < 0) return false;
    int64_t ms = durationMs;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      ms = std::max<int64_t>(ms, Av().av_rescale_q(st->duration, st->time_base, AVRational{1, 1000}));
    // One second is added to the longer of the two durations in case they fall short: 60000 ms at
    // 44100 Hz gives 61000 ms, or 2690100 frames.
    ms = ms > 0 ? ms + 1000 : kUnknownSoundMs;
    ms = std::min(ms, kMaxSoundMs);
    soundCapacity = ms * rate / 1000;
    sound = std::make_shared<PcmSound>();
    sound->channels = channels;
    sound->rate = rate;
    // Allocated whole and not resized while decoding, so the samples stay in place for a reader
    // that already shares the sound.
    sound->samples.assign(static_cast<size_t>(soundCapacity) * channels, 0);
    sound->ready.store(0);
    return true;
  }
};

MovieDecoder::MovieDecoder() = default;
MovieDecoder::~MovieDecoder() = default;

void MovieDecoder::Close() { impl_.reset(); }
bool MovieDecoder::IsOpen() const { return impl_ != nullptr; }

MovieError MovieDecoder::Open(const std::string& path) {
  // The previous movie is closed first, so a failed Open leaves nothing open.
  Close();
  if (!IsRegularFile(path)) return MovieError::NotFound;
  // FFmpeg is opened on the first movie; without it no movie can be shown.
  if (!LoadAv()) return MovieError::CannotRender;
  // Damaged files are a matter for the caller's error, not for the console.
  Av().av_log_set_level(AV_LOG_FATAL);
  auto impl = std::make_unique<Impl>();
  if (!impl->frame || !impl->packet) return MovieError::CannotRender;
  AVFormatContext* raw = nullptr;
  if (Av().avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return MovieError::UnknownFileType;
  impl->format.reset(raw);
  if (Av().avformat_find_stream_info(raw, nullptr) < 0) return MovieError::UnknownFileType;
  // The container's duration is in microseconds.
  if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0) impl->durationMs = raw->duration / 1000;

  const int v = Av().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (v >= 0) {
    AVStream* st = raw->streams[v];
    const int w = st->codecpar->width, h = st->codecpar->height;
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) impl->video = OpenDecoder(st);
    if (impl->video) {
      impl->videoIndex = v;
      impl->videoBase = st->time_base;
      impl->videoStart = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
      AVRational fr =
          st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
      if (fr.num > 0 && fr.den > 0) {
        // A rate of 30000/1001 gives about 33.37 ms.
        const double ms = 1000.0 * fr.den / fr.num;
        if (ms >= 1.0 && ms <= 10000.0) impl->interval = ms;
      }
    }
  }
  const int a = Av().av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (a >= 0) {
    impl->audio = OpenDecoder(raw->streams[a]);
    if (impl->audio) {
      impl->audioIndex = a;
      if (!impl->OpenSound()) {
        impl->audio.reset();
        impl->audioIndex = -1;
      }
    }
  }
  if (!impl->video && !impl->audio) return MovieError::CannotRender;
  // Streams that aren't decoded are discarded, so av_read_frame doesn't return their packets.
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    if (static_cast<int>(i) != impl->videoIndex && static_cast<int>(i) != impl->audioIndex)
      raw->streams[i]->discard = AVDISCARD_ALL;
  impl_ = std::move(impl);
  return MovieError::None;
}

bool MovieDecoder::HasVideo() const { return impl_ && impl_->video; }
bool MovieDecoder::HasSound() const { return impl_ && impl_->sound; }
int MovieDecoder::Width() const { return HasVideo() ? impl_->video->width : 0; }
int MovieDecoder::Height() const { return HasVideo() ? impl_->video->height : 0; }
int64_t MovieDecoder::DurationMs() const { return impl_ ? impl_->durationMs : 0; }
double MovieDecoder::FrameIntervalMs() const { return impl_ ? impl_->interval : 40.0; }

bool MovieDecoder::NextFrame(MovieFrame& out) {
  if (!HasVideo()) return false;
  // Sound packets met on the way are decoded too, so the sound buffer fills as pictures are taken.
  while (impl_->frames.empty() && impl_->Pump()) {}
  if (impl_->frames.empty()) return false;
  out = std::move(impl_->frames.front());
  impl_->frames.pop_front();
  return true;
}

// Pictures already queued can still be taken afterwards, but no new ones come until the next Open.
void MovieDecoder::DecodeRemainingSound() {
  if (!impl_) return;
  impl_->skipVideo = true;
  while (impl_->Pump()) {}
}

// The end shows only once a read has failed, so this can still be false right after the last
// picture is taken.
bool MovieDecoder::AtEnd() const { return !impl_ || (impl_->eof && impl_->frames.empty()); }

// Shares the buffer itself, not a copy: it keeps filling as packets are pumped, and outlives Close
// while held.
std::shared_ptr<const PcmSound> MovieDecoder::Sound() const { return impl_ ? impl_->sound : nullptr; }
int64_t MovieDecoder::SoundFramesDecoded() const { return impl_ ? impl_->soundFrames : 0; }
int64_t MovieDecoder::SoundMs() const {
  return impl_ && impl_->sound ? impl_->soundFrames * 1000 / impl_->sound->rate : 0;
}

}  // namespace platform
