// Keeps the test-support library non-empty.
namespace testsupport {
void LinkAnchor() {}
}  // namespace testsupport
