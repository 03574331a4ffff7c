// serve/serve_front.cpp - connections read by one epoll thread, requests
// answered by two pools of threads.
#include "serve/serve_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "serve/serve_answer.h"
#include "serve/serve_head.h"
#include "serve/serve_log.h"
#include "serve/serve_params.h"
#include "serve/serve_state.h"

namespace {

// The text of an address and its port.
void address_text(const sockaddr_storage& a, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  port = 0;
  if (a.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// Sends all of a then all of b (b may be empty), waiting for a slow reader
// at most front_write_seconds each time; false when the connection fails.
bool send_both(int fd, const char* a, size_t an, const char* b, size_t bn) {
  while (an + bn > 0) {
    iovec v[2] = {{const_cast<char*>(a), an}, {const_cast<char*>(b), bn}};
    msghdr m{};
    m.msg_iov = an > 0 ? v : v + 1;
    m.msg_iovlen = an > 0 ? 2 : 1;
    const ssize_t n = sendmsg(fd, &m, MSG_NOSIGNAL);
    if (n > 0) {
      const size_t from_a = std::min(an, static_cast<size_t>(n));
      a += from_a;
      an -= from_a;
      b += static_cast<size_t>(n) - from_a;
      bn -= static_cast<size_t>(n) - from_a;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, front_write_seconds * 1000) <= 0 || !(p.revents & POLLOUT)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// httplib reads the head from here (already read by the front) and writes
// the answer to the connection, waiting for a slow reader at most
// front_write_seconds each time. The answer's first write (httplib's
// whole status line and headers) is held and sent with the next, so that
// an answer leaves in one system call and, when small, one packet.
struct front_stream final : httplib::Stream {
  const std::string* head = nullptr;
  size_t at = 0;
  int fd = -1;
  const front_conn* conn = nullptr;
  std::string held;  // the first write, not sent yet
  bool first = true;

  bool is_readable() const override { return at < head->size(); }
  bool is_writable() const override {
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, front_write_seconds * 1000) > 0 && (p.revents & POLLOUT);
  }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, head->size() - at);
    std::memcpy(ptr, head->data() + at, n);
    at += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (first) {
      first = false;
      held.assign(ptr, size);
      return static_cast<ssize_t>(size);
    }
    const bool sent = send_both(fd, held.data(), held.size(), ptr, size);
    held.clear();
    return sent ? static_cast<ssize_t>(size) : -1;
  }
  // Sends what is held (an answer of headers alone); false when it fails.
  bool flush() {
    const bool sent = send_both(fd, held.data(), held.size(), nullptr, 0);
    held.clear();
    return sent;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = conn->remote_ip;
    port = conn->remote_port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = conn->local_ip;
    port = conn->local_port;
  }
  socket_t socket() const override { return fd; }
};

// Watches the connection for its next event (one only: it is then taken
// off the watch until armed again).
void arm(serve_front& f, int fd, int op = EPOLL_CTL_MOD) {
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  ev.data.fd = fd;
  epoll_ctl(f.epoll_fd, op, fd, &ev);
}

void wake(serve_front& f) {
  const uint64_t one = 1;
  if (::write(f.wake_fd, &one, sizeof one) < 0) {
  }  // the counter is far from full: a failed write still leaves it readable
}

serve_answer send_refusal(int fd, const head_read& h);
bool read_conn(front_conn& c);
bool answer_kept(serve_front& f, const std::string& target);

// Blank lines before a request line are ignored: they are dropped.
void drop_blank_lines(front_conn& c) {
  size_t lead = 0;
  while (lead < c.buf.size() && (c.buf[lead] == '\r' || c.buf[lead] == '\n')) ++lead;
  c.buf.erase(0, lead);
}

// The job of a whole head at the start of the connection's bytes (blank
// lines before it dropped), which are then past it.
front_job take_job(front_conn& c, const head_read& h) {
  front_job job;
  job.conn = &c;
  job.close = h.http10 || c.ended || c.requests + 1 >= front_conn_requests;
  job.queued = front_clock::now();
  job.head = c.buf.substr(0, h.length);
  if (h.drop_len) job.head.erase(h.drop_at, h.drop_len);
  c.buf.erase(0, h.length);
  ++c.requests;
  return job;
}

// After a short request's answer, while no other request waits for a
// thread and a worker is free (else the next request would wait for one
// all the same, and the threads waiting pile up): a client that asks again
// at once (a page's next request, a script's loop) is read and answered on
// this thread, with no wake-up of the front or of another thread. True with the next job; false when
// nothing whole came in time, or what came is for the front to take (long
// work, a head not whole or refused, the client's close).
bool next_job(serve_front& f, front_queue& q, front_conn& c, front_job* job) {
  if (&q != &f.quick || !c.keep || !c.buf.empty() || c.ended || f.stopping.load()) return false;
  if (f.server->pool.idle_count.load(std::memory_order_relaxed) == 0) return false;
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (!q.jobs.empty()) return false;
  }
  pollfd p{c.fd, POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, front_linger_ms) <= 0) return false;
  if (!read_conn(c)) {
    c.keep = false;  // closed: the front closes it
    return false;
  }
  drop_blank_lines(c);
  if (c.buf.empty()) return false;
  const head_read h = head_parse(c.buf);
  if (h.end != he_whole || (h.long_work && !answer_kept(f, h.target))) return false;
  *job = take_job(c, h);
  return true;
}

