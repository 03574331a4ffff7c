// serve/serve_front.h - the server's front: one thread that accepts the
// connections and reads every request head (epoll, no thread per
// connection), refuses what is over the limits at no cost, and hands whole
// heads to two pools of threads, one for short requests and one for long
// work, each with a bounded queue; a connection goes back to the front
// after each answer, so pipelined requests are answered in order. httplib
// parses the head again and routes it on the thread that takes it.
// Each connection is watched one event at a time (EPOLLONESHOT), so a
// thread that has answered gives a kept connection straight back to the
// watch: the front is woken for a connection only when it has bytes. While
// no request waits for a thread, the thread that answered a short request
// first waits a moment for the connection's next one and answers it itself
// (a client asking again at once wakes no other thread).
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <httplib.h>

struct serve_server;

// httplib's server with its reading and routing of one request reachable
// (a protected member): the one type derived from another here, as httplib
// offers no other way to be given a request it did not read itself.
// Its listening socket's number is set too: httplib ends a chunked answer
// early while it holds none (its sign of a server shutting down).
struct front_http : httplib::Server {
  using httplib::Server::process_request;
  using httplib::Server::svr_sock_;
};

constexpr int32_t front_max_connections = 1024;  // open at once; more are answered 503 and closed
constexpr int32_t front_head_seconds = 10;       // from a head's first byte to its end (408 past it)
constexpr int32_t front_idle_seconds = 5;        // an open connection waiting for its next request
constexpr int32_t front_write_seconds = 30;      // an answer's writing, each wait for the client
constexpr size_t front_short_queue = 512;        // whole heads waiting for a thread (503 over it)
constexpr size_t front_long_queue = 64;
constexpr int32_t front_conn_requests = 1000;     // answered on one connection, then it is closed
constexpr int32_t front_linger_ms = 1;  // a thread waits this long for a connection's next request

using front_clock = std::chrono::steady_clock;

struct front_conn {
  int fd = -1;
  std::string buf;  // bytes read and not yet handled
  front_clock::time_point since;  // the wait for this head began (idle, then its first byte)
  // The two ends, read once when it is accepted (httplib asks on each request).
  std::string remote_ip, local_ip;
  int remote_port = 0, local_port = 0;
  int32_t requests = 0;  // heads handed to the pools
  bool started = false;  // a byte of the head has come
  // A pool's thread has it. Set by the front; cleared by the thread that
  // gives it straight back to the watch, after its last touch of the record.
  std::atomic<bool> busy{false};
  bool draining = false;  // refused: its bytes are read and dropped until it closes
  bool ended = false;    // the client closed its side: answered, then closed
  bool keep = false;     // set by the pool: open for the next request
};

struct front_job {
  front_conn* conn = nullptr;
  std::string head;
  bool close = false;  // closed after the answer
  front_clock::time_point queued;
};

struct front_queue {
  std::mutex m;
  std::condition_variable cv;
  std::deque<front_job> jobs;
  size_t max = 0;
  bool ended = false;  // no more jobs: the threads leave once it is empty
  std::vector<std::thread> threads;
};

struct serve_front {
  int listen_fd = -1;
  int epoll_fd = -1;
  int wake_fd = -1;  // eventfd: a connection came back, or the end was asked for
  int32_t port = 0;
  std::atomic<bool> stopping{false};
  front_queue quick;  // short requests
  front_queue slow;   // long work
  std::mutex back_m;
  std::vector<front_conn*> back;  // answered, for the front to take again
  // Held by a thread giving a connection back to the watch and by the
  // front closing one: a close never falls between the two steps of a
  // giving back (nor reuses the number the thread is about to arm).
  std::mutex rearm_m;
  std::unordered_map<int, std::unique_ptr<front_conn>> conns;
  front_http* http = nullptr;
  serve_server* server = nullptr;
};

// Listens on host:port (0: a free one; f.port tells which). False, with
// errno set, when it cannot.
bool front_listen(serve_front& f, const std::string& host, int32_t port);
// Serves until front_stop: starts the pools' threads (`quick` and `slow` of
// them), runs the front on the calling thread, then ends the connections
// waiting for a head, lets the threads answer the requests they hold and
// joins them.
void front_run(serve_front& f, front_http& http, serve_server& s, int32_t quick, int32_t slow);
// Asks front_run to end (from any thread).
void front_stop(serve_front& f);
