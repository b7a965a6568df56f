#include "platform/mp3/mp3_decoder.h"

#include <mpg123.h>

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

std::shared_ptr<PcmSound> DecodeMp3File(const std::string& path, int maxSeconds) {
  if (!FileExists(path)) throw Mp3Error(Mp3Error::kNotFound, "file not found: " + path);
  Handle hd;
  int err = MPG123_OK;
  hd.h = mpg123_new(nullptr, &err);
  if (!hd.h) throw Mp3Error(Mp3Error::kUnsupported, "no MPEG decoder");
  mpg123_param(hd.h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(hd.h);
  const long* rates = nullptr;
  size_t nrates = 0;
  mpg123_rates(&rates, &nrates);
  for (size_t i = 0; i < nrates; ++i) mpg123_format(hd.h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(hd.h, path.c_str()) != MPG123_OK) throw Mp3Error(Mp3Error::kUnsupported, "cannot open " + path);
  hd.opened = true;
  long rate = 0;
  int channels = 0, enc = 0;
  if (mpg123_getformat(hd.h, &rate, &channels, &enc) != MPG123_OK || rate <= 0 || (channels != 1 && channels != 2))
    throw Mp3Error(Mp3Error::kUnsupported, "no MPEG audio in " + path);
  mpg123_format_none(hd.h);
  mpg123_format(hd.h, rate, channels, MPG123_ENC_SIGNED_16);

  auto pcm = std::make_shared<PcmSound>();
  pcm->channels = channels;
  pcm->rate = static_cast<int>(rate);
  const size_t maxSamples = static_cast<size_t>(maxSeconds) * static_cast<size_t>(rate) * channels;
  std::vector<unsigned char> buf(16384);
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(hd.h, buf.data(), buf.size(), &done);
    const int16_t* s = reinterpret_cast<const int16_t*>(buf.data());
    pcm->samples.insert(pcm->samples.end(), s, s + done / 2);
    if (pcm->samples.size() >= maxSamples) break;
    if (r == MPG123_NEW_FORMAT) continue;  // the format was fixed above
    if (r != MPG123_OK) break;
  }
  pcm->samples.resize(pcm->samples.size() - pcm->samples.size() % channels);
  if (pcm->samples.empty()) throw Mp3Error(Mp3Error::kUnsupported, "no MPEG audio in " + path);
  return pcm;
}

}  // namespace platform