// A pool's thread: a head at a time, read, routed and answered by httplib.
// Long work still waiting when the server stops is refused (503), not made.
void pool_thread(serve_front& f, front_queue& q) {
  front_job job;
  bool next = false;  // the job is the connection's next, read on this thread
  for (;;) {
    if (!next) {
      std::unique_lock<std::mutex> lock(q.m);
      q.cv.wait(lock, [&] { return !q.jobs.empty() || q.ended; });
      if (q.jobs.empty()) return;
      job = std::move(q.jobs.front());
      q.jobs.pop_front();
    }
    front_conn& c = *job.conn;
    front_stream st;
    st.head = &job.head;
    st.fd = c.fd;
    st.conn = &c;
    const bool close = job.close || f.stopping.load();
    bool closed = false;
    // A client that closed its connection while the request waited has
    // given up on it: nothing is made for nobody. (Not asked of a short
    // request taken at once: a system call on every answer.)
    bool gone = false;
    if (&q == &f.slow || front_clock::now() - job.queued > std::chrono::milliseconds(10)) {
      pollfd p{c.fd, POLLRDHUP, 0};
      gone = !c.ended && poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    }
    if (!gone && &q == &f.slow && f.stopping.load()) {
      head_read h;
      h.status = 503;
      h.error = "the server is stopping";
      h.hint = "retry in a moment";
      send_refusal(c.fd, h);
      gone = true;
    }
    bool written = !gone && f.http->process_request(st, close, closed, nullptr);
    written = st.flush() && written;
    c.keep = written && !closed && !close;
    next = next_job(f, q, c, &job);
    if (next) continue;
    // Kept with nothing more read: straight back to the watch, the front
    // not woken. Otherwise the front takes it (a pipelined head it holds
    // already, or the close).
    if (c.keep && c.buf.empty() && !c.ended && !f.stopping.load()) {
      c.started = false;
      c.since = front_clock::now();
      std::lock_guard<std::mutex> lock(f.rearm_m);
      c.busy.store(false, std::memory_order_release);  // the record is the front's again
      arm(f, c.fd);
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(f.back_m);
      f.back.push_back(&c);
    }
    wake(f);
  }
}

const char* reason_of(int32_t status) {
  switch (status) {
    case 400: return "Bad Request";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
  }
}

// Writes the refusal's answer (a client that does not take it at once
// loses it: nothing waits on a refusal); its JSON document.
serve_answer send_refusal(int fd, const head_read& h) {
  const serve_answer a = serve_error(static_cast<serve_fail>(h.status), h.error, h.hint);
  std::string out = "HTTP/1.1 " + std::to_string(h.status) + " " + reason_of(h.status) +
                    "\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nConnection: close\r\n";
  if (h.allow) out += "Allow: GET, HEAD, OPTIONS\r\n";
  if (h.target.rfind("/api/", 0) == 0) out += "Access-Control-Allow-Origin: *\r\n";  // as every API answer
  if (h.status == 503) out += "Retry-After: 1\r\n";
  out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n\r\n";
  if (!h.head_only) out += a.body;
  if (send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
  }  // a client that cannot take it is closed all the same
  return a;
}

// The answer of a request the front refuses, written at once (a client that
// does not read it loses it: the front never waits on a refusal) and in the
// access log when a request line was read.
void refuse(serve_front& f, front_conn& c, const head_read& h) {
  const serve_answer a = send_refusal(c.fd, h);
  if (!h.target.empty()) {
    httplib::Request req;
    httplib::Response res;
    req.method = h.head_only ? "HEAD" : "GET";
    const size_t sp = c.buf.find(' ');
    if (sp != std::string::npos && sp < 16) req.method = c.buf.substr(0, sp);
    req.target = h.target;
    req.version = h.http10 ? "HTTP/1.0" : "HTTP/1.1";
    req.remote_addr = c.remote_ip;
    req.remote_port = c.remote_port;
    res.status = h.status;
    res.body = a.body;
    serve_log_request(*f.server, req, res);
  }
  // The rest of what it sends is read and dropped until it closes (a close
  // with unread bytes would reset the connection, the answer unread).
  shutdown(c.fd, SHUT_WR);
  c.draining = true;
  c.buf.clear();
  c.since = front_clock::now();
}

