// A game with real web requests to a local server, the real codec and a cache in a fresh folder.
#pragma once

#include <filesystem>
#include <set>

#include "../../platform/store/TempDir.h"
#include "../../platform/web/WebFixture.h"
#include "GameFixture.h"
#include "platform/engine/ButtonView.h"
#include "platform/web/CacheDirectory.h"

namespace testing_game {

using testing_web::LocalHttpServer;

class BannerFixture : public GameFixture {
  protected:
    LocalHttpServer server;
    velmora::sdl::SdlImageCodec codec;
    velmora::CurlWebClient web{&codec, testing_web::ShortLimits()};
    velmora::testing::TempDir tmp;
    std::unique_ptr<velmora::CacheDirectory> cache;

    BannerFixture() {
        cache = std::make_unique<velmora::CacheDirectory>(tmp / "cache");
        platform.web = &web;
        platform.codec = &codec;
        platform.cache = cache.get();
        platform.crossUrl = server.Url();
    }

    // The server answers the query with body and serves a w x h PNG at every other path.
    void Offer(const std::string& body, int w = 200, int h = 100) {
        server.Route("/cross/", LocalHttpServer::Ok(body));
        server.RouteAll(LocalHttpServer::Ok(Png(w, h), "image/png"));
    }
    std::string Png(int w, int h) {
        return testing_web::AsText(codec.EncodePng(testing_web::Gradient(w, h)));
    }
    std::string Pic(const std::string& name) const { return server.Url("/img/" + name); }

    // A frame as the run loop makes it: the server and the client move, then the loop steps.
    void Frame() {
        server.Pump(1);
        web.Poll();
        Step();
    }
    // Frames until no request is out and no routine waits; each request's time-out bounds it.
    void Settle() {
        do
            Frame();
        while (web.Busy() || game->RoutineCount() > 0);
        Frame();
    }
    void Resume() {
        loop.SetPaused(true);
        loop.SetPaused(false);
        Settle();
    }

    size_t Queries() const { return server.CountPath("/cross/"); }
    engine::ViewNode* BannerView() const {
        for (size_t i = canvas->ChildCount(); i-- > 0;)
            if (auto* c = canvas->Child(i); c->Name() == "BannerView" && !c->IsDestroyed())
                return c;
        return nullptr;
    }
    size_t BannerViews() const {
        size_t n = 0;
        for (size_t i = 0; i < canvas->ChildCount(); ++i)
            n += canvas->Child(i)->Name() == "BannerView" && !canvas->Child(i)->IsDestroyed();
        return n;
    }
    void Click(const std::string& name) {
        engine::ViewNode* b = BannerView()->FindChild("Banner")->FindChild(name);
        ASSERT_NE(b, nullptr) << name;
        b->GetComponent<engine::ButtonView>()->Click();
        Frame();
    }
    std::set<std::string> Listing(const std::string& dir) const {
        std::set<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir))
            out.insert(e.path().filename().string());
        return out;
    }
    std::string CacheBytes(const std::string& name) const {
        return velmora::testing::ReadFile(tmp / ("cache/" + name));
    }
};

}  // namespace testing_game
