"""The explorer page in headless Chromium against a running kesh-cli serve.

Usage: explorer_test.py BASE_URL KESH_CLI SERVER_PID SHOT_DIR
Compares what the page shows with kesh-cli's answers (the panel, a star of
the map hovered and clicked, the tile's picture against its list, near and
route results), checks how typed codes are read, that failed searches clear
their layers, the 412-pixel layout, the permalinks and the keys, that the
page asks nothing of any other host and logs no console error, measures the
first view (median of fresh sessions), a zoom step and a near search of
50 ly, and ends by stopping the server to see the page say so.
"""
import json
import os
import statistics
import urllib.request
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

BASE, CLI, SERVER_PID, SHOTS = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
CODE, TO, JUMP = "2Abcqc3BOx42", "2AbcqdZBGx14", 3
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def cli_json(*args):
    return json.loads(subprocess.run([CLI, *args, "--json"], check=True, capture_output=True).stdout)


def cli_text(*args):
    return subprocess.run([CLI, *args], check=True, capture_output=True, text=True).stdout


def api(path):
    with urllib.request.urlopen(BASE + "/api/v1/" + path) as r:
        return json.loads(r.read())


def start_browser(profile, size="1280,800"):
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=" + size, "--hide-scrollbars",
                 "--enable-unsafe-swiftshader"):  # WebGL (the 3D view) in software, no GPU
        opts.add_argument(flag)
    opts.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)


def wait(drv, cond, secs=30, what="condition"):
    try:
        return WebDriverWait(drv, secs, poll_frequency=0.05).until(lambda d: cond(d))
    except Exception:
        check(False, "waited %d s for %s" % (secs, what))
        raise


def tiles_idle(drv):
    # Every tile image in the map is complete.
    return drv.execute_script(
        "const t=[...document.querySelectorAll('.leaflet-tile')];"
        "return t.length>0 && t.every(i=>i.complete);")


def shot(drv, name):
    path = os.path.join(SHOTS, "explorer-%s.png" % name)
    drv.save_screenshot(path)
    print("     screenshot", path)


def requests_made(drv):
    urls = []
    for entry in drv.get_log("performance"):
        msg = json.loads(entry["message"])["message"]
        if msg["method"] == "Network.requestWillBeSent":
            urls.append(msg["params"]["request"]["url"])
    return urls