void close_conn(serve_front& f, front_conn* c) {
  {
    std::lock_guard<std::mutex> lock(f.rearm_m);
    epoll_ctl(f.epoll_fd, EPOLL_CTL_DEL, c->fd, nullptr);
    close(c->fd);
  }
  f.conns.erase(c->fd);
}

// True when the answer to `target` is kept already: a long request asked
// again costs nothing, so it goes with the short ones instead of waiting
// behind long work. The key is the routes' (the decoded path, the
// parameters in name order).
bool answer_kept(serve_front& f, const std::string& target) {
  const size_t q = target.find('?');
  httplib::Params params;
  if (q != std::string::npos) httplib::detail::parse_query_text(target.substr(q + 1), params);
  const std::string key = httplib::detail::decode_url(target.substr(0, q), false) + param_query(params);
  return cache_holds(f.server->cache, key);
}

// What the connection holds: a whole head goes to a pool, a refused one is
// answered; true when the connection stays with the front (watched).
bool take_head(serve_front& f, front_conn& c) {
  drop_blank_lines(c);
  if (c.buf.empty()) return true;
  if (!c.started) {
    c.started = true;
    c.since = front_clock::now();
  }
  head_read h = head_parse(c.buf);
  if (h.end == he_partial) return true;
  if (h.end == he_refused) {
    refuse(f, c, h);
    return true;
  }
  front_queue& q = h.long_work && !answer_kept(f, h.target) ? f.slow : f.quick;
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (q.jobs.size() < q.max) {
      c.busy.store(true, std::memory_order_relaxed);
      q.jobs.push_back(take_job(c, h));
      queued = true;
    }
  }
  if (queued) {
    q.cv.notify_one();  // after the lock: the thread woken does not wait for it
    return false;
  }
  h.end = he_refused;
  h.status = 503;
  h.error = "every place in the queue for this kind of request is taken";
  h.hint = "retry in a moment";
  refuse(f, c, h);
  return true;
}

// Reads what the connection has; false when it is closed.
bool read_conn(front_conn& c) {
  char chunk[16384];
  for (;;) {
    const ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      if (!c.draining) c.buf.append(chunk, static_cast<size_t>(n));
      if (c.buf.size() > head_max_bytes + sizeof chunk) break;  // refused below: over the limit
      // A short read took all there was (the rest, if any came since,
      // raises the next event).
      if (static_cast<size_t>(n) < sizeof chunk) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // The end, or a failure: a whole head read before it is still answered.
    c.ended = true;
    return !c.draining && head_parse(c.buf).end != he_partial;
  }
  return true;
}

void accept_all(serve_front& f, bool* paused) {
  for (;;) {
    sockaddr_storage peer{};
    socklen_t peer_len = sizeof peer;
    const int fd = accept4(f.listen_fd, reinterpret_cast<sockaddr*>(&peer), &peer_len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors or kernel memory: the waiting connections stay
      // in the backlog until some are closed.
      epoll_ctl(f.epoll_fd, EPOLL_CTL_DEL, f.listen_fd, nullptr);
      *paused = true;
      return;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<front_conn>();
    c->fd = fd;
    c->since = front_clock::now();
    address_text(peer, c->remote_ip, c->remote_port);
    sockaddr_storage local{};
    socklen_t local_len = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) == 0)
      address_text(local, c->local_ip, c->local_port);
    front_conn& conn = *c;
    f.conns[fd] = std::move(c);
    if (static_cast<int32_t>(f.conns.size()) > front_max_connections) {
      head_read h;
      h.status = 503;
      h.error = "too many connections";
      h.hint = "retry in a moment";
      refuse(f, conn, h);
    }
    arm(f, conn.fd, EPOLL_CTL_ADD);
  }
}

// Connections past their time: an idle one is closed, a head not whole in
// time is answered 408, a refused one still sending is closed.
void expire(serve_front& f, front_clock::time_point now) {
  std::vector<front_conn*> late;
  for (auto& [fd, c] : f.conns) {
    if (c->busy.load(std::memory_order_acquire)) continue;
    const auto waited = now - c->since;
    if ((c->draining && waited > std::chrono::seconds(1)) || (!c->started && waited > std::chrono::seconds(front_idle_seconds)) ||
        (c->started && !c->draining && waited > std::chrono::seconds(front_head_seconds)))
      late.push_back(c.get());
  }
  for (front_conn* c : late) {
    if (c->started && !c->draining) {
      head_read h;
      h.status = 408;
      h.error = "the request head did not come whole in time";
      h.hint = "send the head within 10 seconds";
      refuse(f, *c, h);
      continue;  // closed once its drain ends
    }
    close_conn(f, c);
  }
}

