// The screen tree as JSON: one object per node with its placement and its views.
#pragma once

#include <string>

namespace engine {

class ViewNode;
std::string DumpTree(const ViewNode& root);
std::string JsonEscape(const std::string& s);

}  // namespace engine
