#include "vehicles/player/cab_driver.h"

#include "common/engine_api.h"

void cab_driver_t::steer(float steering, float dt)
{
    driver.request(steering > turned ? "left" : steering < -turned ? "right" : "straight");
    driver.advance(dt);
}

void cab_driver_t::draw() const
{
    if (!driver.model())
        return;
    // No depth clear before him: he is drawn through the cab's own close view, which the renderer
    // already lays over the whole world's view, and a clear here would let what the world draws after
    // the truck (other vehicles, the tyre marks) be tested against the cab's depth and cover it.
    api::gfx_push();
    const vec3_t wheel = wheel_from_eye;
    api::gfx_translate(&wheel.x);
    api::psm_draw(driver.model(), 1, 0xFFFFFFFFu);
    api::gfx_pop();
}