// Connections the pools answered: kept ones are read again (a pipelined
// head already read goes out at once), the others closed.
void take_back(serve_front& f) {
  uint64_t count = 0;
  if (::read(f.wake_fd, &count, sizeof count) < 0) {
  }  // nothing to read: woken for another reason
  std::vector<front_conn*> back;
  {
    std::lock_guard<std::mutex> lock(f.back_m);
    back.swap(f.back);
  }
  for (front_conn* c : back) {
    c->busy.store(false, std::memory_order_relaxed);
    if (!c->keep || f.stopping.load()) {
      close(c->fd);
      f.conns.erase(c->fd);
      continue;
    }
    c->started = false;
    c->since = front_clock::now();
    if (take_head(f, *c)) arm(f, c->fd);
  }
}

void end_queue(front_queue& q) {
  {
    std::lock_guard<std::mutex> lock(q.m);
    q.ended = true;
  }
  q.cv.notify_all();
}

}  // namespace

bool front_listen(serve_front& f, const std::string& host, int32_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
    errno = EADDRNOTAVAIL;
    return false;
  }
  for (addrinfo* a = found; a && f.listen_fd < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // SO_REUSEADDR alone: a restart binds at once, but a port another
    // server listens on is refused (SO_REUSEPORT would share it).
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
      f.listen_fd = fd;
    } else {
      const int e = errno;
      close(fd);
      errno = e;
    }
  }
  freeaddrinfo(found);
  if (f.listen_fd < 0) return false;
  f.epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  f.wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  getsockname(f.listen_fd, reinterpret_cast<sockaddr*>(&a), &len);
  f.port = a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
  return true;
}

void front_stop(serve_front& f) {
  f.stopping.store(true);
  wake(f);
}

void front_run(serve_front& f, front_http& http, serve_server& s, int32_t quick, int32_t slow) {
  f.http = &http;
  http.svr_sock_ = f.listen_fd;
  f.server = &s;
  f.quick.max = front_short_queue;
  f.slow.max = front_long_queue;
  for (int32_t i = 0; i < quick; ++i) f.quick.threads.emplace_back([&f] { pool_thread(f, f.quick); });
  for (int32_t i = 0; i < slow; ++i)
    f.slow.threads.emplace_back([&f] {
      // Long work yields the cores to short requests: a cached answer
      // waits for no route on a busy machine.
      errno = 0;
      const int nice_now = getpriority(PRIO_PROCESS, 0);
      if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(19, nice_now + 5));
      pool_thread(f, f.slow);
    });
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = f.wake_fd;
  epoll_ctl(f.epoll_fd, EPOLL_CTL_ADD, f.wake_fd, &ev);
  ev.data.fd = f.listen_fd;
  epoll_ctl(f.epoll_fd, EPOLL_CTL_ADD, f.listen_fd, &ev);

  bool paused = false;
  auto paused_at = front_clock::now();
  auto swept = front_clock::now();
  epoll_event events[64];
  while (!f.stopping.load()) {
    const int n = epoll_wait(f.epoll_fd, events, 64, 100);
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == f.wake_fd) {
        take_back(f);
      } else if (fd == f.listen_fd) {
        accept_all(f, &paused);
        if (paused) paused_at = front_clock::now();
      } else {
        auto it = f.conns.find(fd);
        if (it == f.conns.end() || it->second->busy.load(std::memory_order_acquire)) continue;
        front_conn& c = *it->second;
        if (!read_conn(c)) {
          close_conn(f, &c);
        } else if (c.draining || take_head(f, c)) {
          arm(f, c.fd);  // still the front's: watched for its next bytes
        }
      }
    }
    const auto now = front_clock::now();
    if (paused && now - paused_at > std::chrono::milliseconds(100)) {
      paused = false;
      ev.data.fd = f.listen_fd;
      epoll_ctl(f.epoll_fd, EPOLL_CTL_ADD, f.listen_fd, &ev);
    }
    if (now - swept > std::chrono::milliseconds(100)) {
      expire(f, now);
      swept = now;
    }
  }

  // The end: no new connection, none waiting for a head kept; the pools
  // answer what they hold, then their connections are closed.
  close(f.listen_fd);
  f.listen_fd = -1;
  std::vector<front_conn*> idle;
  for (auto& [fd, c] : f.conns)
    if (!c->busy.load(std::memory_order_acquire)) idle.push_back(c.get());
  for (front_conn* c : idle) close_conn(f, c);
  end_queue(f.quick);
  end_queue(f.slow);
  for (std::thread& t : f.quick.threads) t.join();
  for (std::thread& t : f.slow.threads) t.join();
  take_back(f);
  for (auto& [fd, c] : f.conns) close(fd);
  f.conns.clear();
  close(f.epoll_fd);
  close(f.wake_fd);
  f.epoll_fd = f.wake_fd = -1;
}
