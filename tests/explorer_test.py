"""The explorer page in headless Chromium against a running kesh-cli serve.

Usage: explorer_test.py BASE_URL KESH_CLI SERVER_PID SHOT_DIR
Compares what the page shows with kesh-cli's answers, checks that the page
asks nothing of any other host and logs no console error, measures the first
view and a zoom step, and ends by stopping the server to see the page say so.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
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


def start_browser(profile):
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1280,800", "--hide-scrollbars"):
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


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # quit the browser on a timeout too
    profile = tempfile.mkdtemp(prefix="kesh-explorer-")
    drv = start_browser(profile)
    try:
        run(drv)
    finally:
        drv.quit()
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)
    print("explorer: all checks passed")


def run(drv):
    drv.set_script_timeout(30)
    requests_made(drv)  # Chromium's own start-up pages are not the page's
    # First view: the galaxy disc.
    drv.get(BASE + "/")
    wait(drv, lambda d: d.execute_script("return !!(window.kesh && window.kesh.ready)"), what="page script")
    wait(drv, tiles_idle, what="first tiles")
    first = drv.execute_script("""
        const nav = performance.getEntriesByType('navigation')[0];
        const shown = new Set([...document.querySelectorAll('.leaflet-tile')].map(i => i.src));
        const tiles = performance.getEntriesByType('resource').filter(e => shown.has(e.name));
        const end = Math.max(nav.loadEventEnd, ...tiles.map(e => e.responseEnd));
        const bytes = performance.getEntriesByType('resource').filter(e => !e.name.includes('/tiles/') || shown.has(e.name))
                                 .reduce((s, e) => s + e.transferSize, nav.transferSize);
        const starts = tiles.map(e => e.requestStart);
        return [end, bytes, nav.loadEventEnd, Math.min(...starts), tiles.length];""")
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
    drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=near]").click()
    form = drv.find_element(By.ID, "near-form")
    code_in = form.find_element(By.NAME, "code")
    code_in.clear()
    code_in.send_keys(CODE)
    form.find_element(By.NAME, "habitable").click()
    form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    wait(drv, lambda d: d.find_elements(By.ID, "near-list"), what="near list")
    rows = drv.find_elements(By.CSS_SELECTOR, "#near-list tbody tr")
    check([r.get_attribute("data-code") for r in rows] == [s["code"] for s in near["systems"]],
          "near list is kesh-cli near's %d systems, nearest first" % len(near["systems"]))
    check([r.find_elements(By.TAG_NAME, "td")[3].text for r in rows] ==
          [", ".join(s["worlds"]) for s in near["systems"]], "with their habitable worlds")
    check(len(drv.find_elements(By.CSS_SELECTOR, "path.near-match")) == len(near["systems"]),
          "every match highlighted on the map")

    # A radius past the server's limit is said in words.
    rad = form.find_element(By.NAME, "radius")
    rad.clear()
    rad.send_keys("100000" + Keys.ENTER)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#near-out .error"), what="radius error")
    check("radius" in drv.find_element(By.CSS_SELECTOR, "#near-out .error").text.lower(),
          "a radius past the limit is explained: " + drv.find_element(By.CSS_SELECTOR, "#near-out .error").text)

    # Route: the stops against kesh-cli route.
    route = cli_json("route", CODE, TO, "--jump", str(JUMP))
    drv.find_element(By.CSS_SELECTOR, "#tabs button[data-tab=route]").click()
    form = drv.find_element(By.ID, "route-form")
    for field, value in (("from", CODE), ("to", TO), ("jump", str(JUMP))):
        box = form.find_element(By.NAME, field)
        box.clear()
        box.send_keys(value)
    form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    wait(drv, lambda d: d.find_elements(By.ID, "route-list"), what="route list")
    rows = drv.find_elements(By.CSS_SELECTOR, "#route-list tbody tr")
    check([r.get_attribute("data-code") for r in rows] == [s["code"] for s in route["stops"]],
          "route stops are kesh-cli route's %d" % len(route["stops"]))
    check([r.find_elements(By.TAG_NAME, "td")[2].text for r in rows] ==
          ["%.3f" % s["jump"] for s in route["stops"]], "with their jump lengths")
    check(len(drv.find_elements(By.CSS_SELECTOR, "path.route-line")) == 1, "the route is drawn")
    wait(drv, tiles_idle, what="route tiles")
    shot(drv, "route")
    url_route = drv.current_url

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

    # A code that names nothing: words and suggestions, no blank page.
    box = drv.find_element(By.ID, "q")
    box.clear()
    box.send_keys("2Abcqc3BOx9999" + Keys.ENTER)
    wait(drv, lambda d: d.find_elements(By.CSS_SELECTOR, "#system-body .error"), what="lookup error")
    check(drv.find_element(By.CSS_SELECTOR, "#system-body .error").text != "", "a code that names nothing is said")

    # Chromium's own pages (chrome://) are not the network.
    hosts = [u for u in requests_made(drv) if u.split(":")[0] in ("http", "https", "ws", "wss", "ftp")
             and not u.startswith(BASE + "/")]
    check(not hosts, "no request outside the server %s" % hosts[:5])

    # The server gone: the page says so.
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
    box.clear()
    box.send_keys(TO + Keys.ENTER)  # not asked before: the browser has no answer of its own to give
    wait(drv, lambda d: d.find_element(By.ID, "message").is_displayed(), what="server gone message")
    check("server" in drv.find_element(By.ID, "message").text.lower(),
          "server gone: " + drv.find_element(By.ID, "message").text)


main()
