// WriteTestMovie: a small movie made on the spot, for tests and benchmarks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/movie/av_handles.h"
#include "platform/movie/movie_decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace platform {

namespace {

// Also the denominator of the sound time base, so sound timestamps are plain sample counts.
constexpr int kToneRate = 22050;

// An encoder and the stream it feeds. The stream belongs to the format context, so the pointer is
// good only while that context lives.
struct Track {
  CodecContextPtr ctx;
  AVStream* stream = nullptr;
};

// Has to run before the header is written, since the header describes the streams. `setup` fills
// in the encoder's parameters before it is opened; `arg` is used only during this call.
bool AddTrack(AVFormatContext* oc, AVCodecID id, Track& t, void (*setup)(AVCodecContext*, void*), void* arg) {
  const AVCodec* codec = Av().avcodec_find_encoder(id);
  if (!codec) return false;
  t.stream = Av().avformat_new_stream(oc, nullptr);
  if (!t.stream) return false;
  t.ctx.reset(Av().avcodec_alloc_context3(codec));
  if (!t.ctx) return false;
  setup(t.ctx.get(), arg);
  // Set before the encoder opens, because that is when it puts its headers into extradata; the
  // next copy into codecpar then carries them to the container.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) t.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (Av().avcodec_open2(t.ctx.get(), codec, nullptr) < 0) return false;
  if (Av().avcodec_parameters_from_context(t.stream->codecpar, t.ctx.get()) < 0) return false;
  // Only a wish: writing the header may replace it with a time base the container prefers, which
  // is why Encode rescales.
  t.stream->time_base = t.ctx->time_base;
  return true;
}

// Sends one frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext* oc, Track& t, AVFrame* frame, AVPacket* pkt) {
  if (Av().avcodec_send_frame(t.ctx.get(), frame) < 0) return false;
  for (;;) {
    const int r = Av().avcodec_receive_packet(t.ctx.get(), pkt);
    // EAGAIN means the encoder wants another frame first, EOF that it is drained after the null
    // frame. Both are the normal way out.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // Packets come out in the encoder's time base. With 1/25 there and 1/1000 in the stream,
    // timestamp 3 becomes 120.
    Av().av_packet_rescale_ts(pkt, t.ctx->time_base, t.stream->time_base);
    pkt->stream_index = t.stream->index;
    // The muxer takes over the packet's data and leaves `pkt` blank, so one packet serves the
    // whole file.
    if (Av().av_interleaved_write_frame(oc, pkt) < 0) return false;
  }
}

struct VideoArgs {
  int w, h, fps;
};

void SetupVideo(AVCodecContext* c, void* arg) {
  const auto* a = static_cast<VideoArgs*>(arg);
  c->width = a->w;
  c->height = a->h;
  // One tick per picture, so a picture's timestamp is simply its index.
  c->time_base = AVRational{1, a->fps};
  c->framerate = AVRational{a->fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = 12;
  // Without B-frames the packets leave the encoder in presentation order.
  c->max_b_frames = 0;
  c->bit_rate = 800000;
}

void SetupSound(AVCodecContext* c, void*) {
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = kToneRate;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  Av().av_channel_layout_copy(&c->ch_layout, &mono);
  c->time_base = AVRational{1, kToneRate};
}

}  // namespace

