#pragma once
#include "engine/process.h"
#include "frame/client_proc.h"

// A client process named `name`, in the process list and locked, for a test to drive; let go with
// close_client_process.
inline client_proc_t* open_client_process(const char* name)
{
    auto* const client = new client_proc_t;
    client->set_name(name);
    process_add(client, nullptr, -1, 0);
    client->lock();
    return client;
}

// Shuts `client` down and gives back the test's lock.
inline void close_client_process(client_proc_t* client)
{
    client->shutdown();
    client->unlock();
}
