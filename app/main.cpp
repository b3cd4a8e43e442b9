// velmora: wires the command line to the game or to one of its tools.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <thread>

#include "DataFolders.h"
#include "Options.h"
#include "Run.h"
#include "Tools.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "velmora/Settings.h"

// Parses the options, settles the art folder, then tries the tool commands in turn; each of them
// returns its own exit status, so PlayGame is reached only when none matched. A command line that
// does not parse exits with 2.
int main(int argc, char** argv) {
    using namespace velmora::app;
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "velmora: %s\n(see velmora --help)\n", error.c_str());
        return 2;
    }
    // Answered before the art lookup, so help and version work even where no art is found.
    if (o.help) return std::fputs(o.helpText.c_str(), stdout), 0;
    if (o.version) return std::printf("velmora %s\n", velmora::settings::kVersion), 0;
#ifdef VELMORA_PLAYER
    constexpr bool player = true;
#else
    constexpr bool player = false;
#endif
    // A folder given by option is the only one searched; the built-in list is not tried after it.
    std::vector<std::string> folders =
        o.resources.empty() ? ArtFolders(player) : std::vector<std::string>{o.resources};
    o.resources = engine::Resources::FindRoot(folders);
    // velmora hands the game to velmora_play, which looks from where it lies itself.
    if (player && o.resources.empty()) {
        std::fprintf(stderr,
                     "velmora: the game's art (Images/, Fonts/) is not in %s; reinstall the game "
                     "or name the folder with --resources DIR\n",
                     ListOfFolders(folders).c_str());
        return 1;
    }

    if (o.command == "prefs") return RunPrefs(o, std::cout, std::cerr);
    if (o.command == "par") return PrintPar(std::cout, o.json), 0;
    if (o.command == "simulate") {
        SimRequest q;
        q.spins = o.spins;
        // Options left out keep SimRequest's defaults: 300 credits, bet 1, seed 1.
        q.credit = o.credit.value_or(q.credit);
        q.bet = o.bet.value_or(q.bet);
        q.seed = o.seed.value_or(q.seed);
        // hardware_concurrency may return 0, hence the floor of 1. The thread count also splits
        // the spins, 10 over 4 threads as 3, 3, 2, 2, so the same seed can give other totals on
        // another computer.
        q.threads =
            o.threads > 0 ? o.threads : int(std::max(1u, std::thread::hardware_concurrency()));
        PrintSimulation(std::cout, Simulate(q));
        return 0;
    }
    if (o.command == "notifications") {
        engine::Resources::SetRoot(o.resources);
        return RunNotifications(o, std::cout, std::cerr);
    }
    return PlayGame(argv, o);
}