bool WriteTestMovie(const std::string& path, int width, int height, int fps, int frames, bool withSound) {
  // Odd sides are refused because the chroma planes are filled at exactly half the width and
  // height.
  if (width <= 0 || height <= 0 || (width & 1) || (height & 1) || fps <= 0 || frames <= 0) return false;
  if (!LoadAv()) return false;
  AVFormatContext* raw = nullptr;
  if (Av().avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()) < 0 || !raw) return false;
  FormatOutputPtr oc(raw);
  Track video, sound;
  VideoArgs va{width, height, fps};
  if (!AddTrack(raw, AV_CODEC_ID_MPEG4, video, SetupVideo, &va)) return false;
  if (withSound && !AddTrack(raw, AV_CODEC_ID_PCM_S16LE, sound, SetupSound, nullptr)) return false;
  // The file is created only after the encoders have opened, so a missing encoder leaves the path
  // untouched.
  if (Av().avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (Av().avformat_write_header(raw, nullptr) < 0) return false;

  FramePtr picture(Av().av_frame_alloc());
  PacketPtr pkt(Av().av_packet_alloc());
  FramePtr tone(Av().av_frame_alloc());
  if (!picture || !pkt || !tone) return false;
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = width;
  picture->height = height;
  // Needs the format and size set above. Rows may be padded, hence linesize rather than width in
  // the loops below.
  if (Av().av_frame_get_buffer(picture.get(), 0) < 0) return false;

  int64_t toneDone = 0;
  for (int i = 0; i < frames; ++i) {
    if (withSound) {
      // The tone up to the end of this frame, so the track is as long as the picture.
      const int64_t until = static_cast<int64_t>(i + 1) * kToneRate / fps;
      // Taken from the running total, so rounding never adds up: at 24 fps the blocks are 918,
      // 919, 919 and 919 samples, exactly 3675 after four pictures.
      const int n = static_cast<int>(until - toneDone);
      // Drops the last block's buffer, which the encoder may still hold, and resets the fields, so
      // they are all set again.
      Av().av_frame_unref(tone.get());
      tone->format = AV_SAMPLE_FMT_S16;
      tone->sample_rate = kToneRate;
      tone->nb_samples = n;
      AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
      Av().av_channel_layout_copy(&tone->ch_layout, &mono);
      if (Av().av_frame_get_buffer(tone.get(), 0) < 0) return false;
      auto* s = reinterpret_cast<int16_t*>(tone->data[0]);
      for (int k = 0; k < n; ++k) {
        // Time counts from the start of the track, not of the block, which keeps the sine
        // continuous across blocks.
        const double t = static_cast<double>(toneDone + k) / kToneRate;
        s[k] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t));
      }
      tone->pts = toneDone;
      toneDone = until;
      if (!Encode(raw, sound, tone.get(), pkt.get())) return false;
    }
    // The encoder may still refer to the previous picture's buffer; in that case this gives the
    // frame a copy of its own to draw in.
    if (Av().av_frame_make_writable(picture.get()) < 0) return false;
    // Brightness wraps at 256: x + y = 200 in picture 20 gives 260, stored as 4.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture->data[0][y * picture->linesize[0] + x] = static_cast<uint8_t>(x + y + i * 3);
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) {
        picture->data[1][y * picture->linesize[1] + x] = static_cast<uint8_t>(128 + y + i * 2);
        picture->data[2][y * picture->linesize[2] + x] = static_cast<uint8_t>(64 + x + i * 5);
      }
    picture->pts = i;
    if (!Encode(raw, video, picture.get(), pkt.get())) return false;
  }
  // The null frames drain what the encoders still hold, which has to be written before the trailer
  // completes the file.
  if (!Encode(raw, video, nullptr, pkt.get())) return false;
  if (withSound && !Encode(raw, sound, nullptr, pkt.get())) return false;
  return Av().av_write_trailer(raw) >= 0;
}

// `frames` counts samples per channel, not MPEG frames.
bool WriteTestMp3(const std::string& path, int rate, int channels, int frames) {
  if (rate <= 0 || (channels != 1 && channels != 2) || frames <= 0) return false;
  if (!LoadAv()) return false;
  AVFormatContext* raw = nullptr;
  if (Av().avformat_alloc_output_context2(&raw, nullptr, "mp3", path.c_str()) < 0 || !raw) return false;
  FormatOutputPtr oc(raw);
  Track sound;
  struct Args {
    int rate, channels;
  } args{rate, channels};
  // Captures nothing, so it converts to the plain function pointer AddTrack takes; the values
  // travel through `arg`.
  auto setup = [](AVCodecContext* c, void* arg) {
    const auto* a = static_cast<Args*>(arg);
    // Planar: each channel has its own plane, filled through data[c] below.
    c->sample_fmt = AV_SAMPLE_FMT_S16P;
    c->sample_rate = a->rate;
    Av().av_channel_layout_default(&c->ch_layout, a->channels);
    c->time_base = AVRational{1, a->rate};
    c->bit_rate = 128000;
  };
  if (!AddTrack(raw, AV_CODEC_ID_MP3, sound, setup, &args)) return false;
  if (Av().avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (Av().avformat_write_header(raw, nullptr) < 0) return false;
  FramePtr block(Av().av_frame_alloc());
  PacketPtr pkt(Av().av_packet_alloc());
  if (!block || !pkt) return false;
  // Known only once the encoder is open. It is the block size the encoder expects, and only the
  // last block may be shorter: 3000 samples at 1152 go out as 1152, 1152 and 696.
  const int step = sound.ctx->frame_size > 0 ? sound.ctx->frame_size : 1152;
  for (int64_t done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<int64_t>(step, frames - done));
    Av().av_frame_unref(block.get());
    block->format = AV_SAMPLE_FMT_S16P;
    block->sample_rate = rate;
    block->nb_samples = n;
    Av().av_channel_layout_default(&block->ch_layout, channels);
    if (Av().av_frame_get_buffer(block.get(), 0) < 0) return false;
    for (int c = 0; c < channels; ++c) {
      auto* s = reinterpret_cast<int16_t*>(block->data[c]);
      for (int k = 0; k < n; ++k) {
        // A rising tone, different in each channel, so no stretch repeats.
        const double t = static_cast<double>(done + k) / rate;
        // Since t also multiplies the bracket, the pitch climbs by 300 Hz a second: the first
        // channel starts at 300 Hz and reaches 600 Hz after one second, the second lies 70 Hz
        // higher.
        s[k] = static_cast<int16_t>(9000.0 * std::sin(2.0 * M_PI * (300.0 + 150.0 * t + 70.0 * c) * t));
      }
    }
    block->pts = done;
    done += n;
    if (!Encode(raw, sound, block.get(), pkt.get())) return false;
  }
  if (!Encode(raw, sound, nullptr, pkt.get())) return false;
  return Av().av_write_trailer(raw) >= 0;
}

}  // namespace platform
