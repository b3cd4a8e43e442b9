// The data directory on IDBFS: the page reads it from IndexedDB before the game starts
// (page/pre.js); FlushSaves writes what changed back.
#pragma once

namespace velmora::browser {

// Starts writing the changed files of the data directory to IndexedDB and returns at once; one
// asked for while another runs follows it.
void FlushSaves();

}  // namespace velmora::browser
