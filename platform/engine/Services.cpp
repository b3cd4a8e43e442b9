/*
 * Saves all six services, installs those given, and puts all six back on destruction. Nested
 * scopes must therefore end in reverse order.
 */
#include "Services.h"

namespace engine {

ScopedServices::ScopedServices(const Services& install)
    : screen_(Screen::Current()),
      clock_(UtcClock::Installed()),
      random_(Random::Installed()),
      audio_(AudioDevice::Current()),
      resourceRoot_(Resources::Root()),
      logSink_(CurrentLogSink()) {
    if (install.screen) Screen::Current() = *install.screen;
    if (install.clock) UtcClock::SetCurrent(install.clock);
    if (install.random) Random::SetShared(install.random);
    if (install.audio) AudioDevice::SetCurrent(install.audio);
    // Set even when equal to the current root, so a scope that names a root starts with an empty
    // cache.
    if (install.resourceRoot) Resources::SetRoot(*install.resourceRoot);
    if (install.logSink) SetLogSink(*install.logSink);
}

ScopedServices::~ScopedServices() {
    Screen::Current() = screen_;
    UtcClock::SetCurrent(clock_);
    Random::SetShared(random_);
    AudioDevice::SetCurrent(audio_);
    // Setting the root empties the cache; only a changed root needs that.
    if (Resources::Root() != resourceRoot_) Resources::SetRoot(resourceRoot_);
    SetLogSink(logSink_);
}

}  // namespace engine
