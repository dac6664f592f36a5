#pragma once

// Ctrl+C (SIGINT) and SIGTERM turned into a readable pipe, so that a wait
// (poll, an event loop) can notice them at once.
namespace Interrupt {
// Installs the handlers; returns the pipe's read end.
int install();
bool requested();
} // namespace Interrupt
