// catalogue/catalogue.cpp - the region walk, the worker threads and the
// reorder window that hands groups to the writer in canonical order.
//
// The calling thread walks the region in its own universe, in byte order of
// the node names, and turns each node into tasks: the node's own systems, and
// for the region's top node also the systems it took over, one task per
// ancestor that created them. Packed names are prefix-free in a useful way:
// below a node with an even number of path digits (an odd level), every name
// of a grandchild's subtree starts with the grandchild's name, and no child's
// name is a prefix of another item's. So the walk sorts a node's children and
// grandchildren by name and descends into the grandchildren in that order,
// and the names it emits increase strictly (checked).
//
// Workers take tasks, resolve the node in their own universe, lock, describe
// and release each system. A writer thread of its own hands the results to
// the sink in order, so the walk, the workers and the writing each keep a
// core busy. Results wait in a window of at most `window` groups until every
// earlier one is written.
#include "catalogue/catalogue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/digest.h"
#include "galaxy/locking.h"
#include "galaxy/lookup.h"
#include "galaxy/sector.h"
#include "galaxy/sector_release.h"
#include "galaxy/setup.h"
#include "catalogue/sys_json.h"
#include "universe/codes.h"

namespace {

void cat_universe(univ_rec& u, const cat_options& opt) {
  u.seed = -1;  // so that the seed is never skipped
  univ_create(&u, opt.univ_seed);
  univ_setgal(&u, opt.galaxy);
}

// One unit of work: the systems created at level `creator_lv` listed by the
// node `path` (its own systems when creator_lv is its level).
struct cat_task {
  int64_t seq{};
  std::string path;     // packed name of the node to resolve
  int32_t creator_lv{};
  std::string creator;  // packed name of the creating node
  double fraction{};    // share of the walk done when the task was made
};

// Frees every subtree off the path to `name`, so that a worker's tree holds
// the path and the children of the nodes on it.
void prune_to(galaxyrec* g, const std::string& name) {
  const std::string digits = code_unpack(name);
  qtrnode* n = g->root.get();
  for (size_t i = 1; n && i < digits.size(); ++i) {
    const int32_t d = digits[i] - '0';
    for (int32_t c = 0; c < 8; ++c)
      if (c != d && n->sub[c]) qtr_release(n->sub[c].get(), g);
    n = n->sub[d].get();
  }
}

cat_group run_task(univ_rec& u, const cat_task& t, bool bodies, void (*prepare)(cat_group*)) {
  galaxyrec* g = u.curgal;
  prune_to(g, t.path);
  qtrnode* n = qtr_find(g, t.path);
  if (!n) throw std::runtime_error("node " + t.path + " not found again");
  cat_group grp;
  grp.node = t.creator;
  grp.lv = t.creator_lv;
  dig_state d;
  dig_begin(&d);
  for (int32_t i = 0; i < n->syscnt; ++i) {
    sysrec* s = n->sys[i].sys;
    if (!s->node || s->node->lv != t.creator_lv) continue;
    sys_lock(s);
    cat_system cs;
    cs.code = s->name;
    cs.index = s->ent;
    cs.id = s->id;
    cs.pos = s->pos;
    cs.json = sys_json_text(*s, bodies ? &cs.display_names : nullptr);
    cs.plncnt = s->plncnt;
    cs.pmcnt = s->pmcnt;
    cs.bodycnt = s->bodycnt;
    cs.starcnt = s->starcnt;
    if (bodies) {
      cs.star = s->star;
      cs.plns = std::move(s->plns);
    }
    sys_unlock(s);
    grp.systems.push_back(std::move(cs));
  }
  // Inherited entries keep their creator's list order; sorted all the same.
  std::stable_sort(grp.systems.begin(), grp.systems.end(),
                   [](const cat_system& a, const cat_system& b) { return a.index < b.index; });
  for (const cat_system& cs : grp.systems) {
    dig_add(&d, cs.json);
    dig_add(&d, "\n");
  }
  grp.digest = dig_hex(&d);
  if (bodies && prepare) prepare(&grp);
  return grp;
}

// The hand-over between the walk, the workers and the writer.
struct cat_shared {
  std::mutex m;
  std::condition_variable work;  // a task queued, or quit
  std::condition_variable done;  // a result ready, a group written, the walk ended, a failure or quit
  std::deque<cat_task> queue;
  std::map<int64_t, cat_group> results;
  std::map<int64_t, double> fractions;
  int64_t queued = 0;      // tasks the walk made
  int64_t written = 0;     // results the writer took, in order
  bool walk_done = false;  // no more tasks will come
  bool writer_done = false;
  bool quit = false;
  bool failed = false;       // a worker (or the sink, by throwing) failed
  bool sink_failed = false;  // the sink refused a group
  std::string reason;
  cat_progress prog;  // what the writer has written
};

void worker_main(cat_shared* sh, const cat_options* opt) {
  try {
    univ_rec own;
    const bool kept = opt->work_univ && opt->jobs <= 1;
    if (!kept) cat_universe(own, *opt);
    univ_rec& u = kept ? *opt->work_univ : own;
    for (;;) {
      cat_task t;
      {
        std::unique_lock<std::mutex> lk(sh->m);
        sh->work.wait(lk, [&] { return sh->quit || !sh->queue.empty(); });
        if (sh->quit) return;
        t = std::move(sh->queue.front());
        sh->queue.pop_front();
      }
      cat_group g = run_task(u, t, opt->bodies, opt->prepare);
      std::lock_guard<std::mutex> lk(sh->m);
      sh->results.emplace(t.seq, std::move(g));
      sh->fractions.emplace(t.seq, t.fraction);
      sh->done.notify_all();
    }
  } catch (const std::exception& e) {
    std::lock_guard<std::mutex> lk(sh->m);
    sh->failed = true;
    sh->reason = e.what();
    sh->done.notify_all();
  }
}

// The writer's thread: hands the results to the sink in order and keeps the
// region digest, so that neither the walk nor a worker waits on the writing
// (a file's syscalls, SQLite) and the writing waits on neither.
struct cat_writer {
  cat_shared* sh{};
  cat_sink* sink{};
  cat_result* res{};  // count and groups; read once the thread has ended
  dig_state* digest{};

