#pragma once
// What the player's control panel hands the map panel for each fix it finds: the position in
// decimal degrees, the speed in knots (negative when unknown) and two flags.
namespace kx {

struct MapSample {
    double latitude = 0;
    double longitude = 0;
    double speed = 0;
    bool fixValid = false;
    bool parked = false;
};

}  // namespace kx
