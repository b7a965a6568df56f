// FFmpeg, reached through a table of its functions that is filled on the
// first movie: the program does not link its libraries (and the hundred and
// more libraries they bring), so they cost the start-up nothing until a movie
// is played. Only the movie layer's own sources include this.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// X(library, function) for every function the movie layer calls.
#define ORDWYN_AV_FUNCTIONS(X)                \
  X(avutil, av_channel_layout_copy)           \
  X(avutil, av_channel_layout_default)        \
  X(avutil, av_channel_layout_uninit)         \
  X(avutil, av_frame_alloc)                   \
  X(avutil, av_frame_free)                    \
  X(avutil, av_frame_get_buffer)              \
  X(avutil, av_frame_make_writable)           \
  X(avutil, av_frame_unref)                   \
  X(avutil, av_log_set_level)                 \
  X(avutil, av_rescale_q)                     \
  X(avcodec, av_packet_alloc)                 \
  X(avcodec, av_packet_free)                  \
  X(avcodec, av_packet_rescale_ts)            \
  X(avcodec, av_packet_unref)                 \
  X(avcodec, avcodec_alloc_context3)          \
  X(avcodec, avcodec_find_decoder)            \
  X(avcodec, avcodec_find_encoder)            \
  X(avcodec, avcodec_free_context)            \
  X(avcodec, avcodec_open2)                   \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, avcodec_parameters_to_context)   \
  X(avcodec, avcodec_receive_frame)           \
  X(avcodec, avcodec_receive_packet)          \
  X(avcodec, avcodec_send_frame)              \
  X(avcodec, avcodec_send_packet)             \
  X(avformat, av_find_best_stream)            \
  X(avformat, av_interleaved_write_frame)     \
  X(avformat, av_read_frame)                  \
  X(avformat, av_write_trailer)               \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_close_input)           \
  X(avformat, avformat_find_stream_info)      \
  X(avformat, avformat_free_context)          \
  X(avformat, avformat_new_stream)            \
  X(avformat, avformat_open_input)            \
  X(avformat, avformat_write_header)          \
  X(avformat, avio_closep)                    \
  X(avformat, avio_open)                      \
  X(swscale, sws_freeContext)                 \
  X(swscale, sws_getCachedContext)            \
  X(swscale, sws_scale)                       \
  X(swresample, swr_alloc_set_opts2)          \
  X(swresample, swr_convert)                  \
  X(swresample, swr_free)                     \
  X(swresample, swr_init)

struct AvApi {
// The argument is a function's name, spelled as the member's name too.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ORDWYN_AV_MEMBER(lib, name) decltype(&::name) name = nullptr;
  ORDWYN_AV_FUNCTIONS(ORDWYN_AV_MEMBER)
#undef ORDWYN_AV_MEMBER
};

// The table, its libraries opened on the first call (once, whatever the
// thread); null when a library or one of its functions cannot be found, and
// then on every later call too.
const AvApi* LoadAv();

// The table once LoadAv has given it; callers reach it only after that.
const AvApi& Av();

}  // namespace platform