  void run() {
    for (int64_t next = 0;; ++next) {
      cat_group g;
      double fraction = 0;
      {
        std::unique_lock<std::mutex> lk(sh->m);
        sh->done.wait(lk, [&] {
          return sh->quit || sh->failed || sh->results.count(next) != 0 ||
                 (sh->walk_done && next == sh->queued);
        });
        if (sh->quit || sh->failed) return;
        auto it = sh->results.find(next);
        if (it == sh->results.end()) {  // the walk ended and everything is written
          sh->writer_done = true;
          sh->done.notify_all();
          return;
        }
        g = std::move(it->second);
        sh->results.erase(it);
        fraction = sh->fractions[next];
        sh->fractions.erase(next);
      }
      bool ok = true;
      if (!g.systems.empty()) {
        try {
          ok = sink->group(sink->ctx, g);
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lk(sh->m);
          sh->failed = true;
          sh->reason = e.what();
          sh->done.notify_all();
          return;
        }
        if (ok) {
          dig_add(digest, cat_digest_line(g));
          res->count += static_cast<int64_t>(g.systems.size());
          res->groups += 1;
        }
      }
      std::lock_guard<std::mutex> lk(sh->m);
      if (!ok) {
        sh->sink_failed = true;
        sh->done.notify_all();
        return;
      }
      sh->written = next + 1;
      sh->prog.nodes += 1;
      sh->prog.systems += static_cast<int64_t>(g.systems.size());
      sh->prog.fraction = fraction;
      sh->done.notify_all();
    }
  }
};

// Thrown out of the walk to end it early; the status says why.
struct cat_abort {
  cat_status status;
};

// The calling thread's side: queues the walk's tasks, at most `window`
// ahead of the writer, and shows the progress.
struct cat_feeder {
  cat_shared* sh{};
  const cat_options* opt{};
  int64_t window = 1;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown = start;

  void report(bool force, double fraction = -1) {
    if (!opt->progress) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - shown < std::chrono::milliseconds(250)) return;
    shown = now;
    cat_progress p;
    {
      std::lock_guard<std::mutex> lk(sh->m);
      p = sh->prog;
    }
    if (fraction >= 0) p.fraction = fraction;
    p.seconds = std::chrono::duration<double>(now - start).count();
    opt->progress(opt->progress_ctx, p);
  }

  // Throws when the run is to end early; called with the lock held.
  void check() const {
    if (opt->stop && opt->stop->load()) throw cat_abort{cat_status::stopped};
    if (sh->failed) throw cat_abort{cat_status::worker_failed};
    if (sh->sink_failed) throw cat_abort{cat_status::sink_failed};
  }

  // Waits, showing the progress, until `ready` holds (with the lock held).
  template <typename F>
  void wait(F ready) {
    std::unique_lock<std::mutex> lk(sh->m);
    for (;;) {
      check();
      if (ready()) return;
      sh->done.wait_for(lk, std::chrono::milliseconds(100));
      lk.unlock();
      report(false);
      lk.lock();
    }
  }

