#include "platform/mp3/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fs/path_resolver.h"

namespace platform {
namespace {

struct Handle {
  mpg123_handle* h = nullptr;
  bool opened = false;
  ~Handle() {
    if (opened) mpg123_close(h);
    if (h) mpg123_delete(h);
  }
};

}  // namespace

namespace {

// Opens the file with its output fixed to signed 16-bit at its own rate and
// channel count.
std::unique_ptr<Handle> Open(const std::string& path, long& rate, int& channels) {
  if (!FileExists(path)) throw Mp3Error(Mp3Error::kNotFound, "file not found: " + path);
  auto hd = std::make_unique<Handle>();
  int err = MPG123_OK;
  hd->h = mpg123_new(nullptr, &err);
  if (!hd->h) throw Mp3Error(Mp3Error::kUnsupported, "no MPEG decoder");
  mpg123_param(hd->h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(hd->h);
  const long* rates = nullptr;
  size_t nrates = 0;
  mpg123_rates(&rates, &nrates);
  for (size_t i = 0; i < nrates; ++i)
    mpg123_format(hd->h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(hd->h, path.c_str()) != MPG123_OK)
    throw Mp3Error(Mp3Error::kUnsupported, "cannot open " + path);
  hd->opened = true;
  int enc = 0;
  if (mpg123_getformat(hd->h, &rate, &channels, &enc) != MPG123_OK || rate <= 0 ||
      (channels != 1 && channels != 2))
    throw Mp3Error(Mp3Error::kUnsupported, "no MPEG audio in " + path);
  mpg123_format_none(hd->h);
  mpg123_format(hd->h, rate, channels, MPG123_ENC_SIGNED_16);
  return hd;
}

// Decodes into `into` from sample `at` until at least `until` samples are
// there, `into` is full or the file ends (or `stop` is set); returns the
// samples written. Every decoder read is kept whole (up to the end of
// `into`), so decoding can go on from where it stopped without a gap.
size_t DecodeInto(mpg123_handle* h, std::vector<int16_t>& into, size_t at, size_t until,
                  const std::atomic<bool>* stop, std::atomic<int64_t>* ready, int channels) {
  unsigned char buf[16384];
  const size_t limit = into.size();
  until = std::min(until, limit);
  size_t written = at;
  while (written < until && !(stop && stop->load())) {
    size_t done = 0;
    int r = mpg123_read(h, buf, sizeof buf, &done);
    size_t n = std::min(done / 2, limit - written);
    std::memcpy(into.data() + written, buf, n * 2);
    written += n;
    if (ready) ready->store(static_cast<int64_t>(written / channels), std::memory_order_release);
    if (r == MPG123_NEW_FORMAT) continue;
    if (r != MPG123_OK) break;
  }
  return written - at;
}

}  // namespace

std::shared_ptr<PcmSound> DecodeMp3File(const std::string& path, int maxSeconds) {
  long rate = 0;
  int channels = 0;
  auto hd = Open(path, rate, channels);
  auto pcm = std::make_shared<PcmSound>();
  pcm->channels = channels;
  pcm->rate = static_cast<int>(rate);
  const size_t maxSamples = static_cast<size_t>(maxSeconds) * static_cast<size_t>(rate) * channels;
  std::vector<unsigned char> buf(16384);
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(hd->h, buf.data(), buf.size(), &done);
    const int16_t* s = reinterpret_cast<const int16_t*>(buf.data());
    pcm->samples.insert(pcm->samples.end(), s, s + done / 2);
    if (pcm->samples.size() >= maxSamples) break;
    if (r == MPG123_NEW_FORMAT) continue;  // the format was fixed above
    if (r != MPG123_OK) break;
  }
  pcm->samples.resize(std::min(pcm->samples.size(), maxSamples));
  pcm->samples.resize(pcm->samples.size() - pcm->samples.size() % channels);
  if (pcm->samples.empty()) throw Mp3Error(Mp3Error::kUnsupported, "no MPEG audio in " + path);
  return pcm;
}

std::unique_ptr<Mp3Decoding> Mp3Decoding::Start(const std::string& path, int maxSeconds) {
  long rate = 0;
  int channels = 0;
  std::unique_ptr<Mp3Decoding> d(new Mp3Decoding());
  int64_t frames = -1;
  {
    // The length comes from a scan on a handle of its own: a decoder sent
    // back to the start after a scan does not decode exactly as a fresh one.
    auto scan = Open(path, rate, channels);
    if (mpg123_scan(scan->h) == MPG123_OK) frames = static_cast<int64_t>(mpg123_length(scan->h));
  }
  const int64_t maxFrames = static_cast<int64_t>(maxSeconds) * rate;
  long rate2 = 0;
  int channels2 = 0;
  std::shared_ptr<Handle> hd = Open(path, rate2, channels2);
  if (frames <= 0 || frames > maxFrames || rate2 != rate || channels2 != channels) {
    // No exact length: decode it whole now.
    d->sound_ = DecodeMp3File(path, maxSeconds);
    return d;
  }
  auto pcm = std::make_shared<PcmSound>();
  pcm->channels = channels;
  pcm->rate = static_cast<int>(rate);
  pcm->samples.assign(static_cast<size_t>(frames) * channels, 0);
  pcm->ready.store(0);
  const size_t limit = pcm->samples.size();
  const size_t first = std::min(limit, static_cast<size_t>(rate) * channels);
  size_t got = DecodeInto(hd->h, pcm->samples, 0, first, nullptr, &pcm->ready, channels);
  if (got == 0) throw Mp3Error(Mp3Error::kUnsupported, "no MPEG audio in " + path);
  d->sound_ = pcm;
  if (got < first || got >= limit) {
    // The whole file came at once; nothing plays yet, so a shorter file than
    // the scan counted is cut to what was decoded.
    pcm->samples.resize(got - got % channels);
    pcm->ready.store(INT64_MAX);
    return d;
  }
  Mp3Decoding* self = d.get();
  d->thread_ = std::thread([self, hd, pcm, got, channels] {
    DecodeInto(hd->h, pcm->samples, got, pcm->samples.size(), &self->stop_, &pcm->ready, channels);
    // What the scan counted but the decoder did not give stays silent.
    pcm->ready.store(INT64_MAX, std::memory_order_release);
  });
  return d;
}

void Mp3Decoding::Wait() {
  if (thread_.joinable()) thread_.join();
}

Mp3Decoding::~Mp3Decoding() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform
