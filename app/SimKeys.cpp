// Every simulated service's --sim keys, in one list for the command line.
#include "Options.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/notifications/LocalNotifications.h"

namespace velmora::app {

const std::vector<engine::SimKey>& AllSimKeys() {
    static const std::vector<engine::SimKey> keys = [] {
        std::vector<engine::SimKey> all;
        // One line a service.
        for (auto& k : LocalGameServices::SimKeys())
            all.push_back(k);
        for (auto& k : LocalNotifications::SimKeys())
            all.push_back(k);
        for (auto& k : ads::LocalAdOptions::SimKeys())
            all.push_back(k);
        return all;
    }();
    return keys;
}

}  // namespace velmora::app