  void push(cat_task t) {
    wait([&] { return sh->queued - sh->written < window; });
    {
      std::lock_guard<std::mutex> lk(sh->m);
      t.seq = sh->queued++;
      sh->queue.push_back(std::move(t));
    }
    sh->work.notify_one();
    report(false);
  }

  void finish() {
    {
      std::lock_guard<std::mutex> lk(sh->m);
      sh->walk_done = true;
    }
    sh->done.notify_all();
    wait([&] { return sh->writer_done; });
  }
};

// One level of the walk, for the estimate of the share done: the estimated
// systems of its items, of those done, and of the item being walked.
struct walk_frame {
  double done = 0, total = 1, current = 0;
};

// An item of a node's ordered walk: a node emitted alone, or a subtree.
struct walk_item {
  std::string name;
  qtrnode* node;  // nullptr for a node of the region's last level, only named
  int32_t lv;
  bool subtree;
  double systems = 0;  // estimated systems it holds
};

struct cat_walk {
  galaxyrec* g;
  int32_t limit_lv;      // nodes above this level are split
  cat_feeder* w;
  std::string top;       // the region's node
  std::vector<cat_task> ancestors;  // groups of systems the top took over, by name
  size_t next_ancestor = 0;
  std::string last;      // the last name emitted
  std::vector<walk_frame> frames;

  // The share of the region's estimated systems written once the tasks
  // made so far are: within each level, the items done and the share of the
  // item being walked, weighted by their estimated systems.
  double fraction() const {
    double f = 0, scale = 1;
    for (const walk_frame& fr : frames) {
      f += scale * fr.done / fr.total;
      scale *= fr.current / fr.total;
    }
    return f;
  }

  // The systems a subtree is expected to hold: its node's own, and below
  // it eight times more per level down to the region's last (the mean
  // growth of the tree), so that the estimate weighs subtrees by systems,
  // not by nodes.
  double estimate(const qtrnode* n, bool subtree) const {
    const double own = std::max(1, n->syscnt - n->inhcnt);  // filled when its parent split
    if (!subtree) return own;
    double sum = 0, level = own;
    for (int32_t lv = n->lv; lv <= limit_lv; ++lv, level *= 8) sum += level;
    return sum;
  }

  void emit_task(cat_task t) {
    if (!last.empty() && !(last < t.creator))
      throw std::logic_error("region walk out of order at " + t.creator);
    last = t.creator;
    t.fraction = fraction();
    w->push(std::move(t));
  }

  // The node's own systems, after the ancestors' groups whose names come first.
  void emit(const std::string& name, int32_t lv) {
    while (next_ancestor < ancestors.size() && ancestors[next_ancestor].creator < name)
      emit_task(ancestors[next_ancestor++]);
    emit_task(cat_task{0, name, lv, name, 0});
  }

  // Appends the node's children when they belong to the region (as subtrees
  // or alone); false when it has none there. Above the region's last level
  // the node is split; the children of the last level are only named, as a
  // split would name them: the walk needs nothing else of them, and the
  // workers make them anyway (making them here too cost a twentieth of a run).
  bool add_children(qtrnode* n, bool subtree, std::vector<walk_item>& items) {
    if (n->lv >= limit_lv) return false;
    if (n->lv + 1 == limit_lv && !n->sub[0]) {
      if (!qtr_has_children(n, g)) return false;
      const double own = std::max(1, n->syscnt - n->inhcnt);  // about as many as its parent's
      for (int32_t i = 0; i < 8; ++i) items.push_back(walk_item{qtr_child_code(n, i), nullptr, n->lv + 1, subtree, own});
      return true;
    }
    if (!n->sub[0]) qtr_split(n, g);
    if (!n->sub[0]) return false;
    for (auto& c : n->sub) items.push_back(walk_item{c->name, c.get(), c->lv, subtree});
    return true;
  }

  void run_items(std::vector<walk_item>& items) {
    std::sort(items.begin(), items.end(),
              [](const walk_item& a, const walk_item& b) { return a.name < b.name; });
    walk_frame fr;
    fr.total = 0;
    for (walk_item& it : items) {
      if (it.node) it.systems = estimate(it.node, it.subtree);  // named ones come with theirs
      fr.total += it.systems;
    }
    if (fr.total <= 0) fr.total = 1;
    frames.push_back(fr);
    for (const walk_item& it : items) {
      frames.back().current = it.systems;
      if (it.node && it.subtree) visit_pair(it.node);
      else emit(it.name, it.lv);
      frames.back().done += it.systems;
      frames.back().current = 0;
    }
    frames.pop_back();
  }

