// A --sim key of a simulated platform service and the values it takes. Each service lists its
// own; the command line checks every --sim against them and lists them in its help.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct SimKey {
    std::string name;                  // "gameservices.signin"
    std::vector<std::string> choices;  // the words it takes; none: a number from min to max
    double min = 0, max = 0;
    std::string help;

    // "" when value is one the key takes, else why not.
    std::string Check(const std::string& value) const;
};

}  // namespace engine
