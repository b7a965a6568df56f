// The platform host: the narrow services the game is handed at start.
//
// Two hosts exist: the SDL host of the real program and the headless host of
// tests and tools (virtual clock, a display that keeps the last presented
// board, recorded message boxes, scripted events, an audio device that mixes
// on request, a recording MIDI output). Both fill every service.
#pragma once

#include <memory>

namespace platform {

class Clock;
class Display;
class Application;
class MessageBox;
class WindowTimers;
class MainThreadQueue;
class PeriodicTimers;  // platform/clock/periodic_timer.h
class InputDevice;     // platform/input/input_device.h
class AudioDevice;     // platform/audio/audio_device.h
class MidiOut;         // platform/midi/midi_out.h

struct Host {
  virtual ~Host() = default;
  Clock* clock = nullptr;
  Display* display = nullptr;
  Application* app = nullptr;
  MessageBox* messageBox = nullptr;
  WindowTimers* timers = nullptr;
  MainThreadQueue* queue = nullptr;
  PeriodicTimers* periodic = nullptr;
  InputDevice* input = nullptr;
  AudioDevice* audio = nullptr;
  MidiOut* midi = nullptr;
};

struct HeadlessHost;

// platform_sdl: starts SDL's video and event subsystems.
std::unique_ptr<Host> CreateSdlHost();
// platform_headless (headless_host.h has the full type).
std::unique_ptr<HeadlessHost> CreateHeadlessHost();

}  // namespace platform
