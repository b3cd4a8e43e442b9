// One symbol cell of a reel. It can flash its symbol to mark a win: the cell swells a little and a
// glow overlay pulses over it until it has been told to stop and has pulsed long enough.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/ImageView.h"

namespace velmora {

class Item : public engine::Component {
  public:
    static constexpr float PULSE_TIME = 0.3f;      // half a pulse: glow rises, then falls
    static constexpr float MIN_FLASH_TIME = 1.8f;  // a told-to-stop flash still runs this long
    static constexpr float SWELL = 0.05f;
    static constexpr float STEADY_GLOW = 0.8f;  // the glow of a steady highlight

    int32_t Index() const { return _index; }
    void SetIndex(int32_t index) { _index = index; }
    int32_t Type() const { return _type; }
    void SetType(int32_t type) { _type = type; }

    // Blank cells (type 0) never flash.
    void RunEffect();
    // The first call lets the flash finish its minimum time; a second call ends it at once.
    void StopEffect();
    void Update(float dt) override;
    double NextUpdateIn() const override;

    float timerEffect = 0;
    bool isRunningEffect = false;
    bool isStopRequested = false;
    bool steady = false;  // a steady highlight instead of the pulse (reduced motion)

    // 0 -> 1 -> 0 every 2 units of t.
    static float TriangleWave(float t);

  private:
    void RemoveCover();

    int32_t _index = 0;
    int32_t _type = 0;
    engine::ImageView* _cover = nullptr;
};

}  // namespace velmora