  // A node with an even number of path digits: its name is a prefix of every
  // name below it, so it comes first, then its children and grandchildren's
  // subtrees by name.
  void visit_pair(qtrnode* x) {
    emit(x->name, x->lv);
    std::vector<walk_item> children, items;
    add_children(x, false, children);
    for (const walk_item& c : children) {
      items.push_back(c);
      if (c.node) add_children(c.node, true, items);
    }
    run_items(items);
    qtr_release(x, g);
  }

  // A top node with an odd number of path digits: its name ends in the half
  // symbol and sorts among its children's subtrees.
  void visit_odd(qtrnode* x) {
    std::vector<walk_item> items{walk_item{x->name, x, x->lv, false}};
    add_children(x, true, items);
    run_items(items);
    qtr_release(x, g);
  }

  void run(qtrnode* x) {
    // The systems the top took over, one group per creating ancestor.
    std::map<std::string, int32_t> creators;
    for (int32_t i = 0; w->opt->inherited && i < x->inhcnt; ++i) {
      const qtrnode* c = x->sys[i].sys->node;
      if (c && c != x) creators.emplace(c->name, c->lv);
    }
    for (const auto& [name, lv] : creators) ancestors.push_back(cat_task{0, x->name, lv, name, 0});
    if (code_unpack(x->name).size() % 2 == 0) visit_pair(x);
    else visit_odd(x);
    while (next_ancestor < ancestors.size()) emit_task(ancestors[next_ancestor++]);
  }
};

}  // namespace

std::string cat_digest_line(const cat_group& g) {
  return g.node + " " + std::to_string(g.systems.size()) + " " + g.digest + "\n";
}

cat_meta cat_run_meta(const cat_options& opt, const cat_result& r, int32_t depth) {
  cat_meta m;
  m.version = KESH_VERSION;
  m.univ_seed = opt.univ_seed;
  m.galaxy = opt.galaxy;
  m.region = r.node;
  m.depth = depth;
  m.count = r.count;
  m.digest = r.digest;
  return m;
}

void cat_univ_setup(univ_rec* u, const cat_options& opt) { cat_universe(*u, opt); }

std::string cat_node_name(const cat_options& opt, const std::string& text) {
  univ_rec u;
  cat_universe(u, opt);
  const qtrnode* n = qtr_find_text(u, text);
  return n ? n->name : std::string();
}

cat_result cat_run(const std::string& node_text, int32_t depth, const cat_options& opt,
                   cat_sink* sink) {
  cat_result res;
  univ_rec own;
  if (!opt.walk_univ) cat_universe(own, opt);
  univ_rec& u = opt.walk_univ ? *opt.walk_univ : own;
  qtrnode* top = qtr_find_text(u, node_text);
  if (!top) {
    res.status = cat_status::no_node;
    return res;
  }
  if (opt.walk_univ) prune_to(u.curgal, top->name);  // what earlier runs left
  res.node = top->name;
  res.lv = top->lv;

  cat_shared sh;
  const int32_t jobs = std::clamp(opt.jobs, 1, cat_max_jobs);
  std::vector<std::thread> threads;
  dig_state digest;
  dig_begin(&digest);
  cat_writer writer{&sh, sink, &res, &digest};
  auto stop_threads = [&] {
    {
      std::lock_guard<std::mutex> lk(sh.m);
      sh.quit = true;
    }
    sh.work.notify_all();
    sh.done.notify_all();
    for (std::thread& t : threads) t.join();
    threads.clear();
  };

  cat_feeder w;
  w.sh = &sh;
  w.opt = &opt;
  w.window = 2 * jobs + 2;
  cat_walk walk{u.curgal, std::min(top->lv + std::clamp(depth, 0, cat_max_depth), gal_maxlv), &w,
                top->name, {}, 0, {}, {}};
  try {
    for (int32_t i = 0; i < jobs; ++i) threads.emplace_back(worker_main, &sh, &opt);
    threads.emplace_back([&writer] { writer.run(); });
    walk.run(top);
    w.finish();
    w.report(true, 1);
  } catch (const cat_abort& a) {
    res.status = a.status;
  } catch (const std::exception& e) {
    res.status = cat_status::worker_failed;
    std::lock_guard<std::mutex> lk(sh.m);
    sh.reason = e.what();
  }
  stop_threads();
  if (res.status == cat_status::done) {
    res.digest = dig_hex(&digest);
  } else {
    dig_hex(&digest);  // releases the running digest
    res.reason = sh.reason;
  }
  return res;
}
