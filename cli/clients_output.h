// What `clients` prints: the device window's columns as aligned text, or JSON (the schema is
// cli/clients.schema.json). UTF-8.
#pragma once

#include <string>
#include <vector>

#include "app/devices.h"

namespace routerdesk::cli {

std::string clientsText(const std::vector<Device>& devices);
std::string clientsJson(const std::vector<Device>& devices);

// How many terminal columns a UTF-8 text takes: two for the wide characters of East Asian
// scripts, one for the rest.
std::size_t displayWidth(std::string_view utf8);

}  // namespace routerdesk::cli
