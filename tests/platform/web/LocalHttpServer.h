// A tiny HTTP server on 127.0.0.1 at a free port, driven by hand: each Pump accepts, reads and
// writes a little, so a test runs server and client on one thread. Answers are raw bytes, so a
// test can send any status, header or broken body it likes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_web {

class LocalHttpServer {
  public:
    struct Response {
        std::string raw;       // status line, headers and body
        size_t dripBytes = 0;  // 0: all at once; else this many bytes a pump
    };

    static Response Answer(int status, const std::string& body,
                           const std::string& type = "text/plain") {
        return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
                "\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body};
    }
    static Response Ok(const std::string& body, const std::string& type = "text/plain") {
        return Answer(200, body, type);
    }
    static Response Redirect(const std::string& location) {
        return {"HTTP/1.1 302 Found\r\nLocation: " + location +
                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
    }

    LocalHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len))
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(a.sin_port);
    }
    ~LocalHttpServer() {
        for (auto& c : conns_)
            ::close(c.fd);
        if (fd_ >= 0) ::close(fd_);
    }

    int Port() const { return port_; }
    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Answers GETs of this path (the part before "?"); other paths get 404.
    void Route(const std::string& path, Response r) { routes_[path] = std::move(r); }
    // Answers every path without a route of its own.
    void RouteAll(Response r) { fallback_ = std::move(r); }

    // Request targets as they arrived, "/cross/?title=...".
    std::vector<std::string> requests;
    size_t CountPath(const std::string& path) const {
        size_t n = 0;
        for (auto& r : requests)
            n += r.substr(0, r.find('?')) == path;
        return n;
    }

    // Waits at most waitMs for something to do, then does it.
    void Pump(int waitMs = 1) {
        std::vector<pollfd> fds{{fd_, POLLIN, 0}};
        for (auto& c : conns_)
            fds.push_back({c.fd, short(c.answered ? POLLOUT : POLLIN), 0});
        ::poll(fds.data(), fds.size(), waitMs);
        while (true) {
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c < 0) break;
            conns_.push_back(Conn{c, {}, false, {}, 0});
        }
        for (auto& c : conns_)
            Serve(c);
        std::erase_if(conns_, [](const Conn& c) { return c.fd < 0; });
    }

  private:
    struct Conn {
        int fd;
        std::string in;
        bool answered = false;
        Response out;
        size_t sent = 0;
    };

    void Serve(Conn& c) {
        if (!c.answered) {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(c.fd, buf, sizeof buf)) > 0)
                c.in.append(buf, size_t(n));
            if (n == 0 && c.in.find("\r\n\r\n") == std::string::npos) return Close(c);
            if (c.in.find("\r\n\r\n") == std::string::npos) return;
            size_t sp1 = c.in.find(' '), sp2 = c.in.find(' ', sp1 + 1);
            std::string target = c.in.substr(sp1 + 1, sp2 - sp1 - 1);
            requests.push_back(target);
            auto it = routes_.find(target.substr(0, target.find('?')));
            c.out = it != routes_.end() ? it->second
                    : fallback_         ? *fallback_
                                        : Answer(404, "no such page\n");
            c.answered = true;
        }
        size_t left = c.out.raw.size() - c.sent;
        size_t chunk = c.out.dripBytes ? std::min(left, c.out.dripBytes) : left;
        while (chunk > 0) {
            ssize_t n = ::send(c.fd, c.out.raw.data() + c.sent, chunk, MSG_NOSIGNAL);
            if (n <= 0) break;
            c.sent += size_t(n);
            chunk -= size_t(n);
        }
        if (c.sent == c.out.raw.size()) return Close(c);
        // A peer that gave up shows as an error on the next send; drop it then.
        char probe;
        if (::recv(c.fd, &probe, 1, MSG_DONTWAIT | MSG_PEEK) == 0) Close(c);
    }
    void Close(Conn& c) {
        ::close(c.fd);
        c.fd = -1;
    }

    int fd_ = -1;
    int port_ = 0;
    std::map<std::string, Response> routes_;
    std::optional<Response> fallback_;
    std::vector<Conn> conns_;
};

}  // namespace testing_web