def zoom_step_ms(drv):
    # One zoom step, timed in the page: from the call to every new tile drawn.
    # The page asks for the next level's tiles once a view is drawn; a user
    # looking at the map gives it that moment, so the step waits for it.
    wait(drv, lambda d: d.execute_script("return window.kesh.prefetch.pending === 0"), what="tiles ahead")
    return drv.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const map = window.kesh.map, t0 = performance.now();
        let layer = null; map.eachLayer(l => { if (l instanceof L.TileLayer) layer = l; });
        layer.once('load', () => requestAnimationFrame(() => done(performance.now() - t0)));
        map.zoomIn(1, {animate: false});""")


FIRST_VIEW_JS = """
    const nav = performance.getEntriesByType('navigation')[0];
    const shown = new Set([...document.querySelectorAll('.leaflet-tile')].map(i => i.src));
    const tiles = performance.getEntriesByType('resource').filter(e => shown.has(e.name));
    const end = Math.max(nav.loadEventEnd, ...tiles.map(e => e.responseEnd));
    const bytes = performance.getEntriesByType('resource').filter(e => !e.name.includes('/tiles/') || shown.has(e.name))
                             .reduce((s, e) => s + e.transferSize, nav.transferSize);
    const starts = tiles.map(e => e.requestStart);
    const scripts = performance.getEntriesByType('resource').filter(e => /\.(js|css)$/.test(e.name));
    return [end, bytes, nav.loadEventEnd, Math.min(...starts), tiles.length,
            // where the time went: the page in, its scripts and styles in,
            // the scripts run (DOMContentLoaded), the first tiles in
            nav.responseEnd, Math.max(...scripts.map(e => e.responseEnd)), nav.domContentLoadedEventEnd,
            Math.max(...tiles.map(e => e.responseEnd))];"""


def first_views(n, settle):
    # The first view in n fresh sessions (a new profile each: nothing cached
    # in the browser); the server's kept tiles are the same for each. With
    # `settle`, the page is asked for once the browser has started (a blank
    # page, then that many seconds), as a user's browser is already running;
    # without it, at once, while the browser's own start-up (its other
    # processes, its new-tab page) still shares the two cores.
    times = []
    for _ in range(n):
        profile = tempfile.mkdtemp(prefix="kesh-explorer-")
        drv = start_browser(profile)
        try:
            if settle:
                drv.get("about:blank")
                time.sleep(settle)
            drv.get(BASE + "/")
            wait(drv, lambda d: d.execute_script("return !!(window.kesh && window.kesh.ready)"), what="page script")
            wait(drv, tiles_idle, what="first tiles")
            times.append(drv.execute_script(FIRST_VIEW_JS))
        finally:
            drv.quit()
            shutil.rmtree(profile, ignore_errors=True)
    return times


def container_point(drv, x, y):
    return drv.execute_script("const p = window.kesh.map.latLngToContainerPoint([arguments[1], arguments[0]]);"
                              "return [p.x, p.y];", x, y)


def hover(drv, x, y):
    # The pointer to (x, y) light years on the map.
    cx, cy = container_point(drv, x, y)
    m = drv.find_element(By.ID, "map")
    ActionChains(drv).move_to_element_with_offset(m, int(round(cx - m.size["width"] / 2)),
                                                  int(round(cy - m.size["height"] / 2))).perform()
    return m


def tile_stars_loaded(drv):
    return drv.execute_script("const s = window.kesh.stars.stats; return s.asked > 0 && s.asked === s.loaded;")


# The pixels of a tile's PNG that have a star class's colour but no system of
# the tile's list (or of its eight neighbours' lists, for the dots of the
# margin) within a dot's reach, and the systems of the tile's list whose dot
# centre does not have their class's colour (nor one drawn over it).
TILE_CHECK_JS = """
const [z, x, y, q, done] = arguments;
const half = 14946530 / 2 / 500, width = 2 * half / (1 << z);
const colours = {O: [79,107,255], B: [138,168,255], A: [212,224,255], F: [255,246,200], G: [255,230,64],
  K: [255,160,64], M: [255,74,58], Nebula: [255,112,208], Pulsar: [64,255,255], 'Black hole': [160,80,255],
  Quasar: [184,255,64], 'Ion storms': [48,192,160], 'Space Rift': [176,176,176]};
