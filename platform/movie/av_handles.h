// Owners of the media library's handles: each is released on every way out.
// Only the movie layer's own sources include this.
#pragma once

#include <memory>

#include "platform/movie/av_api.h"

namespace platform {

// The closers call through Av(), so a handle may only exist once LoadAv has succeeded. unique_ptr
// skips them for null.
struct FormatInputCloser {
  void operator()(AVFormatContext* p) const { Av().avformat_close_input(&p); }
};
// Closes the file before freeing the context, since the context holds pb and avformat_free_context
// leaves it open. Formats flagged AVFMT_NOFILE have no file to close here. No trailer is written,
// so that must happen earlier.
struct FormatOutputCloser {
  void operator()(AVFormatContext* p) const {
    if (p->pb && !(p->oformat->flags & AVFMT_NOFILE)) Av().avio_closep(&p->pb);
    Av().avformat_free_context(p);
  }
};
struct CodecContextFree {
  void operator()(AVCodecContext* p) const { Av().avcodec_free_context(&p); }
};
struct FrameFree {
  void operator()(AVFrame* p) const { Av().av_frame_free(&p); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
// Takes the pointer itself, where the other free functions take its address to null it.
struct SwsFree {
  void operator()(SwsContext* p) const { Av().sws_freeContext(p); }
};
struct SwrFree {
  void operator()(SwrContext* p) const { Av().swr_free(&p); }
};

using FormatInputPtr = std::unique_ptr<AVFormatContext, FormatInputCloser>;
using FormatOutputPtr = std::unique_ptr<AVFormatContext, FormatOutputCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

}  // namespace platform
