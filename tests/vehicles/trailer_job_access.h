#pragma once

#include "vehicles/body/car_trailor.h"

// The tests' seam into a trailer's cargo job: writable, so that a test can give a trailer the damage
// factor, target or dock slot its case needs (the game only sets them when it places the trailer for
// a job and as the trailer is hitched and taken away).
struct trailer_job_access {
    static car_trailor_e::trailer_job_t& job(car_trailor_e& trailer) { return trailer.job_; }
};