const colourOf = c => colours[c] || colours[c[0]] || [128,128,128];
const get = (dx, dy) => fetch(`api/v1/tiles/${z}/${x + dx}/${y + dy}.json${q}`).then(r => r.json()).then(j => j.systems);
(async () => {
  const lists = await Promise.all([-1, 0, 1].flatMap(dy => [-1, 0, 1].map(dx => get(dx, dy))));
  const own = lists[4], all = lists.flat();
  const img = new Image();
  img.src = `api/v1/tiles/${z}/${x}/${y}.png${q}`;
  await img.decode();
  const c = document.createElement('canvas'); c.width = c.height = 256;
  const ctx = c.getContext('2d'); ctx.drawImage(img, 0, 0);
  const px = ctx.getImageData(0, 0, 256, 256).data;
  const left = -half + x * width, top = half - y * width;
  const at = s => [Math.round((s.x - left) / width * 256), Math.round((top - s.y) / width * 256)];
  const same = (i, col) => px[i] === col[0] && px[i + 1] === col[1] && px[i + 2] === col[2];
  const classes = Object.values(colours).concat([[128,128,128]]);
  let stray = 0, missing = [];
  for (let j = 0; j < 256; ++j) for (let i = 0; i < 256; ++i) {
    const k = (j * 256 + i) * 4;
    if (!classes.some(col => same(k, col))) continue;
    if (!all.some(s => { const [X, Y] = at(s); return (X - i) ** 2 + (Y - j) ** 2 <= 36; })) stray += 1;
  }
  for (const s of own) {
    const [X, Y] = at(s);
    const k = (Math.min(255, Math.max(0, Y)) * 256 + Math.min(255, Math.max(0, X))) * 4;
    const over = all.filter(o => { const [U, V] = at(o); return (U - X) ** 2 + (V - Y) ** 2 <= 36; });
    if (!over.some(o => same(k, colourOf(o.class)))) missing.push(s.code);
  }
  done([own.length, stray, missing]);
})().catch(e => done(['error', String(e)]));
"""


def near_habitable(drv):
    # The near tab, its form asking for CODE's systems with a habitable world, sent.
    drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=near]").click()
    form = drv.find_element(By.ID, "near-form")
    code_in = form.find_element(By.NAME, "code")
    code_in.clear()
    code_in.send_keys(CODE)
    form.find_element(By.NAME, "habitable").click()
    form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    return form


def plan_route(drv):
    # The route tab, its form filled with CODE to TO and sent.
    drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=route]").click()
    form = drv.find_element(By.ID, "route-form")
    for field, value in (("from", CODE), ("to", TO), ("jump", str(JUMP))):
        box = form.find_element(By.NAME, field)
        box.clear()
        box.send_keys(value)
    form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    return form


def sys_code(drv):
    # The open system's code in the panel ('' while none), read at once (the panel is rebuilt as it loads).
    return drv.execute_script("const e = document.getElementById('sys-code'); return e ? e.textContent : ''")


def tile_xy(x, y, z):
    half = 14946530 / 2 / 500
    width = 2 * half / 2 ** z
    return int((x + half) // width), int((half - y) // width)


def stars_and_tiles(drv, want):
    # The open system's slab; it and its tile's picture against its list.
    x, y, z = (v / 500 for v in want["pos"])
    slab = drv.execute_script("return window.kesh.state.slab")
    check(abs(slab["height"] - z) <= 0.05 and slab["thickness"] == 20,
          "the slab is centred on the open system: %s (z %.2f ly)" % (slab, z))
    drv.execute_script("window.kesh.map.setView([arguments[1], arguments[0]], 14, {animate: false})", x, y)
    wait(drv, tiles_idle, what="zoom 14 tiles")
    wait(drv, tile_stars_loaded, what="zoom 14 tile lists")
    shown = drv.execute_script("return window.kesh.stars.shown()")
    check(CODE in [s["code"] for s in shown], "the open system is a star of the tiles' lists")
    q = drv.execute_script("return location.hash.includes('h=') ? "
                           "'?height=' + window.kesh.state.slab.height + '&thickness=' + window.kesh.state.slab.thickness : ''")
    tx, ty = tile_xy(x, y, 14)
    got = drv.execute_async_script(TILE_CHECK_JS, 14, tx, ty, q)
    check(got[0] != "error" and got[0] > 0 and got[1] == 0 and not got[2],
          "tile 14/%d/%d: its PNG draws the %s systems of its JSON and no other (stray pixels %s, missing %s)"
          % (tx, ty, got[0], got[1], got[2][:3] if got[0] != "error" else got))

    # A star of the tile other than the open one: hovered, its code and class
    # in the tooltip; clicked, its panel, against kesh-cli.
    # (clear of the map's controls on the left and the panel on the right)
    w, h = drv.execute_script("const s = window.kesh.map.getSize(); return [s.x, s.y];")
    others = [s for s in shown if s["code"] != CODE and 300 < container_point(drv, s["x"], s["y"])[0] < w - 460
              and 60 < container_point(drv, s["x"], s["y"])[1] < h - 40]
    pick = min(others, key=lambda s: (s["x"] - x) ** 2 + (s["y"] - y) ** 2)
    hover(drv, pick["x"], pick["y"])
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, ".leaflet-tooltip.sys"), what="star tooltip")
    tip = drv.find_element(By.CSS_SELECTOR, ".leaflet-tooltip.sys").text
    check(pick["code"] in tip and pick["class"] in tip, "hovering a star names it: " + tip)
    shot(drv, "hover")
    m = hover(drv, pick["x"], pick["y"])
    ActionChains(drv).click().perform()
    wait(drv, lambda d: sys_code(d) == pick["code"], what="clicked star's panel")
    other = cli_json("system", pick["code"])
    classes = [line.split(": ")[1].split(" ")[0] for line in cli_text("system", pick["code"]).splitlines()
               if line.startswith("Star ")]
    check([v / 500 for v in other["pos"]] == [pick["x"], pick["y"], pick["z"]] or
          max(abs(a / 500 - b) for a, b in zip(other["pos"], [pick["x"], pick["y"], pick["z"]])) < 1e-9,
          "the clicked star is where kesh-cli puts %s" % pick["code"])
    check(classes and classes[0] == pick["class"] and len(drv.find_elements(By.CSS_SELECTOR, "#stars tbody tr")) ==
          other["starcnt"], "its panel shows kesh-cli's stars %s" % classes)
    return m


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # quit the browser on a timeout too
    for settle, how in ((1, "the browser started"), (0, "asked for as the browser starts")):
        views = first_views(10, settle)
        times = [v[0] for v in views]
        print("     first view, 10 fresh sessions, %s: median %.0f ms (%s)"
              % (how, statistics.median(times), ", ".join("%.0f" % t for t in times)))
        med = lambda i: statistics.median(v[i] for v in views)
        print("     medians: page in %.0f ms, scripts and styles in %.0f, scripts run %.0f, first tiles asked %.0f,"
              " in %.0f, load event %.0f" % (med(5), med(6), med(7), med(3), med(8), med(2)))
    in_browser(run)
    in_browser(lambda drv: (narrow(drv), server_gone(drv)), "412,915")
    finish("explorer")


def in_browser(steps, size="1280,800"):
    # steps(drv) in a browser of its own (a fresh profile), quit after.
    profile = tempfile.mkdtemp(prefix="kesh-explorer-")
    drv = start_browser(profile, size)
    try:
        steps(drv)
    finally:
        drv.quit()
        shutil.rmtree(profile, ignore_errors=True)


def finish(name):
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)
    print("%s: all checks passed" % name)


def run(drv):
    drv.set_script_timeout(30)
    requests_made(drv)  # Chromium's own start-up pages are not the page's
    # First view: the galaxy disc.
    drv.get(BASE + "/")
    wait(drv, lambda d: d.execute_script("return !!(window.kesh && window.kesh.ready)"), what="page script")
    wait(drv, tiles_idle, what="first tiles")
    first = drv.execute_script(FIRST_VIEW_JS)
    print("     first view: %.0f ms, %.0f kB (page loaded at %.0f ms, %d tiles asked from %.0f ms)"
          % (first[0], first[1] / 1024, first[2], first[4], first[3]))
    shot(drv, "galaxy")

    # Zoom steps from the whole disc inwards, each timed.
    steps = [zoom_step_ms(drv) for _ in range(4)]
    # Printed, not checked: times on a shared machine are no pass or fail.
    print("     zoom steps: " + ", ".join("%.0f ms" % s for s in steps))

    # Search: the panel against kesh-cli system --json and bodies.
    want = cli_json("system", CODE)
    box = drv.find_element(By.ID, "q")
    box.send_keys(CODE + Keys.ENTER)
    wait(drv, lambda d: d.find_elements(By.ID, "sys-code"), what="system panel")
    check(drv.find_element(By.ID, "sys-code").text == want["name"], "panel names the system")
    stars = drv.find_elements(By.CSS_SELECTOR, "#stars tbody tr")
    check(len(stars) == want["starcnt"], "panel lists %d stars" % want["starcnt"])
    text = cli_text("system", CODE)
    classes = [line.split(": ")[1].split(" ")[0] for line in text.splitlines() if line.startswith("Star ")]
    check([s.find_element(By.TAG_NAME, "td").text.strip("● ") for s in stars] == classes,
          "star classes %s" % classes)
    check([s.find_elements(By.TAG_NAME, "td")[1].text for s in stars] == want["star"]["description"],
          "and beside them what they are %s" % want["star"]["description"])
    planets = drv.find_elements(By.CSS_SELECTOR, ".world.planet")
    check(len(planets) == want["plncnt"], "panel lists %d planets and belts" % want["plncnt"])
    check(len(drv.find_elements(By.CSS_SELECTOR, ".world")) == want["pmcnt"], "and %d worlds in all" % want["pmcnt"])
    pages, name = {}, None
    for line in cli_text("bodies", CODE).splitlines():
        if line.startswith("== "):
            name = line.split(" ", 2)[2]
        elif line.startswith("Type: "):
            pages[name] = line[6:]
    shown = {w.get_attribute("data-name"): w.get_attribute("data-type")
             for w in drv.find_elements(By.CSS_SELECTOR, ".world")}
    check(all(shown.get(n) == t for n, t in pages.items()), "world types as the fact pages give them")
    url_system = drv.current_url
    check("sys=" + CODE in url_system, "the URL holds the system")
    time.sleep(1.0)  # the orbits move
    shot(drv, "system")
    stars_and_tiles(drv, want)
    box = drv.find_element(By.ID, "q")
    box.clear()
    box.send_keys(CODE + Keys.ENTER)
    wait(drv, lambda d: sys_code(d) == CODE, what="the system again")

    # The sector of the system.
    drv.find_element(By.CSS_SELECTOR, "#system-body a.code").click()
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "path.sector-system"), what="sector systems")
    sector = cli_json("sector", want["node"])
    check(len(drv.find_elements(By.CSS_SELECTOR, "path.sector-system")) == sector["syscnt"],
          "sector shows its %d systems" % sector["syscnt"])
    drv.find_element(By.ID, "close").click()
    wait(drv, tiles_idle, what="sector tiles")
    shot(drv, "sector")

    # Near, habitable worlds only: the list against kesh-cli near.
    near = cli_json("near", CODE, "--habitable")
    form = near_habitable(drv)
    wait(drv, lambda d: d.find_elements(By.ID, "near-list"), what="near list")
    rows = drv.find_elements(By.CSS_SELECTOR, "#near-list tbody tr")
    check([r.get_attribute("data-code") for r in rows] == [s["code"] for s in near["systems"]],
          "near list is kesh-cli near's %d systems, nearest first" % len(near["systems"]))
    check([r.find_elements(By.TAG_NAME, "td")[3].text for r in rows] ==
          [", ".join(s["worlds"]) for s in near["systems"]], "with their habitable worlds")
    check(drv.execute_script("return window.kesh.layers.near.points.count()") == len(near["systems"]),
          "every match drawn on the map")

    # A radius past the server's limit is said in words, and clears the layer.
    rad = form.find_element(By.NAME, "radius")
    rad.clear()
    rad.send_keys("100000" + Keys.ENTER)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#near-out .error"), what="radius error")
    words = drv.find_element(By.CSS_SELECTOR, "#near-out .error").text
    check("radius" in words.lower() and "\n" in words and "null" not in words and "api/" not in words.lower(),
          "a radius past the limit is explained, the hint on its own line: " + repr(words))
    check(drv.execute_script("return window.kesh.layers.near === null && "
                             "!document.querySelector('.points-layer.near-points')"),
          "the failed near search cleared its layer")

    # Near 50 ly without a filter: the count, the first page of the list and
    # every match drawn, timed from the click to a page that answers again.
    n50 = api("near/%s?radius=50" % CODE)
    for box_name, value in (("radius", "50"),):
        f = form.find_element(By.NAME, box_name)
        f.clear()
        f.send_keys(value)
    form.find_element(By.NAME, "habitable").click()  # off
    ms, answered = drv.execute_async_script("""
        performance.clearResourceTimings();  // room for the answer's entry (the buffer holds 250)
        const done = arguments[arguments.length - 1], t0 = performance.now();
        document.querySelector('#near-form button[type=submit]').click();
        const poll = () => {
          if (document.getElementById('near-count') && window.kesh.layers.near)
            requestAnimationFrame(() => setTimeout(() => {
              const end = performance.now();
              const got = performance.getEntriesByType('resource').filter(e => e.name.includes('radius=50'));
              done([end - t0, got.length ? got[got.length - 1].responseEnd - t0 : 0]);
            }, 0));
          else setTimeout(poll, 5);
        };
        poll();""")
    count = drv.find_element(By.ID, "near-count").text
    # The answer's time is the server's (and the machine's); the page's own share is checked.
    print("     near 50 ly, %d systems: %.0f ms from the click to the count, the list and the map drawn and the"
          " page answering; the answer in at %.0f ms" % (len(n50["systems"]), ms, answered))
    check(ms - answered < 2000, "near 50 ly drawn in under 2 s once answered (%.0f ms)" % (ms - answered))
    check(count.startswith("{:,} systems".format(len(n50["systems"]))), "its count: " + count)
    check(len(drv.find_elements(By.CSS_SELECTOR, "#near-list tbody tr")) == min(100, len(n50["systems"])),
          "a page of the list at a time")
    check(drv.execute_script("return window.kesh.layers.near.points.count()") == len(n50["systems"]),
          "every match drawn")
    t = drv.execute_async_script("""
        const done = arguments[arguments.length - 1], t0 = performance.now();
        window.kesh.map.panBy([40, 0], {animate: false});
        requestAnimationFrame(() => done(performance.now() - t0));""")
    print("     a pan with the 50 ly layer drawn: %.0f ms to the next frame" % t)
    wait(drv, tiles_idle, what="near 50 tiles")
    shot(drv, "near50")
    drv.find_element(By.CSS_SELECTOR, "#near-out .clear-near").click()
    check(drv.execute_script("return window.kesh.layers.near === null") and
          not drv.find_elements(By.ID, "near-list"), "the near layer's clear")

    # Route: the stops against kesh-cli route.
    route = cli_json("route", CODE, TO, "--jump", str(JUMP))
    form = plan_route(drv)
    wait(drv, lambda d: d.find_elements(By.ID, "route-list"), what="route list")
    rows = drv.find_elements(By.CSS_SELECTOR, "#route-list tbody tr")
    check([r.get_attribute("data-code") for r in rows] == [s["code"] for s in route["stops"]],
          "route stops are kesh-cli route's %d" % len(route["stops"]))
    check([r.find_elements(By.TAG_NAME, "td")[2].text for r in rows] ==
          ["%.3f" % s["jump"] for s in route["stops"]], "with their jump lengths")
    check(drv.execute_script("return window.kesh.layers.route.count()") == len(route["stops"]), "the route is drawn")
    # Every stop is a star of its zoom-14 tile in the slab the page shows
    # (centred on the open system, 20 ly thick).
    drawn = drv.execute_async_script("""
        const [stops, done] = arguments;
        const half = 14946530 / 2 / 500, w = 2 * half / (1 << 14), s = window.kesh.state.slab;
        const q = s.height === 0 && s.thickness === 20 ? '' : `?height=${s.height}&thickness=${s.thickness}`;
        Promise.all(stops.map(async st => {
          const sys = await fetch(`api/v1/system/${st.code}`).then(r => r.json());
          const x = sys.pos[0] / 500, y = sys.pos[1] / 500;
          const j = await fetch(`api/v1/tiles/14/${Math.floor((x + half) / w)}/${Math.floor((half - y) / w)}.json${q}`)
                          .then(r => r.json());
          return j.systems.some(o => o.code === st.code);
        })).then(done, e => done([String(e)]));""", route["stops"])
    check(all(d is True for d in drawn), "the system and every stop are stars of the default slab: %s" % drawn)
    wait(drv, tiles_idle, what="route tiles")
    shot(drv, "route")
    url_route = drv.current_url
    # The link restores the view exactly, not a fit of the results.
    view_route = drv.execute_script("const c = window.kesh.map.getCenter();"
                                    "return [window.kesh.map.getZoom(), c.lng.toFixed(3), c.lat.toFixed(3)]")

    # Back returns to the previous view; forward comes back.
    drv.back()
    wait(drv, lambda d: "rf=" not in d.current_url, what="back")
    drv.forward()
    wait(drv, lambda d: d.current_url == url_route, what="forward")

    # The console stayed clean, and nothing was asked of another host.
    errors = [e for e in drv.get_log("browser") if e["level"] == "SEVERE"
              and "api/v1/near" not in e["message"]]  # the refused radius above is an HTTP error
    check(not errors, "no console error %s" % errors[:3])

    # Permalinks: a fresh page on each link shows the same view.
    drv.get("about:blank")
    drv.get(url_route)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#route-list tbody tr"), what="route from link")
    check(len(drv.find_elements(By.CSS_SELECTOR, "#route-list tbody tr")) == len(route["stops"]),
          "the route link shows the route")
    got = drv.execute_script("const c = window.kesh.map.getCenter();"
                             "return [window.kesh.map.getZoom(), c.lng.toFixed(3), c.lat.toFixed(3)]")
    check(got == view_route, "the route link restores the view exactly: %s, saved %s" % (got, view_route))
    drv.get("about:blank")
    drv.get(url_system)
    wait(drv, lambda d: d.find_elements(By.ID, "sys-code"), what="system from link")
    check(drv.find_element(By.ID, "sys-code").text == CODE, "the system link opens the system")

    # Keys: / to search, Esc closes the panel, + zooms in.
    body = drv.find_element(By.TAG_NAME, "body")
    body.send_keys("/")
    check(drv.switch_to.active_element.get_attribute("id") == "q", "/ goes to the search box")
    drv.switch_to.active_element.send_keys(Keys.ESCAPE)
    drv.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
    check(not drv.find_element(By.ID, "panel").is_displayed(), "Esc closes the panel")
    z = drv.execute_script("return window.kesh.map.getZoom()")
    drv.find_element(By.TAG_NAME, "body").send_keys("+")
    wait(drv, lambda d: d.execute_script("return window.kesh.map.getZoom()") == z + 1, what="+ zoom")
    x0 = drv.execute_script("return window.kesh.map.getCenter().lng")
    drv.find_element(By.TAG_NAME, "body").send_keys(Keys.ARROW_RIGHT)
    check(drv.execute_script("return window.kesh.map.getCenter().lng") > x0, "the right arrow pans east")

    # Codes as typed: how the text was read and the lookup's suggestions,
    # never another system without saying so.
    for typed in ("2Abcqc3B0x42", "2Abcqc3BOx4O"):
        look = api("lookup?q=" + typed)
        box = drv.find_element(By.ID, "q")
        box.clear()
        box.send_keys(typed + Keys.ENTER)
        wait(drv, lambda d: sys_code(d) == look["code"], what="the system %s reads as" % typed)
        said = drv.find_element(By.ID, "read-as").text
        if look["code"] != typed:
            check("Read %s as %s" % (typed, look["code"]) in said, "read-as for %s: %r" % (typed, said))
        links = [a.get_attribute("data-code") for a in drv.find_elements(By.CSS_SELECTOR, "#read-as a.suggestion")]
        check(links == [o["code"] for o in look["suggestions"]] and links,
              "the lookup's suggestions for %s: %s" % (typed, links))
    font = drv.execute_script("return getComputedStyle(document.getElementById('sys-code')).fontFamily")
    check("Mono" in font, "codes in a monospace face: " + font)
    shot(drv, "read-as")

    # A code that names nothing: words and suggestions, no blank page.
    box = drv.find_element(By.ID, "q")
    box.clear()
    box.send_keys("2Abcqc3BOx9999" + Keys.ENTER)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#system-body .error"), what="lookup error")
    words = drv.find_element(By.CSS_SELECTOR, "#system-body .error").text
    check(words and "null" not in words and "api/" not in words.lower(), "a code that names nothing is said: %r" % words)

    # A failed route clears its layer.
    form = plan_route(drv)
    wait(drv, lambda d: d.execute_script("return !!window.kesh.layers.route"), what="route layer")
    to = form.find_element(By.NAME, "to")
    to.clear()
    to.send_keys("2Abcqc3BOx9999" + Keys.ENTER)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#route-out .error"), what="route error")
    check(drv.execute_script("return window.kesh.layers.route === null"), "the failed route cleared its layer")

    # Chromium's own pages (chrome://) are not the network.
    hosts = [u for u in requests_made(drv) if u.split(":")[0] in ("http", "https", "ws", "wss", "ftp")
             and not u.startswith(BASE + "/")]
    check(not hosts, "no request outside the server %s" % hosts[:5])


def narrow(drv):
    # 412 pixels wide: the panel a sheet over the map, every tab in reach.
    drv.get(BASE + "/#sys=" + CODE + "&tab=system")
    wait(drv, lambda d: d.find_elements(By.ID, "sys-code"), what="narrow system panel")
    width = drv.execute_script("return window.innerWidth")
    for tab in ("system", "near", "route"):
        b = drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=%s]" % tab)
        r = drv.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.left, r.right, r.top];", b)
        check(0 <= r[0] and r[1] <= width, "at %d px the %s tab is in view %s" % (width, tab, r))
        if not b.get_attribute("class") or "on" not in b.get_attribute("class").split():
            b.click()
        wait(drv, lambda d: d.find_element(By.ID, "tab-" + tab).is_displayed(), what="%s tab at 412 px" % tab)
    panel = drv.execute_script("const r = document.getElementById('panel').getBoundingClientRect();"
                               "return [r.left, r.right, r.top, window.innerHeight];")
    check(panel[0] == 0 and panel[1] == width and panel[2] > panel[3] / 3, "the panel is a sheet below: %s" % panel)
    drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=system]").click()
    wait(drv, tiles_idle, what="narrow tiles")
    time.sleep(0.5)
    shot(drv, "narrow")


def server_gone(drv):
    # The server gone: the page says so as soon as the map asks for a tile.
    drv.execute_script("window.kesh.map.setView([-8954.8, 5198.2], 12, {animate: false})")
    wait(drv, tiles_idle, what="tiles before the server stops")
    if SERVER_PID:
        os.kill(SERVER_PID, signal.SIGTERM)
    # It finishes the connections it has first: wait until it has ended.
    for _ in range(200):
        try:
            with open("/proc/%d/stat" % SERVER_PID) as f:
                if f.read().split(") ")[1].startswith("Z"):
                    break
            time.sleep(0.05)
        except OSError:
            break
    t0 = time.time()
    drv.execute_script("window.kesh.map.panBy([1500, 900], {animate: false})")  # tiles not asked before
    wait(drv, lambda d: d.find_element(By.ID, "message").is_displayed(), what="server gone message")
    text = drv.find_element(By.ID, "message").text
    check("server" in text.lower(), "server gone, said in %.1f s: %r" % (time.time() - t0, text))


if __name__ == "__main__":
    main()
