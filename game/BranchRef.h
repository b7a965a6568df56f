// A checked handle on one branch byte of an interpreter's call frame.
//
// A branching command hands a scene (the message window for a choice or an
// inn question, the battle, the shop) the place where the outcome goes: the
// branch byte of the command's indent in the running frame. The frame can be
// popped, its branch block regrown or the whole interpreter cleared while the
// scene still holds the handle, so the handle names the frame and the indent
// and finds the byte again at every use. Once the frame is gone a write does
// nothing and a read gives nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

// What holds branch bytes: the interpreter, or a fake in tests.
class TBranchOwner {
 public:
  TBranchOwner() : anchor_(std::make_shared<TBranchOwner*>(this)) {}
  TBranchOwner(const TBranchOwner&) = delete;
  TBranchOwner& operator=(const TBranchOwner&) = delete;
  virtual ~TBranchOwner() = default;

  // The branch byte of level indent in the frame with this id; null when no
  // held frame has the id or the frame holds fewer than indent + 1 bytes.
  // Frame ids are never reused while a handle may name the old frame (the
  // interpreter gives every pushed frame a fresh one).
  virtual uint8_t* BranchByte(int32_t frameId, int32_t indent) = 0;

 private:
  friend class TBranchRef;
  // Expires with the owner, so a handle outliving it resolves to nothing.
  std::shared_ptr<TBranchOwner*> anchor_;
};

class TBranchRef {
 public:
  // Names no byte: writes do nothing, reads give nothing.
  TBranchRef() = default;
  TBranchRef(TBranchOwner& owner, int32_t frameId, int32_t indent)
      : owner_(owner.anchor_), frameId_(frameId), indent_(indent), set_(true) {}

  // The handle was made for a byte (whether or not it is still there).
  bool IsSet() const { return set_; }
  // The byte is there now.
  bool IsLive() const { return Resolve() != nullptr; }

  // Stores value; nothing when the frame is gone.
  void Write(uint8_t value) const;
  // The byte; nothing when the frame is gone.
  std::optional<uint8_t> Read() const;

  int32_t FrameId() const { return frameId_; }
  int32_t Indent() const { return indent_; }

 private:
  uint8_t* Resolve() const;

  std::weak_ptr<TBranchOwner*> owner_;
  int32_t frameId_ = 0;
  int32_t indent_ = 0;
  bool set_ = false;
};
