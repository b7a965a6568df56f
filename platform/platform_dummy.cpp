// Keeps each platform library non-empty while its twins are being filled in.
namespace platform {
void LinkAnchor() {}
}  // namespace platform
